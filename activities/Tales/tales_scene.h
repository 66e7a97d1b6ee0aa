// The Tale Weaver scene: the child builds a five-page story (a character, a place, an event, an
// option of the character's, the end), hears each page's sentence read with its words lit, reads
// the story back page by page and prints it as four panels on one sheet.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/scene_table.h"
#include "engine/ext/story_item.h"

class CLumAnim;
class CLumStatic;
class CTalesPage;
class CText;

extern SceneTable TalesSceneTable;

enum TalesPlayMode : int16_t { kTalesBuild = 0, kTalesReadBack = 1, kTalesPrint = 2 };

// Spots of the scene: 201-204 the events of page 3, 205 back, 206 forward, 210 the end page's
// forward.
constexpr int16_t kEventSpot1 = 201, kPrevSpot = 205, kNextSpot = 206, kEndSpot = 210;
constexpr int kStoryItemCount = 20;
constexpr int kNarrationRoom = 64;

// The story, program-wide while the scene is shown.
struct TalesState {
    int16_t character = 0;  // 1-4, 0 none
    int16_t place = 0;
    int16_t event = 0;
    int16_t option = 0;        // the chosen option's value 1-8, 0 none
    int16_t optionIndex = -1;  // the chosen option's item index (4-19), -1 none
    int16_t column = 0;        // where the chosen option is shown, 1-3
    int16_t playMode = kTalesBuild;
    int16_t channel = 0;
    CTalesPage* page = nullptr;
    CText* text = nullptr;
    int16_t frameId = 298;
    int16_t narration[kNarrationRoom] = {};
    std::optional<StoryItem> items[kStoryItemCount];
    CLumAnim* leave = nullptr;
    CLumAnim* restart = nullptr;
    CLumAnim* printA = nullptr;
    CLumAnim* printB = nullptr;
    int16_t printAvailable = 0;
};
TalesState& Tales();

// The chosen option's item, or null.
const StoryItem* TalesOptionItem();
// A story item by index (0-19), or null when it could not be read.
const StoryItem* TalesItem(int index);

void TalesOnEnter();
void TalesOnIntroDone();
int16_t TalesOnTextClick(CText* box, int16_t word);
int16_t TalesOnStaticClick(CLumStatic* picture, int16_t image);
int16_t TalesOnAnimClick(CLumAnim* anim, int16_t image);
void TalesOnPrintButton();
void TalesOnExit();
int16_t TalesOnPageSpot(int16_t spot);

// Makes the given page (or the current one's neighbour, or page 1 when there is none) current.
void TalesSwitchPage(bool forward, bool notify, CTalesPage* page);
// Reads the current page's whole sentence aloud with its words lit.
void TalesReadPage();
// The sentence of page p with the story's choices filled in, into the text box; answers it.
const char* TalesBuildPageText(int16_t page);
// The per-word sounds of page p's sentence, into the narration list.
void TalesBuildNarration(int16_t page);
// The panel printing's callback: panel 1-4 drawn from pages 1-4.
int16_t TalesPrintPanel(int32_t panel, int16_t* spotId, int16_t* angle);

// The story's sounds, one after another on the voice channel.
void TalesSay(int16_t id);
void TalesWaitSounds();
// The print style of the module settings block: 0 column order with pages 1 and 4 turned.
int16_t TalesPrintStyle();
