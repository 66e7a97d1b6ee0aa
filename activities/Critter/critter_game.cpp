/*
 * Runs the critter counting game: a card lists lines that each pair a number with one of six
 * slots, and the child answers by choosing a number for a slot. CCritterGame keeps the turn's
 * targets and per-slot records. NewTurn draws them, Prompt reads the open lines aloud, and Check
 * judges each choice, narrowing the choices after wrong tries. The free functions link the game to
 * the shared Critter() state. CritterStartGame creates or deletes the game, CritterGameChoice
 * passes each choice to Check and updates the buttons, and CritterFinishTurn celebrates, adjusts
 * the level and starts the next turn. CritterCelebrate plays one of four randomly chosen
 * end-of-turn animations with composites of the slots' pictures.
 */
#include "activities/Critter/critter_game.h"

#include <algorithm>

#include "activities/Critter/critter_scene.h"
#include "activities/Critter/part_slot.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/spot_api.h"
#include "engine/graphics/lum_anim.h"
#include "engine/sound/sound_api.h"

namespace {

// Sounds of the game.
constexpr int16_t kOpening = 500, kOpeningSolved = 502, kBeforeLast = 501;
// The word for number n is this + n.
constexpr int16_t kNumberWords = 510;
// A slot's name is the base + its 1-based slot number; the End variants are used for the line that
// ends a spoken series.
constexpr int16_t kSeveralParts = 530, kSeveralPartsEnd = 548;
constexpr int16_t kOnePart = 540, kOnePartEnd = 558;
// The wrong sound is kWrong plus a random 0..2.
constexpr int16_t kPraise = 583, kWrong = 590, kTooMany = 600, kTooFew = 610, kNotOnCard = 620;
constexpr int16_t kCardRolling = 572;
constexpr int16_t kGameStart = 903, kGameEnd = 904;
// Pictures of the game.
constexpr int16_t kCardPicture = 509, kArrowPicture = 508, kRollerPicture = 510;
constexpr int16_t kPanelPicture = 502, kGameOnPicture = 501, kGameOffPicture = 500;
// Number and slot pictures on the card; a solved line uses the pictures kSolvedOffset further on.
constexpr int16_t kNumberOnCard = 206, kSlotOnCard = 199, kSolvedOffset = 20;
constexpr int16_t kNumberPicture = 85, kNumberUnavailable = 121;
constexpr int16_t kSlotPicture = 106, kSlotSolved = 126, kSlotUnavailable = 120;
// Marker pictures 520..524, stepped once per celebration.
constexpr int16_t kFirstMarker = 520;

bool ClickWaiting() {
    return PeekClick(0) != 0;
}

// Copied into a local array because SetAnimDragBounds takes a non-const pointer.
void SetBounds(CLumAnim* anim, const int16_t clip[4]) {
    int16_t bounds[4] = {clip[0], clip[1], clip[2], clip[3]};
    SetAnimDragBounds(anim, bounds);
}

// Lines per level: levels 1 and 2 give 2, levels 3 and 4 give 4, level 5 gives 6.
int16_t LinesForLevel(int level) {
    return int16_t(2 * ((level + 1) / 2));
}
// Level 1 draws numbers from 1..5, higher levels from 1..10.
int16_t RangeForLevel(int level) {
    return level == 1 ? 5 : 10;
}

}  // namespace

// The card, roller and arrow anims start hidden (image 2); DrawCard stamps the card into the blank
// image.
CCritterGame::CCritterGame(int x, int y) : m_cardX(x), m_cardY(y) {
    m_cardAnim = AddAnimAt(0, 0, 2);
    m_rollerAnim = AddAnimAt(0, 0, 2);
    m_cardImage = NewBlankImage(0);
    m_arrowAnim = AddAnimAt(0, 0, 2);
}

// Each anim is hidden before removal, and the card image is freed with the game.
CCritterGame::~CCritterGame() {
    if (m_arrowAnim) AnimSetImage(m_arrowAnim, 2);
    if (m_cardAnim) AnimSetImage(m_cardAnim, 2);
    for (CLumAnim* anim : {m_cardAnim, m_rollerAnim, m_arrowAnim})
        if (anim) RemoveAnim(anim);
    FreeImage(m_cardImage);
}

// Covers both this game's card anim and the shared panel anim in Critter().cardAnim.
bool CCritterGame::OwnsAnim(const CLumAnim* anim) const {
    return anim && (anim == m_cardAnim || anim == Critter().cardAnim);
}

// True only for slots 0..5 given a positive target this turn, meaning they are on the card.
bool CCritterGame::HasTarget(int slot) const {
    return slot >= 0 && slot < 6 && m_slots[slot].target > 0;
}

// Like Say in the Chime scene: it keeps the channel the engine actually used when the play
// succeeds.
void CCritterGame::PlayGame(int16_t id) {
    const int16_t channel = PlaySoundOnChannel(id, m_channel);
    if (channel > 0) m_channel = channel;
}

// A waiting click stops all sounds and ends the wait at once, so the child can interrupt speech.
void CCritterGame::WaitSoundsOrClick() {
    while (IsSoundPlaying(-1)) {
        if (ClickWaiting()) {
            StopAllSounds();
            return;
        }
        WaitTicks(1);
    }
}

// Clamps lines to 0..kMaxLines and the range to 1..10, clears the turn, and draws a distinct
// number and slot for each line. m_numberUsed and m_slotUsed persist across turns, so numbers and
// slots rotate before any repeats. Slots are stored 1-based in m_targets, and the number becomes
// the target of m_slots[slot - 1].
void CCritterGame::NewTurn(int16_t lines, int16_t range) {
    m_lineCount = std::clamp<int16_t>(lines, 0, kMaxLines);
    m_solvedCount = 0;
    m_lastWrongTries = 0;
    for (Target& t : m_targets)
        t = Target();
    for (SlotRecord& r : m_slots)
        r = SlotRecord();
    for (int32_t& available : m_numberAvailable)
        available = 1;
    m_turnComplete = 0;
    if (range < 1) range = 1;
    if (range > 10) range = 10;
    for (int t = 0; t < m_lineCount; ++t) {
        // All six slots have been used: the marks are cleared but this turn's picks are re-marked.
        // With 2 picks made, m_slotsUsed becomes 2.
        if (m_slotsUsed > 5) {
            for (int32_t& used : m_slotUsed)
                used = 0;
            for (int i = 0; i < t; ++i)
                m_slotUsed[m_targets[i].slot - 1] = 1;
            m_slotsUsed = int16_t(t);
        }
        // Once every number in the range has been used, the number marks start over.
        if (m_numbersUsed >= range) {
            for (int32_t& used : m_numberUsed)
                used = 0;
            m_numbersUsed = 0;
        }
        int16_t number, slot;
        // A free number always exists after the reset above, so the draw ends; the same holds for
        // slots.
        do
            number = int16_t(1 + GetRandom(range));
        while (m_numberUsed[number - 1]);
        do
            slot = int16_t(1 + GetRandom(6));
        while (m_slotUsed[slot - 1]);
        m_numberUsed[number - 1] = 1;
        m_slotUsed[slot - 1] = 1;
        ++m_numbersUsed;
        ++m_slotsUsed;
        m_targets[t] = Target{number, slot};
        m_slots[slot - 1].target = number;
    }
    // m_cardShown is set only after ShowCard, so the first turn sees 0 and takes the first-card
    // path.
    ShowCard(true);
    m_cardShown = m_lineCount;
}

void CCritterGame::LinePlace(int i, int* column, int* row) const {
    *column = i % 2;
    *row = i / 2;
}

// Rows are 24 apart, starting at 61 when there are two lines and 41 otherwise: with 4 lines, row 1
// is at 65.
int CCritterGame::LineY(int row) const {
    return (m_lineCount == 2 ? 61 : 41) + 24 * row;
}

// Stamps the card background, then each line's number and slot picture, both shifted by
// kSolvedOffset once the slot is solved. The x positions are 78 × column + 20 and + 45, so column
// 1 puts them at 98 and 123.
void CCritterGame::DrawCard() {
    StampImageAt(m_cardImage, kCardPicture, 2, 2);
    for (int i = 0; i < m_lineCount; ++i) {
        int column, row;
        LinePlace(i, &column, &row);
        const Target& t = m_targets[i];
        const int16_t solved = m_slots[t.slot - 1].solved ? kSolvedOffset : int16_t(0);
        const int16_t y = int16_t(LineY(row));
        StampImageAt(m_cardImage, int16_t(kNumberOnCard + t.number + solved),
                     int16_t(78 * column + 20), y);
        StampImageAt(m_cardImage, int16_t(kSlotOnCard + t.slot + solved), int16_t(78 * column + 45),
                     y);
    }
}

// The card anim is kept within m_clip; ShowCard steps m_clip[3] to roll the card in and out.
void CCritterGame::ShowCardImage() {
    SetBounds(m_cardAnim, m_clip);
    AnimShowImageAt(m_cardAnim, m_cardImage, int16_t(m_cardX), int16_t(m_cardY));
}

// Without fresh, the card is only redrawn in place with the roller at the bottom edge. A fresh
// card first sets the clip from the card position (x to x + 220, y - 12 to y + 37) on the first
// turn, or rolls the old card up on later ones. It then rolls down in six steps of 14. With the
// card at y 57, the clip bottom goes from 94 to 178 on every turn.
void CCritterGame::ShowCard(bool fresh) {
    if (!fresh) {
        DrawCard();
        ShowCardImage();
        AnimShowImageAt(m_rollerAnim, kRollerPicture, int16_t(m_clip[0] - 4), m_clip[3]);
        return;
    }
    auto moveBoth = [&](int16_t dy) {
        AnimMoveBy(m_cardAnim, 0, dy);
        AnimMoveBy(m_rollerAnim, 0, dy);
    };
    if (!m_cardShown) {
        m_clip[0] = int16_t(m_cardX);
        m_clip[1] = int16_t(m_cardY - 12);
        m_clip[2] = int16_t(m_cardX + 220);
        m_clip[3] = int16_t(m_cardY + 37);
        DrawCard();
        ShowCardImage();
        AnimShowImageAt(m_rollerAnim, kRollerPicture + 6, int16_t(m_clip[0] - 4), m_clip[3]);
        moveBoth(-12);
        WaitTicks(45);
        moveBoth(12);
    } else {
        // The old card rolls up first.
        m_clip[3] = int16_t(m_clip[3] - 12);
        moveBoth(-12);
        PlayGame(kCardRolling);
        for (int step = 1; step <= 6; ++step) {
            m_clip[3] = int16_t(m_clip[3] - 14);
            ShowCardImage();
            AnimShowImageAt(m_rollerAnim, int16_t(kRollerPicture + step), int16_t(m_clip[0] - 4),
                            m_clip[3]);
            WaitAnimDone(m_rollerAnim);
        }
        m_clip[3] = int16_t(m_clip[3] + 12);
        WaitAnimDone(m_cardAnim);
        WaitTicks(60);
        moveBoth(12);
        DrawCard();
        ShowCardImage();
    }
    // Every new card rolls down.
    PlayGame(kCardRolling);
    for (int step = 1; step <= 6; ++step) {
        m_clip[3] = int16_t(m_clip[3] + 14);
        ShowCardImage();
        AnimShowImageAt(m_rollerAnim, int16_t(kRollerPicture + 6 - step), int16_t(m_clip[0] - 4),
                        m_clip[3]);
        WaitAnimDone(m_rollerAnim);
    }
    CritterWaitSounds();
}

// Unless a click is waiting, plays the opening, then goes through each line whose slot is
// available and unsolved. It points the arrow at the line, or blinks the arrow if it is already
// there, and says the number and the slot name. Called with full false, as after a wrong try,
// every line counts as the last.
void CCritterGame::Prompt(bool full) {
    BeginBusy();
    if (!ClickWaiting()) {
        PlayGame(m_solvedCount ? kOpeningSolved : kOpening);
        WaitSoundsOrClick();
    }
    // The arrow's state is taken before the loop moves it, so a re-prompt can put it back where it
    // was.
    const bool arrowShown = GetAnimImage(m_arrowAnim) != 2;
    int16_t arrowX = 0, arrowY = 0;
    GetAnimPos(m_arrowAnim, &arrowX, &arrowY);
    auto open = [&](int i) {
        const SlotRecord& r = m_slots[m_targets[i].slot - 1];
        return r.available && !r.solved;
    };
    int spoken = 0;
    for (int i = 0; i < m_lineCount; ++i) {
        if (!open(i)) continue;
        int column, row;
        LinePlace(i, &column, &row);
        if (!ClickWaiting()) {
            const int16_t x = int16_t(m_cardX + 15 + 78 * column);
            const int16_t y = int16_t(m_cardY + LineY(row) - 5);
            int16_t nowX = 0, nowY = 0;
            GetAnimPos(m_arrowAnim, &nowX, &nowY);
            if (GetAnimImage(m_arrowAnim) != 2 && nowX == x && nowY == y) {
                for (int blink = 0; blink < 3; ++blink) {
                    AnimSetImage(m_arrowAnim, 2);
                    AnimDelay(m_arrowAnim, 10);
                    AnimSetImage(m_arrowAnim, kArrowPicture);
                    AnimDelay(m_arrowAnim, 10);
                }
            } else {
                AnimShowImageAt(m_arrowAnim, kArrowPicture, x, y);
            }
        }
        bool laterOpen = false;
        for (int j = i + 1; j < m_lineCount; ++j)
            laterOpen = laterOpen || !m_slots[m_targets[j].slot - 1].solved;
        // A line ends the series when prompting is not full, when it is the card's last line, or
        // when no later line is unsolved.
        const bool last = !full || i == m_lineCount - 1 || !laterOpen;
        // The before-last sound is played only when at least one line has already been spoken.
        if (last && spoken > 0) {
            WaitTicks(15);
            if (!ClickWaiting()) PlayGame(kBeforeLast);
        } else {
            WaitTicks(30);
        }
        ++spoken;
        const Target& t = m_targets[i];
        const bool endSeries = last || arrowShown;
        // Number 1 takes the one-part names. Number 1 on slot 3 mid-series says 511 then 543;
        // number 4 on slot 3 as the last line says 514 then 551.
        const int16_t name = t.number == 1 ? (endSeries ? kOnePartEnd : kOnePart)
                                           : (endSeries ? kSeveralPartsEnd : kSeveralParts);
        if (!ClickWaiting()) PlayGame(int16_t(kNumberWords + t.number));
        if (!ClickWaiting()) PlayGame(int16_t(name + t.slot));
        WaitSoundsOrClick();
    }
    if (arrowShown)
        AnimShowImageAt(m_arrowAnim, kArrowPicture, arrowX, arrowY);
    else if (full)
        AnimSetImage(m_arrowAnim, 2);
    EndBusy();
}

// Judges number n for slot index s (0..5) and always returns the slot array; out-of-range input
// changes nothing. A right number solves the slot and redraws the card, and the turn completes
// once every line is solved. A wrong one escalates with each try, narrowing the choices.
const CCritterGame::SlotRecord* CCritterGame::Check(int16_t n, int16_t s) {
    if (s < 0 || s >= 6 || n < 0 || n > 10) return m_slots;
    SlotRecord& record = m_slots[s];
    // On a slot whose target is -1, any number above 0 marks it unavailable with target -2 and
    // says it is not on the card; 0 solves it. Other negative targets are left as they are.
    if (record.target < 0) {
        if (record.target == -1) {
            if (n > 0) {
                record.available = 0;
                record.target = -2;
                PlayGame(kNotOnCard);
                // Slot index s is named with sound kSeveralPartsEnd + 1 + s, the same sound Prompt
                // uses for its 1-based slot s + 1: index 2 gives 551.
                PlayGame(int16_t(kSeveralPartsEnd + 1 + s));
            } else {
                record.solved = 1;
            }
            CritterWaitSounds();
            FlushInput(0xFFFF);
        }
        m_turnComplete = 0;
        return m_slots;
    }
    if (record.solved) {
        m_turnComplete = 0;
        return m_slots;
    }
    if (n == record.target) {
        AnimSetImage(m_arrowAnim, 2);
        ++m_solvedCount;
        record.solved = 1;
        ShowCard(false);
        m_turnComplete = m_solvedCount == m_lineCount ? 1 : 0;
        // An incomplete turn reopens every slot except those ruled off the card, and every number,
        // undoing any narrowing from wrong tries.
        if (!m_turnComplete) {
            for (SlotRecord& r : m_slots)
                if (r.target != -2) r.available = 1;
            for (int32_t& available : m_numberAvailable)
                available = 1;
        }
        return m_slots;
    }
    ++record.wrongTries;
    m_turnComplete = 0;
    PlayGame(int16_t(kWrong + GetRandom(3)));
    // A target below the chosen number means the child chose too many.
    PlayGame(record.target < n ? kTooMany : kTooFew);
    PlayGame(int16_t(kSeveralPartsEnd + 1 + s));
    CritterWaitSounds();
    WaitTicks(60);
    m_lastWrongTries = record.wrongTries;
    // The first wrong try locks the other unsolved slots. The second leaves only the band 0..3,
    // 4..7 or 8..10 holding the target, so target 6 leaves 4..7. The third leaves only the target.
    // Later tries return without prompting again.
    switch (record.wrongTries) {
        case 1:
            for (int other = 0; other < 6; ++other)
                if (other != s && !m_slots[other].solved) m_slots[other].available = 0;
            break;
        case 2: {
            const int target = record.target;
            const int low = target <= 3 ? 0 : target <= 7 ? 4 : 8;
            const int high = target <= 3 ? 3 : target <= 7 ? 7 : 10;
            for (int i = 0; i <= 10; ++i)
                m_numberAvailable[i] = i >= low && i <= high ? 1 : 0;
            break;
        }
        case 3:
            for (int i = 0; i <= 10; ++i)
                m_numberAvailable[i] = i == record.target ? 1 : 0;
            break;
        default:
            return m_slots;
    }
    Prompt(false);
    return m_slots;
}

// Copies the game's number and slot availability onto the spots' pictures and values and onto the
// off flags in the shared state, then rebuilds the scan targets. A slot shows as unavailable,
// solved or normal, in that order of precedence.
void CritterUpdateButtons() {
    CritterState& c = Critter();
    CCritterGame* game = c.game;
    if (!game) return;
    for (int n = 0; n < kNumberCount; ++n) {
        const bool on = game->NumberAvailable(n);
        c.numberOff[n] = on ? 0 : 1;
        SetSpotImage(int16_t((on ? kNumberPicture + n : kNumberUnavailable)),
                     int16_t(kFirstNumberSpot + n));
        SetSpotValue(int16_t(kFirstNumberSpot + n), on ? 1 : 0);
    }
    for (int s = 0; s < kSlotCount; ++s) {
        const CCritterGame::SlotRecord& r = game->Slot(s);
        const bool clickable = r.available && !r.solved;
        const int16_t picture = !r.available ? kSlotUnavailable
                                : r.solved   ? int16_t(kSlotSolved + s)
                                             : int16_t(kSlotPicture + s);
        c.slotOff[s] = clickable ? 0 : 1;
        SetSpotImage(picture, int16_t(kFirstSlotSpot + s));
        SetSpotValue(int16_t(kFirstSlotSpot + s), clickable ? 1 : 0);
    }
    CritterBuildScanTargets();
}

// Says the choice (sound 140 + 20 × slot + number, so slot 2 with number 3 gives 183) and checks
// it. The target is read before Check because Check can change it from -1 to -2.
void CritterGameChoice(int16_t number, int16_t slot) {
    CritterState& c = Critter();
    CCritterGame* game = c.game;
    if (!game || slot < 0 || slot >= kSlotCount) return;
    CritterPlay(int16_t(140 + 20 * slot + number));
    CritterWaitSounds();
    const int32_t targetBefore = game->Slot(slot).target;
    game->Check(number, slot);
    CritterClearSelection();
    bool promptAgain = false;
    // A right number, or 0 for a slot whose target was -1, places the part.
    if (number == targetBefore || (targetBefore == -1 && number == 0)) {
        CritterPlacePart(number, slot, false);
        WaitTicks(60);
        if (game->TurnComplete()) {
            CritterUpdateButtons();
            WaitTicks(90);
            CritterPlay(int16_t(kPraise + GetRandom(6)));
            CritterWaitSounds();
            CritterFinishTurn();
        } else if (game->Slot(slot).wrongTries > 1) {
            promptAgain = true;
        }
    }
    if (c.game) CritterUpdateButtons();
    if (promptAgain && c.game) c.game->Prompt(true);
}

// Toggles game mode. Turning it on hides the other buttons, resets the slots, starts at level 1,
// shows the panel, creates the game and plays the first turn. Turning it off removes the panel,
// deletes the game and restores the buttons.
void CritterStartGame() {
    CritterState& c = Critter();
    BeginBusy();
    if (!c.gameMode) {
        PreloadSound(kGameStart);
        if (IsPrintingEnabled()) AnimSetImage(c.printButton, 2);
        AnimSetImage(c.faceButton, 2);
        AnimSetImage(c.recordButton, 2);
        for (CPartSlot* slot : c.slots)
            if (slot) slot->Reset();
        CritterClearSelection();
        c.streak = 0;
        c.level = 1;
        AnimSetImage(c.gameButton, kGameOnPicture);
        c.cardAnim = AddAnimAt(0, 0, 2);
        c.gameMode = 1;
        CritterPlay(kGameStart);
        AnimShowImageAt(c.cardAnim, kPanelPicture, 61, 10);
        CritterWaitSounds();
        CritterWaitAnims();
        AnimPlaceBefore(c.marker, c.cardAnim);
        WaitTicks(80);
        // The game lives in c.game until game mode is turned off, when it is deleted.
        c.game = new CCritterGame(59, 57);
        c.game->NewTurn(LinesForLevel(c.level), RangeForLevel(c.level));
        c.game->Prompt(true);
        CritterWaitAnims();
    } else {
        PreloadSound(kGameEnd);
        for (CPartSlot* slot : c.slots)
            if (slot) slot->Reset();
        CritterClearSelection();
        c.gameMode = 0;
        AnimSetImage(c.marker, 2);
        if (c.cardAnim) RemoveAnim(c.cardAnim);
        c.cardAnim = nullptr;
        delete c.game;
        c.game = nullptr;
        CritterResetButtons();
        c.streak = 0;
        AnimSetImage(c.gameButton, kGameOffPicture);
        AnimSetImage(c.faceButton, 798);
        CritterPlay(kGameEnd);
        CritterWaitSounds();
        if (IsPrintingEnabled()) AnimSetImage(c.printButton, 792);
        AnimSetImage(c.recordButton, CanRecordSound() ? int16_t(795) : int16_t(2));
    }
    CritterBuildScanTargets();
    EndBusy();
}

// After the celebration and a slot reset, the turn counts towards a streak when its most recent
// wrong answer had fewer than 3 tries. Two such turns in a row raise the level, up to 5, so level
// 2 becomes 3 and the card grows from 2 to 4 lines.
void CritterFinishTurn() {
    CritterState& c = Critter();
    CritterWaitAnims();
    CritterCelebrate();
    WaitTicks(90);
    for (CPartSlot* slot : c.slots)
        if (slot) slot->Reset();
    CritterClearSelection();
    if (!c.game) return;
    if (c.game->LastWrongTries() < 3) {
        if (++c.streak == 2) {
            c.streak = 0;
            if (c.level < 5) ++c.level;
        }
    } else {
        c.streak = 0;
    }
    c.game->NewTurn(LinesForLevel(c.level), RangeForLevel(c.level));
    CritterResetButtons();
    CritterBuildScanTargets();
    c.game->Prompt(true);
}

namespace {

// The parts of the slots first..last stamped into one new image, shown by anim at their top-left
// while the pictures themselves are hidden; the image's number, 0 when nothing was shown.
int16_t Composite(CLumAnim* anim, int first, int last, int16_t imageOffset = 0) {
    // The caller frees the returned image. With a nonzero offset the slots' pictures are not
    // hidden; in the fly-away, slot 4's pictures are already hidden by the earlier composite of
    // slots 0..5.
    CritterState& c = Critter();
    RECT all{0, 0, 0, 0};
    for (int s = first; s <= last; ++s) {
        if (!c.slots[s]) continue;
        const RECT r = c.slots[s]->PicturesRect();
        if (!IsRectEmpty(&r)) UnionRect(&all, &all, &r);
    }
    if (IsRectEmpty(&all)) return 0;
    const int16_t image = NewBlankImage(1);
    for (int s = first; s <= last; ++s)
        if (c.slots[s]) c.slots[s]->StampInto(image, POINT{all.left, all.top}, imageOffset);
    AnimShowImageAt(anim, image, int16_t(all.left), int16_t(all.top));
    if (imageOffset == 0)
        for (int s = first; s <= last; ++s)
            if (c.slots[s]) c.slots[s]->HidePictures();
    return image;
}

// The body and face statics become anims with the same pictures, so that they can move.
void LiftCritter() {
    // The anims take the same pictures and positions as the statics before the statics are
    // removed.
    CritterState& c = Critter();
    AnimShowImageAt(c.bodyAnim, 301, 225, 252);
    AnimShowImageAt(c.faceAnim, int16_t(550 + c.faceIndex), 418, 138);
    CritterRemoveStatics();
}

void MoveAll(std::initializer_list<CLumAnim*> anims, int times, int16_t dx, int16_t dy,
             int16_t apart) {
    // Queues times moves on each anim with the global anim delay set to apart, then restores the
    // delay and waits. The total move is times × (dx, dy): the slide goes 12 × 50 = 600 to the
    // right.
    const int16_t delay = GetAnimDelay();
    SetAnimDelay(apart);
    for (int i = 0; i < times; ++i)
        for (CLumAnim* anim : anims)
            if (anim) AnimMoveBy(anim, dx, dy);
    SetAnimDelay(delay);
    CritterWaitAnims();
}

// An effect anim showing pictures one after another.
void Frames(CLumAnim* anim, std::initializer_list<int16_t> pictures, int16_t ticks) {
    for (int16_t picture : pictures) {
        AnimSetImage(anim, picture);
        AnimDelay(anim, ticks);
    }
}

}  // namespace

// A random 0..3 picks the rise, the drop, the vanish or the fly-away (the slide when slot 4 is off
// the card). Afterwards every moved anim is hidden, the extra anims and composite images are
// released, and the face (mod 6) and marker (mod 5) step on.
void CritterCelebrate() {
    CritterState& c = Critter();
    const int r = GetRandom(4);
    CLumAnim* extra = AddAnimAt(0, 0, 2);
    int16_t images[2] = {0, 0};
    CLumAnim* second = nullptr;
    switch (r) {
        case 1:  // the rise
            LiftCritter();
            images[0] = Composite(c.partsAnim, 0, 5);
            AnimShowImageAt(extra, 780, 270, 130);
            Frames(extra, {781, 782, 783, 784}, 5);
            CritterPlay(680);
            CritterPlay(570);
            MoveAll({c.bodyAnim, c.faceAnim, c.partsAnim}, 12, 0, -60, 10);
            WaitTicks(45);
            break;
        case 2: {  // the drop
            LiftCritter();
            images[0] = Composite(c.partsAnim, 0, 4);
            CritterPlay(578);
            CritterPlay(576);
            AnimShowImageAt(extra, 740, 225, 325);
            Frames(extra, {741, 742}, 6);
            MoveAll({c.bodyAnim, c.faceAnim, c.partsAnim}, 8, 0, 70, 4);
            // The second drop happens only when slot 5 is on this turn's card; its part was left
            // out of the first composite for that drop.
            const bool sixth = c.game && c.game->HasTarget(5);
            if (sixth) {
                second = AddAnimAt(0, 0, 2);
                images[1] = Composite(second, 5, 5);
                CritterPlay(578);
                CritterPlay(576);
                Frames(extra, {740, 741, 742}, 6);
                MoveAll({second}, 8, 0, 70, 4);
            }
            WaitTicks(sixth ? 60 : 90);
            break;
        }
        case 3:  // the vanish
            AnimShowImageAt(extra, 759, 204, 146);
            Frames(extra, {760, 763}, 4);
            CritterPlay(650);
            CritterWaitAnims();
            for (CPartSlot* slot : c.slots)
                if (slot) slot->HidePictures();
            CritterRemoveStatics();
            AnimSetImage(extra, 2);
            WaitTicks(30);
            break;
        default:
            // The fly-away needs slot 4 on the card, since that slot's composite is moved on its
            // own.
            if (c.game && c.game->HasTarget(4)) {  // the fly-away
                LiftCritter();
                images[0] = Composite(c.partsAnim, 0, 5);
                MoveAll({c.bodyAnim, c.faceAnim, c.partsAnim}, 1, 0, 12, 60);
                second = AddAnimAt(0, 0, 2);
                images[1] = Composite(second, 4, 4, 80);
                CritterPlay(579);
                MoveAll({c.bodyAnim, c.faceAnim, c.partsAnim, second}, 4, 130, -130, 14);
                WaitTicks(90);
            } else {  // the slide
                LiftCritter();
                images[0] = Composite(c.partsAnim, 0, 5);
                AnimShowImageAt(extra, 720, 315, 338);
                Frames(extra, {721, 722}, 10);
                CritterPlay(574);
                WaitTicks(60);
                MoveAll({c.bodyAnim, c.faceAnim, c.partsAnim, extra}, 12, 50, 0, 4);
                WaitTicks(60);
            }
            break;
    }
    CritterWaitSounds();
    AnimSetImage(c.bodyAnim, 2);
    AnimSetImage(c.faceAnim, 2);
    AnimSetImage(c.partsAnim, 2);
    CritterWaitAnims();
    RemoveAnim(extra);
    if (second) RemoveAnim(second);
    // A zero entry means that composite showed nothing and there is no image to free.
    for (int16_t image : images)
        if (image) FreeImage(image);
    // The face cycles through six pictures: face 5 wraps to 0.
    c.faceIndex = int16_t((c.faceIndex + 1) % 6);
    CritterRemoveStatics();
    CritterShowStatics();
    c.markerIndex = int16_t((c.markerIndex + 1) % 5);
    AnimSetImage(c.marker, int16_t(kFirstMarker + c.markerIndex));
}
