// The story's pages. Exactly one exists at a time (the scene's current page); it shows its
// background and pictures, offers its choice, reacts to clicks, registers its scan targets, knows
// its neighbours and its sentence sound, and replays its choice when the story is read back.
#pragma once

#include <cstdint>

class CLumAnim;

class CTalesPage {
public:
    explicit CTalesPage(int16_t number) : m_number(number) {}
    // Removes every static and lets go of the arrows' spots.
    virtual ~CTalesPage();
    CTalesPage(const CTalesPage&) = delete;
    CTalesPage& operator=(const CTalesPage&) = delete;

    int16_t Number() const { return m_number; }

    virtual void Enter();
    virtual void RegisterScanTargets();
    virtual CTalesPage* MakePrevPage() { return nullptr; }
    virtual CTalesPage* MakeNextPage() { return nullptr; }
    virtual int16_t SentenceSound() { return 0; }
    virtual int16_t OnAnimClick(CLumAnim*, int16_t) { return 0; }
    virtual int16_t OnStaticClick(int16_t, int16_t) { return 0; }
    virtual int16_t OnSpot(int16_t spot);
    virtual void Replay();
    virtual int16_t ChoiceOfStatic(int16_t) { return 0; }
    virtual void ShowPrevArrow();
    virtual void ShowNextArrow();
    virtual void BeforeLeave(bool) {}

protected:
    // The choice (1-4) whose static has the number, 0 for none.
    int16_t ChoiceStaticIndex(int16_t number) const;
    // Says the word, then replays and offers the next page: what follows every choice.
    void AfterChoice(int16_t word);

    int16_t m_number;
    int16_t m_frameStatic = 0;
    int16_t m_nextArrow = 0;
    int16_t m_prevArrow = 0;
    int16_t m_choices[4] = {};
    int16_t m_extra[3] = {};
};

// Sentence sounds, choice words and the pictures' offsets, by the story's choices.
namespace tales {

struct Offset {
    int16_t dx, dy;
};
// Characters 1-4 and places 1-4; set A places the large pictures of pages 2 and 3, set B the
// small ones of page 4.
Offset CharacterOffsetA(int16_t character);
Offset PlaceOffsetA(int16_t place);
Offset CharacterOffsetB(int16_t character);
Offset PlaceOffsetB(int16_t place);

int16_t CharacterSentence(int16_t character);
int16_t PlaceSentence(int16_t character, int16_t place);
int16_t EventSentence(int16_t character, int16_t event);
int16_t OptionSentence(int16_t character, int16_t option);
int16_t OptionWord(int16_t character, int16_t option);
int16_t CharacterWord(int16_t character);
int16_t PlaceWord(int16_t place);
int16_t EventWord(int16_t event);

}  // namespace tales

CTalesPage* MakeTalesPage(int16_t number);
