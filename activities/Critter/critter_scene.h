// The Critter Kit scene: a critter (a body and one of six faces) and two rows of hot-spot buttons,
// eleven numbers and six body-part slots; a number and a slot, in either order, put that many
// pictures of the part on the critter. A game button switches to the card game.
#pragma once

#include <cstdint>

#include "engine/core/scene_table.h"

class CLumAnim;
class CLumStatic;
class CPartSlot;
class CCritterGame;

extern SceneTable CritterSceneTable;

// Hot spots of the scene: 1-11 the numbers 0..10, 12-17 the slots 0..5, 21 the critter's area.
constexpr int16_t kFirstNumberSpot = 1;
constexpr int16_t kFirstSlotSpot = 12;
constexpr int16_t kCritterSpot = 21;
constexpr int kSlotCount = 6;
constexpr int kNumberCount = 11;

// The scene's state while it is shown.
struct CritterState {
    int16_t channel = 0;  // of the scene's last sound; 0 takes the next free one
    int16_t gameMode = 0;
    int16_t faceIndex = 0;
    int16_t markerIndex = 0;
    int16_t level = 1;
    int16_t streak = 0;
    int16_t printSpot = 0;
    int16_t selected[18] = {};  // by spot id: 1..11 numbers, 12..17 slots
    int16_t numberOff[kNumberCount] = {};
    int16_t slotOff[kSlotCount] = {};
    CLumAnim* leaveButton = nullptr;
    CLumAnim* faceButton = nullptr;
    CLumAnim* recordButton = nullptr;
    CLumAnim* printButton = nullptr;
    CLumAnim* gameButton = nullptr;
    CLumAnim* numberHighlight = nullptr;
    CLumAnim* slotHighlight = nullptr;
    CLumAnim* bodyAnim = nullptr;
    CLumAnim* faceAnim = nullptr;
    CLumAnim* partsAnim = nullptr;
    CLumAnim* marker = nullptr;
    CLumAnim* cardAnim = nullptr;
    int16_t bodyStatic = 0;  // static numbers, 0 for none
    int16_t faceStatic = 0;
    CPartSlot* slots[kSlotCount] = {};
    CCritterGame* game = nullptr;
};
CritterState& Critter();

void CritterOnEnter();
int16_t CritterOnAnimClick(CLumAnim* anim, int16_t image);
int16_t CritterOnStaticClick(CLumStatic* picture, int16_t image);
void CritterOnPrintButton();
void CritterOnExit();
int16_t CritterOnNumberButton(int16_t spot);
int16_t CritterOnSlotButton(int16_t spot);

// Puts number pictures of the slot's part on the critter; with the phrase, says it first.
void CritterPlacePart(int16_t number, int16_t slot, bool phrase);
void CritterBuildScanTargets();
void CritterClearSelection();
// Every button back to its normal picture and available.
void CritterResetButtons();
// The body and face statics, with the face of the face index.
void CritterShowStatics();
void CritterRemoveStatics();

// Sounds of the scene, one after another on its channel.
void CritterPlay(int16_t id);
void CritterWaitSounds();
void CritterWaitAnims();
