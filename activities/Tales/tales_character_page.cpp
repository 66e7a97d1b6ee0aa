/*
 * Runs the first story page, where a character is chosen: build mode shows all four character
 * pictures, and the other modes show only the chosen one. In build mode, or when the character is
 * 3, it also adds four covers and a seeker, and Hide moves the seeker behind a cover. A click on a
 * character picture, or on the seeker (which counts as character 3's picture), records the choice
 * and goes through AfterChoice, which replays the page. Replay plays the chosen character's story
 * item over its picture, or for character 3 a found animation that hides the seeker again.
 */
#include "activities/Tales/tales_pages.h"
#include "activities/Tales/tales_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/ext/screen_copy.h"
#include "engine/sound/sound_api.h"
#include "platform/win/geometry.h"

namespace {

constexpr int16_t kFirstCharacterPicture = 11;
constexpr POINT kCharacterPoints[4] = {{201, 43}, {326, 13}, {137, 176}, {285, 84}};
constexpr int16_t kFirstCover = 66;
constexpr POINT kCoverPoints[4] = {{33, 105}, {101, 105}, {15, 156}, {75, 143}};
// The seeker peeking out from behind cover n.
constexpr int16_t kSeekerPictures[4] = {62, 63, 64, 65};
constexpr POINT kSeekerPoints[4] = {{136, 150}, {136, 150}, {141, 161}, {136, 150}};
constexpr int16_t kFoundPicture = 60, kFoundSound = 215, kPrintPicture = 301;
// Story items 0, 1 and 3 animate characters 1, 2 and 4.
constexpr int kItemOfCharacter[5] = {-1, 0, 1, -1, 3};

// The covers and seeker appear while every character can still be picked (build mode), and
// afterwards only when the story's character is 3.
bool ShowsGame() {
    const TalesState& s = Tales();
    return s.playMode == kTalesBuild || s.character == 3;
}

}  // namespace

CTalesCharacterPage::~CTalesCharacterPage() {
    for (CLumAnim*& cover : m_covers) {
        if (cover) RemoveAnim(cover);
        cover = nullptr;
    }
    if (m_seeker) RemoveAnim(m_seeker);
}

CTalesPage* CTalesCharacterPage::MakeNextPage() {
    return MakeTalesPage(2);
}

void CTalesCharacterPage::Enter() {
    CTalesPage::Enter();
    TalesState& s = Tales();
    if (s.playMode == kTalesPrint) m_extra[0] = AddStaticAt(kPrintPicture, 483, 322, 0);
    // The next arrow shows at once in read-back mode or once a character is set; in build mode
    // with no choice it waits for AfterChoice.
    if (s.playMode == kTalesReadBack || s.character) ShowNextArrow();
    for (int16_t k = 0; k < 4; ++k) {
        // Outside build mode only the chosen character's picture is added.
        if (s.playMode != kTalesBuild && s.character != k + 1) continue;
        m_choices[k] =
            AddStaticAt(int16_t(kFirstCharacterPicture + k), int16_t(kCharacterPoints[k].x),
                        int16_t(kCharacterPoints[k].y), 1);
    }
    if (s.playMode == kTalesBuild)
        for (int16_t c = 1; c <= 4; ++c)
            PreloadSound(tales::CharacterWord(c));
    if (ShowsGame()) {
        for (int k = 0; k < 4; ++k)
            m_covers[k] = AddAnimAt(int16_t(kCoverPoints[k].x), int16_t(kCoverPoints[k].y),
                                    int16_t(kFirstCover + k));
        // The seeker starts on image 2; Hide(-1) then puts it behind a random cover.
        m_seeker = AddAnimAt(0, 0, 2);
        Hide(-1);
        // In print mode, Enter returns only after the seeker's animation has finished.
        if (s.playMode == kTalesPrint) WaitAnimDone(m_seeker);
    }
}

// An n outside 0-3 draws a random cover until it differs from m_hidden, so the seeker moves to a
// new cover; for example, with m_hidden 2, any draw of 2 is retried. Without a seeker nothing
// happens.
void CTalesCharacterPage::Hide(int16_t n) {
    if (!m_seeker) return;
    if (n < 0 || n > 3) {
        do
            n = GetRandom(4);
        while (n == m_hidden);
    }
    m_hidden = n;
    for (int k = 0; k < 4; ++k)
        AnimSetImage(m_covers[k], k == n ? int16_t(2) : int16_t(kFirstCover + k));
    AnimShowImageAt(m_seeker, kSeekerPictures[n], int16_t(kSeekerPoints[n].x),
                    int16_t(kSeekerPoints[n].y));
}

int16_t CTalesCharacterPage::OnStaticClick(int16_t number, int16_t) {
    TalesState& s = Tales();
    // ChoiceStaticIndex maps the clicked static to 1-4. Any other static, or any click outside
    // build mode, is ignored and answers 0.
    const int16_t choice = ChoiceStaticIndex(number);
    if (s.playMode != kTalesBuild || choice == 0) return 0;
    s.character = choice;
    BeginBusy();
    AfterChoice(tales::CharacterWord(choice));
    EndBusy();
    return 1;
}

int16_t CTalesCharacterPage::OnAnimClick(CLumAnim* anim, int16_t image) {
    // A click on the seeker is handled as a click on character 3's picture, m_choices[2].
    if (anim && anim == m_seeker) return OnStaticClick(m_choices[2], image);
    return 0;
}

void CTalesCharacterPage::Replay() {
    TalesState& s = Tales();
    // Character 3 replays as the game: over a saved screen copy, the found animation runs after a
    // 30-tick delay, then the seeker hides again and the found sound is said before the screen
    // updates with effect 4.
    if (s.character == 3) {
        SaveScreenCopy();
        CLumAnim* found = AddAnimAt(158, 179, kFoundPicture);
        AnimDelay(found, 30);
        WaitAnimDone(found);
        Hide(-1);
        TalesSay(kFoundSound);
        UpdateScreenWith(4);
        RemoveAnim(found);
        FreeScreenCopy();
    } else if (s.character >= 1 && s.character <= 4) {
        const int16_t k = int16_t(s.character - 1);
        // For characters 1, 2 and 4, k equals the story item index looked up below, so this
        // preloads that item.
        PreloadItemList(k);
        const POINT at = kCharacterPoints[k];
        const StoryItem* item = TalesItem(kItemOfCharacter[s.character]);
        // The character picture is swapped out for the item's still and animations, each placed by
        // its offsets from the character's point. Only animation 0 is waited for, and animation 1
        // is removed when 0 ends. The character picture is then added back.
        if (m_choices[k] && item) {
            DeleteStatic(m_choices[k]);
            m_choices[k] = 0;
            const StoryItem::Picture& picture = item->pictures[0];
            // An imageId of 0 means there is no still, and the 0 left in still then means nothing
            // needs deleting.
            const int16_t still = picture.imageId
                                      ? AddStaticAt(picture.imageId, int16_t(at.x + picture.dx),
                                                    int16_t(at.y + picture.dy), 1)
                                      : int16_t(0);
            const StoryItem::Animation& a1 = item->animations[1];
            const StoryItem::Animation& a0 = item->animations[0];
            CLumAnim* second =
                a1.Present() ? AddAnimAt(int16_t(at.x + a1.dx), int16_t(at.y + a1.dy), 2) : nullptr;
            if (second) AnimAppendInstrs(second, a1.table.data());
            CLumAnim* first =
                a0.Present() ? AddAnimAt(int16_t(at.x + a0.dx), int16_t(at.y + a0.dy), 2) : nullptr;
            if (first) {
                AnimAppendInstrs(first, a0.table.data());
                WaitAnimDone(first);
                RemoveAnim(first);
            }
            if (second) RemoveAnim(second);
            if (still) DeleteStatic(still);
            m_choices[k] =
                AddStaticAt(int16_t(kFirstCharacterPicture + k), int16_t(at.x), int16_t(at.y), 1);
        }
    }
    CTalesPage::Replay();
}

void CTalesCharacterPage::RegisterScanTargets() {
    if (Tales().playMode == kTalesBuild) {
        // Scan order differs from picture order: characters 2, 1, 4, 3, each with its own marker
        // offset.
        static constexpr struct {
            int k;
            int16_t dx, dy;
        } kTargets[4] = {{1, 0, 0}, {0, 0, -16}, {3, 50, -20}, {2, -30, -8}};
        for (const auto& t : kTargets)
            if (m_choices[t.k]) AddScanTargetStatic(-1, m_choices[t.k], t.dx, t.dy, 0, 1);
    }
    CTalesPage::RegisterScanTargets();
}

void CTalesCharacterPage::BeforeLeave(bool) {
    // When leaving with character 3, the seeker goes behind cover 0 and its animation is waited
    // out first.
    if (Tales().character == 3 && m_seeker) {
        Hide(0);
        WaitAnimDone(m_seeker);
    }
}

int16_t CTalesCharacterPage::SentenceSound() {
    return tales::CharacterSentence(Tales().character);
}
