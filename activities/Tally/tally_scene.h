// The Count Mill scene: a counting machine with eleven number buttons over three ranges (0-10,
// 10-20, 20-30). In Explore mode a pressed number shows on the display, the lever is pulled and
// the machine counts that many objects out one by one, naming each count, then the total with
// the objects' name; full tens are counted row by row and then stand as one tens picture. In
// Question mode a figure asks for a number; a right answer is counted out and praised, wrong
// answers take more and more of the wrong buttons away.
#pragma once

#include <cstdint>

#include "activities/Tally/tally_layout.h"
#include "engine/core/scene_table.h"

class CLumAnim;

extern SceneTable TallySceneTable;

constexpr int kTallyButtons = 11;
constexpr int kTallyRows = 3;
// Hot spots of the scene.
constexpr int16_t kRepeatSpot = 1;
constexpr int16_t kFirstButtonSpot = 2;  // button i at spot 2 + i
constexpr int16_t kModeSpot = 14;
constexpr int16_t kAnswerSpot = 15;

// The activity's state, program-wide, reset by the set-up.
struct TallyState {
    int16_t mode = 0;  // 0 Explore, 1 Question
    int16_t range = 0;
    int16_t question = -1;  // the asked button number; -1 in Explore
    int16_t previousQuestion = 0;
    int16_t wrongCount = 0;
    int16_t lastKind = 2, kindBefore = 2;
    int16_t voice = 0;
    TallyKinds kinds{};
    int16_t labelImages[kTallyButtons] = {};
    // Scan targets of spots 14, 1, 2-12 and 15, in that order, and of the range buttons.
    int16_t spotTargets[14] = {};
    int16_t rangeTargets[kTallyRows] = {};
    CLumAnim* leave = nullptr;
    CLumAnim* machine = nullptr;
    CLumAnim* figure = nullptr;
    CLumAnim* questionLabel = nullptr;
    CLumAnim* display = nullptr;
    CLumAnim* tens = nullptr;
    CLumAnim* labels[kTallyButtons] = {};
    CLumAnim* buttons[kTallyButtons] = {};
    CLumAnim* objects[kTallyRows][kTallyPositions] = {};  // null where the row's item is missing
    CLumAnim* rangeButtons[kTallyRows] = {};
};
TallyState& Tally();

// Scene callbacks.
void TallyOnEnter();
void TallyOnIntroDone();
void TallyOnRestart();
int16_t TallyOnAnimClick(CLumAnim* anim, int16_t image);

// Spot callbacks (each gets its spot number).
int16_t TallyOnNumberButton(int16_t spot);
int16_t TallyRightAnswer(int16_t spot);
int16_t TallyWrongAnswer(int16_t spot);
int16_t TallyRepeatQuestion(int16_t spot);
int16_t TallyShowAnswer(int16_t spot);
int16_t TallyStartExplore(int16_t spot = 0);
int16_t TallyStartQuestion(int16_t spot = 0);

void TallySetUp();
int16_t TallyMakeLabel(int16_t picture);
void TallyRelabel(int16_t labelImage, int16_t picture);
void TallyExploreButtons();
void TallyResetLabels();
void TallyShowRangeButtons();
void TallyPressButton(int16_t i);
void TallyPullLever();
void TallyRunMachine(int16_t i);
void TallyCountObjects(int16_t i);
void TallyPopObject(CLumAnim* object, int16_t base);
void TallyAsk();
void TallySetAnswerSpots();
void TallySetRange(int16_t q);
void TallyRedrawRange();

// The next object kind: never the last kind nor the one before it.
int16_t TallyNextKind();
// The column of the last row's first object when i objects stand in it, so that they stand in
// the middle of its ten positions.
int16_t TallyFirstColumn(int16_t i);
