// The five story pages: the character with its hiding game, the place, the event with its
// scripted replays, the option with its decorations, the end.
#pragma once

#include <cstdint>

#include "activities/Tales/tales_page.h"

struct StoryItem;

class CTalesCharacterPage : public CTalesPage {
public:
    CTalesCharacterPage() : CTalesPage(1) {}
    ~CTalesCharacterPage() override;
    void Enter() override;
    void RegisterScanTargets() override;
    CTalesPage* MakeNextPage() override;
    int16_t SentenceSound() override;
    int16_t OnAnimClick(CLumAnim* anim, int16_t image) override;
    int16_t OnStaticClick(int16_t number, int16_t image) override;
    void Replay() override;
    int16_t ChoiceOfStatic(int16_t number) override { return ChoiceStaticIndex(number); }
    void ShowPrevArrow() override {}
    void BeforeLeave(bool forward) override;

    // The cover the seeker hides behind (0-3), -1 before the first.
    int16_t HiddenCover() const { return m_hidden; }
    // Hides behind cover n, or a new random one for -1.
    void Hide(int16_t n);

private:
    CLumAnim* m_covers[4] = {};
    CLumAnim* m_seeker = nullptr;
    int16_t m_hidden = -1;
};

class CTalesPlacePage : public CTalesPage {
public:
    CTalesPlacePage() : CTalesPage(2) {}
    ~CTalesPlacePage() override;
    CTalesPage* MakePrevPage() override;
    CTalesPage* MakeNextPage() override;
    void Enter() override;
    void RegisterScanTargets() override;
    int16_t SentenceSound() override;
    int16_t OnStaticClick(int16_t number, int16_t image) override;
    void Replay() override;
    int16_t ChoiceOfStatic(int16_t number) override { return ChoiceStaticIndex(number); }

private:
    // The character in the middle of the page, or once a place is chosen its large picture
    // beside that place: one picture that moves there.
    void PlaceCharacter();
    // The place, its frame and the character as one group centred on the page.
    void ShowComposed();

    CLumAnim* m_character = nullptr;
};

class CTalesEventPage : public CTalesPage {
public:
    CTalesEventPage() : CTalesPage(3) {}
    ~CTalesEventPage() override;
    CTalesPage* MakePrevPage() override;
    CTalesPage* MakeNextPage() override;
    void Enter() override;
    void RegisterScanTargets() override;
    int16_t SentenceSound() override;
    int16_t OnSpot(int16_t spot) override;
    void Replay() override;

private:
    CLumAnim* m_placeAnim = nullptr;
    CLumAnim* m_characterAnim = nullptr;
    int16_t m_leftStatic = 0;
};

class CTalesChoicePage : public CTalesPage {
public:
    CTalesChoicePage() : CTalesPage(4) {}
    ~CTalesChoicePage() override;
    CTalesPage* MakePrevPage() override;
    CTalesPage* MakeNextPage() override;
    void Enter() override;
    void RegisterScanTargets() override;
    int16_t SentenceSound() override;
    int16_t OnAnimClick(CLumAnim* anim, int16_t image) override;
    void Replay() override;
    void BeforeLeave(bool forward) override;

    // The row's items (indexes 4-19) left to right, as shuffled.
    const int16_t* Row() const { return m_row; }

private:
    void Decorate();
    void RemoveDecorations();

    CLumAnim* m_options[3] = {};
    CLumAnim* m_chosen = nullptr;
    CLumAnim* m_decorations[4] = {};
    CLumAnim* m_smallPlace = nullptr;
    CLumAnim* m_smallCharacter = nullptr;
    int16_t m_row[3] = {-1, -1, -1};
    int16_t m_pictureStatics[3] = {};
    bool m_decorated = false;
};

class CTalesEndPage : public CTalesPage {
public:
    CTalesEndPage() : CTalesPage(5) {}
    ~CTalesEndPage() override;
    CTalesPage* MakeNextPage() override;
    void Enter() override;
    void RegisterScanTargets() override;
    int16_t OnAnimClick(CLumAnim* anim, int16_t image) override;
    int16_t OnSpot(int16_t spot) override;

private:
    CLumAnim* m_story = nullptr;  // 601: tells the story
    CLumAnim* m_again = nullptr;  // 602: back to page 1
};
