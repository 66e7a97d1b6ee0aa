// The Nibble Nook scene: the child fits picture pieces from the palette on the left onto the
// picture on the right. In Explore every slot shows its piece's silhouette and a piece dropped
// near a matching silhouette fills it in; in Question the guide asks for one slot's piece at a
// time and wrong picks earn hints and, after repeated mistakes, a thinner palette. Three level
// buttons choose the layouts; the guide's eyes follow the pointer.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "activities/Nibble/nibble_layouts.h"
#include "engine/core/scene_table.h"

class CLumAnim;
class CLumStatic;

extern SceneTable NibbleSceneTable;

enum NibbleMode : int16_t { kNibbleExplore = 0, kNibbleQuestion = 1 };

// States of palette entries and picture slots.
constexpr int16_t kPieceShown = 1;    // palette: shown; picture: filled in its true colours
constexpr int16_t kPieceOutline = 2;  // picture: the piece's silhouette
constexpr int16_t kPieceGone = 3;     // palette: removed; picture: empty

struct NibblePaletteEntry {
    int16_t piece = 0, x = 0, y = 0;
    int16_t staticNumber = 0;
    int16_t state = kPieceGone;
    int16_t scanSlot = -1;
};

struct NibblePictureEntry {
    int16_t piece = 0, x = 0, y = 0;
    int16_t staticNumber = 0;
    int16_t state = kPieceGone;
};

// The activity's state while the scene is shown.
struct NibbleState {
    int16_t mode = kNibbleExplore;
    int16_t level = 1;
    int16_t layout = -1;
    int16_t paletteCount = 0;
    NibblePaletteEntry palette[kNibblePaletteMax];
    int16_t pictureCount = 0;
    NibblePictureEntry picture[kNibblePictureMax];
    int16_t question = 0;
    int16_t wrongTries = 0;
    int16_t paletteThinned = 0;
    int16_t voiceChannel = 0;
    int16_t printSpot = 6;

    CLumAnim* guide = nullptr;
    int16_t eyePicture = 0;  // 0: none remembered
    int16_t closeUp = 0;
    int32_t idleCountdown = 0;

    CLumAnim* leave = nullptr;
    CLumAnim* print = nullptr;
    int16_t printSlot = -1;
    int16_t printShown = 0;
    CLumAnim* levelButtons[3] = {};
    CLumAnim* levelMarker = nullptr;
    CLumAnim* sidekickA = nullptr;
    CLumAnim* sidekickB = nullptr;
    int16_t levelSlots[3] = {-1, -1, -1};
    int16_t guideSlot = -1;
};
NibbleState& Nibble();

// Scene callbacks.
void NibbleOnEnter();
void NibbleOnIntroDone();
void NibbleOnTick();
int16_t NibbleOnAnimClick(CLumAnim* anim, int16_t image);
int16_t NibbleOnStaticClick(CLumStatic* picture, int16_t image);
int16_t NibbleOnQueryLeave();
void NibbleOnPrintButton();
void NibbleOnScanModeChange(int16_t code);

// Spot callbacks.
int16_t NibbleOnLevelSpot(int16_t spot);
int16_t NibbleStartQuestion(int16_t flag);
int16_t NibbleStartExplore(int16_t unused);

void NibbleSetUp();
void NibbleRunQuestionIntro();
void NibbleQuestionIntro();

// The layouts: the next one of the level (offset 0-2), both built into the state and the wrong
// tries forgotten; whether the current one is greeted and closed in its own way.
void NibbleNextLayout(int16_t levelOffset);
int16_t NibbleIsSpecialPicture();

// The pieces on the screen.
void NibbleClearPieces();
void NibbleBuildPalette();
void NibbleBuildPicture(int16_t kind);  // kPieceOutline or kPieceGone
void NibbleRestorePalette();
// The static drawn as its piece's silhouette, or in its own colours again.
void NibbleSetSilhouette(int16_t number, bool on);
void NibbleRemovePaletteEntry(int i);
// Fills the first slot in picture order that shows the silhouette of the dropped static's piece
// within reach pixels of it in x and in y: the dropped static goes, the slot shows the piece.
bool NibbleFillNear(int16_t dropped, int16_t piece, int16_t reach);

// The piece tables: what the pieces are called and how the guide asks for them.
int16_t NibbleNameSound(int16_t piece, int16_t level);
int16_t NibblePromptSound(int16_t piece, int16_t prompt, int16_t level);  // prompt 1-4
int16_t NibbleLevelOneName(int16_t piece);
// Whether the piece is one of the set.
inline bool NibblePieceIn(int16_t piece, std::initializer_list<int16_t> set) {
    for (int16_t p : set)
        if (p == piece) return true;
    return false;
}
// The group (1-5) the palette is thinned by; 0 for a number that is not a piece.
int16_t NibblePieceGroup(int16_t piece);
// The hint for a wrong pick at levels 2 and 3 (asked for, picked).
int16_t NibbleSameKindSound(int16_t asked, int16_t picked);

// Question mode.
void NibbleAskForPiece(int16_t kind);
void NibbleEnablePaletteScan();
void NibbleRightAnswer(int16_t dragged);
void NibbleWrongAnswer(int16_t picked, int16_t dragged);
void NibbleSayPieceName(int16_t piece);

// The guide and the sidekicks.
int16_t NibbleFollowPointer(int16_t x, int16_t y);
int16_t NibbleDirectionSector(int16_t dx, int16_t dy);
void NibbleBlink(int16_t arg);
void NibbleTalk(int16_t longer);
void NibbleSidekicksDance(int16_t half);

// Speaking on the remembered channel.
void NibbleSay(int16_t sound);
// Waits while the voice channel plays, the engine ticking on.
void NibbleWaitVoice();
