/*
 * Runs the counting machine scene on one shared TallyState. The set-up builds every picture,
 * label, row object and scan target, and then Explore and Question modes bind the eleven key spots
 * to different callbacks. A key press goes through TallyPressButton, which shows the number, and
 * then TallyRunMachine, which pulls the lever and has TallyCountObjects count the objects out.
 * Spoken parts are chained on one remembered voice channel through Queue and WaitVoice. Spot
 * callbacks bracket their work with BeginBusy and EndBusy, except that TallyWrongAnswer leaves its
 * EndBusy to EndQuestion.
 */
#include "activities/Tally/tally_scene.h"

#include <vector>

#include "activities/Tally/tally_places.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/scan_switching.h"
#include "engine/ext/spot_image_api.h"
#include "engine/sound/sound_api.h"

// Built once during static initialization with only these four callbacks set; the table's other
// entries stay as SceneTable's default construction leaves them.
SceneTable TallySceneTable = [] {
    SceneTable t;
    t.onEnter = TallyOnEnter;
    t.onIntroDone = TallyOnIntroDone;
    t.onRestart = TallyOnRestart;
    t.onAnimClick = TallyOnAnimClick;
    return t;
}();

namespace {

// The one instance of the activity's state; Tally() returns it and the alias g below names it.
TallyState g_state;

// Pictures.
constexpr int16_t kNoImage = 2;
// The blank key label: TallyMakeLabel and TallyRelabel stamp it first as the backdrop, and
// TakeAway shows it alone.
constexpr int16_t kEmptyLabel = 32;
constexpr int16_t kSpotPicture = 45;
constexpr int16_t kFigurePicture = 46;
constexpr int16_t kFirstRangePicture = 100;   // 100 + 2q, lit 101 + 2q
constexpr int16_t kFirstNumberPicture = 200;  // 200 + v
constexpr int16_t kLeavePicture = 320, kLeavePressed = 321;
constexpr int16_t kFirstButtonPicture = 5400;  // absolute: items 400-410 of the scene

// Sounds.
constexpr int16_t kMachineSound = 600, kPressSound = 601;
// Number name of v: 520 itself names zero, and counting sounds start at 521 for one.
constexpr int16_t kFirstNumberName = 520;  // 520 + v
constexpr int16_t kFirstTotal = 180;       // 180 + v
constexpr int16_t kFirstKindName = 140;    // 140 + 2k one object, 141 + 2k several
constexpr int16_t kNothingSound = 115, kNothingItem = 0;
constexpr int16_t kAskSound = 120, kFoundSound = 121, kWrongSound = 122, kAgainSound = 123;
constexpr int16_t kFirstPraise = 135;         // 135 or 136
constexpr int16_t kFirstSecondWording = 700;  // 700 + v
constexpr int16_t kQuestionModeSound = 903, kExploreSound = 904;

// Layout items.
constexpr int16_t kKindsItem = 10;

// The finale's frames: the objects pulse, then shrink away.
constexpr int16_t kFinale[] = {6, 5, 4, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, -1};
// TallyPopObject shows frames 0 to 6, so the finale can start on frame 6 without a jump.
constexpr int16_t kPopFrames = 7;
constexpr uint16_t kFrameTicks = 3;

TallyState& g = g_state;

// Queues the sound behind what the voice still says. A channel that could not be had keeps the
// voice where it was.
void Queue(int16_t sound) {
    const int16_t channel = PlaySoundOnChannel(sound, g.voice);
    if (channel > 0) g.voice = channel;
}

// Returns at once when no channel is remembered (voice 0 or less); otherwise it runs one engine
// tick at a time until that channel falls silent.
void WaitVoice() {
    while (g.voice > 0 && IsSoundPlaying(g.voice))
        WaitTicks(1);
}

// The number that key i stands for in the current range: range 1 with key 3 gives 13, and range 2
// with key 10 gives 30.
int16_t Value(int16_t i) {
    return int16_t(10 * g.range + i);
}

// The picture of a frame from a base; no picture for frame -1 or a base the kinds item did not
// give.
int16_t Frame(int16_t base, int16_t f) {
    return base <= 0 || f < 0 ? kNoImage : int16_t(base + f);
}

// Maps a spot to its target in the order TallySetUp filled spotTargets: mode at 0, repeat at 1,
// key i (spot 2 + i) at index 2 + i, answer at 13. Key 10's spot 12 therefore lands at index 12.
int16_t SpotTarget(int16_t spot) {
    if (spot == kModeSpot) return g.spotTargets[0];
    if (spot == kRepeatSpot) return g.spotTargets[1];
    if (spot == kAnswerSpot) return g.spotTargets[13];
    return g.spotTargets[2 + spot - kFirstButtonSpot];
}

void EnableSpotTarget(int16_t spot, int16_t on) {
    EnableScanTarget(SpotTarget(spot), on);
}

// A layout item; false when the archive lacks it or it is too short for its fields.
bool ReadLayoutItem(int16_t id, std::vector<uint8_t>* bytes) {
    // The && stops before ReadItemBytes when the item is missing.
    const int32_t tag = MakeResTag("IN#");
    return ItemExists(tag, id) && ReadItemBytes(tag, id, bytes);
}

void ReadKinds() {
    std::vector<uint8_t> bytes;
    // Zeroed first, so a missing or short kinds item leaves every base at 0, which Frame turns
    // into no picture.
    g.kinds = TallyKinds{};
    if (ReadLayoutItem(kKindsItem, &bytes)) ReadTallyKinds(bytes.data(), bytes.size(), &g.kinds);
}

// The objects of a row, at the positions of its layout item; none when the item is missing.
void CreateRow(int16_t q) {
    std::vector<uint8_t> bytes;
    TallyRow row;
    // On failure the row's ten objects become null; for row 0, g.tens also stays null, as
    // TallySetUp cleared it before.
    if (!ReadLayoutItem(q, &bytes) || !ReadTallyRow(bytes.data(), bytes.size(), &row)) {
        for (CLumAnim*& object : g.objects[q])
            object = nullptr;
        return;
    }
    // The tens picture is made only together with row 0, and it stands at that row's first
    // position.
    if (q == 0) g.tens = AddAnimAt(row[0].x, row[0].y, kNoImage);
    for (int j = 0; j < kTallyPositions; ++j)
        g.objects[q][j] = AddAnimAt(row[size_t(j)].x, row[size_t(j)].y, kNoImage);
}

// Takes button j away: its label goes blank and its spot does nothing.
void TakeAway(int16_t j) {
    AnimShowImage(g.labels[j], kEmptyLabel);
    SetSpotCallback(int16_t(kFirstButtonSpot + j), nullptr);
    EnableSpotTarget(int16_t(kFirstButtonSpot + j), 0);
}

void ShowQuestion() {
    AnimShowImage(g.figure, kFigurePicture);
    // The figure's label shows the asked number in the current range, picture 200 + Value.
    AnimShowImage(g.questionLabel, int16_t(kFirstNumberPicture + Value(g.question)));
    WaitAnimDone(g.questionLabel);
}

// Waits for the voice, lets the figure stay a moment, then takes the question away.
void EndQuestion(bool endBusy) {
    WaitVoice();
    // With endBusy true, this ends the busy span that TallyWrongAnswer opened, before the figure's
    // 30-tick pause has run out.
    AnimDelay(g.figure, 30);
    if (endBusy) EndBusy();
    WaitAnimDone(g.figure);
    AnimShowImage(g.figure, kNoImage);
    AnimShowImage(g.questionLabel, kNoImage);
}

}  // namespace

TallyState& Tally() {
    return g_state;
}

void TallyOnEnter() {
    SetBackButtonState(0);
    // TallyOnRestart calls only TallySetUp, so the leave button is added once, here, while its
    // scan target is added by each set-up.
    g.leave = AddAnimAt(kTallyLeavePoint.x, kTallyLeavePoint.y, kLeavePicture);
    TallySetUp();
    TallyStartExplore();
    UpdateScreenWith(0);
}

void TallyOnIntroDone() {
    TallyStartExplore();
}

void TallyOnRestart() {
    // A restart rebuilds the scene and goes straight to Question mode.
    TallySetUp();
    TallyStartQuestion();
}

void TallySetUp() {
    BeginBusy();
    g.range = 0;
    ReadKinds();
    SetLocalIdLimit(900);
    SetSecondaryScene(0);
    g.voice = 0;
    g.wrongCount = 0;
    // Both remembered kinds start at 2, so the first count never uses kind 2; previousQuestion 0
    // keeps the first question after a set-up off key 0.
    g.lastKind = g.kindBefore = 2;
    g.previousQuestion = 0;
    g.question = -1;
    SetSpotAlign(kRepeatSpot, 0x20001);
    SetSpotAlign(kModeSpot, 1);

    g.machine = AddAnimAt(kTallyMachinePoint.x, kTallyMachinePoint.y, kNoImage);
    g.figure = AddAnimAt(kTallyFigurePoint.x, kTallyFigurePoint.y, kNoImage);
    g.questionLabel = AddAnimAt(kTallyQuestionLabelPoint.x, kTallyQuestionLabelPoint.y, kNoImage);
    g.display = AddAnimAt(kTallyDisplayPoint.x, kTallyDisplayPoint.y, kNoImage);
    // Each key gets its own label image, first with the range-0 numbers 0-10; TallyRedrawRange
    // later restamps these same images.
    for (int16_t i = 0; i < kTallyButtons; ++i)
        g.labelImages[i] = TallyMakeLabel(int16_t(kFirstNumberPicture + i));
    for (int i = 0; i < kTallyButtons; ++i)
        g.labels[i] =
            AddAnimAt(kTallyKeyPlaces[i].label.x, kTallyKeyPlaces[i].label.y, g.labelImages[i]);
    for (int i = 0; i < kTallyButtons; ++i)
        g.buttons[i] = AddAnimAt(kTallyKeyPlaces[i].key.x, kTallyKeyPlaces[i].key.y,
                                 int16_t(kFirstButtonPicture + i));
    // Cleared before the rows, so g.tens stays null when row 0's layout item cannot be read.
    g.tens = nullptr;
    for (int16_t q = 0; q < kTallyRows; ++q)
        CreateRow(q);
    for (int16_t q = 0; q < kTallyRows; ++q)
        g.rangeButtons[q] = AddAnimAt(int16_t(kTallyFirstRangeX + kTallyRangeStep * q),
                                      kTallyRangeY, int16_t(kFirstRangePicture + 2 * q));
    TallyShowRangeButtons();

    // This order must match SpotTarget's index map: 14 targets in all, namely mode, repeat, the
    // eleven keys and answer.
    int n = 0;
    g.spotTargets[n++] = AddScanTargetSpot(-1, kModeSpot, 0, 0, 1, 1);
    g.spotTargets[n++] = AddScanTargetSpot(-1, kRepeatSpot, 0, 0, 1, 1);
    for (int16_t i = 0; i < kTallyButtons; ++i)
        g.spotTargets[n++] = AddScanTargetSpot(-1, int16_t(kFirstButtonSpot + i), 0, 0, 1, 1);
    g.spotTargets[n++] = AddScanTargetSpot(-1, kAnswerSpot, 0, 0, 1, 1);
    EnableSpotTarget(kRepeatSpot, 0);
    EnableSpotTarget(kAnswerSpot, 0);
    // The leave target's slot is not kept.
    AddScanTargetAnim(-1, g.leave, 0, 0, 1, 1);
    for (int16_t q = 0; q < kTallyRows; ++q)
        g.rangeTargets[q] = AddScanTargetAnim(-1, g.rangeButtons[q], -5, 0, 1, 1);
    // The current range's button, 0 at first, is not scannable; TallySetRange moves which button
    // is off.
    EnableScanTarget(g.rangeTargets[0], 0);
    EndBusy();
}

// Centres the picture on a fresh blank label, using integer halves: a 40 by 30 blank and a 20 by
// 10 picture put the picture at (10, 10).
int16_t TallyMakeLabel(int16_t picture) {
    const int16_t label = NewBlankImage(1);
    int16_t w32 = 0, h32 = 0, wp = 0, hp = 0;
    GetImageSize(kEmptyLabel, &w32, &h32);
    GetImageSize(picture, &wp, &hp);
    StampImageAt(label, kEmptyLabel, 0, 0);
    StampImageAt(label, picture, int16_t(w32 / 2 - wp / 2), int16_t(h32 / 2 - hp / 2));
    return label;
}

// Unlike TallyMakeLabel, stamps the new number at the fixed offset (10, 8) over a fresh blank,
// drawing into the existing label image.
void TallyRelabel(int16_t labelImage, int16_t picture) {
    StampImageAt(labelImage, kEmptyLabel, 0, 0);
    StampImageAt(labelImage, picture, 10, 8);
}

int16_t TallyStartExplore(int16_t) {
    BeginBusy();
    g.mode = 0;
    TallyResetLabels();
    // The explore sound plays only while the repeat spot shows a picture, which TallyStartQuestion
    // sets, so it marks a switch from Question mode.
    if (GetSpotImage(kRepeatSpot) != 0) PlaySound(kExploreSound);
    HideSpotImage(kRepeatSpot);
    AnimShowImage(g.display, kNoImage);
    SetSpotImage(kSpotPicture, kModeSpot);
    TallyExploreButtons();
    SetSpotCallback(kRepeatSpot, nullptr);
    SetSpotCallback(kAnswerSpot, nullptr);
    SetSpotCallback(kModeSpot, TallyStartQuestion);
    g.question = -1;
    EnableSpotTarget(kRepeatSpot, 0);
    EnableSpotTarget(kAnswerSpot, 0);
    EndBusy();
    return 1;
}

// Stops any speech and enables the repeat and answer spots; TallyAsk then binds them and the keys
// to the question's callbacks.
int16_t TallyStartQuestion(int16_t) {
    BeginBusy();
    g.mode = 1;
    DebugTrace("Count Mill Question");
    StopAllSounds();
    PlaySound(kQuestionModeSound);
    HideSpotImage(kModeSpot);
    AnimShowImage(g.display, kNoImage);
    SetSpotImage(kSpotPicture, kRepeatSpot);
    SetSpotCallback(kModeSpot, TallyStartExplore);
    EnableSpotTarget(kRepeatSpot, 1);
    EnableSpotTarget(kAnswerSpot, 1);
    TallyAsk();
    EndBusy();
    return 1;
}

// Binds every key to counting and re-enables its target, undoing what TakeAway did to it.
void TallyExploreButtons() {
    for (int16_t i = 0; i < kTallyButtons; ++i) {
        SetSpotCallback(int16_t(kFirstButtonSpot + i), TallyOnNumberButton);
        EnableSpotTarget(int16_t(kFirstButtonSpot + i), 1);
    }
}

// Restores every label image, undoing TakeAway's blank labels, then waits out ten ticks on the
// last label.
void TallyResetLabels() {
    for (int i = 0; i < kTallyButtons; ++i)
        AnimShowImage(g.labels[i], g.labelImages[i]);
    AnimDelay(g.labels[kTallyButtons - 1], 10);
    WaitAnimDone(g.labels[kTallyButtons - 1]);
}

void TallyShowRangeButtons() {
    for (int16_t q = 0; q < kTallyRows; ++q)
        AnimShowImage(g.rangeButtons[q], int16_t(kFirstRangePicture + 2 * q + (q == g.range)));
}

int16_t TallyOnNumberButton(int16_t spot) {
    BeginBusy();
    StopAllSounds();
    // Keys sit at spots 2 to 12, so spot 7 is key 5.
    const int16_t i = int16_t(spot - kFirstButtonSpot);
    TallyPressButton(i);
    TallyRunMachine(i);
    EndBusy();
    return 1;
}

void TallyPressButton(int16_t i) {
    // Indexes outside 0-10 are ignored, since g.buttons and kTallyKeyPlaces have eleven entries.
    if (i < 0 || i >= kTallyButtons) return;
    CLumAnim* button = g.buttons[i];
    CLumAnim* label = g.labels[i];
    const TallyScenePoint press = kTallyKeyPlaces[i].press;
    // The key's picture is kept so it can be restored after the press. Meanwhile the key is hidden
    // and its label moves by the press offset and back; key 1's label moves by (0, 9).
    const int16_t picture = GetAnimImage(button);
    Queue(kPressSound);
    AnimShowImage(button, kNoImage);
    AnimDelay(button, 20);
    AnimMoveBy(label, press.x, press.y);
    AnimDelay(label, 20);
    WaitAnimDone(label);
    // The display shows the key's value in the current range only after the label has finished
    // moving.
    AnimShowImage(g.display, int16_t(kFirstNumberPicture + Value(i)));
    WaitAnimDone(g.display);
    AnimShowImage(button, picture);
    AnimMoveBy(label, int16_t(-press.x), int16_t(-press.y));
    WaitAnimDone(label);
}

void TallyPullLever() {
    PlaySound(kMachineSound);
    // The lever goes down through 303, 302 and 301; TallyRunMachine raises it again with 302 and
    // 303.
    AnimShowImage(g.machine, 303);
    AnimDelay(g.machine, kFrameTicks);
    AnimShowImage(g.machine, 302);
    AnimDelay(g.machine, kFrameTicks);
    AnimShowImage(g.machine, 301);
    // The higher the range, the further down the lever goes.
    if (g.range >= 1) {
        AnimDelay(g.machine, kFrameTicks);
        AnimShowImage(g.machine, 300);
    }
    if (g.range == 2) {
        AnimDelay(g.machine, kFrameTicks);
        AnimShowImage(g.machine, 299);
    }
    WaitAnimDone(g.machine);
}

void TallyRunMachine(int16_t i) {
    TallyPullLever();
    WaitVoice();
    // Only key 0 in range 0 has value 0. In that case no objects are counted, and the machine says
    // the zero name, the nothing sound and item 0.
    if (Value(i) == 0) {
        Queue(kFirstNumberName);
        Queue(kNothingSound);
        Queue(kNothingItem);
        WaitVoice();
        AnimDelay(g.machine, 30);
        WaitAnimDone(g.machine);
    } else {
        TallyCountObjects(i);
    }
    // The lever comes back up whichever branch ran, and then the machine and the display go blank.
    AnimShowImage(g.machine, 302);
    AnimDelay(g.machine, kFrameTicks);
    AnimShowImage(g.machine, 303);
    AnimDelay(g.machine, kFrameTicks);
    AnimShowImage(g.machine, kNoImage);
    WaitAnimDone(g.machine);
    AnimShowImage(g.display, kNoImage);
}

int16_t TallyNextKind() {
    // Redraws until the kind differs from both remembered kinds. At most two of the five kinds are
    // excluded, so at least three remain to draw.
    int16_t k = GetRandom(kTallyKinds);
    while (k == g.lastKind || k == g.kindBefore)
        k = GetRandom(kTallyKinds);
    g.kindBefore = g.lastKind;
    g.lastKind = k;
    return k;
}

int16_t TallyFirstColumn(int16_t i) {
    // i = 1 or 2 starts at column 4, i = 3 at column 3, and i = 9 or 10 at column 0. i = 0 also
    // gives 4, because (-1) / 2 is 0 in C++.
    return int16_t(4 - (i - 1) / 2);
}

void TallyCountObjects(int16_t i) {
    // Example with range 1 and key 3: v = 13, row 0 is counted with sounds 521-530, and row 1's
    // columns 3-5 with sounds 531-533. Then come total 193 and the plural name 141 + 2k.
    const int16_t v = Value(i);
    const int16_t k = TallyNextKind();
    const int16_t b = g.kinds[size_t(k)].object;
    const int16_t name = int16_t(kFirstKindName + 2 * k + (v == 1 ? 0 : 1));
    const int16_t c = TallyFirstColumn(i);
    const int16_t r = g.range;

    g.voice = 0;
    for (int16_t q = 0; q < r; ++q)
        for (int16_t j = 0; j < kTallyPositions; ++j) {
            Queue(int16_t(kFirstNumberName + 1 + 10 * q + j));
            TallyPopObject(g.objects[q][j], b);
            WaitVoice();
        }
    // Only the current row's i middle positions are popped; with i = 0 this is skipped, and the
    // finale below works on the tens picture alone.
    for (int16_t j = 0; j < i; ++j) {
        Queue(int16_t(kFirstNumberName + 1 + 10 * r + j));
        TallyPopObject(g.objects[r][c + j], b);
        WaitVoice();
    }
    Queue(int16_t(kFirstTotal + v));
    Queue(name);
    WaitVoice();
    AnimDelay(g.machine, 30);
    WaitAnimDone(g.machine);

    // The full rows give way to the tens picture, which pulses with the last row.
    for (int16_t q = 0; q < r; ++q)
        for (CLumAnim* object : g.objects[q])
            AnimShowImage(object, kNoImage);
    // Keeps the newest object touched, so that its finale run can be waited on; it stays null when
    // i is 0.
    CLumAnim* last = nullptr;
    for (int16_t f : kFinale) {
        if (r >= 1) {
            // The tens picture uses the kind's base for range r, tens[r - 1]; a zero base shows
            // nothing.
            AnimShowImage(g.tens, Frame(g.kinds[size_t(k)].tens[r - 1], f));
            AnimDelay(g.tens, kFrameTicks);
        }
        for (int16_t j = 0; j < i; ++j) {
            last = g.objects[r][c + j];
            // The finale's last frame, -1, gives no picture, so every counted object disappears.
            AnimShowImage(last, Frame(b, f));
            AnimDelay(last, kFrameTicks);
        }
    }
    if (last) WaitAnimDone(last);
    if (r >= 1) WaitAnimDone(g.tens);
    // i is 0 here only with range 1 or 2, because value 0 never reaches this function; in that
    // case the last position of the previous row is waited on.
    WaitAnimDone(i > 0 ? g.objects[r][c + i - 1] : g.objects[r - 1][kTallyPositions - 1]);
}

void TallyPopObject(CLumAnim* object, int16_t base) {
    // Shows seven frames, 0 to 6, for three ticks each, then waits until the object has shown
    // them.
    for (int16_t f = 0; f < kPopFrames; ++f) {
        AnimShowImage(object, Frame(base, f));
        AnimDelay(object, kFrameTicks);
    }
    WaitAnimDone(object);
}

void TallyAsk() {
    TallyResetLabels();
    int16_t n = GetRandom(kTallyButtons);
    // Draws again until the key differs from the last question, so the same key is never asked
    // twice in a row.
    while (n == g.previousQuestion)
        n = GetRandom(kTallyButtons);
    g.question = g.previousQuestion = n;
    ShowQuestion();
    Queue(kAskSound);
    Queue(int16_t(kFirstNumberName + Value(n)));
    TallySetAnswerSpots();
    SetSpotCallback(kRepeatSpot, TallyRepeatQuestion);
    // A new question starts with no wrong answers, so TakeAway's steps begin again.
    g.wrongCount = 0;
    EndQuestion(false);
}

void TallySetAnswerSpots() {
    // All keys are bound as wrong first, and the asked key's binding then overwrites its own, so
    // these two steps must stay in this order.
    for (int16_t i = 0; i < kTallyButtons; ++i)
        SetSpotCallback(int16_t(kFirstButtonSpot + i), TallyWrongAnswer);
    SetSpotCallback(int16_t(kFirstButtonSpot + g.question), TallyRightAnswer);
    SetSpotCallback(kAnswerSpot, TallyShowAnswer);
}

// Shows the figure again and says the question anew; the wrong-answer count and the removed keys
// stay as they are.
int16_t TallyRepeatQuestion(int16_t) {
    BeginBusy();
    StopAllSounds();
    ShowQuestion();
    Queue(kAskSound);
    Queue(int16_t(kFirstNumberName + Value(g.question)));
    EndQuestion(false);
    EndBusy();
    return 1;
}

int16_t TallyRightAnswer(int16_t spot) {
    BeginBusy();
    StopAllSounds();
    // Binds every key for counting first, which also restores taken-away keys; TallyAsk then binds
    // them for the next question.
    TallyExploreButtons();
    const int16_t i = int16_t(spot - kFirstButtonSpot);
    TallyPressButton(i);
    TallyRunMachine(i);
    // Praise sound 135 or 136, followed by the found sound and the asked number's name.
    Queue(int16_t(kFirstPraise + GetRandom(2)));
    Queue(kFoundSound);
    Queue(int16_t(kFirstNumberName + Value(g.question)));
    WaitVoice();
    AnimDelay(g.labels[i], 60);
    WaitAnimDone(g.labels[i]);
    TallyAsk();
    EndBusy();
    return 1;
}

int16_t TallyWrongAnswer(int16_t spot) {
    BeginBusy();
    StopAllSounds();
    const int16_t i = int16_t(spot - kFirstButtonSpot);
    TallyPressButton(i);
    AnimDelay(g.labels[i], 10);
    WaitAnimDone(g.labels[i]);

    // The returned channel becomes the voice, and the answer's number name queues behind it.
    g.voice = PlaySoundOnChannel(kWrongSound, 0);
    Queue(int16_t(kFirstNumberName + Value(i)));
    WaitVoice();
    AnimDelay(g.display, 60);
    AnimShowImage(g.display, kNoImage);
    WaitAnimDone(g.display);

    ShowQuestion();
    Queue(kAgainSound);
    // The asked value's second wording, sound 700 + v, such as 715 for 15.
    Queue(int16_t(kFirstSecondWording + Value(g.question)));

    const int16_t n = g.question;
    // Count 0 only asks again. Count 1 keeps one group, 0-2, 3-6 or 7-10, so asked key 5 keeps
    // 3-6. Count 2 keeps only the asked key, and later wrong answers take nothing more away.
    if (g.wrongCount == 1) {
        // The second wrong answer leaves the group of buttons around the asked one.
        int16_t keepFrom = 0, keepTo = 2;
        if (n >= 3 && n <= 6) keepFrom = 3, keepTo = 6;
        if (n >= 7) keepFrom = 7, keepTo = 10;
        for (int16_t j = 0; j < kTallyButtons; ++j)
            if (j < keepFrom || j > keepTo) TakeAway(j);
    } else if (g.wrongCount == 2) {
        for (int16_t j = 0; j < kTallyButtons; ++j)
            if (j != n) TakeAway(j);
    }
    // EndQuestion ends the busy span opened above, and the count goes up afterwards.
    EndQuestion(true);
    g.wrongCount = int16_t(g.wrongCount + 1);
    return 1;
}

// Counts out the asked key's value, then asks the same question again; the wrong-answer count
// stays as it was.
int16_t TallyShowAnswer(int16_t) {
    BeginBusy();
    TallyRunMachine(g.question);
    AnimDelay(g.machine, 10);
    WaitAnimDone(g.machine);
    TallyRepeatQuestion(kRepeatSpot);
    EndBusy();
    return 1;
}

int16_t TallyOnAnimClick(CLumAnim* anim, int16_t image) {
    if (!anim) return 0;
    if (anim == g.leave) {
        AnimShowImage(g.leave, kLeavePressed);
        WaitAnimDone(g.leave);
        RequestBack();
        return 1;
    }
    // The picture number modulo 1000 gives the scene-local number. The unlit range buttons 100,
    // 102 and 104 become ranges 0, 1 and 2; a lit button, 101 + 2q, is not matched.
    const int16_t local = int16_t(image % 1000);
    if (local == 100 || local == 102 || local == 104) {
        TallySetRange(int16_t((local - kFirstRangePicture) / 2));
        return 1;
    }
    return 0;
}

void TallySetRange(int16_t q) {
    // Ignores the current range and anything outside 0-2. The old range's button becomes scannable
    // again before the switch.
    if (q == g.range || q < 0 || q >= kTallyRows) return;
    EnableScanTarget(g.rangeTargets[g.range], 1);
    g.range = q;
    TallyRedrawRange();
}

void TallyRedrawRange() {
    // In Question mode, a range change restores the keys: the wrong count resets and every key is
    // bound and relabelled again.
    if (g.mode == 1) {
        g.wrongCount = 0;
        TallySetAnswerSpots();
        // The keys taken away answer again, so they show their numbers again.
        TallyResetLabels();
    }
    TallyShowRangeButtons();
    for (int16_t i = 0; i < kTallyButtons; ++i) {
        // The label images are restamped in place, so each label animation is invalidated to make
        // it redraw.
        TallyRelabel(g.labelImages[i], int16_t(kFirstNumberPicture + Value(i)));
        InvalidateAnim(g.labels[i]);
    }
    for (int16_t i = 0; i < kTallyButtons; ++i)
        EnableSpotTarget(int16_t(kFirstButtonSpot + i), 1);
    // Moves the question label back to its own point before the question is repeated.
    AnimMoveTo(g.questionLabel, kTallyQuestionLabelPoint.x, kTallyQuestionLabelPoint.y);
    // The asked key stays the same, but its value, and so what is said, follows the new range.
    if (g.mode == 1) TallyRepeatQuestion(kRepeatSpot);
    // The new range's button stops being scannable.
    EnableScanTarget(g.rangeTargets[g.range], 0);
}
