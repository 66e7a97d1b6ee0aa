// The Chime Verse scene: seven rhymes, each a line that ends in a blank and four pictured words
// that rhyme with it. In Explore the child fills the blank with a picture's word, hears the line
// and watches the word's show; in Question the child finds, among four pictures of four rhymes,
// the one that fills the line asked. A line is read again when the child waits after a rhyme
// change.
#pragma once

#include <cstdint>
#include <string>

#include "activities/Chime/chime_tables.h"
#include "engine/core/scene_table.h"
#include "engine/ext/oan_table.h"

class CLumAnim;
class CText;

extern SceneTable ChimeSceneTable;

constexpr int kChimeShowPictures = 6;

// Hot spots of the scene.
constexpr int16_t kChimeModeSpot = 1;
constexpr int16_t kChimeNextSpot = 2;
constexpr int16_t kChimeFirstPictureSpot = 3;  // pictures 0-3 at spots 3-6
constexpr int16_t kChimePrevSpot = 12;
constexpr int16_t kChimeQuestionSpot = 13;
constexpr int16_t kChimeReplaySpots[2] = {14, 15};

// Shows ('OAN' and 'AN_' items).
constexpr int16_t kChimeQuestionShow = 21;

enum ChimeMode : int16_t { kChimeExplore = 0, kChimeQuestion = 1 };

struct ChimeQuestionState {
    int16_t words[kChimePictures] = {};  // four words of four different rhymes
    int16_t answer = 0;                  // the picture whose word fills the line asked
    int16_t clicked = 0;
    int16_t wrongTries = 0;
    int16_t takenAway[kChimePictures] = {};
};

// The scene's state while it is shown.
struct ChimeState {
    int16_t rhyme = 0;
    int16_t previousRhyme = -1;
    int16_t mode = kChimeExplore;
    int16_t filled = 0;
    int16_t chosen = 0;
    ChimeQuestionState question;
    int16_t opening = 0;
    int16_t voiceChannel = 0;
    COanTable show;
    int16_t wordStatic = 0;
    CLumAnim* pictures[kChimePictures] = {};
    CLumAnim* marker = nullptr;
    CLumAnim* decoration = nullptr;
    CLumAnim* modePicture = nullptr;
    CLumAnim* talker = nullptr;
    CLumAnim* showPictures[kChimeShowPictures] = {};
    CLumAnim* leave = nullptr;
    CText* line = nullptr;
    int16_t pictureTargets[kChimePictures] = {-1, -1, -1, -1};
    int16_t prevTarget = -1, nextTarget = -1, questionTarget = -1;
};
ChimeState& Chime();

// Word w of the table (0-27; any other w gives word 0).
const ChimeWord& ChimeWordOf(int16_t w);

// Scene callbacks.
void ChimeOnEnter();
void ChimeOnIntroDone();
void ChimeOnRestart();
int16_t ChimeOnAnimClick(CLumAnim* anim, int16_t item);
int16_t ChimeOnTextClick(CText* box, int16_t word);
int16_t ChimeOnQueryLeave();

// Spot callbacks.
int16_t ChimeToggleMode(int16_t spot);
int16_t ChimeOnNextRhyme(int16_t spot);
int16_t ChimeOnPrevRhyme(int16_t spot);
int16_t ChimeOnPicture(int16_t spot);
int16_t ChimeOnReplay(int16_t spot);
int16_t ChimeQuestionReplay(int16_t spot);

// The idle callback: reads the line as it stands.
void ChimeReminder();

void ChimeSetUp();
void ChimeChangeRhyme(int16_t step);
void ChimeStartQuestion();
void ChimeShowLine();
void ChimeEvaluate();
// The talking character's mouth moves while the voice plays.
void ChimeTalk();
void ChimeLoadShow(int16_t id);
void ChimeRunShow();
void ChimeStopShow();

// The line of the rhyme with the blank, or with word w in it: what the line box shows.
std::string ChimeLineText(int16_t rhyme, int16_t w = -1);
// The rhyme stepped by step, wrapped into 0..6.
int16_t ChimeStepRhyme(int16_t rhyme, int16_t step);
