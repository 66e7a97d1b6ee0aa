/*
 * Holds the shared page machinery. Lookup tables turn a character, place, event or option number
 * into a sound id or a picture offset; MakeTalesPage builds pages 1-5; CTalesPage is the base the
 * pages extend. Enter sets the page's background, adds the frame and the previous arrow, and
 * builds the text and narration. Each arrow routes its spot to TalesOnPageSpot, and OnSpot runs
 * the page's BeforeLeave before TalesSwitchPage. AfterChoice is the common path after a choice:
 * rebuild the text, say the word, replay, show the next arrow and rebuild the scan targets.
 */
#include "activities/Tales/tales_page.h"

#include "activities/Tales/tales_pages.h"
#include "activities/Tales/tales_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/scan_target_text.h"

namespace tales {

namespace {

constexpr Offset kCharacterA[4] = {{12, -1}, {0, 0}, {-3, 1}, {-23, -22}};
constexpr Offset kPlaceA[4] = {{-55, -40}, {-72, 45}, {-60, 23}, {-52, 26}};
constexpr Offset kCharacterB[4] = {{8, 0}, {0, 1}, {0, 2}, {-15, -14}};
constexpr Offset kPlaceB[4] = {{-36, -26}, {-48, 30}, {-40, 15}, {-34, 17}};

// Numbers 1-4 index the table; any other number gives a zero offset.
Offset Of(const Offset (&table)[4], int16_t n) {
    return n >= 1 && n <= 4 ? table[n - 1] : Offset{0, 0};
}

// Rows by character 1-4: the sentence without a choice, then with choices 1-4. (What follows
// character 4's row in the story's data is the choice words and the next page's first sentence,
// not a row.)
constexpr int16_t kPlaceSentences[4][5] = {{500, 520, 521, 523, 522},
                                           {501, 524, 525, 527, 526},
                                           {502, 528, 529, 531, 530},
                                           {503, 532, 533, 535, 534}};
constexpr int16_t kEventSentences[4][5] = {{600, 620, 621, 622, 623},
                                           {601, 624, 625, 626, 627},
                                           {602, 628, 629, 630, 631},
                                           {603, 632, 633, 634, 635}};
// Per character: the sentence without an option, then for option values 1-8 the word and the
// sentence (0 for options the character does not have).
constexpr int16_t kOptionSounds[4][17] = {
    {700, 712, 765, 0, 0, 0, 0, 0, 0, 0, 0, 709, 766, 718, 764, 711, 763},
    {701, 0, 0, 713, 752, 714, 753, 715, 751, 0, 0, 709, 754, 0, 0, 0, 0},
    {702, 0, 0, 713, 756, 714, 757, 715, 755, 716, 758, 0, 0, 0, 0, 0, 0},
    {703, 712, 761, 0, 0, 0, 0, 0, 0, 716, 762, 0, 0, 718, 760, 711, 759}};

// Column 0, the sentence without a choice, is used for any choice outside 1-4; a character outside
// 1-4 gives 0. Example: character 2 with choice 3 gives 527.
int16_t Row(const int16_t (&table)[4][5], int16_t character, int16_t choice) {
    if (character < 1 || character > 4) return 0;
    return table[character - 1][choice >= 1 && choice <= 4 ? choice : 0];
}

}  // namespace

Offset CharacterOffsetA(int16_t c) {
    return Of(kCharacterA, c);
}
Offset PlaceOffsetA(int16_t p) {
    return Of(kPlaceA, p);
}
Offset CharacterOffsetB(int16_t c) {
    return Of(kCharacterB, c);
}
Offset PlaceOffsetB(int16_t p) {
    return Of(kPlaceB, p);
}

int16_t CharacterSentence(int16_t c) {
    // Characters 1-4 give 420-423; any other value gives 400.
    return c >= 1 && c <= 4 ? int16_t(419 + c) : int16_t(400);
}

int16_t PlaceSentence(int16_t c, int16_t p) {
    return Row(kPlaceSentences, c, p);
}

int16_t EventSentence(int16_t c, int16_t e) {
    return Row(kEventSentences, c, e);
}

// Value v reads column 2v and its word reads column 2v - 1. Example: character 2 with value 3
// gives sentence 753 and word 714; values the character lacks give 0.
int16_t OptionSentence(int16_t c, int16_t v) {
    if (c < 1 || c > 4) return 0;
    if (v < 1 || v > 8) return kOptionSounds[c - 1][0];
    return kOptionSounds[c - 1][2 * v];
}

int16_t OptionWord(int16_t c, int16_t v) {
    if (c < 1 || c > 4 || v < 1 || v > 8) return 0;
    return kOptionSounds[c - 1][2 * v - 1];
}

int16_t CharacterWord(int16_t c) {
    return c >= 1 && c <= 4 ? int16_t(49 + c) : int16_t(0);
}

int16_t PlaceWord(int16_t p) {
    static constexpr int16_t kWords[4] = {504, 505, 507, 506};
    // Places 1-4 map to 504, 505, 507, 506.
    return p >= 1 && p <= 4 ? kWords[p - 1] : int16_t(0);
}

int16_t EventWord(int16_t e) {
    // Events 1-4 give 604-607.
    return e >= 1 && e <= 4 ? int16_t(603 + e) : int16_t(0);
}

}  // namespace tales

namespace {

constexpr int16_t kPrevArrowPicture = 19, kNextArrowPicture = 20;

// The picture's top-left for centring it in the spot's rectangle.
void CentreInSpot(int16_t picture, int16_t spot, int16_t* x, int16_t* y) {
    // Example: a 20×10 picture in spot (400,300)-(440,330) goes at (410,310).
    int16_t l = 0, t = 0, r = 0, b = 0, w = 0, h = 0;
    GetSpotRect(spot, &l, &t, &r, &b);
    GetImageSize(picture, &w, &h);
    *x = int16_t(l + (r - l - w) / 2);
    *y = int16_t(t + (b - t - h) / 2);
}

}  // namespace

CTalesPage* MakeTalesPage(int16_t number) {
    switch (number) {
        case 1:
            return new CTalesCharacterPage;
        case 2:
            return new CTalesPlacePage;
        case 3:
            return new CTalesEventPage;
        case 4:
            return new CTalesChoicePage;
        case 5:
            return new CTalesEndPage;
        default:
            // Page numbers outside 1-5 give no page.
            return nullptr;
    }
}

CTalesPage::~CTalesPage() {
    // Clears the page's statics, then detaches the arrow spots and sets the next spot's value back
    // to 0.
    ClearStatics();
    SetSpotCallback(kPrevSpot, nullptr);
    SetSpotCallback(kNextSpot, nullptr);
    SetSpotValue(kNextSpot, 0);
}

void CTalesPage::Enter() {
    TalesState& s = Tales();
    // Page n uses background 10n + 490, so page 2 gets 510; the choice page sets its own
    // background after this.
    SetSceneBackground(int16_t(m_number * 10 + 490));
    int16_t w = 0, h = 0;
    GetImageSize(s.frameId, &w, &h);
    // The frame is centred in a 576-wide field shifted 32 left, with its bottom 54 above the scene
    // height. On a large display that height loses 4 more. Example: a 448×100 frame with height
    // 342 goes at (32,188).
    int16_t scene[4] = {0, 0, 512, 342};
    GetDisplaySizeClass(scene);
    if (IsLargeDisplay()) scene[3] = int16_t(scene[3] - 4);
    m_frameStatic =
        AddStaticAt(s.frameId, int16_t((576 - w) / 2 - 32), int16_t(scene[3] - h - 54), 0);
    // Print mode shows no previous arrow.
    if (s.playMode != kTalesPrint) ShowPrevArrow();
    TalesBuildPageText(m_number);
    TalesBuildNarration(m_number);
}

void CTalesPage::RegisterScanTargets() {
    TalesState& s = Tales();
    AddScanTargetText(-1, s.text, 0, 0, 0, 1);
    AddScanTargetAnim(-1, s.leave, 0, 0, 0, 1);
    // Each arrow's spot is scanned only while that arrow is shown.
    if (m_nextArrow) AddScanTargetSpot(-1, kNextSpot, 0, -4, 0, 1);
    if (m_prevArrow) AddScanTargetSpot(-1, kPrevSpot, 0, -4, 0, 1);
}

int16_t CTalesPage::OnSpot(int16_t spot) {
    if (spot != kNextSpot && spot != kPrevSpot) return 0;
    const bool forward = spot == kNextSpot;
    // BeforeLeave runs before the switch so a page can play its leaving effect first.
    BeforeLeave(forward);
    TalesSwitchPage(forward, true, nullptr);
    return 1;
}

void CTalesPage::Replay() {
    // Outside build mode, the base replay neither waits nor reads the page.
    if (Tales().playMode != kTalesBuild) return;
    TalesWaitSounds();
    TalesReadPage();
}

void CTalesPage::ShowPrevArrow() {
    // The guard keeps repeated calls from adding a second arrow; the same holds for the next
    // arrow.
    if (m_prevArrow) return;
    int16_t x = 0, y = 0;
    CentreInSpot(kPrevArrowPicture, kPrevSpot, &x, &y);
    m_prevArrow = AddStaticAt(kPrevArrowPicture, x, y, 0);
    SetSpotCallback(kPrevSpot, TalesOnPageSpot);
}

void CTalesPage::ShowNextArrow() {
    if (m_nextArrow) return;
    int16_t x = 0, y = 0;
    CentreInSpot(kNextArrowPicture, kNextSpot, &x, &y);
    m_nextArrow = AddStaticAt(kNextArrowPicture, x, y, 0);
    SetSpotCallback(kNextSpot, TalesOnPageSpot);
    // Only the next spot gets value 1 here; the destructor sets it back to 0.
    SetSpotValue(kNextSpot, 1);
}

int16_t CTalesPage::ChoiceStaticIndex(int16_t number) const {
    // 0 means no static, so an empty choice slot never matches.
    if (number == 0) return 0;
    for (int16_t k = 0; k < 4; ++k)
        if (m_choices[k] == number) return int16_t(k + 1);
    return 0;
}

void CTalesPage::AfterChoice(int16_t word) {
    TalesBuildPageText(m_number);
    TalesBuildNarration(m_number);
    // The rebuilt text shows before the word is said. Replay runs after the word ends, and the
    // scan targets are rebuilt to take in the next arrow.
    UpdateScreenWith(0);
    TalesSay(word);
    TalesWaitSounds();
    Replay();
    ShowNextArrow();
    ClearScanTargets();
    RegisterScanTargets();
}
