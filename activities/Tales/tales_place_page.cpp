/*
 * Lays out and drives page 2 of the story, where a place is chosen. In build mode it shows the
 * four frames and the four place statics, keeps the place statics in m_choices for click lookup
 * and scanning, and puts the character in the middle; a click stores the place in the shared story
 * state and runs AfterChoice, and Replay then moves the same character anim beside that place. In
 * read-back and print modes it adds no choice statics; it draws only the chosen place, its frame
 * and the character as one group centred on the page.
 */
#include <algorithm>

#include "activities/Tales/tales_pages.h"
#include "activities/Tales/tales_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/ext/screen_copy.h"
#include "engine/sound/sound_api.h"

namespace {

// The frames under the places and the place pictures, in the order of the choice statics:
// choice 3 shows place 4 and choice 4 place 3.
constexpr struct {
    int16_t picture, x, y;
} kFrames[4] = {{21, 29, 168}, {22, 328, 183}, {24, 5, 290}, {23, 334, 287}},
  kChoices[4] = {{25, 19, 4}, {26, 315, 58}, {28, 13, 222}, {27, 321, 205}};
// Indexed by choice 1-4 (entry 0 unused), so choice 3 maps to place 4 and choice 4 to place 3.
constexpr int16_t kPlaceOfChoice[5] = {0, 1, 2, 4, 3};
constexpr int16_t kPrintPicture = 302;
constexpr int kPageWidth = 576, kPageHeight = 342;

// Reverses kPlaceOfChoice: place 3 gives 4, place 4 gives 3, and 0 or an unknown place gives 0.
int16_t ChoiceOfPlace(int16_t place) {
    for (int16_t k = 1; k <= 4; ++k)
        if (kPlaceOfChoice[k] == place) return k;
    return 0;
}

}  // namespace

CTalesPlacePage::~CTalesPlacePage() {
    // Only the character anim belongs to this class; the choice statics live in m_choices.
    if (m_character) RemoveAnim(m_character);
}

CTalesPage* CTalesPlacePage::MakePrevPage() {
    return MakeTalesPage(1);
}

CTalesPage* CTalesPlacePage::MakeNextPage() {
    return MakeTalesPage(3);
}

int16_t CTalesPlacePage::SentenceSound() {
    return tales::PlaceSentence(Tales().character, Tales().place);
}

void CTalesPlacePage::ShowComposed() {
    const TalesState& s = Tales();
    const int16_t k = ChoiceOfPlace(s.place);
    // Nothing is drawn until a place is chosen.
    if (!k) return;
    // Placed as on the building page, then the group's box centred on the page.
    const int16_t place = int16_t(s.place + 24), frame = int16_t(s.place + 20),
                  character = int16_t(s.character + 14);
    const auto ca = tales::CharacterOffsetA(s.character), pa = tales::PlaceOffsetA(s.place);
    struct Piece {
        int16_t picture, x, y;
    } pieces[3] = {{frame, kFrames[k - 1].x, kFrames[k - 1].y},
                   {place, kChoices[k - 1].x, kChoices[k - 1].y},
                   {character, int16_t(kChoices[k - 1].x + ca.dx - pa.dx),
                    int16_t(kChoices[k - 1].y + ca.dy - pa.dy)}};
    // The bounding box of all three pieces is gathered first, so the shift that centres the group
    // is the same for each piece.
    int left = 32767, top = 32767, right = -32767, bottom = -32767;
    for (const Piece& p : pieces) {
        int16_t w = 0, h = 0;
        GetImageSize(p.picture, &w, &h);
        left = std::min(left, int(p.x));
        top = std::min(top, int(p.y));
        right = std::max(right, p.x + w);
        bottom = std::max(bottom, p.y + h);
    }
    // For example, a box 400 wide starting at x 5 gives dx = (576 - 400) / 2 - 32 - 5 = 51.
    const int dx = (kPageWidth - (right - left)) / 2 - 32 - left;
    const int dy = (kPageHeight - 60 - (bottom - top)) / 2 - top;
    // The three statics go into m_extra, in the order frame, place, character.
    for (int i = 0; i < 3; ++i)
        m_extra[i] =
            AddStaticAt(pieces[i].picture, int16_t(pieces[i].x + dx), int16_t(pieces[i].y + dy), 0);
}

void CTalesPlacePage::PlaceCharacter() {
    const TalesState& s = Tales();
    const int16_t k = ChoiceOfPlace(s.place);
    int16_t picture = 0, x = 0, y = 0;
    // No place yet: the character picture (character + 89) is centred across 512 pixels with its
    // bottom edge at y 280.
    if (!k) {
        picture = int16_t(s.character + 89);
        int16_t w = 0, h = 0;
        GetImageSize(picture, &w, &h);
        x = int16_t((512 - w) / 2);
        y = int16_t(280 - h);
    } else {
        // The character sits at the chosen place static's position, shifted by the character's
        // offset less the place's offset.
        GetStaticPos(m_choices[k - 1], &x, &y);
        const auto ca = tales::CharacterOffsetA(s.character), pa = tales::PlaceOffsetA(s.place);
        picture = int16_t(s.character + 14);
        x = int16_t(x + ca.dx - pa.dx);
        y = int16_t(y + ca.dy - pa.dy);
    }
    // One anim is reused, so after a choice the character moves rather than being drawn twice.
    if (m_character)
        AnimShowImageAt(m_character, picture, x, y);
    else
        m_character = AddAnimAt(x, y, picture);
}

void CTalesPlacePage::Enter() {
    CTalesPage::Enter();
    const TalesState& s = Tales();
    if (s.playMode == kTalesPrint) AddStaticAt(kPrintPicture, 483, 322, 0);
    // The next arrow appears at once in read-back mode, and in build mode only after a place has
    // been chosen.
    if (s.playMode == kTalesReadBack || s.place) ShowNextArrow();
    if (s.playMode != kTalesBuild) {
        ShowComposed();
        return;
    }
    for (const auto& f : kFrames)
        AddStaticAt(f.picture, f.x, f.y, 0);
    // Only build mode fills m_choices; in the other modes they stay 0, and click lookup and scan
    // registration then find nothing.
    for (int k = 0; k < 4; ++k)
        m_choices[k] = AddStaticAt(kChoices[k].picture, kChoices[k].x, kChoices[k].y, 0);
    PlaceCharacter();
    for (int16_t p = 1; p <= 4; ++p)
        PreloadSound(tales::PlaceWord(p));
}

int16_t CTalesPlacePage::OnStaticClick(int16_t number, int16_t) {
    TalesState& s = Tales();
    const int16_t choice = ChoiceStaticIndex(number);
    // Clicks are ignored outside build mode and on statics that are not one of the four places.
    if (s.playMode != kTalesBuild || choice == 0) return 0;
    // The place is stored before AfterChoice, which reads the state again when it replays.
    s.place = kPlaceOfChoice[choice];
    BeginBusy();
    AfterChoice(tales::PlaceWord(s.place));
    EndBusy();
    return 1;
}

void CTalesPlacePage::Replay() {
    TalesState& s = Tales();
    SaveScreenCopy();
    if (s.playMode == kTalesBuild) PlaceCharacter();
    UpdateScreenWith(4);
    // For example, place 2 plays sound 221 once; place 4 plays 223 three times.
    const int16_t sound = int16_t(s.place + 219);
    for (int n = s.place == 4 ? 3 : 1; n > 0; --n)
        TalesSay(sound);
    TalesWaitSounds();
    CTalesPage::Replay();
    FreeScreenCopy();
}

void CTalesPlacePage::RegisterScanTargets() {
    // Vertical offsets for the scan targets, one per place static in choice order.
    static constexpr int16_t kDy[4] = {-10, 0, 10, 0};
    for (int k = 0; k < 4; ++k)
        if (m_choices[k]) AddScanTargetStatic(-1, m_choices[k], 0, kDy[k], 0, 1);
    CTalesPage::RegisterScanTargets();
}
