/*
 * Runs a card maker: the child picks one of kKinds kinds and one of its kDesigns designs, then
 * drags the design's picture, whose variants two arrows cycle, and stickers onto the card, up to
 * kPieceLimit pieces per kind and design. Each design's two-line greeting takes its text from the
 * kind's string list and its sounds from the tables below. All state is in g_state; PalTileOnEnter
 * builds the screen, then selects kind 1, which selects design 1. Leaving a design saves its
 * statics in a tracked block; returning restores them.
 */
#include "activities/PalTile/paltile_scene.h"

#include <cstring>
#include <string>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/design_table.h"
#include "engine/ext/panel_print.h"
#include "engine/ext/picture_drag.h"
#include "engine/ext/read_aloud.h"
#include "engine/ext/scan_switching.h"
#include "engine/ext/scan_target_text.h"
#include "engine/ext/scene_object_extras.h"
#include "engine/ext/string_list.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "engine/ext/tracked_alloc.h"
#include "engine/graphics/picture_print.h"
#include "engine/sound/sound_api.h"

SceneTable PalTileSceneTable = [] {
    SceneTable t;
    t.onEnter = PalTileOnEnter;
    t.onIntroDone = PalTileOnIntroDone;
    t.onAnimClick = PalTileOnAnimClick;
    t.onStaticClick = PalTileOnStaticClick;
    t.onTextClick = PalTileOnTextClick;
    t.onPrintButton = PalTileOnPrintButton;
    t.onExit = PalTileOnExit;
    return t;
}();

namespace {

PalTileState g_state;

constexpr int16_t kNoImage = 2;
constexpr int16_t kLeavePicture = 400, kLeavePressed = 401;
constexpr int16_t kPrintAPicture = 410, kPrintAPressed = 411;
constexpr int16_t kPrintBPicture = 412, kPrintBPressed = 413;
constexpr int16_t kPreviousArrow = 10, kNextArrow = 11;
constexpr int16_t kPlaceSound = 1, kArrowSound = 2;
constexpr int16_t kFirstStickerImage = 270, kFirstStickerSound = 71;
// Sticker spot s drags image 270 + s with sound 71 + s; a placed image whose number modulo 1000 is
// 300-325 plays that number minus 199, so spot 40 gives image 310 and sound 111 both ways.
constexpr int16_t kStickerImages = 300, kStickerImagesEnd = 325, kStickerSoundOffset = 199;
constexpr int16_t kDragBound = 30;
constexpr int kTextSize = 256;
// The font of the greeting and the design names.
constexpr int16_t kGreetingFont = 0;

// The greeting's sound lists: per kind the two lines, -1 where the design's name goes, and the
// name's words per design.
const std::vector<int16_t> kLineSounds[kKinds][2] = {
    {{10, 11, 12}, {-1}},
    {{30, -1}, {31, 32}},
    {{50, 51}, {-1}},
};
// The empty eighth entries give a design no name words; for kind 1, design 8 also gets no greeting
// at all in PalTileGreetingSounds.
const std::vector<int16_t> kNameSounds[kKinds][kDesigns] = {
    {{22}, {13}, {14, 15}, {16}, {17, 18}, {19, 20}, {21}, {}},
    {{38, 39}, {33}, {34}, {35}, {36, 37}, {40}, {41}, {}},
    {{52, 54}, {52, 53}, {52, 55}, {52, 56, 57}, {58, 59}, {58, 60}, {58, 61}, {}},
};

// Top-left corners of the cells, and the order automatic placing tries them in.
constexpr int16_t kCells[kCellCount][2] = {{211, 92},  {319, 92},  {427, 92},  {535, 92},
                                           {211, 210}, {535, 210}, {211, 328}, {319, 328},
                                           {427, 328}, {535, 328}};
// By the corners above, cells 0-3 are the top row, 4-5 the middle row's ends and 6-9 the bottom
// row: inner top and bottom cells fill first, then the middle ends, then the corners.
constexpr int kCellOrder[kCellCount] = {1, 2, 7, 8, 4, 5, 0, 3, 6, 9};

// Current kind and design's piece count; callers must first check that kind is at least 1.
int16_t& Counter() {
    return g_state.counters[g_state.kind - 1][g_state.design];
}

// Adds 1 per placed piece or -1 per removed one to the design's count and the total; ignored until
// a kind and design are chosen.
void CountPiece(int16_t by) {
    if (g_state.kind < 1 || g_state.design < 1) return;
    Counter() = int16_t(Counter() + by);
    g_state.total = int16_t(g_state.total + by);
}

// The number of sounds before the list's end.
int16_t ListLength(const std::vector<int16_t>& sounds) {
    // {10, 11, 12, 0} gives 3; {0} gives 0.
    int16_t n = 0;
    while (size_t(n) < sounds.size() && sounds[size_t(n)] != 0)
        ++n;
    return n;
}

// Reads the whole line word by word, as far as its sounds go; 1 when cut short.
int16_t ReadLine(CText* box, const std::vector<int16_t>& sounds) {
    const int16_t words = GetTextBoxWordCount(box);
    // A 5-word box with a 3-sound list reads words 1 to 3; an empty box or list reads nothing and
    // returns 0.
    const int16_t last = words < ListLength(sounds) ? words : ListLength(sounds);
    if (last < 1) return 0;
    return ReadWordsAloud(box, 1, last, &g_state.voiceChannel, sounds.data());
}

// 0 until the picture anim exists or when there are no variants; the modulo keeps the index in
// range.
int16_t CurrentVariantImage() {
    if (!g_state.designPicture || g_state.variants.empty()) return 0;
    return g_state.variants[size_t(g_state.variant) % g_state.variants.size()];
}

void EnablePictureTargets(int16_t on) {
    for (int16_t slot : {g_state.pictureTarget, g_state.previousTarget, g_state.nextTarget})
        if (slot >= 0) EnableScanTarget(slot, on);
}

void ShowVariant() {
    // Made on first use, so a fresh anim follows PalTileSelectKind's removal; CurrentVariantImage
    // needs it to exist.
    if (!g_state.designPicture) g_state.designPicture = AddAnimAt(0, 0, kNoImage);
    const int16_t image = CurrentVariantImage();
    if (!image) {
        // A design without pictures shows none.
        AnimSetImage(g_state.designPicture, kNoImage);
        return;
    }
    int16_t left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    GetSpotRect(kDesignPictureSpot, &left, &top, &right, &bottom);
    GetImageSize(image, &width, &height);
    // A spot from x 20 to 180 and an image 100 wide give x (20 + 180 - 100) / 2 = 50.
    AnimShowImageAt(g_state.designPicture, image, int16_t((left + right - width) / 2),
                    int16_t((top + bottom - height) / 2));
    EnablePictureTargets(1);
}

void SaveCard() {
    if (g_state.kind < 1 || g_state.design < 1) return;
    SavedCard& card = g_state.saved[g_state.kind - 1][g_state.design - 1];
    // A null block would free every tracked block.
    if (card.entries) TrackedFree(card.entries);
    // Emptied first, so no statics or a failed allocation leaves count 0 and no block.
    card = SavedCard();
    const int16_t count = CountStatics();
    if (count <= 0) return;
    auto* entries = static_cast<int16_t*>(TrackedAlloc(size_t(count) * 3 * sizeof(int16_t)));
    if (!entries) return;
    int16_t stored = 0;
    for (int16_t n = 1; n <= count; ++n) {
        int16_t* e = entries + 3 * stored;
        // The first unreadable static ends the copy; count holds only the filled triples.
        if (!GetStaticInfo(n, &e[0], &e[1], &e[2])) break;
        ++stored;
    }
    card.count = stored;
    card.entries = entries;
}

void RestoreCard() {
    const SavedCard& card = g_state.saved[g_state.kind - 1][g_state.design - 1];
    // Adds the statics from the last saved to the first; needs kind and design of at least 1.
    for (int16_t i = int16_t(card.count - 1); i >= 0; --i) {
        const int16_t* e = card.entries + 3 * i;
        AddStaticAt(e[0], e[1], e[2], 1);
    }
}

void Press(CLumAnim* button, int16_t picture) {
    AnimSetImage(button, picture);
    WaitTicks(10);
}

}  // namespace

PalTileState& PalTile() {
    return g_state;
}

std::vector<int16_t> PalTileGreetingSounds(int16_t kind, int16_t design, int line) {
    std::vector<int16_t> sounds;
    // Bad arguments, and kind 1 with design 8, give just the terminator.
    if (kind < 1 || kind > kKinds || design < 1 || design > kDesigns || line < 1 || line > 2 ||
        (kind == 1 && design == 8))
        return {0};
    for (int16_t id : kLineSounds[kind - 1][line - 1]) {
        if (id != -1)
            sounds.push_back(id);
        else
            for (int16_t name : kNameSounds[kind - 1][design - 1])
                sounds.push_back(name);
    }
    sounds.push_back(0);
    return sounds;
}

// The kind's string list holds the lines at 1 and 2 and design names from 4, so design 1's name is
// string 4 and replaces ^0 in each line.
void PalTileBuildGreeting(int16_t design) {
    const int16_t kind = g_state.kind;
    g_state.line1Sounds = PalTileGreetingSounds(kind, design, 1);
    g_state.line2Sounds = PalTileGreetingSounds(kind, design, 2);
    if (kind == 1 && design == 8) {
        SetTextBoxText(g_state.line1, "");
        SetTextBoxText(g_state.line2, "");
        return;
    }
    char name[kTextSize];
    LoadListString(name, kind, int16_t(design + 3), kTextSize);
    CText* lines[2] = {g_state.line1, g_state.line2};
    for (int line = 0; line < 2; ++line) {
        char text[kTextSize];
        LoadListString(text, kind, int16_t(line + 1), kTextSize);
        ReplaceToken(text, "^0", name, kTextSize);
        SetTextBoxText(lines[line], text);
    }
}

// intro stays 1 until PalTileOnIntroDone, so the first design selection below draws without
// reading the greeting.
void PalTileOnEnter() {
    PalTileState& s = g_state;
    s.intro = 1;
    s.total = 0;
    std::memset(s.counters, 0, sizeof s.counters);
    SetBackButtonState(0);
    LoadSpotList(1);
    s.voiceChannel = 0;

    s.designTable = static_cast<uint8_t*>(ReadItem(MakeResTag("I##"), 0, &s.designTableSize));
    s.printA = AddAnimAt(553, 437, kNoImage);
    s.printB = AddAnimAt(466, 437, kNoImage);
    s.printAvailable = 0;
    if (IsPrintingEnabled()) {
        AnimSetImage(s.printA, kPrintAPicture);
        AnimSetImage(s.printB, kPrintBPicture);
        s.printAvailable = 1;
    }
    s.leave = AddAnimAt(9, 437, kLeavePicture);

    for (int16_t kind = 1; kind <= kKinds; ++kind)
        SetSpotCallback(kind, PalTileSelectKind);
    for (int16_t spot = kFirstDesignSpot; spot < kFirstDesignSpot + kDesigns; ++spot)
        SetSpotCallback(spot, PalTileSelectDesign);
    SetSpotCallback(kDesignPictureSpot, PalTileOnDesignPicture);
    for (int16_t spot = kFirstStickerSpot; spot <= kLastStickerSpot; ++spot)
        SetSpotCallback(spot, PalTileOnStickerSpot);
    for (auto& kind : s.saved)
        for (SavedCard& card : kind)
            card = SavedCard();
    SetAnimDelay(27);

    int16_t card[4] = {};
    GetSpotRect(kCardSpot, &card[0], &card[1], &card[2], &card[3]);
    SetTextFont(kGreetingFont);
    // The greeting lines span the card's width, 119-155 and 164-200 pixels below its top.
    const int16_t line1[4] = {card[0], int16_t(card[1] + 119), card[2], int16_t(card[1] + 155)};
    const int16_t line2[4] = {card[0], int16_t(card[1] + 164), card[2], int16_t(card[1] + 200)};
    s.line1 = CreateTextBox("", line1, 0);
    s.line2 = CreateTextBox("", line2, 0);
    EnableTextBoxHighlight(s.line1, 1);
    EnableTextBoxHighlight(s.line2, 1);
    SetAnimDelay(21);
    for (int d = 0; d < kDesigns; ++d) {
        int16_t r[4] = {};
        GetSpotRect(int16_t(kFirstDesignSpot + d), &r[0], &r[1], &r[2], &r[3]);
        s.designNames[d] = CreateTextBox("", r, 0);
    }

    // Zero lets PalTileSelectKind(1) below pass its same-kind check and makes SaveCard store
    // nothing.
    s.kind = s.design = 0;
    s.previousArrow = AddAnimAt(67, 351, kNoImage);
    s.nextArrow = AddAnimAt(105, 351, kNoImage);

    // The picture and arrow slots are kept so EnablePictureTargets can switch them; they alone
    // among the entries here get last argument 0.
    ClearScanTargets();
    for (int16_t kind = 1; kind <= kKinds; ++kind)
        AddScanTargetSpot(-1, kind, 0, 0, 0, 1);
    for (int16_t spot = kFirstDesignSpot; spot < kFirstDesignSpot + kDesigns; ++spot)
        AddScanTargetSpot(-1, spot, -2, 5, 0, 1);
    AddScanTargetText(-1, s.line1, 0, 0, 0, 1);
    s.pictureTarget = AddScanTargetSpot(-1, kDesignPictureSpot, -4, 0, 0, 0);
    s.previousTarget = AddScanTargetAnim(-1, s.previousArrow, 0, 0, 0, 0);
    s.nextTarget = AddScanTargetAnim(-1, s.nextArrow, 0, 0, 0, 0);
    AddScanTargetAnim(-1, s.leave, 0, 0, 0, 1);
    if (s.printAvailable) {
        AddScanTargetAnim(-1, s.printB, 0, 0, 0, 1);
        AddScanTargetAnim(-1, s.printA, 0, 0, 0, 1);
    }

    KeepSoundLoaded(kArrowSound);
    KeepSoundLoaded(kPlaceSound);
    PalTileSelectKind(1);
    UpdateScreenWith(0);
}

void PalTileOnIntroDone() {
    g_state.intro = 0;
    ShowSpotPicture(kFirstKindSpot);
    ShowSpotPicture(kFirstDesignSpot);
    PalTileOnTextClick(g_state.line1, 0);
}

// Returns 1 always; the current kind or one out of range changes nothing.
int16_t PalTileSelectKind(int16_t kind) {
    if (kind == g_state.kind || kind < 1 || kind > kKinds) return 1;
    BeginBusy();
    // Saves the old card before ClearStatics wipes it.
    SaveCard();
    g_state.kind = kind;
    for (int16_t k = 1; k <= kKinds; ++k)
        if (k == kind)
            ShowSpotPicture(k);
        else
            HideSpotPicture(k);
    for (int16_t spot = kFirstDesignSpot; spot < kFirstDesignSpot + kDesigns; ++spot)
        HideSpotPicture(spot);
    ClearStatics();
    SetTextBoxText(g_state.line1, "");
    SetTextBoxText(g_state.line2, "");
    for (int d = 0; d < kDesigns; ++d) {
        char name[kTextSize];
        LoadListString(name, kind, int16_t(d + 4), kTextSize);
        SetTextBoxText(g_state.designNames[d], name);
    }
    PalTileBuildGreeting(1);
    if (g_state.designPicture) RemoveAnim(g_state.designPicture);
    g_state.designPicture = nullptr;
    EnablePictureTargets(0);
    // With design 0, PalTileSelectDesign passes its same-design check and its SaveCard returns at
    // once, instead of storing the now empty board over the new kind's saved card.
    g_state.design = 0;
    g_state.variant = 0;
    AnimSetImage(g_state.previousArrow, kNoImage);
    AnimSetImage(g_state.nextArrow, kNoImage);
    UpdateScreenWith(0);
    PalTileSelectDesign(kFirstDesignSpot);
    EndBusy();
    return 1;
}

int16_t PalTileSelectDesign(int16_t spot) {
    // Design spots number from kFirstDesignSpot, so spot kFirstDesignSpot + 2 is design 3.
    const int16_t design = int16_t(spot - (kFirstDesignSpot - 1));
    if (design == g_state.design || design < 1 || design > kDesigns || g_state.kind < 1) return 1;
    BeginBusy();
    SaveCard();
    g_state.design = design;
    for (int16_t s = kFirstDesignSpot; s < kFirstDesignSpot + kDesigns; ++s)
        if (s == spot)
            ShowSpotPicture(s);
        else
            HideSpotPicture(s);
    ClearStatics();
    PalTileBuildGreeting(design);
    g_state.variant = 0;
    g_state.variants =
        DesignVariants(g_state.designTable, size_t(g_state.designTableSize), g_state.kind, design);
    ShowVariant();
    AnimSetImage(g_state.previousArrow, kPreviousArrow);
    AnimSetImage(g_state.nextArrow, kNextArrow);
    // Comes after ClearStatics, so the card holds only this design's saved pieces.
    RestoreCard();
    if (!g_state.intro) {
        UpdateScreenWith(0);
        PalTileOnTextClick(g_state.line1, 0);
    }
    EndBusy();
    return 1;
}

// False when there is no picture or every cell already holds a static.
bool PalTileAutoPlace() {
    const int16_t image = CurrentVariantImage();
    if (!image) return false;
    int16_t left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    GetSpotRect(kDesignPictureSpot, &left, &top, &right, &bottom);
    // Cells are the picture spot less 2: a spot 100 wide gives 98, and an image 60 wide sits (98 -
    // 60) / 2 = 19 pixels in.
    const int16_t cellWidth = int16_t(right - left - 2), cellHeight = int16_t(bottom - top - 2);
    GetImageSize(image, &width, &height);
    for (int cell : kCellOrder) {
        const int16_t x = kCells[cell][0], y = kCells[cell][1];
        const int16_t rect[4] = {x, y, int16_t(x + cellWidth), int16_t(y + cellHeight)};
        if (FindStaticInRect(rect)) continue;
        AddStaticAt(image, int16_t(x + (cellWidth - width) / 2),
                    int16_t(y + (cellHeight - height) / 2), 1);
        UpdateScreenWith(0);
        PlaySound(kPlaceSound);
        CountPiece(1);
        return true;
    }
    return false;
}

// Nothing is added without a picture, a kind and design, or once the count reaches kPieceLimit.
int16_t PalTileOnDesignPicture(int16_t) {
    const int16_t image = CurrentVariantImage();
    if (!image || g_state.kind < 1 || g_state.design < 1 || Counter() >= kPieceLimit) return 1;
    // While scanning, the picture goes straight to the next free cell.
    if (IsScanning()) {
        PalTileAutoPlace();
        return 1;
    }
    int16_t x = 0, y = 0;
    GetAnimPos(g_state.designPicture, &x, &y);
    if (DragImage(image, x, y, kCardSpot, kDesignPictureSpot, kDragBound, nullptr)) {
        CountPiece(1);
        return 1;
    }
    FlushInput(0xFFFF);
    // After a failed drag, a DragResult of 0 falls back to automatic placing.
    if (DragResult() == 0) PalTileAutoPlace();
    return 1;
}

int16_t PalTileOnStickerSpot(int16_t spot) {
    if (spot < kFirstStickerSpot || spot > kLastStickerSpot) return 0;
    if (g_state.kind < 1 || g_state.design < 1) return 1;
    const int16_t image = int16_t(kFirstStickerImage + spot);
    // The sound plays even on a full card; only the drag waits on the limit.
    PlaySound(int16_t(kFirstStickerSound + spot));
    if (Counter() >= kPieceLimit) return 1;
    int16_t x = 0, y = 0;
    GetSpotPos(spot, &x, &y);
    if (DragImage(image, x, y, kCardSpot, kStickerDropSpot, kDragBound, nullptr))
        CountPiece(1);
    else
        FlushInput(0xFFFF);
    return 1;
}

int16_t PalTileOnStaticClick(CLumStatic* picture, int16_t image) {
    if (!picture || GetStaticNumber(picture) <= 0) return 0;
    const int16_t local = int16_t(image % 1000);
    if (local >= kStickerImages && local <= kStickerImagesEnd)
        PlaySound(int16_t(local - kStickerSoundOffset));
    // A DragStatic result of 0 takes one off the counts.
    if (DragStatic(picture, kCardSpot, 0, kDragBound, nullptr) == 0) CountPiece(-1);
    UpdateScreenWith(0);
    return 1;
}

// Word 0 reads the whole greeting and returns 1; a positive word reads just that word; other boxes
// and negative words return 0.
int16_t PalTileOnTextClick(CText* box, int16_t word) {
    if (!box || (box != g_state.line1 && box != g_state.line2)) return 0;
    const std::vector<int16_t>& sounds =
        box == g_state.line1 ? g_state.line1Sounds : g_state.line2Sounds;
    FlushInput(0xFFFF);
    if (word > 0) {
        char text[kTextSize];
        GetTextBoxWord(box, word, text, kTextSize);
        // An empty or all-underscore word is not spoken: for ___, strspn and strlen both give 3.
        const bool spoken = std::strspn(text, "_") != std::strlen(text);
        // The sound list comes from the greeting's words: a word beyond it has no sound.
        if (spoken && word <= ListLength(sounds))
            ReadWordsAloud(box, word, word, &g_state.voiceChannel, sounds.data());
        return 0;
    }
    if (word < 0) return 0;
    SuspendScanning();
    FlushInput(0xFFFF);
    BeginBusy();
    for (int16_t id : g_state.line2Sounds)
        if (id) PreloadSound(id);
    if (!ReadLine(g_state.line1, g_state.line1Sounds)) {
        const std::string& text = g_state.line1 ? g_state.line1->Text() : std::string();
        if (!text.empty() && text.back() == '_') WaitTicks(30);
        ReadLine(g_state.line2, g_state.line2Sounds);
    }
    EndBusy();
    ResumeScanning();
    return 1;
}

int16_t PalTileOnAnimClick(CLumAnim* anim, int16_t) {
    if (!anim) return 0;
    PalTileState& s = g_state;
    // The previous arrow works only once a design picture exists; with no variants neither arrow
    // does anything.
    if ((anim == s.previousArrow && s.designPicture) || anim == s.nextArrow) {
        if (s.variants.empty()) return 1;
        PlaySound(kArrowSound);
        const int16_t n = int16_t(s.variants.size());
        // With 3 variants, previous from 0 gives (0 + 3 - 1) % 3 = 2, and next from 2 gives 0.
        s.variant = anim == s.previousArrow ? int16_t((s.variant + n - 1) % n)
                                            : int16_t((s.variant + 1) % n);
        ShowVariant();
        return 1;
    }
    if (s.printAvailable && (anim == s.printA || anim == s.printB)) {
        const bool a = anim == s.printA;
        // Button A sets style 1, printing panels; B sets 0, printing the card spot's area.
        s.printStyle = a ? 1 : 0;
        Press(anim, a ? kPrintAPressed : kPrintBPressed);
        PalTileOnPrintButton();
        AnimShowImage(anim, a ? kPrintAPicture : kPrintBPicture);
        WaitAnimDone(anim);
        return 1;
    }
    if (anim == s.leave) {
        Press(anim, kLeavePressed);
        RequestBack();
        return 1;
    }
    return 0;
}

// Only panel 3 is given, as the card spot with 0 for the second value; other panels return 0.
int16_t PalTilePrintPanel(int32_t panel, int16_t* first, int16_t* second) {
    if (panel != 3) return 0;
    if (first) *first = kCardSpot;
    if (second) *second = 0;
    return 1;
}

namespace {

// The read-aloud markers in front of the greeting's lines are for the screen: a card prints without
// them, both lines alike.
void ShowReadAloudMarkers(int16_t on) {
    for (CText* line : {g_state.line1, g_state.line2}) {
        EnableTextBoxHighlight(line, on);
        HighlightWords(line, 0, 0);
    }
}

}  // namespace

void PalTileOnPrintButton() {
    UnloadAllSounds();
    UnloadAllItems();
    ShowReadAloudMarkers(0);
    UpdateScreenWith(5);
    // Style 1 redraws and prints panels through PalTilePrintPanel; style 0 prints the card spot
    // alone.
    if (g_state.printStyle == 1) {
        RedrawAll();
        UpdateScreenWith(5);
        PrintPanels(PalTilePrintPanel, 1, 1);
    } else {
        PrintSpotArea(kCardSpot);
    }
    ShowReadAloudMarkers(1);
    SetSceneBackground(0);
}

// Anim pointers are nulled after RemoveAllAnims, saved blocks freed only when non-null, and kind
// and design reset to 0 so CountPiece and SaveCard do nothing until a kind is chosen.
void PalTileOnExit() {
    PalTileState& s = g_state;
    for (CLumAnim** anim : {&s.leave, &s.printA, &s.printB}) {
        if (*anim) RemoveAnim(*anim);
        *anim = nullptr;
    }
    for (auto& kind : s.saved)
        for (SavedCard& card : kind) {
            if (card.entries) TrackedFree(card.entries);
            card = SavedCard();
        }
    FreeItem(s.designTable);
    s.designTable = nullptr;
    s.designTableSize = 0;
    RemoveAllAnims();
    s.previousArrow = s.nextArrow = s.designPicture = nullptr;
    s.line1 = s.line2 = nullptr;
    for (CText*& name : s.designNames)
        name = nullptr;
    s.variants.clear();
    s.kind = s.design = 0;
}
