/*
 * Runs the story scene: it fills the scene's callback table, owns the single TalesState that every
 * page reads and changes, and passes each click first to the scene's own buttons and then to the
 * current page. TalesOnEnter resets the state, reads the story items and creates the text box
 * before it makes page 1 through TalesSwitchPage, which deletes the old page and then enters the
 * new one and registers its scan targets. Page text comes from a list template whose tokens are
 * replaced by the chosen names, and a parallel list of sound ids, built by splicing word lists
 * into numbered markers, lets each clicked word be spoken. Printing switches the play mode to
 * print, draws pages 1-4 one after another as panels, then restores the mode and goes to page 5.
 */
#include "activities/Tales/tales_scene.h"

#include <cstdio>
#include <cstring>

#include "activities/Tales/tales_page.h"
#include "activities/Tales/tales_pages.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/id_list.h"
#include "engine/ext/panel_print.h"
#include "engine/ext/read_aloud.h"
#include "engine/ext/string_list.h"
#include "engine/ext/text_api.h"
#include "engine/sound/sound_api.h"

// Built once by the lambda during static initialisation; only these callbacks are set.
SceneTable TalesSceneTable = [] {
    SceneTable t;
    t.onEnter = TalesOnEnter;
    t.onIntroDone = TalesOnIntroDone;
    t.onAnimClick = TalesOnAnimClick;
    t.onStaticClick = TalesOnStaticClick;
    t.onTextClick = TalesOnTextClick;
    t.onPrintButton = TalesOnPrintButton;
    t.onExit = TalesOnExit;
    return t;
}();

namespace {

TalesState g_state;

constexpr int16_t kLeavePicture = 610, kLeavePressed = 611;
constexpr int16_t kRestartPicture = 614, kRestartPressed = 615;
constexpr int16_t kPrintAPicture = 620, kPrintAPressed = 621;
constexpr int16_t kPrintBPicture = 622, kPrintBPressed = 623;
constexpr int16_t kSmallFrame = 298, kLargeFrame = 299;
constexpr int16_t kTextFont = 0;
// Byte 6 of the module settings block: the print style.
constexpr int kPrintStyleOffset = 6;
// The sentence buffer: what ReplaceToken fills, its zero included.
constexpr int16_t kSentenceRoom = 256;
// Shared by every call of TalesBuildPageText, which returns it, so each call overwrites the
// previous text.
char g_sentence[kSentenceRoom];

// String lists of the scene: 0 the blanks, 1 the page templates, 2 the characters (and from 9 the
// words of the "^2" token), 3 the places, 4 the events, 5 the options.
constexpr int16_t kBlankList = 0, kTemplateList = 1, kCharacterList = 2, kPlaceList = 3,
                  kEventList = 4, kOptionList = 5;

// Stores the style low byte first in bytes 6 and 7; style 1 writes 1 then 0. A missing block, or
// one shorter than 8 bytes, is left unchanged.
void SetPrintStyle(int16_t style) {
    int16_t size = 0;
    auto* block = static_cast<uint8_t*>(GetModuleSettings(&size));
    if (!block || size < kPrintStyleOffset + 2) return;
    block[kPrintStyleOffset] = uint8_t(uint16_t(style) & 0xFF);
    block[kPrintStyleOffset + 1] = uint8_t(uint16_t(style) >> 8);
}

// Replaces the token with entry n of the list, or with the blank when n is 0.
void Fill(const char* token, int16_t list, int16_t n) {
    // The same size as the sentence, so no list entry can be longer than the sentence buffer
    // allows.
    char word[kSentenceRoom];
    if (n > 0)
        LoadListString(word, list, n, kSentenceRoom);
    else
        LoadListString(word, kBlankList, 1, kSentenceRoom);
    ReplaceToken(g_sentence, token, word, kSentenceRoom);
}

void CreateTextBoxOfScene() {
    // frameId is set here, before the first page is entered, so TalesOnStaticClick can recognise
    // clicks on the frame.
    g_state.frameId = IsLargeDisplay() ? kLargeFrame : kSmallFrame;
    int16_t scene[4] = {0, 0, 512, 342};
    GetDisplaySizeClass(scene);
    if (IsLargeDisplay()) scene[3] = int16_t(scene[3] - 4);
    int16_t w = 0, h = 0;
    GetImageSize(g_state.frameId, &w, &h);
    // The frame is centred across 576 pixels less 32; a frame 400 wide gives left 56, so the text
    // spans x 70 to 444.
    const int16_t left = int16_t((576 - w) / 2 - 32);
    const int16_t top = int16_t(scene[3] - h - 54);
    const int16_t rect[4] = {int16_t(left + 14), int16_t(top + 1), int16_t(left + w - 12),
                             int16_t(top + 25)};
    SetTextFont(kTextFont);
    SetAnimDelay(21);
    g_state.text = CreateTextBox("", rect, 0);
    EnableTextBoxHighlight(g_state.text, 1);
}

// Shows the pressed picture for 10 ticks; the caller decides what is shown afterwards.
void Press(CLumAnim* anim, int16_t pressed) {
    AnimShowImage(anim, pressed);
    WaitTicks(10);
}

}  // namespace

TalesState& Tales() {
    return g_state;
}

// Returns null for an index outside 0-19 or an item that was not read; TalesOnEnter never reads
// item 2.
const StoryItem* TalesItem(int index) {
    if (index < 0 || index >= kStoryItemCount || !g_state.items[index]) return nullptr;
    return &*g_state.items[index];
}

// Returns null whenever no option value is set, even if optionIndex still holds an index.
const StoryItem* TalesOptionItem() {
    return g_state.option ? TalesItem(g_state.optionIndex) : nullptr;
}

void TalesSay(int16_t id) {
    const int16_t channel = PlaySoundOnChannel(id, g_state.channel);
    // A result of 0 or less leaves the earlier channel in place for the next sound.
    if (channel > 0) g_state.channel = channel;
}

void TalesWaitSounds() {
    while (IsSoundPlaying(-1))
        WaitTicks(0);
}

// Returns 0 when the block is missing or too short, the same as the column-order style.
int16_t TalesPrintStyle() {
    int16_t size = 0;
    auto* block = static_cast<const uint8_t*>(GetModuleSettings(&size));
    if (!block || size < kPrintStyleOffset + 2) return 0;
    return int16_t(block[kPrintStyleOffset] | (block[kPrintStyleOffset + 1] << 8));
}

void TalesOnEnter() {
    g_state.channel = 0;
    SetBackButtonState(0);
    SetPrintButtonState(0);
    g_state.leave = AddAnimAt(-55, 368, kLeavePicture);
    // Restart and both print buttons start on image 2, which TalesOnAnimClick treats as not
    // clickable.
    g_state.restart = AddAnimAt(32, 368, 2);
    g_state.printA = AddAnimAt(489, 368, 2);
    g_state.printB = AddAnimAt(402, 368, 2);
    g_state.printAvailable = IsPrintingEnabled();
    for (int i = 0; i < kStoryItemCount; ++i)
        g_state.items[i] = i == 2 ? std::nullopt : ReadStoryItem(int16_t(i));
    for (int16_t spot = kEventSpot1; spot < kEventSpot1 + 4; ++spot) {
        SetSpotCallback(spot, nullptr);
        SetSpotValue(spot, 0);
    }
    for (int16_t spot : {kEndSpot, kPrevSpot, kNextSpot})
        SetSpotCallback(spot, nullptr);
    SetSpotValue(kNextSpot, 0);
    CreateTextBoxOfScene();
    // The story is cleared before page 1 is made, because pages read it in Enter.
    g_state.character = g_state.place = g_state.event = g_state.option = 0;
    g_state.optionIndex = -1;
    g_state.playMode = kTalesBuild;
    g_state.column = 0;
    // With no current page, TalesSwitchPage makes page 1; notify is false, so nothing is read
    // aloud.
    g_state.page = nullptr;
    TalesSwitchPage(true, false, nullptr);
    UpdateScreenWith(0);
    char entry[kSentenceRoom];
    for (int16_t list = kBlankList; list <= kOptionList; ++list)
        LoadListString(entry, list, 1, kSentenceRoom);
}

void TalesOnIntroDone() {
    TalesWaitSounds();
    WaitTicks(15);
    // Nothing is read if the text box was not created.
    if (g_state.text) TalesReadPage();
}

void TalesReadPage() {
    FlushInput(0xFFFF);
    const int16_t sound = g_state.page ? g_state.page->SentenceSound() : 0;
    // Pages whose SentenceSound returns 0, as the base class does, are not read aloud.
    if (!sound) return;
    // ReadTextAloud takes a list ended by 0.
    const int16_t sounds[2] = {sound, 0};
    ReadTextAloud(g_state.text, &g_state.channel, sounds);
}

void TalesSwitchPage(bool forward, bool notify, CTalesPage* page) {
    BeginBusy();
    if (g_state.page) {
        // An explicit page is used first; otherwise the current page's neighbour is used. A page
        // whose Make* returns null leaves no current page.
        if (!page) page = forward ? g_state.page->MakeNextPage() : g_state.page->MakePrevPage();
        // The old page is deleted before the new one enters, so its statics and anims are gone
        // before the new layout is drawn.
        delete g_state.page;
        g_state.page = page;
    } else {
        g_state.page = page ? page : MakeTalesPage(1);
    }
    // Targets are registered after Enter, because pages register the statics they create there,
    // such as the place statics.
    ClearScanTargets();
    if (g_state.page) {
        g_state.page->Enter();
        g_state.page->RegisterScanTargets();
    }
    if (notify) {
        // Transition 3 is used going forward and 2 going back; in read-back mode the page then
        // replays its choice after its sentence.
        UpdateScreenWith(forward ? 3 : 2);
        TalesReadPage();
        if (g_state.playMode == kTalesReadBack && g_state.page) g_state.page->Replay();
    }
    EndBusy();
}

const char* TalesBuildPageText(int16_t page) {
    g_sentence[0] = 0;
    LoadListString(g_sentence, kTemplateList, page, kSentenceRoom);
    if (g_state.character) {
        Fill("^0", kCharacterList, g_state.character);
        // The "^2" word is entry character + 8 of the character list; character 2 gives entry 10.
        Fill("^2", kCharacterList, int16_t(g_state.character + 8));
    } else {
        Fill("^0", kBlankList, 0);
    }
    Fill("^3", kPlaceList, g_state.place);
    Fill("^4", kEventList, g_state.event);
    // A token whose choice is 0 is replaced with the first blank entry.
    Fill("^5", kOptionList, g_state.option);
    SetTextBoxText(g_state.text, g_sentence);
    return g_sentence;
}

void TalesBuildNarration(int16_t page) {
    // Each row is one page's sound ids, ended by 0; negative values mark where lists go: -1 the
    // name, -2 the place, -3 the event, -4 the pronoun, -5 the option.
    static const int16_t kTemplates[4][7] = {{1, 2, 3, 4, 5, -1, 0},
                                             {-1, 10, 11, 12, -2, 0, 0},
                                             {20, 21, -1, 23, 24, -3, 0},
                                             {30, -1, 31, 32, -4, -5, 0}};
    int16_t* list = g_state.narration;
    std::memset(list, 0, sizeof g_state.narration);
    // Pages outside 1-4 leave the list all zeros.
    if (page < 1 || page > 4) return;
    std::memcpy(list, kTemplates[page - 1], sizeof kTemplates[0]);
    const int16_t c = g_state.character;
    if (c) {
        // For example, page 2 and character 3 give name id 50 + 4 + 2 = 56.
        const int16_t name[2] = {int16_t(50 + 4 * (page - 1) + c - 1), 0};
        SpliceIdList(list, kNarrationRoom, -1, name);
        // The pronoun is spliced here only while no option is chosen; once an option is set, the
        // option block below chooses it.
        if (!g_state.option) {
            const int16_t pronoun[2] = {int16_t(c <= 2 ? 90 : 91), 0};
            SpliceIdList(list, kNarrationRoom, -4, pronoun);
        }
    }
    static const int16_t kPlaces[4][5] = {
        {70, 71, 72, 0}, {73, 74, 75, 76, 0}, {70, 81, 82, 0}, {70, 78, 79, 0}};
    if (g_state.place >= 1 && g_state.place <= 4)
        SpliceIdList(list, kNarrationRoom, -2, kPlaces[g_state.place - 1]);
    if (g_state.event >= 1 && g_state.event <= 4) {
        // Each event adds two words; event 3 gives 114 and 115.
        const int16_t words[3] = {int16_t(108 + 2 * g_state.event),
                                  int16_t(109 + 2 * g_state.event), 0};
        SpliceIdList(list, kNarrationRoom, -3, words);
    }
    const int16_t v = g_state.option;
    if (v >= 1 && v <= 8) {
        // The pronoun defaults to 90 for characters 1-2 and 91 for 3-4, except for options 5 and 6
        // with characters 1-2 and option 4 with characters 3-4.
        int16_t pronoun = c <= 2 ? 90 : 91;
        if (c <= 2 && v == 5) pronoun = 93;
        if (c <= 2 && v == 6) pronoun = 92;
        if (c >= 3 && v == 4) pronoun = 94;
        const int16_t word[2] = {pronoun, 0};
        SpliceIdList(list, kNarrationRoom, -4, word);
        static const int16_t kOptions[8][6] = {
            {120, 121, 122, 0},           {123, 124, 125, 126, 0}, {127, 128, 0},
            {129, 130, 131, 132, 133, 0}, {134, 135, 136, 137, 0}, {138, 139, 140, 0},
            {141, 142, 143, 0},           {144, 145, 146, 0}};
        SpliceIdList(list, kNarrationRoom, -5, kOptions[v - 1]);
    }
}

int16_t TalesOnTextClick(CText* box, int16_t word) {
    FlushInput(0xFFFF);
    // Word 0 means the whole sentence: it is read again with its words lit.
    if (word == 0) {
        BeginBusy();
        TalesReadPage();
        EndBusy();
        return 1;
    }
    char text[64];
    GetTextBoxWord(box, word, text, sizeof text);
    // The list is read by word number: a word past its end, or a marker left unspliced (a blank
    // of the sentence), has no sound of its own.
    const size_t listed = IdListLength(g_state.narration, kNarrationRoom);
    if (text[0] == 0 || text[0] == '_' || word < 1 || size_t(word) > listed ||
        g_state.narration[word - 1] <= 0)
        return 1;
    // The clicked word n is spoken from narration entry n - 1.
    ReadWordsAloud(box, word, word, &g_state.channel, g_state.narration);
    return 1;
}

int16_t TalesOnStaticClick(CLumStatic* picture, int16_t image) {
    if (!g_state.page) return 0;
    // A click on the text frame is handled here and never reaches the page.
    if (image == g_state.frameId) return 1;
    return g_state.page->OnStaticClick(GetStaticNumber(picture), image);
}

int16_t TalesOnAnimClick(CLumAnim* anim, int16_t image) {
    if (!anim) return 0;
    if (anim == g_state.printA || anim == g_state.printB) {
        // The print buttons do nothing while printing is unavailable or while they show image 2.
        if (!g_state.printAvailable || GetAnimImage(anim) == 2) return 0;
        const bool a = anim == g_state.printA;
        AnimSetImage(anim, a ? kPrintAPressed : kPrintBPressed);
        WaitTicks(10);
        // Button A sets style 1 and button B sets style 0, before printing reads the style.
        SetPrintStyle(a ? 1 : 0);
        TalesOnPrintButton();
        AnimSetImage(anim, a ? kPrintAPicture : kPrintBPicture);
        WaitAnimDone(anim);
        return 1;
    }
    // Restart is handled only when it is not showing image 2; leave is handled on every click.
    if (anim == g_state.restart && GetAnimImage(anim) != 2) {
        Press(anim, kRestartPressed);
        AnimShowImage(anim, kRestartPicture);
        RestartScene();
        return 1;
    }
    if (anim == g_state.leave) {
        Press(anim, kLeavePressed);
        RequestBack();
        return 1;
    }
    // Only clicks that no scene button takes reach the page.
    return g_state.page ? g_state.page->OnAnimClick(anim, image) : 0;
}

int16_t TalesOnPageSpot(int16_t spot) {
    return g_state.page ? g_state.page->OnSpot(spot) : 0;
}

void TalesOnPrintButton() {
    UnloadAllSounds();
    UnloadAllItems();
    const int16_t mode = g_state.playMode;
    // Print mode is set only while printing, so the pages enter in their print layouts; afterwards
    // the mode is restored and page 5 is made without reading aloud.
    g_state.playMode = kTalesPrint;
    // Style 0 passes 1 as the second argument, style 1 passes 0.
    PrintPanels(TalesPrintPanel, TalesPrintStyle() == 0 ? 1 : 0, 0);
    g_state.playMode = mode;
    TalesSwitchPage(true, false, MakeTalesPage(5));
}

int16_t TalesPrintPanel(int32_t panel, int16_t* spotId, int16_t* angle) {
    if (panel < 1 || panel > 4) {
        if (spotId) *spotId = 0;
        return 0;
    }
    // Each panel deletes the page before it, so only one page exists at a time; after the last
    // panel TalesOnPrintButton replaces it.
    delete g_state.page;
    g_state.page = nullptr;
    CTalesPage* page = MakeTalesPage(int16_t(panel));
    // With style 0, panels 1 and 4 are turned 180 degrees.
    if (angle && TalesPrintStyle() == 0 && (panel == 1 || panel == 4)) *angle = 180;
    if (!page) {
        if (spotId) *spotId = 0;
        return 0;
    }
    g_state.page = page;
    // Only Enter runs: printed panels get no scan targets and no sound.
    page->Enter();
    UpdateScreenWith(5);
    if (spotId) *spotId = 1;
    return 1;
}

void TalesOnExit() {
    delete g_state.page;
    g_state.page = nullptr;
    // Each button pointer is cleared even when it was already null, so a later exit does not
    // remove it twice.
    for (CLumAnim** anim : {&g_state.leave, &g_state.restart, &g_state.printA, &g_state.printB}) {
        if (*anim) RemoveAnim(*anim);
        *anim = nullptr;
    }
    for (auto& item : g_state.items)
        item.reset();
    // The text box pointer is only dropped here; the box itself is not destroyed in this function.
    g_state.text = nullptr;
}
