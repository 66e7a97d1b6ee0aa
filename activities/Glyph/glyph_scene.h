// The Glyph Mill scene: a machine with 26 letter keys. In Explore mode a key press lights the key,
// names the letter, shows it in both cases and plays the letter's word show (its word read aloud
// word by word while pictures appear and move). In Question mode a talking face asks for a
// letter: the right key earns praise and the word show, a wrong one is named and the question
// asked again, and after the third and fourth wrong answers keys are blanked. Three option groups
// choose the keys' case and order and the case of the asked letter.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/scene_table.h"
#include "engine/ext/oan_table.h"

class CLumAnim;
class CLumStatic;
class CText;
class GlyphOptionGroup;

extern SceneTable GlyphSceneTable;

// Hot spots: the mode button, the 26 keys (position p at spot p + 2), repeat the question,
// repeat the letter's name, repeat the word show.
constexpr int16_t kGlyphModeSpot = 1;
constexpr int16_t kGlyphFirstKeySpot = 2;
constexpr int16_t kGlyphQuestionSpot = 28;
constexpr int16_t kGlyphIdleSpot = 29;
constexpr int16_t kGlyphNameSpot = 30;
constexpr int16_t kGlyphWordSpot = 31;
constexpr int kGlyphShowPictures = 7;

// Letter states, by letter + 2: what a typed key does.
enum GlyphLetterState : int16_t {
    kGlyphNoAction = 0,
    kGlyphExploreKey = 1,
    kGlyphRightKey = 3,
    kGlyphWrongKey = 4
};

struct GlyphQuestionState {
    int16_t target = -1;    // -1 in Explore
    int16_t previous = -1;  // -1 after set-up
    int16_t wrongTries = 0;
};

struct GlyphState {
    int16_t mode = 0;          // 0 Explore, 1 Question
    int16_t keyCase = 1;       // 1 upper, 0 lower
    int16_t keyOrder = 0;      // 0 alphabetical, 1 keyboard
    int16_t questionCase = 1;  // 1 upper, 0 lower, 2 alternating
    int16_t alternation = 0;
    int16_t currentLetter = -1;
    int16_t typedLetter = 0;  // letter + 2 while a typed key is handled
    GlyphQuestionState question;
    int16_t letterStates[28] = {};
    int16_t voiceChannel = 0;
    COanTable show;
    char wordText[32] = {};
    char letters[26][3] = {};
    int16_t slotUsed[kGlyphShowPictures] = {};
    int16_t wordStatic = 0;  // number of the word picture's static, 0 for none

    CLumAnim* leave = nullptr;
    CLumAnim* modeBase = nullptr;     // image 20
    CLumAnim* modeExplore = nullptr;  // image 21, over it in Explore
    CLumAnim* showPictures[kGlyphShowPictures] = {};
    CLumAnim* decoration = nullptr;
    CLumAnim* face = nullptr;
    CLumAnim* cap = nullptr;
    CLumAnim* balloon = nullptr;

    CText* wordBox = nullptr;
    CText* letterBoxes[26] = {};
    CText* bigLetter = nullptr;
    CText* prompt = nullptr;

    std::unique_ptr<GlyphOptionGroup> questionCaseGroup;
    std::unique_ptr<GlyphOptionGroup> keyCaseGroup;
    std::unique_ptr<GlyphOptionGroup> keyOrderGroup;

    // Scan-target slots.
    int16_t keyTargets[26] = {};
    int16_t modeTarget = -1, questionTarget = -1, nameTarget = -1, wordTarget = -1;
    int16_t wordBoxTarget = -1;
};
GlyphState& Glyph();

void GlyphOnEnter();
void GlyphOnRestart();
int16_t GlyphOnKey(UINT character);
int16_t GlyphOnAnimClick(CLumAnim* anim, int16_t image);
int16_t GlyphOnStaticClick(CLumStatic* picture, int16_t image);
int16_t GlyphOnTextClick(CText* box, int16_t word);
void GlyphOnExit();

void GlyphSetUp();
void GlyphShowLetters();
void GlyphBlankLetter(int16_t position);
void GlyphPressLetter(int16_t letter);
void GlyphShowWord(int16_t letter);
void GlyphPlayWord(int16_t letter);
void GlyphNextQuestion();
void GlyphSetQuestionSpots(int16_t target);

// Spot callbacks.
int16_t GlyphStartExplore(int16_t spot);
int16_t GlyphStartQuestion(int16_t spot);
int16_t GlyphOnLetterSpot(int16_t spot);
int16_t GlyphRightAnswer(int16_t spot);
int16_t GlyphWrongAnswer(int16_t spot);
int16_t GlyphAskQuestion(int16_t spot);
int16_t GlyphOnReplaySpot(int16_t spot);
int16_t GlyphOnWordSpot(int16_t spot);
