/*
 * Runs the event page. In build mode four event spots let the child pick one of four events. Every
 * mode shows the chosen place with the character in it, right-aligned and centred in height.
 * Replay says the event's sound and runs that event's scene while the voice plays: Rain and Bugs
 * loop tick by tick until the sound stops, Apples leaves a static that the page keeps in
 * m_leftStatic, and Balloons runs three rising rounds. Picking an event deletes that static and
 * goes through AfterChoice.
 */
#include <algorithm>

#include "activities/Tales/tales_pages.h"
#include "activities/Tales/tales_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/graphics/anim_instr.h"
#include "engine/sound/sound_api.h"
#include "platform/win/geometry.h"

namespace {

constexpr int16_t kPrintPicture = 303;

// The sound of the event's replay, said first on the voice channel.
int16_t EventSound(int16_t event) {
    return int16_t(800 + event);
}

// While the voice still speaks, ticks pass one at a time.
bool Speaking() {
    return IsSoundPlaying(-1);
}

// The cloud switches among images 270-272 every 45 ticks, each time to one other than the image
// shown, for as long as the voice plays.
void Rain() {
    CLumAnim* cloud = AddAnimAt(-31, -1, int16_t(270 + GetRandom(3)));
    int16_t shown = GetAnimImage(cloud);
    // The loop waits one tick per pass and checks Speaking each pass, so it ends within a tick of
    // the sound stopping.
    for (uint32_t next = GetCurrentTicks() + 45; Speaking(); WaitTicks(1)) {
        if (GetCurrentTicks() < next) continue;
        int16_t picture = shown;
        while (picture == shown)
            picture = int16_t(270 + GetRandom(3));
        AnimSetImage(cloud, picture);
        shown = picture;
        next = GetCurrentTicks() + 45;
    }
    RemoveAnim(cloud);
}

// Puts four bugs on random perches from ten points. Each pass, every bug in state 1 is sent to a
// new random perch with an 8-tick delay; on a draw of 2 or 3 out of ten it first shows three
// images starting at 283 or 287.
void Bugs() {
    static constexpr int16_t kX[10] = {409, 54, 237, 25, 406, 509, 343, 203, 362, 438};
    static constexpr int16_t kY[10] = {67, 12, 6, 18, 51, 52, 43, 22, 89, 80};
    CLumAnim* bugs[4];
    for (CLumAnim*& bug : bugs) {
        const int k = GetRandom(10);
        bug = AddAnimAt(kX[k], int16_t(kY[k] - 19), 280);
    }
    CLumAnim* runner = nullptr;
    // The runner appears 0-119 ticks after the start.
    uint32_t runnerAt = GetCurrentTicks() + uint32_t(GetRandom(120));
    for (uint32_t step = GetCurrentTicks(); Speaking(); WaitTicks(1)) {
        for (CLumAnim* bug : bugs) {
            if (GetAnimState(bug) != 1) continue;
            const int k = GetRandom(10);
            AnimMoveTo(bug, kX[k], int16_t(kY[k] - 19));
            AnimDelay(bug, 8);
            const int16_t turn = GetRandom(10);
            if (turn == 2 || turn == 3) {
                const int16_t first = turn == 2 ? 283 : 287;
                for (int16_t p = first; p < first + 3; ++p)
                    AnimShowImage(bug, p);
            }
            AnimSetImage(bug, 280);
        }
        if (GetCurrentTicks() < step) continue;
        step = GetCurrentTicks() + 8;
        if (!runner && GetCurrentTicks() >= runnerAt)
            runner = AddAnimAt(290, -19, int16_t(290 + GetRandom(4)));
        else if (runner)
            AnimShowImageBy(runner, int16_t(290 + (GetAnimImage(runner) - 289) % 4), -24, 6);
    }
    for (CLumAnim* bug : bugs)
        RemoveAnim(bug);
    if (runner) RemoveAnim(runner);
}

// Answers the static its last picture leaves.
int16_t Apples(int16_t event) {
    // The tree toggles between 250 and 251 every 45 ticks while the voice plays. The apple then
    // falls through images 255-258 at four heights with sound 2·event+239 queued (245 for event
    // 3), and image 258 stays as a static at y 136.
    CLumAnim* tree = AddAnimAt(178, 81, 251);
    for (uint32_t next = GetCurrentTicks() + 45; Speaking(); WaitTicks(1)) {
        if (GetCurrentTicks() < next) continue;
        AnimSetImage(tree, GetAnimImage(tree) == 251 ? int16_t(250) : int16_t(251));
        next = GetCurrentTicks() + 45;
    }
    RemoveAnim(tree);
    static constexpr int16_t kY[4] = {102, 107, 125, 136};
    CLumAnim* apple = AddAnimAt(203, kY[0], 255);
    AnimAddInstr(apple, OpQueueSound, int16_t(2 * event + 239));
    for (int i = 0; i < 4; ++i)
        AnimShowImageAt(apple, int16_t(255 + i), 203, kY[i]);
    WaitAnimDone(apple);
    RemoveAnim(apple);
    return AddStaticAt(258, 203, kY[3], 1);
}

void Balloons(int16_t event) {
    CLumAnim* basket = AddAnimAt(45, 131, 260);
    // Plays sound 2·event+239, which is 247 for event 4.
    AnimPlaySound(basket, int16_t(2 * event + 239));
    AnimShowImage(basket, 261);
    static constexpr POINT kPoints[4] = {{90, 194}, {246, 206}, {112, 222}, {375, 300}};
    CLumAnim* rising[4] = {};
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            // On a large display the fourth balloon starts at y 600 instead of 300.
            const int16_t y = i == 3 && IsLargeDisplay() ? int16_t(600) : int16_t(kPoints[i].y);
            if (!rising[i]) rising[i] = AddAnimAt(int16_t(kPoints[i].x), y, 2);
            // Each round puts every balloon back at its start point before two 60-pixel rises, so
            // the rise is seen three times.
            AnimShowImageAt(rising[i], int16_t(265 + i), int16_t(kPoints[i].x), y);
            AnimMoveBy(rising[i], 0, -60);
            AnimMoveBy(rising[i], 0, -60);
        }
        WaitAnimDone(kAllAnims);
    }
    TalesWaitSounds();
    for (CLumAnim* balloon : rising)
        RemoveAnim(balloon);
    RemoveAnim(basket);
}

}  // namespace

CTalesEventPage::~CTalesEventPage() {
    // Detaches the four event spots and sets their values back to 0.
    for (int16_t spot = kEventSpot1; spot < kEventSpot1 + 4; ++spot) {
        SetSpotCallback(spot, nullptr);
        SetSpotValue(spot, 0);
    }
    if (m_placeAnim) RemoveAnim(m_placeAnim);
    if (m_characterAnim) RemoveAnim(m_characterAnim);
}

CTalesPage* CTalesEventPage::MakePrevPage() {
    return MakeTalesPage(2);
}

CTalesPage* CTalesEventPage::MakeNextPage() {
    return MakeTalesPage(4);
}

int16_t CTalesEventPage::SentenceSound() {
    return tales::EventSentence(Tales().character, Tales().event);
}

void CTalesEventPage::Enter() {
    CTalesPage::Enter();
    const TalesState& s = Tales();
    if (s.playMode == kTalesPrint) AddStaticAt(kPrintPicture, 483, 322, 0);
    // The next arrow shows in read-back mode or once an event is set.
    if (s.playMode == kTalesReadBack || s.event) ShowNextArrow();
    if (s.playMode == kTalesBuild) {
        for (int16_t spot = kEventSpot1; spot < kEventSpot1 + 4; ++spot) {
            SetSpotCallback(spot, TalesOnPageSpot);
            SetSpotValue(spot, 1);
        }
        for (int16_t e = 1; e <= 4; ++e)
            PreloadSound(tales::EventWord(e));
    }
    // The place with the character in it, right-aligned at 502 and centred in the page's height.
    const int16_t place = int16_t(s.place + 24), character = int16_t(s.character + 14);
    const auto ca = tales::CharacterOffsetA(s.character), pa = tales::PlaceOffsetA(s.place);
    int16_t pw = 0, ph = 0, cw = 0, chh = 0;
    GetImageSize(place, &pw, &ph);
    GetImageSize(character, &cw, &chh);
    // The character's point relative to the place, from the A offsets. The combined box is
    // right-aligned at 502 and centred in 342. Example: character 1 in place 1 gives (67,39); with
    // a 300×200 place and a 100×150 character the box is 300×200, placed at (202,71).
    const int cx = ca.dx - pa.dx, cy = ca.dy - pa.dy;
    const int right = std::max<int>(pw, cx + cw);
    const int top = std::min(0, cy), bottom = std::max<int>(ph, cy + chh);
    const int x = 502 - right, y = (342 - (bottom - top)) / 2 - top;
    m_placeAnim = AddAnimAt(int16_t(x), int16_t(y), place);
    m_characterAnim = AddAnimAt(int16_t(x + cx), int16_t(y + cy), character);
}

int16_t CTalesEventPage::OnSpot(int16_t spot) {
    // Any spot other than the four event spots goes to the base page, which handles the arrows.
    if (spot < kEventSpot1 || spot > kEventSpot1 + 3) return CTalesPage::OnSpot(spot);
    TalesState& s = Tales();
    // Spot kEventSpot1 + n picks event n + 1.
    s.event = int16_t(spot - kEventSpot1 + 1);
    BeginBusy();
    // Removes the apple static from an earlier replay, so a new choice starts without it.
    if (m_leftStatic) DeleteStatic(m_leftStatic);
    m_leftStatic = 0;
    AfterChoice(tales::EventWord(s.event));
    EndBusy();
    return 1;
}

void CTalesEventPage::Replay() {
    const int16_t event = Tales().event;
    if (event >= 1 && event <= 4) {
        TalesSay(EventSound(event));
        switch (event) {
            case 1:
                Rain();
                break;
            case 2:
                Bugs();
                break;
            case 3:
                // The old apple static is removed first, so repeated replays do not stack statics.
                if (m_leftStatic) DeleteStatic(m_leftStatic);
                m_leftStatic = Apples(event);
                break;
            case 4:
                Balloons(event);
                break;
        }
        TalesWaitSounds();
    }
    CTalesPage::Replay();
}

void CTalesEventPage::RegisterScanTargets() {
    if (Tales().playMode == kTalesBuild) {
        // Per-spot offsets of the scan marker.
        static constexpr int16_t kDx[4] = {-40, 100, 0, -160}, kDy[4] = {5, 1, 31, 11};
        for (int i = 0; i < 4; ++i)
            AddScanTargetSpot(-1, int16_t(kEventSpot1 + i), kDx[i], kDy[i], 0, 1);
    }
    CTalesPage::RegisterScanTargets();
}
