/*
 * Runs a dressing scene with one shared WeeMidState, in which three characters try on nine items
 * taken from a three-by-three grid. Each item has a position (grid place plus 9) and an in-grid
 * flag, and PutItemBack, TakeItemOut and UpdateGridTarget keep the grid pictures and their scan
 * targets in step with these. In Explore any character can be selected and handed items. In
 * Question the narrator asks for the characters in an order from kWeeMidOrders, only the asked
 * body's scan target stays on, and an item of its size class ends the question and asks the next.
 * Speech is chained on one voice channel through Say and Narrate.
 */
#include "activities/WeeMid/weemid_scene.h"

#include <initializer_list>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/ext/narration.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/scan_switching.h"
#include "engine/sound/sound_api.h"

// Built at static initialization with four callbacks, the leave query among them.
SceneTable WeeMidSceneTable = [] {
    SceneTable t;
    t.onEnter = WeeMidOnEnter;
    t.onRestart = WeeMidOnRestart;
    t.onAnimClick = WeeMidOnAnimClick;
    t.onQueryLeave = WeeMidOnQueryLeave;
    return t;
}();

// Three question orders of nine entries. Each entry is a character index 0-2, which also offsets
// the question sound from 300, and each order asks for every character three times.
const int16_t kWeeMidOrders[3][9] = {
    {0, 1, 0, 2, 1, 2, 0, 2, 1},
    {2, 0, 1, 0, 1, 2, 1, 2, 0},
    {1, 0, 2, 0, 1, 2, 0, 2, 1},
};

namespace {

// The one state instance; WeeMid() returns it.
WeeMidState g_state;

constexpr int16_t kNoImage = 2;
constexpr int16_t kLeavePicture = 320, kLeavePressed = 321;
constexpr int16_t kShuffleFirst = 301;
constexpr int16_t kNarratorRest = 100, kSignPicture = 105;
constexpr int16_t kModeButton = 20;
constexpr int16_t kModeSpot = 1;
constexpr int16_t kFirstItemImage = 11;
constexpr int16_t kTrySound = 700, kShuffleSound = 800, kShuffledSound = 804;
constexpr int16_t kNewCycleSound = 303, kFirstQuestionSound = 300;
constexpr int16_t kQuestionBegins = 903, kExploreBegins = 904;
constexpr int16_t kAllGoodbye = 350;
constexpr int16_t kFirstClassName = 600;
constexpr int16_t kItemsList = 11, kShuffleList = 12, kGoodbyeList = 13;
// The wobble's per-step offsets sum to 16, so WobbleForward's two passes move the narrator by 32.
// WobbleBack's offsets, negated and less 2, move it back by 32.
constexpr int16_t kWobble[8] = {2, 2, -2, 2, 2, 6, 2, 2};
// The steps sum to 0, so a bounce returns the narrator to where it began.
constexpr int16_t kBounce[] = {2, 2, 2, -1, -2, -6, -2, -1, 1, 2, 6, 2, 1, -1, -2, -4, 1};

// A character's fixed pictures, places and sounds; kX, kY and kZ index kCharacters.
struct Character {
    int16_t type;
    int16_t bodyX, bodyY, itemX, itemY;
    int16_t base;       // body frames base
    int16_t sizeClass;  // the class of the items it fits
    int16_t nothing;    // the worn-item picture while it wears nothing
    int16_t wornBase;   // worn image of item i: wornBase + i
    int16_t entry;      // entry frame
    int16_t lookFrom;   // the frame the selected look is reached from
    int16_t middleBodyX, middleBodyY, middleItemX, middleItemY;
    int16_t talkList;     // 'AN_' list while it talks
    int16_t undress;      // narration while it takes an item off
    int16_t firstGreet;   // four greetings from here
    int16_t firstPraise;  // four praises from here
    int16_t goodbye;
};
constexpr Character kCharacters[kWeeMidCharacters] = {
    {7, 236, 249, 238, 291, 20, 3, 37, 38, 107, 21, 144, 230, 146, 272, 1, 1, 2, 6, 30},
    {5, 124, 172, 132, 262, 46, 2, 63, 64, 108, 48, 132, 168, 140, 258, 4, 100, 101, 105, 130},
    {3, -29, 92, -21, 218, 72, 1, 89, 90, 109, 74, 73, 115, 81, 240, 8, 200, 201, 205, 230},
};
constexpr int kX = 0, kY = 1, kZ = 2;

// Maps the selected type to its index; type 0, set when no one is selected, matches none and gives
// -1.
int CharacterOfType(int16_t type) {
    for (int c = 0; c < kWeeMidCharacters; ++c)
        if (kCharacters[c].type == type) return c;
    return -1;
}

// A null anim matches no body and gives -1.
int CharacterOfBody(const CLumAnim* anim) {
    for (int c = 0; c < kWeeMidCharacters; ++c)
        if (anim && g_state.body[c] == anim) return c;
    return -1;
}

int GridPositionOf(const CLumAnim* anim) {
    for (int p = 0; p < kWeeMidItems; ++p)
        if (anim && g_state.grid[p] == anim) return p;
    return -1;
}

// Sound channels are 1 to 8; any other returned value means no channel.
bool IsChannel(int16_t channel) {
    return channel >= 1 && channel <= 8;
}

// Runs engine ticks while the channel (or, for -1, any channel) plays.
void WaitWhilePlaying(int16_t channel) {
    // 0 and other non-channel values return at once, so a sound that got no channel is not waited
    // on.
    if (channel != -1 && !IsChannel(channel)) return;
    while (IsSoundPlaying(channel))
        WaitTicks(0);
}

// Speaks on the activity's voice channel, so that what it says queues behind what it said.
void Say(int16_t sound) {
    const int16_t channel = PlaySoundOnChannel(sound, g_state.voiceChannel);
    if (IsChannel(channel)) g_state.voiceChannel = channel;
}

// Loads the character's talk list and hands PlayNarration a two-entry list ended by 0. The channel
// it reports becomes the voice when it is a real channel.
void Narrate(int c, int16_t sound) {
    PreloadItemList(kCharacters[c].talkList);
    const int16_t sounds[2] = {sound, 0};
    int16_t channel = g_state.voiceChannel;
    PlayNarration(g_state.body[c], 0, 0, &channel, sounds);
    if (IsChannel(channel)) g_state.voiceChannel = channel;
}

void Hide(CLumAnim* anim) {
    AnimSetImage(anim, kNoImage);
}

// Runs the frames with the default delay set to ticks, restored after.
void ShowFrames(CLumAnim* anim, std::initializer_list<int16_t> frames, int16_t ticks) {
    const int16_t saved = GetAnimDelay();
    SetAnimDelay(ticks);
    for (int16_t frame : frames)
        AnimShowImage(anim, frame);
    SetAnimDelay(saved);
}

// position[i] holds the grid place plus 9, or 0 after a shuffle clears it, so place 4 maps to the
// item whose position is 13. Returns -1 when no item is there.
int16_t ItemAt(int p) {
    for (int i = 0; i < kWeeMidItems; ++i)
        if (g_state.position[i] == p + 9) return int16_t(i);
    return -1;
}

// Looks up the scan slot recorded for grid picture p among the kind-5 entries; returns -1 while no
// such entry exists.
int16_t GridSlot(int p) {
    for (int e = 0; e < g_state.scanCount; ++e)
        if (g_state.scan[e].kind == 5 && g_state.scan[e].picture == g_state.grid[p])
            return g_state.scan[e].slot;
    return -1;
}

// The grid target follows the item at its position: enabled exactly while it is in the grid.
void UpdateGridTarget(int i) {
    // An item without a grid place (position below 9) has no target to update.
    const int16_t p = int16_t(g_state.position[i] - 9);
    if (p < 0 || p >= kWeeMidItems) return;
    const int16_t slot = GridSlot(p);
    if (slot >= 0) EnableScanTarget(slot, g_state.inGrid[i]);
}

// Hides the item's grid picture and marks the item out of the grid, which disables its target with
// it.
void TakeItemOut(int i) {
    const int16_t p = int16_t(g_state.position[i] - 9);
    if (p >= 0 && p < kWeeMidItems) Hide(g_state.grid[p]);
    g_state.inGrid[i] = 0;
    UpdateGridTarget(i);
}

// Redraws item i, picture 11 + i, at its place and marks it back in the grid.
void PutItemBack(int i) {
    const int16_t p = int16_t(g_state.position[i] - 9);
    if (p >= 0 && p < kWeeMidItems) AnimShowImage(g_state.grid[p], int16_t(kFirstItemImage + i));
    g_state.inGrid[i] = 1;
    UpdateGridTarget(i);
}

// Sets only the flags; WeeMidShowItems draws the pictures later.
void AllItemsBack() {
    for (int i = 0; i < kWeeMidItems; ++i)
        g_state.inGrid[i] = 1;
}

// The item a character wears, from its pictures: -1 for none. Item 0 on X or Y shows in the
// body's own frame with the worn-item picture hidden.
int WornItem(int c) {
    const Character& k = kCharacters[c];
    if (c != kZ && GetAnimImage(g_state.body[c]) == k.wornBase) return 0;
    const int16_t w = GetAnimImage(g_state.worn[c]);
    if (w >= k.wornBase && w < k.wornBase + kWeeMidItems) return w - k.wornBase;
    return -1;
}

// A swallowed X or Y first goes back to its entry frame. If an item is worn, it returns to the
// grid, the worn picture shows nothing, and X or Y stands in frame base + 1.
void TakeOff(int c) {
    const Character& k = kCharacters[c];
    const int worn = WornItem(c);
    if (c != kZ && GetAnimImage(g_state.body[c]) == k.wornBase) {
        AnimShowImage(g_state.body[c], k.entry);
        WaitAnimDone(g_state.body[c]);
    }
    if (worn < 0) return;
    PutItemBack(worn);
    AnimShowImage(g_state.worn[c], k.nothing);
    if (c != kZ) AnimShowImage(g_state.body[c], int16_t(k.base + 1));
}

// Frame base + 4 is the selected look that Talk ends on; from there the body returns to base + 1.
void LeaveSelectedLook(int c) {
    const Character& k = kCharacters[c];
    if (GetAnimImage(g_state.body[c]) == k.base + 4)
        AnimShowImage(g_state.body[c], int16_t(k.base + 1));
}

// k is the worn item plus 1, or 0 for none. Apart from a Question-mode character that wears
// something, the character first turns to the selected look, frames base + 3 and + 4. It then
// greets (k 0), acknowledges the item in Question mode, or narrates taking it off in Explore.
void Talk(int c, int k) {
    const Character& ch = kCharacters[c];
    CLumAnim* body = g_state.body[c];
    const bool question = g_state.mode == 1;
    if (!(question && k != 0)) {
        AnimShowImage(body, ch.lookFrom);
        WaitAnimDone(body);
        AnimShowImage(body, int16_t(ch.base + 3));
        AnimShowImage(body, int16_t(ch.base + 4));
    }
    if (k == 0) {
        Narrate(c, int16_t(ch.firstGreet + GetRandom(4)));
    } else if (question) {
        // Acknowledgement sounds: X 10, Y 109 (or 110 for worn items 3 and up), Z 210.
        const int16_t ack = c == kX ? 10 : c == kY ? (k > 3 ? 110 : 109) : 210;
        PreloadSound(ack);
        Say(ack);
        // X or Y swallowed by item 0 (k 1) skips the shaking frames base + 12 to + 16.
        if (!(k == 1 && c != kZ)) {
            AnimShowImage(body, int16_t(ch.base + 12));
            const int16_t b = ch.base;
            ShowFrames(body,
                       {int16_t(b + 13), int16_t(b + 14), int16_t(b + 15), int16_t(b + 16),
                        int16_t(b + 15), int16_t(b + 14)},
                       8);
        }
    } else {
        Narrate(c, ch.undress);
    }
}

void SendBack() {
    // With no character selected this gives -1, and nothing is hidden.
    const int c = CharacterOfType(g_state.character);
    if (c < 0) return;
    AnimDelay(g_state.body[c], 10);
    WaitAnimDone(g_state.body[c]);
    Hide(g_state.body[c]);
    Hide(g_state.worn[c]);
}

void WobbleForward() {
    CLumAnim* figure = g_state.narrator;
    // Two passes over frames 101-104 and then 103-100, with each step shifted by the next wobble
    // offset.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < 4; ++j)
            AnimShowImageBy(figure, int16_t(kNarratorRest + 1 + j), 0, g_state.wobble[j]);
        for (int j = 4; j < 8; ++j)
            AnimShowImageBy(figure, int16_t(kNarratorRest + 7 - j), 0, g_state.wobble[j]);
    }
}

void WobbleBack() {
    CLumAnim* figure = g_state.narrator;
    // Plays the forward frames in reverse, 101-104 then 103-100, with each offset negated and less
    // 2.
    for (int j = 7; j >= 4; --j)
        AnimShowImageBy(figure, int16_t(kNarratorRest + 8 - j), 0, int16_t(-g_state.wobble[j] - 2));
    for (int j = 3; j >= 0; --j)
        AnimShowImageBy(figure, int16_t(kNarratorRest + j), 0, int16_t(-g_state.wobble[j] - 2));
}

void Bounce() {
    // Each step is waited out before the next one starts.
    for (int16_t d : kBounce) {
        AnimMoveBy(g_state.narrator, 0, d);
        WaitAnimDone(g_state.narrator);
    }
}

void ShowHome(int c) {
    const Character& k = kCharacters[c];
    // The body enters at its home point, and the worn picture changes only once the body's entry
    // frame is done.
    AnimShowImageAt(g_state.body[c], k.entry, k.bodyX, k.bodyY);
    AnimMoveTo(g_state.worn[c], k.itemX, k.itemY);
    WaitAnimDone(g_state.body[c]);
    AnimShowImage(g_state.worn[c], k.nothing);
    AnimShowImage(g_state.body[c], int16_t(k.base + 1));
}

void AddScanEntry(int16_t slot, int16_t kind, CLumAnim* picture) {
    // Once kWeeMidScanEntries entries are recorded, further slots are not recorded, so GridSlot
    // and EnableOnlyCharacter cannot reach them.
    if (g_state.scanCount >= kWeeMidScanEntries) return;
    g_state.scan[g_state.scanCount++] = WeeMidScanEntry{slot, kind, picture};
}

void AddAnimTarget(CLumAnim* anim, int16_t kind, int16_t enabled) {
    // Kind 3 is used for the shuffle button, the bodies and the narrator, kind 4 for the mode spot
    // and kind 5 for grid places.
    AddScanEntry(AddScanTargetAnim(-1, anim, 0, 0, 1, enabled), kind, anim);
}

void AddGridTargets(int from, int to) {
    for (int p = from; p <= to; ++p) {
        const int16_t i = ItemAt(p);
        // A place starts enabled only when an item stands there and is in the grid.
        AddAnimTarget(g_state.grid[p], 5, int16_t(i >= 0 && g_state.inGrid[i]));
    }
}

void SetUpScanTargets(bool question) {
    WeeMidState& s = g_state;
    // Starts a new target list, so the recorded entry count restarts with it.
    ClearScanTargets();
    s.scanCount = 0;
    AddScanEntry(AddScanTargetSpot(-1, kModeSpot, -10, -10, 1, 1), 4, nullptr);
    AddAnimTarget(s.shuffle, 3, 1);
    // Question mode lists every body, then the narrator, then all nine places. Explore lists each
    // character followed by one grid row: Z with places 0-2, Y with 3-5 and X with 6-8.
    if (question) {
        for (int c : {kX, kY, kZ})
            AddAnimTarget(s.body[c], 3, 1);
        AddAnimTarget(s.narrator, 3, 1);
        AddGridTargets(0, 8);
    } else {
        AddAnimTarget(s.body[kZ], 3, 1);
        AddGridTargets(0, 2);
        AddAnimTarget(s.body[kY], 3, 1);
        AddGridTargets(3, 5);
        AddAnimTarget(s.body[kX], 3, 1);
        AddGridTargets(6, 8);
        // The narrator figure is not in Explore's list: nothing to disable.
    }
    // The leave target is added last and is not recorded.
    AddScanTargetAnim(-1, s.leave, 0, 0, 1, 1);
}

// Turns on the target of body c and turns off those of the other two bodies; all other entries are
// untouched.
void EnableOnlyCharacter(int c) {
    for (int e = 0; e < g_state.scanCount; ++e)
        for (int other = 0; other < kWeeMidCharacters; ++other)
            if (g_state.scan[e].picture && g_state.scan[e].picture == g_state.body[other])
                EnableScanTarget(g_state.scan[e].slot, int16_t(other == c));
}

void PutOn(int c, int16_t w) {
    const Character& k = kCharacters[c];
    CLumAnim* body = g_state.body[c];
    const bool question = g_state.mode == 1;
    // The try sound comes first; in Question mode, one of four praises queues behind it once the
    // item shows.
    Say(kTrySound);
    LeaveSelectedLook(c);
    AnimShowImage(g_state.worn[c], w);
    WaitAnimDone(g_state.worn[c]);
    if (question) Say(int16_t(k.firstPraise + GetRandom(4)));
    const int16_t b = k.base;
    // Question mode plays frames base + 5 to + 8, then + 7, and returns to base + 1. Explore plays
    // + 5, + 8 and + 5, then stays on + 7.
    if (question)
        ShowFrames(body, {int16_t(b + 5), int16_t(b + 6), int16_t(b + 7), int16_t(b + 8)}, 20);
    else
        ShowFrames(body, {int16_t(b + 5), int16_t(b + 8), int16_t(b + 5)}, 20);
    ShowFrames(body, {int16_t(b + 7)}, 20);
    WaitAnimDone(body);
    if (question) AnimShowImage(body, int16_t(b + 1));
}

void Remark(int c, int16_t w) {
    // X always counts as first, Y does for worn pictures below 67 (its items 0-2, with wornBase
    // 64), and Z never does.
    const bool first = c == kX || (c == kY && w < 67);
    PreloadItemList(c == kX ? 3 : c == kZ ? 10 : first ? 7 : 6);
    Say(WeeMidRemark(c, w, GetRandom(first ? 3 : 5)));
}

void DoesNotFit(int c, int16_t w) {
    const Character& k = kCharacters[c];
    CLumAnim* body = g_state.body[c];
    const bool question = g_state.mode == 1;
    Say(kTrySound);
    if (c != kZ && w == k.wornBase) {
        // The item is so big that it swallows the wearer: the body's own frame shows it.
        AnimShowImage(body, w);
        Hide(g_state.worn[c]);
        if (question) Remark(c, w);
        return;
    }
    LeaveSelectedLook(c);
    AnimShowImage(g_state.worn[c], w);
    if (question) Remark(c, w);
    const int16_t b = k.base;
    // The shaking frames, base + 12 to + 16 and back to + 14, show that the item does not fit,
    // while the item stays shown on the character.
    ShowFrames(body,
               {int16_t(b + 12), int16_t(b + 13), int16_t(b + 14), int16_t(b + 15), int16_t(b + 16),
                int16_t(b + 15), int16_t(b + 14)},
               8);
    WaitAnimDone(body);
}

void Try(int c, CLumAnim* gridPicture, int16_t a) {
    const Character& k = kCharacters[c];
    CLumAnim* body = g_state.body[c];
    // Grid picture a is item a - 11, so w is that item's worn picture: Y (wornBase 64) trying
    // picture 14 gets 67.
    const int16_t w = int16_t(k.wornBase + a - kFirstItemImage);
    // In Explore the item's size class is named, with sound 600, 601 or 602.
    if (g_state.mode == 0) AnimQueueSound(body, int16_t(kFirstClassName + WeeMidSizeClass(a) - 1));
    // The old item goes back to the grid before the new one leaves it.
    TakeOff(c);
    const int p = GridPositionOf(gridPicture);
    const int16_t i = p >= 0 ? ItemAt(p) : int16_t(-1);
    if (i >= 0) TakeItemOut(i);
    // The item fits when the classes match: pictures 11-13 are class 1 (Z), 14-16 class 2 (Y) and
    // 17-19 class 3 (X).
    if (WeeMidSizeClass(a) == k.sizeClass) {
        PutOn(c, w);
        // In Question mode a fit ends the question. After the voice and two 30-tick pauses the
        // character leaves, and the next of the nine questions is asked.
        if (g_state.mode == 1) {
            WaitWhilePlaying(g_state.voiceChannel);
            AnimDelay(body, 30);
            AnimDelay(body, 30);
            WaitAnimDone(body);
            SendBack();
            ++g_state.questionIndex;
            WeeMidAsk(1);
        }
    } else {
        DoesNotFit(c, w);
    }
    WaitAnimDone(body);
}

void Wave(int c) {
    const int16_t b = kCharacters[c].base;
    // Waves through frames base + 10, + 11, + 10, + 9, + 10 and + 11, two ticks each.
    for (int16_t frame : {10, 11, 10, 9, 10, 11}) {
        AnimSetImage(g_state.body[c], int16_t(b + frame));
        AnimDelay(g_state.body[c], 2);
    }
}

void Goodbyes() {
    PreloadItemList(kGoodbyeList);
    // If any body is hidden, as in Question mode, each shown character takes its item off, says
    // its own goodbye and waves. If all are shown, they take their items off, one shared goodbye
    // plays, and all of them wave.
    bool anyHidden = false;
    for (int c = 0; c < kWeeMidCharacters; ++c)
        anyHidden = anyHidden || GetAnimImage(g_state.body[c]) == kNoImage;
    if (anyHidden) {
        for (int c = 0; c < kWeeMidCharacters; ++c) {
            if (GetAnimImage(g_state.body[c]) == kNoImage) continue;
            TakeOff(c);
            Say(kCharacters[c].goodbye);
            Wave(c);
        }
    } else {
        for (int c = 0; c < kWeeMidCharacters; ++c)
            TakeOff(c);
        Say(kAllGoodbye);
        for (int c = 0; c < kWeeMidCharacters; ++c)
            Wave(c);
    }
    // Returns only once the goodbyes have finished.
    WaitWhilePlaying(g_state.voiceChannel);
}

}  // namespace

WeeMidState& WeeMid() {
    return g_state;
}

int16_t WeeMidSizeClass(int16_t image) {
    // 0 for any picture outside the nine item pictures 11-19; pictures 11 + 3n to 13 + 3n give
    // class n + 1.
    if (image < kFirstItemImage || image >= kFirstItemImage + kWeeMidItems) return 0;
    return int16_t((image - kFirstItemImage) / 3 + 1);
}

int16_t WeeMidRemark(int c, int16_t w, int16_t r) {
    // X uses the three first remarks, Z 200 plus the five second ones, and Y 100 plus either set
    // depending on its item; r is wrapped into range.
    static constexpr int16_t kFirst[3] = {15, 16, 19};
    static constexpr int16_t kSecond[5] = {12, 11, 14, 13, 18};
    if (c == kX) return kFirst[r % 3];
    if (c == kY) return w < 67 ? int16_t(100 + kFirst[r % 3]) : int16_t(100 + kSecond[r % 5]);
    return int16_t(200 + kSecond[r % 5]);
}

void WeeMidPlaceItems() {
    // Item i goes to place i (position i + 9), and the toggle set to 1 makes the next shuffle
    // scramble.
    for (int i = 0; i < kWeeMidItems; ++i) {
        g_state.position[i] = int16_t(i + 9);
        UpdateGridTarget(i);
    }
    g_state.shuffleToggle = 1;
}

void WeeMidShufflePositions() {
    WeeMidState& s = g_state;
    // Clearing every position lets 0 mark an unplaced item.
    for (int16_t& position : s.position)
        position = 0;
    for (int p = 0; p < kWeeMidItems; ++p) {
        // The draw covers items 0-7 only; item 8 gets its place through the fallback.
        int i = GetRandom(kWeeMidItems - 1);
        // When the drawn item is placed already, the scan from item 8 downwards takes the highest
        // unplaced item. With p items placed at least one is left, and the scan stops at item 0 at
        // the latest.
        if (s.position[i] != 0) {
            i = kWeeMidItems - 1;
            while (i > 0 && s.position[i] != 0)
                --i;
        }
        s.position[i] = int16_t(p + 9);
        UpdateGridTarget(i);
    }
    // The toggle set to 0 makes the next shuffle restore the ordered places.
    s.shuffleToggle = 0;
}

void WeeMidShowItems() {
    // Every place is hidden first, so places of items taken out or unplaced stay empty.
    for (CLumAnim* picture : g_state.grid)
        Hide(picture);
    for (int i = 0; i < kWeeMidItems; ++i) {
        const int16_t p = int16_t(g_state.position[i] - 9);
        if (!g_state.inGrid[i] || p < 0 || p >= kWeeMidItems) continue;
        AnimShowImage(g_state.grid[p], int16_t(kFirstItemImage + i));
        AnimDelay(g_state.grid[p], 2);
        WaitAnimDone(g_state.grid[p]);
    }
}

void WeeMidSetUp() {
    WeeMidState& s = g_state;
    SetSpotAlign(kModeSpot, 2);
    s.voiceChannel = 0;
    // ready stays 0 until all pictures exist, and WeeMidOnQueryLeave refuses until then.
    s.ready = 0;
    SetLocalIdLimit(900);
    SetSecondaryScene(0);
    PreloadItemList(kItemsList);
    PreloadItemList(kShuffleList);
    for (int c = 0; c < kWeeMidCharacters; ++c) {
        const Character& k = kCharacters[c];
        s.body[c] = AddAnimAt(k.bodyX, k.bodyY, kNoImage);
        s.worn[c] = AddAnimAt(k.itemX, k.itemY, kNoImage);
    }
    s.shuffle = AddAnimAt(330, 17, kShuffleFirst);
    s.sign = AddAnimAt(247, 77, kNoImage);
    s.narrator = AddAnimAt(226, 79, kNoImage);
    // Three columns 45 apart from x 347 and three rows 91 apart from y 67, so place 4 stands at
    // (392, 158).
    for (int p = 0; p < kWeeMidItems; ++p)
        s.grid[p] = AddAnimAt(int16_t(347 + 45 * (p % 3)), int16_t(67 + 91 * (p / 3)), kNoImage);
    s.character = 0;
    s.mode = 0;
    s.questionIndex = 0;
    s.scanCount = 0;
    // The wobble offsets are copied into the state, which the wobble functions read.
    for (int j = 0; j < 8; ++j)
        s.wobble[j] = kWobble[j];
    WaitAnimDone(s.worn[kZ]);
    s.ready = 1;
    // Places the items in order, which also sets the next shuffle to scramble.
    WeeMidPlaceItems();
}

void WeeMidStartExplore() {
    WeeMidState& s = g_state;
    s.mode = 0;
    DebugTrace("Wee, Tween & Grand Explore");
    // The sign shows only in Question mode, so this undoes Question's scene: the asked character
    // leaves, the narrator wobbles back, and both the narrator and the sign are hidden.
    if (GetAnimImage(s.sign) == kSignPicture) {
        SendBack();
        WobbleBack();
        AnimPlaySound(s.narrator, kExploreBegins);
        Hide(s.narrator);
        Hide(s.sign);
    }
    // Explore shows the mode button; Question hides it.
    SetSpotImage(kModeButton, kModeSpot);
    // No character is selected at first; every character walks home, all items return in order,
    // and the scan list is rebuilt for Explore.
    s.character = 0;
    for (int c = 0; c < kWeeMidCharacters; ++c)
        ShowHome(c);
    AllItemsBack();
    WeeMidPlaceItems();
    WeeMidShowItems();
    SetUpScanTargets(false);
    SetSpotCallback(kModeSpot, WeeMidToggleMode);
}

void WeeMidStartQuestion() {
    WeeMidState& s = g_state;
    s.mode = 1;
    PreloadItemList(kItemsList);
    PreloadItemList(kShuffleList);
    DebugTrace("Wee, Tween & Grand Question");
    for (int c = 0; c < kWeeMidCharacters; ++c) {
        // Every character is hidden; WeeMidAsk brings in only the asked one.
        Hide(s.body[c]);
        Hide(s.worn[c]);
    }
    PlaySound(kQuestionBegins);
    HideSpotImage(kModeSpot);
    SetSpotCallback(kModeSpot, WeeMidToggleMode);
    AnimShowImageAt(s.sign, kSignPicture, 247, 77);
    AnimShowImageAt(s.narrator, kNarratorRest, 226, 79);
    WobbleForward();
    AllItemsBack();
    WeeMidPlaceItems();
    WeeMidShowItems();
    SetUpScanTargets(true);
    s.questionIndex = 0;
    // A random one of the three orders, starting from its first question.
    s.order = GetRandom(3);
    WeeMidAsk(1);
}

void WeeMidAsk(int16_t show) {
    WeeMidState& s = g_state;
    PreloadItemList(kItemsList);
    PreloadItemList(kShuffleList);
    // After nine questions a new cycle begins. A new order is drawn, the narrator bounces and
    // plays the new-cycle sound, and the items return and are scrambled, since the toggle is
    // forced to 1.
    if (s.questionIndex >= 9) {
        s.questionIndex = 0;
        s.order = GetRandom(3);
        Bounce();
        const int16_t channel = PlaySound(kNewCycleSound);
        AnimDelay(s.narrator, 80);
        WaitAnimDone(s.narrator);
        // The figure waits while the new cycle's sound plays on the channel it was given; with no
        // sound device there is no channel, and the figure runs on.
        if (IsChannel(channel)) AnimWaitSound(s.narrator, channel);
        AllItemsBack();
        s.shuffleToggle = 1;
        WeeMidShuffle(s.shuffle);
    }
    // The asked character's index, which also picks question sound 300 + index.
    const int16_t asked = kWeeMidOrders[s.order % 3][s.questionIndex];
    const int16_t question = PlaySound(int16_t(kFirstQuestionSound + asked));
    Bounce();
    AnimDelay(s.narrator, 50);
    WaitAnimDone(s.narrator);
    // With show 0, as from a narrator click, the question is only said again.
    if (!show) return;
    const int c = asked;
    const Character& k = kCharacters[c];
    AnimShowImageAt(s.body[c], k.entry, k.middleBodyX, k.middleBodyY);
    AnimMoveTo(s.worn[c], k.middleItemX, k.middleItemY);
    AnimShowImage(s.worn[c], k.nothing);
    AnimShowImage(s.body[c], int16_t(k.base + 1));
    // Clears the selection, so selecting the asked character has no earlier look to undo.
    s.character = 0;
    WaitAnimDone(s.worn[c]);
    // The character is selected only after the question sound ends, and then only its body's
    // target stays on.
    WaitWhilePlaying(question);
    WeeMidSelectCharacter(s.body[c]);
    EnableOnlyCharacter(c);
}

void WeeMidShuffle(CLumAnim* button) {
    WeeMidState& s = g_state;
    PreloadItemList(kShuffleList);
    // Shuffle frames 301-310 run with the default delay at 0. From frame index 6 on, each frame is
    // held 4 ticks and waited out, and the shuffle sound starts at index 6.
    const int16_t saved = GetAnimDelay();
    SetAnimDelay(0);
    for (int i = 0; i < 10; ++i) {
        AnimShowImage(button, int16_t(kShuffleFirst + i));
        if (i >= 6) {
            AnimDelay(button, 4);
            WaitAnimDone(button);
        }
        if (i == 6) AnimPlaySound(button, kShuffleSound);
        AnimDelay(button, 8);
    }
    SetAnimDelay(saved);
    WaitAnimDone(button);
    // Waits for every channel to fall silent before the items move.
    WaitWhilePlaying(-1);
    AnimShowImage(button, kShuffleFirst);
    // Alternates between layouts: a scramble after an ordered layout, and the ordered layout after
    // a scramble.
    if (s.shuffleToggle == 1)
        WeeMidShufflePositions();
    else
        WeeMidPlaceItems();
    const int16_t channel = PlaySound(kShuffledSound);
    WeeMidShowItems();
    WaitWhilePlaying(channel);
}

void WeeMidSelectCharacter(CLumAnim* body) {
    WeeMidState& s = g_state;
    const int c = CharacterOfBody(body);
    // Only bodies are handled; anything else is ignored.
    if (c < 0) return;
    const int previous = CharacterOfType(s.character);
    if (previous >= 0) LeaveSelectedLook(previous);
    s.character = kCharacters[c].type;
    // What it wears is known before it takes it off: it says so.
    int k = WornItem(c) + 1;
    if (c != kZ && GetAnimImage(body) == kCharacters[c].wornBase) k = 1;
    // In Explore the character takes its item off, returning it to the grid. In Question it keeps
    // the item, and Talk then acknowledges what it wears.
    if (s.mode == 0) TakeOff(c);
    Talk(c, k);
}

void WeeMidOnEnter() {
    SetBackButtonState(0);
    BeginBusy();
    // The leave button is added on entry only; WeeMidOnRestart does not add another.
    g_state.leave = AddAnimAt(-55, 368, kLeavePicture);
    WeeMidSetUp();
    // The try sound stays loaded for every fitting.
    KeepSoundLoaded(kTrySound);
    WeeMidStartExplore();
    EndBusy();
}

void WeeMidOnRestart() {
    BeginBusy();
    WeeMidSetUp();
    WeeMidStartQuestion();
    EndBusy();
}

int16_t WeeMidToggleMode(int16_t) {
    BeginBusy();
    // Speech is stopped before the mode changes.
    StopAllSounds();
    if (g_state.mode == 0)
        WeeMidStartQuestion();
    else
        WeeMidStartExplore();
    EndBusy();
    return 1;
}

int16_t WeeMidOnAnimClick(CLumAnim* anim, int16_t) {
    WeeMidState& s = g_state;
    // Every click stops all sounds, even a click that is not handled.
    StopAllSounds();
    if (!anim) return 0;
    if (anim == s.leave) {
        AnimSetImage(anim, kLeavePressed);
        // One tick lets the pressed picture show before leaving.
        WaitTicks(0);
        RequestBack();
        return 1;
    }
    BeginBusy();
    int16_t handled = 1;
    if (anim == s.shuffle) {
        WeeMidShuffle(anim);
    } else if (anim == s.narrator) {
        WeeMidAsk(0);
        WaitAnimDone(s.narrator);
    } else if (CharacterOfBody(anim) >= 0) {
        WeeMidSelectCharacter(anim);
    } else if (GridPositionOf(anim) >= 0) {
        const int16_t a = GetAnimImage(anim);
        const int c = CharacterOfType(s.character);
        // A grid place that shows no item picture is not handled.
        if (WeeMidSizeClass(a) == 0) {
            handled = 0;
        } else if (c < 0) {
            // With no character selected, the click only names the item's size class.
            AnimQueueSound(anim, int16_t(kFirstClassName + WeeMidSizeClass(a) - 1));
        } else {
            // Picks the narration list for the character and item before the item is tried on.
            int16_t list = 0;
            if (c == kX) list = a <= 16 ? 3 : 2;
            if (c == kY) list = WeeMidSizeClass(a) == 2 ? 5 : WeeMidSizeClass(a) == 3 ? 6 : 7;
            if (c == kZ) list = a <= 13 ? 9 : 10;
            PreloadItemList(list);
            Try(c, anim, a);
        }
    } else {
        handled = 0;
    }
    EndBusy();
    return handled;
}

int16_t WeeMidOnQueryLeave() {
    WeeMidState& s = g_state;
    // Returns 0 until the set-up has finished.
    if (!s.ready) return 0;
    BeginBusy();
    StopAllSounds();
    // The narrator and the sign are removed and their pointers cleared before the goodbyes.
    RemoveAnim(s.narrator);
    RemoveAnim(s.sign);
    s.narrator = s.sign = nullptr;
    Goodbyes();
    EndBusy();
    return 1;
}
