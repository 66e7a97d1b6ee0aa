// The Critter Kit card game: a card orders counts of parts, the critter reads it out, and the
// child answers with a number and a slot; wrong answers narrow the choice, a full card is praised
// and celebrated, and good turns raise the level.
#pragma once

#include <cstdint>

class CLumAnim;

class CCritterGame {
public:
    static constexpr int kMaxLines = 6;

    struct Target {
        int16_t number = 0;  // 1..10
        int16_t slot = 0;    // 1..6
    };
    struct SlotRecord {
        int16_t wrongTries = 0;
        int16_t available = 1;
        int32_t target = -1;  // -1 not on the card, -2 refused for this turn
        int32_t solved = 0;
    };

    CCritterGame(int x, int y);
    ~CCritterGame();
    CCritterGame(const CCritterGame&) = delete;
    CCritterGame& operator=(const CCritterGame&) = delete;

    // A new card of n lines with numbers 1..range.
    void NewTurn(int16_t lines, int16_t range);
    // Checks the choice of number n (0..10) for slot s (0..5) and updates the slot records.
    const SlotRecord* Check(int16_t n, int16_t s);
    // Reads the order out; a full prompt reads every open line.
    void Prompt(bool full);
    void ShowCard(bool fresh);
    bool HasTarget(int slot) const;
    bool OwnsAnim(const CLumAnim* anim) const;

    const Target& Line(int i) const { return m_targets[i]; }
    int16_t LineCount() const { return m_lineCount; }
    int16_t SolvedCount() const { return m_solvedCount; }
    int16_t LastWrongTries() const { return m_lastWrongTries; }
    bool TurnComplete() const { return m_turnComplete != 0; }
    const SlotRecord& Slot(int s) const { return m_slots[s]; }
    bool NumberAvailable(int n) const { return m_numberAvailable[n] != 0; }

private:
    void DrawCard();
    void ShowCardImage();
    // The place of line i on the card (its arrow point uses the same column and row).
    void LinePlace(int i, int* column, int* row) const;
    int LineY(int row) const;
    void PlayGame(int16_t id);
    // Waits for the game's sounds; stops them as soon as a click waits.
    void WaitSoundsOrClick();

    // Fields in their fixed order.
    Target m_targets[kMaxLines];
    int16_t m_clip[4] = {};  // left, top, right, bottom
    int16_t m_numbersUsed = 0, m_slotsUsed = 0;
    int16_t m_lineCount = 0;
    int16_t m_lastWrongTries = 0;
    int16_t m_cardImage = 0;
    int16_t m_solvedCount = 0;
    int16_t m_cardShown = 0;
    int32_t m_slotUsed[6] = {};
    int32_t m_numberUsed[10] = {};
    int32_t m_cardX = 59, m_cardY = 57;
    CLumAnim* m_cardAnim = nullptr;
    CLumAnim* m_rollerAnim = nullptr;
    SlotRecord m_slots[6];
    int32_t m_numberAvailable[11] = {};
    int16_t m_turnComplete = 0;
    int16_t m_channel = 0;
    CLumAnim* m_arrowAnim = nullptr;
};

// The scene's side of the game.
void CritterStartGame();
// A number and a slot chosen in game mode.
void CritterGameChoice(int16_t number, int16_t slot);
void CritterUpdateButtons();
void CritterFinishTurn();
void CritterCelebrate();
