// The Pal Tiles scene: the child picks a kind of card and one of its eight designs, hears the
// card's greeting read aloud, decorates the card with the design's picture and with stickers
// (dragged, or let fall into the first free of ten cells) and prints it. Each kind and design
// keeps its card while the program runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/scene_table.h"

class CLumAnim;
class CLumStatic;
class CText;

extern SceneTable PalTileSceneTable;

// Hot spots of the scene.
constexpr int16_t kCardSpot = 9;
constexpr int16_t kFirstKindSpot = 1;     // kinds 1-3
constexpr int16_t kFirstDesignSpot = 11;  // designs 1-8 at spots 11-18
constexpr int16_t kDesignPictureSpot = 20;
constexpr int16_t kStickerDropSpot = 25;
constexpr int16_t kFirstStickerSpot = 30, kLastStickerSpot = 55;

constexpr int kKinds = 3;
constexpr int kDesigns = 8;
constexpr int kCellCount = 10;
// A design takes no more pictures once this many are on its card.
constexpr int16_t kPieceLimit = 100;

// The saved pieces of one card: image id and position of each static, bottom to top.
struct SavedCard {
    int16_t count = 0;
    int16_t* entries = nullptr;  // count x (image id, x, y), a tracked block
};

// The scene's state while it is shown.
struct PalTileState {
    int16_t kind = 0;
    int16_t design = 0;
    int16_t variant = 0;
    std::vector<int16_t> variants;
    int16_t counters[kKinds][kDesigns + 3] = {};
    int16_t total = 0;
    SavedCard saved[kKinds][kDesigns] = {};
    CText* line1 = nullptr;
    CText* line2 = nullptr;
    std::vector<int16_t> line1Sounds;  // each ended by 0
    std::vector<int16_t> line2Sounds;
    CText* designNames[kDesigns] = {};
    CLumAnim* leave = nullptr;
    CLumAnim* printA = nullptr;
    CLumAnim* printB = nullptr;
    CLumAnim* previousArrow = nullptr;
    CLumAnim* nextArrow = nullptr;
    CLumAnim* designPicture = nullptr;
    int16_t printAvailable = 0;
    int16_t printStyle = 1;
    int16_t voiceChannel = 0;
    int16_t intro = 1;
    uint8_t* designTable = nullptr;
    int32_t designTableSize = 0;
    int16_t pictureTarget = -1;  // scan target slots
    int16_t previousTarget = -1;
    int16_t nextTarget = -1;
};
PalTileState& PalTile();

void PalTileOnEnter();
void PalTileOnIntroDone();
int16_t PalTileOnAnimClick(CLumAnim* anim, int16_t image);
int16_t PalTileOnStaticClick(CLumStatic* picture, int16_t image);
int16_t PalTileOnTextClick(CText* box, int16_t word);
void PalTileOnPrintButton();
void PalTileOnExit();

int16_t PalTileSelectKind(int16_t kind);
int16_t PalTileSelectDesign(int16_t spot);
int16_t PalTileOnDesignPicture(int16_t spot);
int16_t PalTileOnStickerSpot(int16_t spot);
void PalTileBuildGreeting(int16_t design);
int16_t PalTilePrintPanel(int32_t panel, int16_t* first, int16_t* second);

// Puts the design picture into the first free cell: true when it found one.
bool PalTileAutoPlace();
// The greeting's sounds: the line's list with the design's name list in place of its -1 (an empty
// name list takes the -1 away), ended by 0.
std::vector<int16_t> PalTileGreetingSounds(int16_t kind, int16_t design, int line);
