/*
 * Runs the Critter Kit scene from one file-local CritterState, which other files reach through
 * Critter(). CritterOnEnter resets that state, creates the button anims and the six part slots,
 * starts explore mode and builds the scan list. Clicks then arrive through the scene table and the
 * hot-spot callbacks. A number and a slot, chosen in either order, meet in Choose: in game mode
 * they go to the card game, otherwise the part is placed and the selection cleared. All sounds go
 * through CritterPlay on one remembered channel, and CritterOnExit deletes the slots and the game
 * and removes the anims the state holds.
 */
#include "activities/Critter/critter_scene.h"

#include "activities/Critter/critter_game.h"
#include "activities/Critter/part_slot.h"
#include "activities/Critter/record_sounds_dlg.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/picture_print.h"
#include "engine/sound/sound_api.h"

SceneTable CritterSceneTable = [] {
    SceneTable t;
    t.onEnter = CritterOnEnter;
    t.onAnimClick = CritterOnAnimClick;
    t.onStaticClick = CritterOnStaticClick;
    t.onPrintButton = CritterOnPrintButton;
    t.onExit = CritterOnExit;
    return t;
}();

namespace {

CritterState g_state;

// Pictures of the scene's buttons and statics.
constexpr int16_t kLeavePicture = 790, kLeavePressed = 791;
constexpr int16_t kPrintPicture = 792, kPrintPressed = 793;
constexpr int16_t kRecordPicture = 795, kRecordPressed = 796;
constexpr int16_t kFacePicture = 798, kFacePressed = 799;
constexpr int16_t kGamePicture = 500;
constexpr int16_t kBodyPicture = 301, kFirstFace = 550;
constexpr int16_t kNumberPicture = 85, kSlotPicture = 106;
constexpr int16_t kNumberHighlight = 115, kSlotHighlight = 116;
constexpr POINT kBodyPoint{225, 252}, kFacePoint{418, 138};
// The face's sounds: its own words, or the child's recording.
constexpr int16_t kFaceSound = 100, kRecordedFaceSound = 106;
constexpr int16_t kFaceChangeSound = 575;
// Byte 12 of the module settings block: six int16 flags, one per face.
constexpr int kFaceFlagsOffset = 12;

// The static number of the clicked static, from its slot.
bool IsFaceStatic(CLumStatic* picture) {
    // A null picture, or a state with no face static (0), never matches, so a click on any other
    // static is left unhandled.
    return picture && g_state.faceStatic != 0 && GetStaticNumber(picture) == g_state.faceStatic;
}

// Reads the face's flag as a little-endian int16; face 2 reads bytes 16 and 17 and needs a block
// of at least 18 bytes, or it counts as not recorded.
bool FaceRecorded(int face) {
    int16_t size = 0;
    auto* block = static_cast<const uint8_t*>(GetModuleSettings(&size));
    const int at = kFaceFlagsOffset + 2 * face;
    if (!block || size < at + 2) return false;
    return int16_t(block[at] | (block[at + 1] << 8)) != 0;
}

// A button anim shows a picture for a moment.
void Press(CLumAnim* button, int16_t picture) {
    AnimSetImage(button, picture);
    WaitTicks(0);
}

// Spot ids start at 1, so a return of 0 means nothing in the range is selected.
int FirstSelected(int from, int to) {
    for (int spot = from; spot <= to; ++spot)
        if (g_state.selected[spot]) return spot;
    return 0;
}

// A number or a slot chosen: the part is placed when the other half of the choice is there.
void Choose(int16_t number, int16_t slot) {
    // The game takes the choice only if game mode is on and a game object exists; otherwise the
    // part is placed with its phrase and the selection cleared, so the next choice needs both
    // halves again.
    if (g_state.gameMode && g_state.game)
        CritterGameChoice(number, slot);
    else {
        CritterPlacePart(number, slot, true);
        CritterClearSelection();
    }
}

void CritterNextFace() {
    // Cycles through the six faces, 5 wrapping to 0, then replaces the old face static so only the
    // new one stays stored.
    g_state.faceIndex = int16_t((g_state.faceIndex + 1) % 6);
    if (g_state.faceStatic) DeleteStatic(g_state.faceStatic);
    g_state.faceStatic = AddStaticAt(int16_t(kFirstFace + g_state.faceIndex), int16_t(kFacePoint.x),
                                     int16_t(kFacePoint.y), 1);
    CritterPlay(kFaceChangeSound);
    CritterWaitSounds();
}

void CritterStartExplore() {
    SetWaitCursor();
    CritterResetButtons();
    g_state.faceIndex = GetRandom(6);
    CritterShowStatics();
    // Explore mode prints the critter's area, hot spot 21.
    g_state.printSpot = kCritterSpot;
    // The game button must already exist, so CritterOnEnter creates it before calling this.
    AnimShowImageAt(g_state.gameButton, kGamePicture, -42, -55);
    SetArrowCursor();
    UpdateScreenWith(3);
}

}  // namespace

CritterState& Critter() {
    return g_state;
}

void CritterPlay(int16_t id) {
    const int16_t channel = PlaySoundOnChannel(id, g_state.channel);
    // Only a positive channel is kept, so a failed play leaves the previous channel for the next
    // sound.
    if (channel > 0) g_state.channel = channel;
}

void CritterWaitSounds() {
    // Polls one tick at a time, so it blocks until IsSoundPlaying(-1) reports nothing.
    while (IsSoundPlaying(-1))
        WaitTicks(1);
}

void CritterWaitAnims() {
    WaitAnimDone(kAllAnims);
}

void CritterShowStatics() {
    // Adds without deleting, so any statics still shown must first go through
    // CritterRemoveStatics.
    g_state.bodyStatic = AddStaticAt(kBodyPicture, int16_t(kBodyPoint.x), int16_t(kBodyPoint.y), 1);
    g_state.faceStatic = AddStaticAt(int16_t(kFirstFace + g_state.faceIndex), int16_t(kFacePoint.x),
                                     int16_t(kFacePoint.y), 1);
}

void CritterRemoveStatics() {
    if (g_state.faceStatic) DeleteStatic(g_state.faceStatic);
    if (g_state.bodyStatic) DeleteStatic(g_state.bodyStatic);
    // Zeroing the numbers keeps IsFaceStatic from matching and a later call from deleting a static
    // twice.
    g_state.faceStatic = g_state.bodyStatic = 0;
}

void CritterResetButtons() {
    for (int n = 0; n < kNumberCount; ++n) {
        g_state.numberOff[n] = 0;
        // Number n uses picture 85+n on spot 1+n; number 3 gets picture 88 on spot 4, and slots
        // follow the same pattern from picture 106 on spot 12.
        SetSpotImage(int16_t(kNumberPicture + n), int16_t(kFirstNumberSpot + n));
        SetSpotValue(int16_t(kFirstNumberSpot + n), 1);
    }
    for (int s = 0; s < kSlotCount; ++s) {
        g_state.slotOff[s] = 0;
        SetSpotImage(int16_t(kSlotPicture + s), int16_t(kFirstSlotSpot + s));
        SetSpotValue(int16_t(kFirstSlotSpot + s), 1);
    }
}

void CritterClearSelection() {
    // Image 2 is the same image the scene gives buttons it hides.
    AnimSetImage(g_state.numberHighlight, 2);
    AnimSetImage(g_state.slotHighlight, 2);
    for (int16_t& selected : g_state.selected)
        selected = 0;
}

void CritterBuildScanTargets() {
    // Cleared first so each rebuild replaces the list rather than adding duplicates; buttons
    // turned off are skipped and get no callback.
    ClearScanTargets();
    AddScanTargetAnim(-1, g_state.gameButton, 0, 0, 0, 1);
    for (int n = 0; n < kNumberCount; ++n) {
        if (g_state.numberOff[n]) continue;
        const int16_t spot = int16_t(kFirstNumberSpot + n);
        SetSpotCallback(spot, CritterOnNumberButton);
        AddScanTargetSpot(-1, spot, 0, 0, 0, 1);
    }
    for (int s = 0; s < kSlotCount; ++s) {
        if (g_state.slotOff[s]) continue;
        const int16_t spot = int16_t(kFirstSlotSpot + s);
        SetSpotCallback(spot, CritterOnSlotButton);
        AddScanTargetSpot(-1, spot, 0, 0, 0, 1);
    }
    // Game mode scans the card anim in place of the face static, and leaves out the face button.
    if (g_state.gameMode)
        AddScanTargetAnim(-1, g_state.cardAnim, 0, 0, 0, 1);
    else if (g_state.faceStatic)
        AddScanTargetStatic(-1, g_state.faceStatic, 0, 0, 0, 1);
    AddScanTargetAnim(-1, g_state.leaveButton, 0, 0, 0, 1);
    if (!g_state.gameMode) AddScanTargetAnim(-1, g_state.faceButton, 0, 0, 0, 1);
    if (IsPrintingEnabled()) AddScanTargetAnim(-1, g_state.printButton, 0, 0, 0, 1);
}

void CritterOnEnter() {
    BeginBusy();
    SetLocalIdLimit(900);
    SetSecondaryScene(0);
    SetBackButtonState(0);
    // A fresh state drops everything left from an earlier visit; CritterOnExit has already freed
    // it.
    g_state = CritterState();
    g_state.leaveButton = AddAnimAt(-55, 367, kLeavePicture);
    g_state.faceButton = AddAnimAt(29, 367, kFacePicture);
    g_state.recordButton = AddAnimAt(85, 367, CanRecordSound() ? kRecordPicture : int16_t(2));
    g_state.printButton = AddAnimAt(517, 367, IsPrintingEnabled() ? kPrintPicture : int16_t(2));
    PreloadItemList(1);
    PreloadItemList(2);
    for (int16_t id : {100, 300, 301, 302})
        KeepSoundLoaded(id);
    DebugTrace("Critter Kit Explore");
    g_state.level = 1;
    for (int s = 0; s < kSlotCount; ++s)
        g_state.slots[s] = new CPartSlot(int16_t(s));
    g_state.gameButton = AddAnimAt(0, 0, 2);
    g_state.bodyAnim = AddAnimAt(int16_t(kBodyPoint.x), int16_t(kBodyPoint.y), 2);
    g_state.faceAnim = AddAnimAt(int16_t(kFacePoint.x), int16_t(kFacePoint.y), 2);
    g_state.partsAnim = AddAnimAt(0, 0, 2);
    g_state.marker = AddAnimAt(120, 87, 2);
    SetAnimDelay(6);
    // Called only after the game button and the other anims exist, since it draws on the game
    // button.
    CritterStartExplore();
    CritterBuildScanTargets();
    // The highlights are made after the scan list, so they are never scan targets.
    g_state.numberHighlight = AddAnimAt(50, 10, 2);
    g_state.slotHighlight = AddAnimAt(0, 0, 2);
    EndBusy();
}

int16_t CritterOnAnimClick(CLumAnim* anim, int16_t) {
    if (!anim) return 0;
    if (anim == g_state.printButton) {
        Press(anim, kPrintPressed);
        CritterOnPrintButton();
        AnimShowImage(anim, kPrintPicture);
        WaitAnimDone(anim);
        Press(anim, kPrintPicture);
        return 1;
    }
    if (anim == g_state.leaveButton) {
        Press(anim, kLeavePressed);
        RequestBack();
        return 1;
    }
    if (anim == g_state.recordButton && CanRecordSound()) {
        AnimSetImage(anim, kRecordPressed);
        AnimDelay(anim, 15);
        AnimSetImage(anim, kRecordPicture);
        WaitAnimDone(anim);
        CritterRecordSounds();
        return 1;
    }
    // PlaceOf returns -1 for an anim that is not one of the slot's pictures, so each slot is asked
    // in turn and the first owner handles the click.
    for (CPartSlot* slot : g_state.slots) {
        const int place = slot ? slot->PlaceOf(anim) : -1;
        if (place >= 0) return slot->OnPictureClick(place);
    }
    if (anim == g_state.gameButton) {
        CritterStartGame();
        CritterBuildScanTargets();
        return 1;
    }
    if (anim == g_state.faceButton) {
        AnimShowImage(anim, kFacePressed);
        WaitAnimDone(anim);
        CritterNextFace();
        FlushInput(0xFFFF);
        AnimSetImage(anim, kFacePicture);
        return 1;
    }
    // In game mode a click on one of the game's own anims replays the whole order.
    if (g_state.gameMode && g_state.game && g_state.game->OwnsAnim(anim)) {
        g_state.game->Prompt(true);
        return 1;
    }
    return 0;
}

int16_t CritterOnStaticClick(CLumStatic* picture, int16_t) {
    // Only explore mode answers face clicks.
    if (g_state.gameMode || !IsFaceStatic(picture)) return 0;
    const int face = g_state.faceIndex;
    // Sound is the base plus the face index: face 3 plays 109 if recorded, else 103.
    CritterPlay(int16_t((FaceRecorded(face) ? kRecordedFaceSound : kFaceSound) + face));
    CritterWaitSounds();
    FlushInput(0xFFFF);
    return 1;
}

int16_t CritterOnNumberButton(int16_t spot) {
    if (spot < kFirstNumberSpot || spot >= kFirstNumberSpot + kNumberCount) return 0;
    BeginBusy();
    // Cuts off any speech still playing before the new choice is handled.
    StopAllSounds();
    // Clears only the number entries, so a slot chosen earlier stays selected.
    for (int n = kFirstNumberSpot; n < kFirstNumberSpot + kNumberCount; ++n)
        g_state.selected[n] = 0;
    // The highlight moves 39 pixels per spot; spot 4 puts it at x 189.
    AnimShowImageAt(g_state.numberHighlight, kNumberHighlight, int16_t(39 * spot + 33), -52);
    WaitAnimDone(g_state.numberHighlight);
    g_state.selected[spot] = 1;
    const int slotSpot = FirstSelected(kFirstSlotSpot, kFirstSlotSpot + kSlotCount - 1);
    // A number with a slot already chosen completes the pair; spot 4 becomes number 3.
    if (slotSpot)
        Choose(int16_t(spot - kFirstNumberSpot), int16_t(slotSpot - kFirstSlotSpot));
    else
        CritterPlay(int16_t(399 + spot));
    CritterWaitSounds();
    EndBusy();
    return 1;
}

int16_t CritterOnSlotButton(int16_t spot) {
    if (spot < kFirstSlotSpot || spot >= kFirstSlotSpot + kSlotCount) return 0;
    BeginBusy();
    StopAllSounds();
    for (int s = kFirstSlotSpot; s < kFirstSlotSpot + kSlotCount; ++s)
        g_state.selected[s] = 0;
    // The highlight moves 43 pixels per spot: spot 12 at y 59, spot 17 at y 274.
    AnimShowImageAt(g_state.slotHighlight, kSlotHighlight, -43, int16_t(43 * spot - 457));
    WaitAnimDone(g_state.slotHighlight);
    g_state.selected[spot] = 1;
    const int numberSpot = FirstSelected(kFirstNumberSpot, kFirstNumberSpot + kNumberCount - 1);
    if (numberSpot)
        Choose(int16_t(numberSpot - kFirstNumberSpot), int16_t(spot - kFirstSlotSpot));
    else
        CritterPlay(int16_t(408 + spot));
    CritterWaitSounds();
    EndBusy();
    return 1;
}

void CritterPlacePart(int16_t number, int16_t slot, bool phrase) {
    // Slots outside 0..5 or not yet created are ignored.
    if (slot < 0 || slot >= kSlotCount || !g_state.slots[slot]) return;
    // Each slot has a block of 20 phrases: slot 2 with number 5 gives sound 185.
    const int16_t phraseSound = int16_t(140 + 20 * slot + number);
    PreloadSound(phraseSound);
    g_state.slots[slot]->Reset();
    // In game mode the phrase is never spoken, even when asked for.
    if (phrase && !g_state.gameMode) {
        CritterPlay(phraseSound);
        CritterWaitSounds();
    }
    g_state.slots[slot]->ShowCount(number);
    CritterWaitAnims();
}

void CritterOnPrintButton() {
    if (g_state.printSpot) {
        // The two buttons' pictures are saved and blanked so they stay out of the printed area,
        // then restored after printing.
        const int16_t print = GetAnimImage(g_state.printButton);
        const int16_t record = GetAnimImage(g_state.recordButton);
        AnimSetImage(g_state.printButton, 2);
        AnimSetImage(g_state.recordButton, 2);
        RedrawAll();
        UpdateScreenWith(5);
        PrintSpotArea(g_state.printSpot);
        AnimSetImage(g_state.printButton, print);
        AnimSetImage(g_state.recordButton, record);
        SetSceneBackground(0);
    }
    // Runs even when there is no print spot, so input queued during printing is dropped.
    FlushInput(0xFFFF);
}

void CritterOnExit() {
    // The game object is deleted only while game mode is on.
    if (g_state.gameMode) {
        delete g_state.game;
        g_state.game = nullptr;
    }
    for (CPartSlot*& slot : g_state.slots) {
        delete slot;
        slot = nullptr;
    }
    for (CLumAnim** anim :
         {&g_state.numberHighlight, &g_state.slotHighlight, &g_state.partsAnim, &g_state.gameButton,
          &g_state.printButton, &g_state.recordButton, &g_state.marker, &g_state.leaveButton,
          &g_state.faceButton, &g_state.bodyAnim, &g_state.faceAnim, &g_state.cardAnim}) {
        // Each pointer is nulled after removal, so a later exit does not remove the same anim
        // again.
        if (*anim) RemoveAnim(*anim);
        *anim = nullptr;
    }
}
