/*
 * Runs the Nibble Nook scene. It wires the engine's scene callbacks to the handlers below and owns
 * the single NibbleState that the other files reach through Nibble(). NibbleOnEnter adds the leave
 * and print buttons, then calls NibbleSetUp to create the guide, level buttons, sidekicks and
 * level marker. It starts Question mode when a scanner is in use and Explore mode otherwise. Each
 * start function sets the mode spot's callback to the other one, so the same spot toggles modes.
 * Static clicks are routed by mode: Explore drags piece copies, and Question checks the picked
 * piece against the current slot.
 */
#include "activities/Nibble/nibble_scene.h"

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/picture_drag.h"
#include "engine/ext/pointer_api.h"
#include "engine/ext/scan_switching.h"
#include "engine/graphics/picture_print.h"
#include "engine/sound/sound_api.h"

// The lambda runs once during static initialisation, filling the table before the module hands it
// to the engine.
SceneTable NibbleSceneTable = [] {
    SceneTable t;
    t.onEnter = NibbleOnEnter;
    t.onIntroDone = NibbleOnIntroDone;
    t.onTick = NibbleOnTick;
    t.onAnimClick = NibbleOnAnimClick;
    t.onStaticClick = NibbleOnStaticClick;
    t.onQueryLeave = NibbleOnQueryLeave;
    t.onPrintButton = NibbleOnPrintButton;
    t.onScanModeChange = NibbleOnScanModeChange;
    return t;
}();

namespace {

NibbleState g_state;

constexpr int16_t kNoImage = 2;
// Spots 1 to 3 are the level buttons; the picture spot is also the area that gets printed.
constexpr int16_t kModeSpot = 4, kPaletteSpot = 5, kPictureSpot = 6;
constexpr int16_t kDragBound = 640;
constexpr int16_t kFirstPiece = 43;
// The statics list keeps room: no more copies once this many statics exist.
constexpr int16_t kStaticLimit = 80;
// A copy from the palette snaps within 20 units of a matching silhouette; a loose piece dragged
// again must come within 10.
constexpr int16_t kPaletteReach = 20, kLooseReach = 10;

constexpr int16_t kLeavePicture = 312, kLeavePressed = 313;
constexpr int16_t kPrintPicture = 314, kPrintPressed = 315;
constexpr int16_t kLevelPictures[3] = {34, 38, 42};
constexpr int16_t kLevelThreeQuestion = 40;
constexpr int16_t kMarkerPicture = 63;
constexpr int16_t kMarkerX[3] = {366, 449, 532};
constexpr int16_t kMarkerY = 35;
constexpr int16_t kGuideStart = 305, kGuideResting = 301, kGuideNeutral = 12;
constexpr int16_t kQuestionGuideX = 237, kQuestionGuideY = 384;
constexpr int16_t kFirstGuidePicture = 12, kLastGuidePicture = 22;

constexpr int16_t kSnapSound = 810, kTooManySound = 500, kPieceNameLevelOne47 = 4;
constexpr int16_t kQuestionSound = 903, kExploreSound = 904, kGoodbyeSound = 108;

// Registers the target again in its slot, or in a new one when the slot is gone.
int16_t ScanAnim(int16_t slot, CLumAnim* anim, int16_t dx, int16_t dy, int16_t enabled) {
    const int16_t again = slot >= 0 ? AddScanTargetAnim(slot, anim, dx, dy, 0, enabled) : -1;
    return again >= 0 ? again : AddScanTargetAnim(-1, anim, dx, dy, 0, enabled);
}

// After ClearScanTargets every stored slot is stale. Setting them to -1 makes the Scan helpers add
// fresh targets and makes the EnableScanTarget guards skip them.
void ForgetScanSlots() {
    for (NibblePaletteEntry& e : g_state.palette)
        e.scanSlot = -1;
    for (int16_t& slot : g_state.levelSlots)
        slot = -1;
    g_state.guideSlot = -1;
    g_state.printSlot = -1;
}

// Searches only within paletteCount; -1 means the static is not a palette piece.
int PaletteEntryOf(int16_t number) {
    for (int i = 0; i < g_state.paletteCount; ++i)
        if (g_state.palette[i].staticNumber == number) return i;
    return -1;
}

int PictureEntryOf(int16_t number) {
    for (int i = 0; i < g_state.pictureCount; ++i)
        if (g_state.picture[i].staticNumber == number) return i;
    return -1;
}

void PlayPieceName(int16_t piece) {
    NibbleSay(piece == 47 && g_state.level == 1 ? kPieceNameLevelOne47
                                                : NibbleNameSound(piece, g_state.level));
}

// A new copy of the piece dragged from (x, y); filled into a silhouette within reach when dropped
// there.
void DragCopy(int16_t piece, int16_t x, int16_t y) {
    // A nonzero result is the dropped copy's static number, which NibbleFillNear then tests
    // against the silhouettes.
    const int16_t r =
        DragImage(piece, x, y, kPictureSpot, kPaletteSpot, kDragBound, NibbleFollowPointer);
    if (r) NibbleFillNear(r, piece, kPaletteReach);
    WaitTicks(4);
}

// Four cases. A palette piece drags out a new copy. A filled slot turns back into a silhouette and
// a copy of its piece is dragged out. A loose piece is dragged as it is. A slot still outlined
// does nothing.
void ExploreStaticClick(CLumStatic* picture, int16_t image, int16_t number, int16_t x, int16_t y) {
    const int palette = PaletteEntryOf(number);
    const int slot = palette < 0 ? PictureEntryOf(number) : -1;
    if (palette >= 0) {
        const int16_t piece = g_state.palette[palette].piece;
        // The name is not said and no copy is made once the statics limit is reached.
        if (CountStatics() >= kStaticLimit) {
            NibbleSay(kTooManySound);
            return;
        }
        PlayPieceName(piece);
        DragCopy(piece, x, y);
    } else if (slot >= 0 && g_state.picture[slot].state == kPieceShown) {
        NibblePictureEntry& e = g_state.picture[slot];
        NibbleSetSilhouette(e.staticNumber, true);
        e.state = kPieceOutline;
        DragCopy(e.piece, x, y);
    } else if (slot < 0) {
        // A piece left loose on the screen snaps only when dropped closer.
        const int16_t r =
            DragStatic(picture, kPictureSpot, kPaletteSpot, kDragBound, NibbleFollowPointer);
        if (r) NibbleFillNear(r, image, kLooseReach);
        WaitTicks(4);
    } else {
        WaitTicks(4);
    }
}

void QuestionStaticClick(int16_t image, int16_t number, int16_t x, int16_t y) {
    const int palette = PaletteEntryOf(number);
    // Statics that are not palette entries are ignored, and so are palette blanks, whose images
    // are below the first piece.
    if (palette < 0 || image < kFirstPiece) return;
    const int16_t piece = g_state.palette[palette].piece;
    // While scanning there is no drag, so r is 0 and the answer handlers delete nothing.
    const int16_t r = IsScanning() ? int16_t(0)
                                   : DragImage(piece, x, y, kPictureSpot, kPaletteSpot, kDragBound,
                                               NibbleFollowPointer);
    if (piece == g_state.picture[g_state.question].piece)
        NibbleRightAnswer(r);
    else
        NibbleWrongAnswer(piece, r);
}

// printShown follows IsPrintingEnabled on every call, and nothing is shown without a print object.
void ShowPrintButton() {
    NibbleState& s = g_state;
    s.printShown = IsPrintingEnabled();
    if (!s.printShown || !s.print) return;
    AnimShowImage(s.print, kPrintPicture);
    // Question mode clears every target: the button is put back into the walk.
    s.printSlot = ScanAnim(s.printSlot, s.print, 5, 5, 1);
}

}  // namespace

NibbleState& Nibble() {
    return g_state;
}

// layout starts at -1 so that NibbleNextLayout(0) lands on layout 0. mode is set to Explore here;
// NibbleOnEnter sets it again right after.
void NibbleSetUp() {
    NibbleState& s = g_state;
    s.printSpot = kPictureSpot;
    s.voiceChannel = 0;
    s.eyePicture = 0;
    s.closeUp = 0;
    s.mode = kNibbleExplore;
    s.question = 0;
    s.wrongTries = 0;
    s.paletteThinned = 0;
    for (NibblePaletteEntry& e : s.palette)
        e = NibblePaletteEntry();
    for (NibblePictureEntry& e : s.picture)
        e = NibblePictureEntry();
    for (int16_t& slot : s.levelSlots)
        slot = -1;
    s.guideSlot = -1;
    SetLocalIdLimit(900);
    SetSecondaryScene(0);
    // The snap sound plays on every fill, so it stays loaded.
    KeepSoundLoaded(kSnapSound);
    s.guide = AddAnimAt(GetSpotLeft(kModeSpot), GetSpotTop(kModeSpot), kGuideStart);
    for (int16_t n = 1; n <= 3; ++n)
        s.levelButtons[n - 1] = AddAnimAt(GetSpotLeft(n), GetSpotTop(n), kLevelPictures[n - 1]);
    s.sidekickA = AddAnimAt(434, 323, kNoImage);
    s.sidekickB = AddAnimAt(484, 328, kNoImage);
    s.levelMarker = AddAnimAt(kMarkerX[0], kMarkerY, kMarkerPicture);
    for (int16_t n = 1; n <= 3; ++n)
        SetSpotCallback(n, NibbleOnLevelSpot);
    s.level = 1;
    s.layout = -1;
    NibbleNextLayout(0);
}

// The leave and print buttons are added before NibbleSetUp, which leaves printSlot alone. Starting
// Question here with flag 0 leaves the intro to NibbleOnIntroDone.
void NibbleOnEnter() {
    NibbleState& s = g_state;
    SetBackButtonState(0);
    s.printSlot = -1;
    s.leave = AddAnimAt(9, 437, kLeavePicture);
    AddScanTargetAnim(-1, s.leave, 5, 5, 0, 1);
    s.print = nullptr;
    s.printShown = 0;
    if (IsPrintingEnabled()) {
        s.print = AddAnimAt(581, 437, kPrintPicture);
        s.printShown = 1;
        s.printSlot = AddScanTargetAnim(-1, s.print, 5, 5, 0, 1);
    }
    NibbleSetUp();
    if (IsScanning()) {
        s.mode = kNibbleQuestion;
        NibbleStartQuestion(0);
    } else {
        s.mode = kNibbleExplore;
        NibbleStartExplore(0);
    }
}

// The Explore sound plays only when coming from Question. Going through NibbleNextLayout means
// each switch moves on to the level's next layout; at level 3 this is the full palette with no
// picture.
int16_t NibbleStartExplore(int16_t) {
    NibbleState& s = g_state;
    BeginBusy();
    ShowPrintButton();
    DebugTrace("Nibble Nook Explore");
    PreloadItemList(1);
    PreloadItemList(6);
    if (s.mode == kNibbleQuestion) {
        StopAllSounds();
        PlaySound(kExploreSound);
    }
    s.mode = kNibbleExplore;
    AnimShowImage(s.levelButtons[2], kLevelPictures[2]);
    AnimShowImageAt(s.guide, kGuideResting, GetSpotLeft(kModeSpot), GetSpotTop(kModeSpot));
    WaitAnimDone(s.guide);
    NibbleClearPieces();
    NibbleNextLayout(int16_t(s.level - 1));
    NibbleBuildPalette();
    NibbleBuildPicture(kPieceOutline);
    SetSpotCallback(kModeSpot, NibbleStartQuestion);
    if (s.printShown && s.printSlot >= 0) EnableScanTarget(s.printSlot, 1);
    EndBusy();
    return 1;
}

// A nonzero flag runs the intro at once; callers passing 0 run it later themselves or through
// NibbleOnIntroDone.
int16_t NibbleStartQuestion(int16_t flag) {
    NibbleState& s = g_state;
    BeginBusy();
    s.printShown = 0;
    PreloadItemList(6);
    PreloadItemList(2);
    PreloadItemList(3);
    PreloadItemList(4);
    PreloadSound(kQuestionSound);
    if (IsPrintingEnabled() && s.print) {
        AnimShowImage(s.print, kNoImage);
        if (s.printSlot >= 0) EnableScanTarget(s.printSlot, 0);
    }
    DebugTrace("Nibble Nook Question");
    SetSpotCallback(kModeSpot, NibbleStartExplore);
    AnimShowImage(s.levelButtons[2], kLevelThreeQuestion);
    s.mode = kNibbleQuestion;
    s.idleCountdown = 1000;
    NibbleClearPieces();
    NibbleNextLayout(int16_t(s.level - 1));
    if (!IsScanning()) {
        StopAllSounds();
        NibbleSay(kQuestionSound);
    }
    AnimShowImageAt(s.guide, kGuideNeutral, kQuestionGuideX, kQuestionGuideY);
    // Every target is cleared and then added back in walk order: level spots, palette, guide, then
    // the leave button. The print button is added again only by ShowPrintButton in Explore.
    ClearScanTargets();
    ForgetScanSlots();
    for (int16_t n = 1; n <= 3; ++n)
        s.levelSlots[n - 1] = AddScanTargetSpot(-1, n, 0, 0, 0, 1);
    NibbleBuildPalette();
    NibbleBuildPicture(kPieceGone);
    s.question = 0;
    s.wrongTries = 0;
    NibbleWaitVoice();
    // Selecting the guide by scanning reaches NibbleOnAnimClick, which asks the question again.
    s.guideSlot = AddScanTargetAnim(-1, s.guide, 0, 0, 0, 1);
    AddScanTargetAnim(-1, s.leave, 5, 5, 0, 1);
    EndBusy();
    if (flag) NibbleRunQuestionIntro();
    return 1;
}

void NibbleOnIntroDone() {
    if (g_state.mode == kNibbleQuestion) NibbleRunQuestionIntro();
}

void NibbleOnTick() {
    int16_t x = 0, y = 0;
    GetPointerInScene(&x, &y);
    NibbleFollowPointer(x, y);
}

// Every click first stops all sounds. FlushInput drops input queued while busy, so clicks made
// during the response are not replayed.
int16_t NibbleOnStaticClick(CLumStatic* picture, int16_t image) {
    const int16_t number = GetStaticNumber(picture);
    BeginBusy();
    int16_t x = 0, y = 0;
    GetStaticPos(number, &x, &y);
    StopAllSounds();
    WaitTicks(5);
    // Explore leaves pictures below the pieces to the engine; Question takes every click.
    int16_t handled = 1;
    if (g_state.mode == kNibbleQuestion)
        QuestionStaticClick(image, number, x, y);
    else if (image >= kFirstPiece)
        ExploreStaticClick(picture, image, number, x, y);
    else
        handled = 0;
    FlushInput(0xFFFF);
    EndBusy();
    return handled;
}

// Spot numbers outside 1 to 3 are ignored and return 0. Example: spot 2 moves the marker to x 449
// and, with offset 1, picks one of layouts 5 to 9.
int16_t NibbleOnLevelSpot(int16_t n) {
    NibbleState& s = g_state;
    if (n < 1 || n > 3) return 0;
    BeginBusy();
    StopAllSounds();
    WaitTicks(5);
    NibbleClearPieces();
    AnimMoveTo(s.levelMarker, kMarkerX[n - 1], kMarkerY);
    AnimShowImage(s.levelMarker, kMarkerPicture);
    WaitAnimDone(s.levelMarker);
    s.level = n;
    NibbleNextLayout(int16_t(n - 1));
    NibbleBuildPalette();
    if (s.mode == kNibbleQuestion) {
        NibbleBuildPicture(kPieceGone);
        s.question = 0;
        NibbleAskForPiece(0);
    } else {
        NibbleBuildPicture(kPieceOutline);
    }
    AnimDelay(s.guide, 4);
    WaitAnimDone(s.guide);
    EndBusy();
    return 1;
}

int16_t NibbleOnAnimClick(CLumAnim* anim, int16_t image) {
    NibbleState& s = g_state;
    if (!anim) return 0;
    if (anim == s.leave) {
        AnimSetImage(anim, kLeavePressed);
        WaitAnimDone(anim);
        RequestBack();
        return 1;
    }
    if (anim == s.print && s.printShown) {
        AnimSetImage(anim, kPrintPressed);
        WaitTicks(0);
        NibbleOnPrintButton();
        AnimSetImage(anim, kPrintPicture);
        return 1;
    }
    // Images 12 to 22 are the pictures the guide shows in Question mode; in Explore its eyes use
    // images from 300 up, so clicks on it fall through to 0.
    if (image >= kFirstGuidePicture && image <= kLastGuidePicture) {
        StopAllSounds();
        NibbleAskForPiece(5);
        return 1;
    }
    return 0;
}

void NibbleOnPrintButton() {
    RedrawAll();
    PrintSpotArea(g_state.printSpot);
    SetSceneBackground(0);
}

// Plays a half dance and the goodbye sound, and returns only after every channel has gone quiet.
int16_t NibbleOnQueryLeave() {
    NibbleState& s = g_state;
    ClearAnimProgram(s.guide);
    StopAllSounds();
    NibbleSidekicksDance(1);
    WaitAnimDone(s.sidekickB);
    PlaySound(kGoodbyeSound);
    WaitAnimDone(s.sidekickA);
    while (IsSoundPlaying(-1))
        WaitTicks(0);
    return 1;
}

// Only code 2 in Explore switches to Question mode. The intro runs at once here, unlike on entry,
// where NibbleOnIntroDone runs it.
void NibbleOnScanModeChange(int16_t code) {
    if (code != 2 || g_state.mode != kNibbleExplore) return;
    g_state.mode = kNibbleQuestion;
    NibbleStartQuestion(0);
    NibbleRunQuestionIntro();
}
