// The Wee Tween and Grand scene: three characters of three sizes and nine pairs of trousers in
// three sizes. In Explore the child picks a character and then an item: an item of the
// character's size is put on with a dance, any other one with a complaint. In Question a narrator
// figure asks for an item for one character at a time, nine questions a cycle.
#pragma once

#include <cstdint>

#include "engine/core/scene_table.h"

class CLumAnim;

extern SceneTable WeeMidSceneTable;

constexpr int kWeeMidCharacters = 3;  // 0 X (wee), 1 Y (tween), 2 Z (grand)
constexpr int kWeeMidItems = 9;
constexpr int kWeeMidScanEntries = 15;

struct WeeMidScanEntry {
    int16_t slot = -1;
    int16_t kind = 0;  // 3 an animation object, 4 the mode spot, 5 a grid picture
    CLumAnim* picture = nullptr;
};

// The activity's state; it lives while the program runs and set-up resets it.
struct WeeMidState {
    int16_t mode = 0;       // 0 Explore, 1 Question
    int16_t character = 0;  // type of the current character: 0 none, 7 X, 5 Y, 3 Z
    int16_t questionIndex = 0;
    int16_t order = 0;
    int16_t shuffleToggle = 1;  // 1: the next shuffle mixes; 0: it puts the items back in order
    int16_t ready = 0;
    int16_t voiceChannel = 0;
    int16_t position[kWeeMidItems] = {};  // grid position + 9, 0 while an item has none
    int16_t inGrid[kWeeMidItems] = {};    // 1 in the grid, 0 worn
    int16_t wobble[8] = {};
    WeeMidScanEntry scan[kWeeMidScanEntries] = {};
    int16_t scanCount = 0;
    CLumAnim* body[kWeeMidCharacters] = {};
    CLumAnim* worn[kWeeMidCharacters] = {};  // the worn-item picture
    CLumAnim* grid[kWeeMidItems] = {};       // by grid position
    CLumAnim* shuffle = nullptr;
    CLumAnim* sign = nullptr;
    CLumAnim* narrator = nullptr;
    CLumAnim* leave = nullptr;
};
WeeMidState& WeeMid();

void WeeMidOnEnter();
void WeeMidOnRestart();
int16_t WeeMidOnAnimClick(CLumAnim* anim, int16_t item);
int16_t WeeMidOnQueryLeave();
int16_t WeeMidToggleMode(int16_t spot);

void WeeMidSetUp();
void WeeMidStartExplore();
void WeeMidStartQuestion();
void WeeMidPlaceItems();
void WeeMidShufflePositions();
void WeeMidShowItems();
void WeeMidShuffle(CLumAnim* button);
void WeeMidAsk(int16_t show);
void WeeMidSelectCharacter(CLumAnim* body);

// The order of the questions of draw 0-2: 0 asks for X, 1 for Y, 2 for Z.
extern const int16_t kWeeMidOrders[3][9];
// Size class 1-3 of item image 11-19, 0 for any other image.
int16_t WeeMidSizeClass(int16_t image);
// The remark of a character (0-2) that an item does not fit, for worn image w and draw r.
int16_t WeeMidRemark(int c, int16_t w, int16_t r);
