/*
 * Runs the Chime Verse scene: every function here reads and writes the one file-local ChimeState,
 * which the engine reaches through the callbacks in ChimeSceneTable and the hot-spot callbacks
 * bound in ChimeSetUp. ChimeOnEnter wipes the state and calls ChimeSetUp, which creates the
 * scene's objects only when the marker is still null, so a restart reuses them. Clicks on
 * pictures, text and spots change the line and the mode, then hand over to ChimeEvaluate.
 * ChimeEvaluate reads the line, then either runs the chosen word's show (Explore) or praises or
 * rejects the answer and asks again (Question). A show must be loaded with ChimeLoadShow before
 * ChimeRunShow plays its rows one by one through PlayRow.
 */
#include "activities/Chime/chime_scene.h"

#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/ext/narration.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/read_aloud.h"
#include "engine/ext/scan_switching.h"
#include "engine/ext/scan_target_text.h"
#include "engine/ext/string_list.h"
#include "engine/ext/text_api.h"
#include "engine/sound/sound_api.h"

// An immediately invoked lambda fills the table by field name; handlers not set here keep
// SceneTable's own defaults.
SceneTable ChimeSceneTable = [] {
    SceneTable t;
    t.onEnter = ChimeOnEnter;
    t.onIntroDone = ChimeOnIntroDone;
    t.onRestart = ChimeOnRestart;
    t.onAnimClick = ChimeOnAnimClick;
    t.onTextClick = ChimeOnTextClick;
    t.onQueryLeave = ChimeOnQueryLeave;
    return t;
}();

namespace {

// The single state every function in this file shares; Chime() hands out a reference to it.
ChimeState g_state;

// Setting an anim to this image is how the scene hides it throughout this file.
constexpr int16_t kNoImage = 2;
constexpr int16_t kLeavePicture = 310, kLeavePressed = 311;
constexpr int16_t kExploreModeImage = 239, kQuestionModeImage = 219;
constexpr int16_t kDecorationImage = 240;
constexpr int16_t kMarkerImage = 11;
constexpr int16_t kTalkerRest = 226;
constexpr int16_t kLineFont = 27;  // its bold twin, 28, lights the word being read
constexpr int32_t kLineLayout = 0x200;
constexpr int16_t kRhymeChangeSound = 140, kModeSound = 143, kPraiseSound = 15, kWrongSound = 10;
constexpr int16_t kLineList = 0, kWordList = 1;
constexpr int16_t kReminderPeriod = 300;  // x 16 ms: 4.8 s
// Size of the buffer ListEntry reads a list string into.
constexpr int kTextRoom = 256;
// Appended by ChimeLineText in place of a word while no word is chosen (w < 0).
const char* const kBlank = "_____. ";

// A -1 show loop goes round while the sound it was reached with plays; this many passes at most.
constexpr int kMostVoicePasses = 3600;
// A show row that waits for a sound to start gives up after this many ticks without one.
constexpr int kMostTicksBeforeSound = 120;

// Show-table wait codes and the sound code of a row.
constexpr int16_t kWaitPicture = -1, kWaitSounds = -2, kEndScript = -3;
// A row whose sound field holds this value stops every sound instead of queueing one.
constexpr int16_t kStopSounds = -2;

// One rectangle per rhyme, indexed by the rhyme number (0..6), in the form SetTextBoxRect and
// CreateTextBox take.
constexpr int16_t kLineRects[kChimeRhymes][4] = {
    {141, 236, 476, 406}, {156, 236, 471, 406}, {116, 236, 541, 406}, {86, 236, 491, 406},
    {136, 236, 471, 406}, {56, 236, 511, 406},  {136, 236, 471, 406}};
constexpr int16_t kWideRect[4] = {0, 130, 510, 400};

// The engine may play on a different channel than the one asked for; a positive result becomes the
// voice channel that VoicePlays and WaitVoice follow, while a failed play (0 or below) keeps the
// old one.
void Say(int16_t sound) {
    const int16_t channel = PlaySoundOnChannel(sound, g_state.voiceChannel);
    if (channel > 0) g_state.voiceChannel = channel;
}

// False before any voice has played, since the channel starts at 0.
bool VoicePlays() {
    return g_state.voiceChannel > 0 && IsSoundPlaying(g_state.voiceChannel);
}

// WaitTicks(0) lets the engine run between checks, so sounds and anims go on while this waits.
void WaitVoice() {
    while (VoicePlays())
        WaitTicks(0);
}

// Channel -1 asks about any channel, so this waits for every sound, not only the voice.
void WaitAllSounds() {
    while (IsSoundPlaying(-1))
        WaitTicks(0);
}

// List entries are counted from 1 by the callers (rhyme + 1, w + 1); the text is copied out of the
// fixed buffer into the returned string.
std::string ListEntry(int16_t list, int16_t n) {
    char text[kTextRoom];
    LoadListString(text, list, n, kTextRoom);
    return text;
}

// The box takes the wide rectangle while its text is replaced, so that the new text is laid out
// in one piece, then the rhyme's own rectangle.
void WriteLine(const std::string& text) {
    SetTextBoxRect(g_state.line, kWideRect);
    SetTextBoxText(g_state.line, text.c_str());
    SetTextBoxRect(g_state.line, kLineRects[g_state.rhyme]);
    EnableTextBoxHighlight(g_state.line, 1);
}

void ShowLineQuietly() {
    WriteLine(ChimeLineText(g_state.rhyme));
}

// Marks the line as filled; ChimeEvaluate, ChimeReminder, both replay spots and ChimeOnTextClick
// choose their behaviour by this flag.
void Fill(int16_t w) {
    WriteLine(ChimeLineText(g_state.rhyme, w));
    g_state.filled = 1;
}

// Picture i of the current rhyme is word rhyme × 4 + i: for rhyme 2, picture 3 is word 11. Only
// the last picture's anim is waited for.
void ShowPictures() {
    for (int i = 0; i < kChimePictures; ++i)
        AnimShowImageAt(g_state.pictures[i], ChimeWordOf(int16_t(g_state.rhyme * 4 + i)).picture,
                        kChimePicturePos[i][0], kChimePicturePos[i][1]);
    ShowLineQuietly();
    WaitAnimDone(g_state.pictures[3]);
}

// A zero handle means no static is on screen, so this is harmless to call repeatedly.
void RemoveWordStatic() {
    if (g_state.wordStatic) DeleteStatic(g_state.wordStatic);
    g_state.wordStatic = 0;
}

// Words whose static is kChimeNoStatic add nothing: word 5 has static 2, so wordStatic stays as it
// was. Callers therefore remove the old static before calling this.
void PutWordStatic(int16_t w) {
    const ChimeWord& word = ChimeWordOf(w);
    if (word.staticImage != kChimeNoStatic)
        g_state.wordStatic = AddStaticAt(word.staticImage, word.x, word.y, 1);
}

// Each show picture loses its queued program before being hidden, so nothing queued from an
// earlier show plays on.
void ClearShowPictures() {
    for (CLumAnim* picture : g_state.showPictures) {
        ClearAnimProgram(picture);
        AnimSetImage(picture, kNoImage);
    }
}

// The marker sits 2 pixels up and left of the picture's corner: picture 1 at (106, -4) puts it at
// (104, -6).
void MarkPicture(int16_t p) {
    AnimShowImageAt(g_state.marker, kMarkerImage, int16_t(kChimePicturePos[p][0] - 2),
                    int16_t(kChimePicturePos[p][1] - 2));
}

// Slots still at -1 were never added as targets and are skipped; taken-away pictures are turned
// back on as well.
void EnablePictureTargets() {
    for (int16_t slot : g_state.pictureTargets)
        if (slot >= 0) EnableScanTarget(slot, 1);
}

// The arrows and the question target are always set opposite: on = 1 enables both arrows and
// disables the question target.
void EnableRhymeArrows(int16_t on) {
    if (g_state.prevTarget >= 0) EnableScanTarget(g_state.prevTarget, on);
    if (g_state.nextTarget >= 0) EnableScanTarget(g_state.nextTarget, on);
    if (g_state.questionTarget >= 0) EnableScanTarget(g_state.questionTarget, int16_t(!on));
}

// Slots outside 0..5 give nullptr instead of indexing past the array.
CLumAnim* ShowPicture(int16_t slot) {
    return slot >= 0 && slot < kChimeShowPictures ? g_state.showPictures[slot] : nullptr;
}

void WaitShowPictures() {
    for (CLumAnim* picture : g_state.showPictures)
        WaitAnimDone(picture);
}

// Plays one show row: shows its picture, queues its sound on the row's anim or stops all sounds,
// then waits by row.wait. A positive wait is queued as a delay on the anim, -1 waits for the anim,
// -2 waits for sounds, -3 stops the anim, and any other value goes straight on.
void PlayRow(const OanRow& row) {
    CLumAnim* picture = ShowPicture(row.slot);
    if (row.HasPicture()) AnimShowImageAt(picture, row.image, row.x, row.y);
    if (row.HasSound())
        AnimQueueSound(picture, row.sound);
    else if (row.sound == kStopSounds)
        StopAllSounds();
    if (row.wait > 0) {
        AnimDelay(picture, uint16_t(row.wait));
    } else if (row.wait == kWaitPicture) {
        WaitAnimDone(picture);
    } else if (row.wait == kWaitSounds) {
        // Gives a sound up to kMostTicksBeforeSound ticks to start, so a row whose sound never
        // plays does not stall the show.
        for (int i = 0; i < kMostTicksBeforeSound && !IsSoundPlaying(-1); ++i)
            WaitTicks(1);
        while (IsSoundPlaying(-1))
            WaitTicks(1);
    } else if (row.wait == kEndScript) {
        StopAnim(picture);
    }
}

// The channels that play when a voice-bound loop is first reached, each with a mark of what it
// holds then: the loop goes round while any of that plays. Its own rings, queued later, do not
// count, or a ring queued on every pass would keep the loop going for ever.
class LoopVoice {
public:
    // Records which of channels 1..8 are playing and the mark of what each holds, as the reference
    // for Plays.
    void Note() {
        for (int16_t c = 1; c <= 8; ++c) {
            m_plays[c] = IsSoundPlaying(c);
            if (m_plays[c]) m_marks[c] = GetSoundMark(c);
        }
    }
    // True while any channel that was playing at Note still plays something from before its
    // recorded mark.
    bool Plays() const {
        for (int16_t c = 1; c <= 8; ++c)
            if (m_plays[c] && IsSoundPlayingBefore(c, m_marks[c])) return true;
        return false;
    }

private:
    // Indexed by channel number 1..8; element 0 is never used.
    bool m_plays[9] = {};
    uint32_t m_marks[9] = {};
};

}  // namespace

// The talking character moves its mouth while the voice plays. Waiting up to n ticks ends early
// when the voice falls silent.
void ChimeTalk() {
    CLumAnim* talker = g_state.talker;
    auto hold = [](int n) {
        for (int i = 0; i < n && VoicePlays(); ++i)
            WaitTicks(1);
    };
    // Two lead-in pictures are held up to 20 and then 10 ticks, each cut short as soon as the
    // voice stops.
    AnimSetImage(talker, 229);
    hold(20);
    AnimSetImage(talker, 231);
    hold(10);
    // Five steps a round; only the first three open the mouth and wait, so the round shows
    // 227, 228 and 230.
    static constexpr int16_t kMouths[3] = {227, 228, 230};
    for (int a = 0; VoicePlays(); a = (a + 1) % 5) {
        AnimSetImage(talker, 227);
        if (a < 3) {
            AnimSetImage(talker, kMouths[a]);
            hold(7);
        }
        WaitAnimDone(talker);
    }
    // When the voice ends, the closed picture stays 10 ticks before the rest picture.
    AnimSetImage(talker, 227);
    WaitTicks(10);
    AnimSetImage(talker, kTalkerRest);
}

ChimeState& Chime() {
    return g_state;
}

// Any index outside 0..27 falls back to word 0, so -1 or 28 both give the first word.
const ChimeWord& ChimeWordOf(int16_t w) {
    return kChimeWordTable[w >= 0 && w < kChimeWords ? w : 0];
}

// The rhyme's line (entry rhyme + 1 of the line list) followed by word w's text (entry w + 1 of
// the word list), or by kBlank when w is negative.
std::string ChimeLineText(int16_t rhyme, int16_t w) {
    std::string text = ListEntry(kLineList, int16_t(rhyme + 1));
    text += w >= 0 ? ListEntry(kWordList, int16_t(w + 1)) : kBlank;
    return text;
}

// Wraps a single step: rhyme 0 stepped by -1 gives 6, and rhyme 6 stepped by 1 gives 0. Steps from
// -7 to 7 land in 0..6.
int16_t ChimeStepRhyme(int16_t rhyme, int16_t step) {
    int r = rhyme + step;
    if (r < 0) r += kChimeRhymes;
    if (r >= kChimeRhymes) r -= kChimeRhymes;
    return int16_t(r);
}

// Resetting the whole state also nulls the marker, which is what makes ChimeSetUp create every
// object anew.
void ChimeOnEnter() {
    // The engine dropped the objects of an earlier visit with the scene.
    g_state = ChimeState();
    SetBackButtonState(0);
    // The leave button; ChimeOnAnimClick acts only on this anim.
    g_state.leave = AddAnimAt(-55, 368, kLeavePicture);
    ChimeSetUp();
    UpdateScreenWith(0);
}

// Resets the play state to Explore on a random rhyme, binds the spots, creates or resets the
// objects, rebuilds the scan targets and shows the rhyme's pictures. It is shared by entering and
// restarting.
void ChimeSetUp() {
    ChimeState& s = g_state;
    BeginBusy();
    s.question = ChimeQuestionState();
    s.mode = kChimeExplore;
    s.previousRhyme = -1;
    s.show.Clear();
    s.voiceChannel = 0;
    s.rhyme = GetRandom(kChimeRhymes);
    s.filled = 0;
    s.chosen = 0;
    // Cancels any reminder armed before the reset.
    RemoveIdleCallback(ChimeReminder);
    s.opening = 0;
    SetTextFont(kLineFont);
    ListEntry(kLineList, 1);
    ListEntry(kWordList, 1);

    SetSpotCallback(kChimeModeSpot, ChimeToggleMode);
    SetSpotCallback(kChimeNextSpot, ChimeOnNextRhyme);
    SetSpotCallback(kChimePrevSpot, ChimeOnPrevRhyme);
    for (int16_t spot = kChimeFirstPictureSpot; spot < kChimeFirstPictureSpot + kChimePictures;
         ++spot)
        SetSpotCallback(spot, ChimeOnPicture);
    for (int16_t spot : kChimeReplaySpots)
        SetSpotCallback(spot, ChimeOnReplay);
    // The question spot does nothing in Explore; ChimeToggleMode binds ChimeQuestionReplay to it
    // when Question starts.
    SetSpotCallback(kChimeQuestionSpot, nullptr);

    // A restart keeps the objects of the scene.
    if (!s.marker) {
        for (CLumAnim*& picture : s.pictures)
            picture = AddAnimAt(0, 0, kNoImage);
        s.marker = AddAnimAt(0, 0, kNoImage);
        s.decoration = AddAnimAt(0, 0, kNoImage);
        s.modePicture = AddAnimAt(228, 23, kExploreModeImage);
        s.talker = AddAnimAt(46, 188, kNoImage);
        for (CLumAnim*& picture : s.showPictures)
            picture = AddAnimAt(0, 0, kNoImage);
        // The box starts in the rectangle of the randomly chosen rhyme.
        s.line = CreateTextBox("", kLineRects[s.rhyme], kLineLayout);
    } else {
        AnimSetImage(s.marker, kNoImage);
        AnimSetImage(s.decoration, kNoImage);
        AnimShowImageAt(s.modePicture, kExploreModeImage, 228, 23);
        AnimSetImage(s.talker, kNoImage);
        ClearShowPictures();
        RemoveWordStatic();
    }
    EnableTextBoxHighlight(s.line, 1);

    // Scanning visits targets in the order they are added: pictures 0 and 1, the mode spot,
    // pictures 2 and 3, the previous and next arrows, the question spot, the line text and the
    // leave button. Only the picture, arrow and question slots are kept, because only those are
    // switched on and off later.
    ClearScanTargets();
    for (int p = 0; p < 2; ++p)
        s.pictureTargets[p] =
            AddScanTargetSpot(-1, int16_t(kChimeFirstPictureSpot + p), 0, 0, 1, 1);
    AddScanTargetSpot(-1, kChimeModeSpot, 0, 0, 1, 1);
    for (int p = 2; p < 4; ++p)
        s.pictureTargets[p] =
            AddScanTargetSpot(-1, int16_t(kChimeFirstPictureSpot + p), 0, 0, 1, 1);
    s.prevTarget = AddScanTargetSpot(-1, kChimePrevSpot, 0, 0, 1, 1);
    s.nextTarget = AddScanTargetSpot(-1, kChimeNextSpot, 0, 0, 1, 1);
    s.questionTarget = AddScanTargetSpot(-1, kChimeQuestionSpot, -12, 0, 1, 0);
    AddScanTargetText(-1, s.line, 0, 0, 1, 1);
    AddScanTargetAnim(-1, s.leave, 0, 0, 1, 1);

    ShowPictures();
    EndBusy();
    WaitTicks(40);
}

// Setup runs first, then every sound left over from before the restart is stopped.
void ChimeOnRestart() {
    ChimeSetUp();
    BeginBusy();
    StopAllSounds();
    EndBusy();
}

// Once the intro's sounds end, this returns to Explore with a blank line and evaluates once after
// 60 ticks. With a blank line in Explore, that evaluation only reads the line aloud.
void ChimeOnIntroDone() {
    ChimeState& s = g_state;
    WaitAllSounds();
    s.question.wrongTries = 0;
    s.mode = kChimeExplore;
    s.opening = 1;
    ChimeStopShow();
    s.filled = 0;
    RemoveIdleCallback(ChimeReminder);
    // Skipped when a click is already waiting, so the child's click is not held up by the
    // read-out.
    if (!IsScanning() && !PeekClick(0)) {
        BeginBusy();
        WaitTicks(60);
        ChimeEvaluate();
        EndBusy();
    }
    // When scanning, this block runs instead of the one above, so the line is read even if a click
    // is pending.
    if (IsScanning()) {
        BeginBusy();
        WaitTicks(60);
        ChimeEvaluate();
        EndBusy();
    }
    s.opening = 0;
}

// Returns 0 for every anim except the leave button.
int16_t ChimeOnAnimClick(CLumAnim* anim, int16_t) {
    if (!anim || anim != g_state.leave) return 0;
    AnimSetImage(anim, kLeavePressed);
    RequestBack();
    return 1;
}

// Clears the loaded show and all question progress and returns 1.
int16_t ChimeOnQueryLeave() {
    ChimeState& s = g_state;
    s.show.Clear();
    s.question.wrongTries = 0;
    s.mode = kChimeExplore;
    for (int16_t& taken : s.question.takenAway)
        taken = 0;
    s.previousRhyme = -1;
    return 1;
}

// Spots 3..6 map to pictures 0..3; anything else, or a picture taken away in Question, is ignored.
// The word's sound is its number + 40: in Explore, rhyme 1 picture 2 is word 6, which says sound
// 46.
int16_t ChimeOnPicture(int16_t spot) {
    ChimeState& s = g_state;
    const int16_t p = int16_t(spot - kChimeFirstPictureSpot);
    if (p < 0 || p >= kChimePictures) return 1;
    if (s.mode == kChimeQuestion && s.question.takenAway[p]) return 1;
    BeginBusy();
    // Cleared so that chosen never keeps a word from an earlier click.
    s.chosen = 0;
    MarkPicture(p);
    if (s.mode == kChimeExplore) {
        s.chosen = int16_t(s.rhyme * 4 + p);
        Say(int16_t(s.chosen + 40));
        Fill(s.chosen);
        WaitAnimDone(s.marker);
        RemoveWordStatic();
        ChimeStopShow();
        ChimeLoadShow(ChimeWordOf(s.chosen).show);
        PutWordStatic(s.chosen);
        UpdateScreenWith(0);
    } else {
        s.question.clicked = p;
        s.chosen = s.question.words[p];
        Say(int16_t(s.chosen + 40));
        Fill(s.chosen);
        WaitAnimDone(s.marker);
        RemoveWordStatic();
        ChimeStopShow();
        // Only a right answer loads the word's show; taken-away pictures are reset for the next
        // question.
        if (p == s.question.answer) {
            s.question.wrongTries = 0;
            ChimeLoadShow(ChimeWordOf(s.chosen).show);
            PutWordStatic(s.chosen);
            UpdateScreenWith(0);
            for (int16_t& taken : s.question.takenAway)
                taken = 0;
        } else {
            ++s.question.wrongTries;
        }
    }
    // ChimeEvaluate decides what follows: the show in Explore, praise or a retry in Question.
    ChimeEvaluate();
    EndBusy();
    return 1;
}

// Always cancels the pending reminder and reads the line as it stands first. With a blank line in
// Question, it then asks the question sound rhyme × 100 + 205 (rhyme 3 gives 505). With a filled
// line in Explore, it runs the loaded show.
void ChimeEvaluate() {
    ChimeState& s = g_state;
    RemoveIdleCallback(ChimeReminder);
    ChimeReminder();
    if (!s.filled) {
        if (s.mode == kChimeQuestion) {
            WaitTicks(20);
            Say(int16_t(s.rhyme * 100 + 205));
            WaitVoice();
        }
        return;
    }
    if (s.mode == kChimeExplore) {
        ChimeRunShow();
        return;
    }
    // The four question words come from four different rhymes, so only the answer picture's word
    // can match.
    if (s.chosen == s.question.words[s.question.answer]) {
        ClearAnimProgram(s.showPictures[4]);
        AnimSetImage(s.showPictures[4], kNoImage);
        AnimShowImageAt(s.modePicture, kQuestionModeImage, 32, 176);
        UpdateScreenWith(0);
        WaitTicks(40);
        Say(kPraiseSound);
        ChimeTalk();
        WaitTicks(30);
        ChimeRunShow();
        WaitTicks(70);
        Say(kModeSound);
        // Pictures disabled after wrong tries are re-enabled before the next question.
        EnablePictureTargets();
        // ChimeStartQuestion ends in ChimeShowLine, which calls back into ChimeEvaluate for the
        // new question unless opening is set.
        ChimeStartQuestion();
        UpdateScreenWith(0);
        return;
    }
    ClearShowPictures();
    RemoveWordStatic();
    UpdateScreenWith(0);
    Say(kWrongSound);
    ChimeTalk();
    ShowLineQuietly();
    AnimSetImage(s.marker, kNoImage);
    // Only the third and later wrong tries remove the clicked picture: tries 1 and 2 just get the
    // wrong sound. wrongTries is not reset here, so a fourth wrong try removes another picture.
    if (s.question.wrongTries > 2) {
        const int16_t p = s.question.clicked;
        AnimSetImage(s.pictures[p], kNoImage);
        s.question.takenAway[p] = 1;
        if (s.pictureTargets[p] >= 0) EnableScanTarget(s.pictureTargets[p], 0);
        Say(kModeSound);
    }
    UpdateScreenWith(0);
    WaitTicks(60);
    // Clearing filled makes the recursive call take the blank-line branch: it reads the line and
    // asks again, then returns without recursing further.
    s.filled = 0;
    ChimeEvaluate();
}

// Draws four words whose rhymes (word / 4) all differ: words 9 and 10 are both rhyme 2, so the
// second would be drawn again. Seven rhymes leave a free rhyme for each of the four draws.
void ChimeStartQuestion() {
    ChimeState& s = g_state;
    ClearShowPictures();
    s.filled = 0;
    s.chosen = 0;
    AnimSetImage(s.marker, kNoImage);
    RemoveWordStatic();
    for (int i = 0; i < kChimePictures; ++i) {
        bool repeated = true;
        while (repeated) {
            s.question.words[i] = GetRandom(kChimeWords);
            repeated = false;
            for (int k = 0; k < i; ++k)
                if (s.question.words[k] / 4 == s.question.words[i] / 4) repeated = true;
        }
        AnimShowImageAt(s.pictures[i], ChimeWordOf(s.question.words[i]).picture,
                        kChimePicturePos[i][0], kChimePicturePos[i][1]);
    }
    s.mode = kChimeQuestion;
    ChimeShowLine();
}

// Picks the answer picture and takes its word's rhyme as the line to ask. It redraws while that
// rhyme equals the one just shown, so the same line is never asked twice in a row. With four
// different rhymes on screen at least three qualify, so the loop ends.
void ChimeShowLine() {
    ChimeState& s = g_state;
    s.previousRhyme = s.rhyme;
    do {
        s.question.answer = GetRandom(kChimePictures);
        s.rhyme = int16_t(s.question.words[s.question.answer] / 4);
    } while (s.rhyme == s.previousRhyme);
    RemoveWordStatic();
    ShowLineQuietly();
    UpdateScreenWith(0);
    WaitTicks(30);
    // ChimeToggleMode sets opening around ChimeStartQuestion, so the first question is asked only
    // after the mode's show.
    if (!s.opening) ChimeEvaluate();
}

// Switches between the modes. Leaving Question unbinds the question spot, brings the arrows back
// and redraws the current rhyme through ChimeChangeRhyme(0). Entering Question sets up a question
// silently, runs the question show, then asks.
int16_t ChimeToggleMode(int16_t) {
    ChimeState& s = g_state;
    BeginBusy();
    RemoveIdleCallback(ChimeReminder);
    s.question.wrongTries = 0;
    // Done before either branch, so pictures taken away by wrong tries come back in both modes.
    EnablePictureTargets();
    for (int16_t& taken : s.question.takenAway)
        taken = 0;
    if (s.mode == kChimeQuestion) {
        SetSpotCallback(kChimeQuestionSpot, nullptr);
        s.mode = kChimeExplore;
        AnimShowImageAt(s.modePicture, kExploreModeImage, 228, 23);
        AnimSetImage(s.decoration, kNoImage);
        AnimSetImage(s.talker, kNoImage);
        EnableRhymeArrows(1);
        ChimeChangeRhyme(0);
    } else {
        Say(kModeSound);
        AnimShowImageAt(s.modePicture, kNoImage, 32, 176);
        RemoveWordStatic();
        ClearShowPictures();
        AnimShowImageAt(s.decoration, kDecorationImage, 56, 173);
        EnableRhymeArrows(0);
        UpdateScreenWith(0);
        WaitTicks(30);
        s.opening = 1;
        AnimSetImage(s.modePicture, kQuestionModeImage);
        ChimeStartQuestion();
        s.opening = 0;
        SetSpotCallback(kChimeQuestionSpot, ChimeQuestionReplay);
        AnimSetImage(s.modePicture, kNoImage);
        ChimeLoadShow(kChimeQuestionShow);
        ChimeRunShow();
        AnimSetImage(s.modePicture, kQuestionModeImage);
        ChimeStopShow();
        ChimeEvaluate();
    }
    EndBusy();
    return 1;
}

// The arrows do nothing outside Explore.
int16_t ChimeOnNextRhyme(int16_t) {
    if (g_state.mode != kChimeExplore) return 1;
    BeginBusy();
    ChimeChangeRhyme(1);
    EndBusy();
    return 1;
}

int16_t ChimeOnPrevRhyme(int16_t) {
    if (g_state.mode != kChimeExplore) return 1;
    BeginBusy();
    ChimeChangeRhyme(-1);
    EndBusy();
    return 1;
}

// A step of 0 keeps the rhyme and only redraws it. The reminder is re-armed only when not
// scanning, to fire after kReminderPeriod of idling.
void ChimeChangeRhyme(int16_t step) {
    ChimeState& s = g_state;
    RemoveIdleCallback(ChimeReminder);
    if (!IsScanning()) SetIdleCallback(kReminderPeriod, ChimeReminder);
    s.rhyme = ChimeStepRhyme(s.rhyme, step);
    Say(kRhymeChangeSound);
    WaitVoice();
    ClearShowPictures();
    s.filled = 0;
    s.chosen = 0;
    AnimSetImage(s.marker, kNoImage);
    RemoveWordStatic();
    ShowPictures();
    // When scanning, the line is read after 60 ticks instead of waiting for an idle reminder.
    if (IsScanning()) {
        WaitTicks(60);
        ChimeEvaluate();
    }
    WaitVoice();
}

// Removes itself so that it fires once per arming. The sound is rhyme × 100 + 200 for a blank line
// and rhyme × 100 + 240 + chosen for a filled one: rhyme 2 with word 9 gives 449. The list ends
// with 0.
void ChimeReminder() {
    ChimeState& s = g_state;
    RemoveIdleCallback(ChimeReminder);
    FlushInput(0xFFFF);
    const int16_t sounds[2] = {int16_t(s.rhyme * 100 + (s.filled ? 240 + s.chosen : 200)), 0};
    ReadTextAloud(s.line, &s.voiceChannel, sounds);
    WaitVoice();
}

// Repeats the question only while the line is still blank.
int16_t ChimeQuestionReplay(int16_t) {
    if (g_state.filled) return 1;
    BeginBusy();
    WaitTicks(20);
    Say(int16_t(g_state.rhyme * 100 + 205));
    WaitVoice();
    EndBusy();
    return 1;
}

// Only a filled line has a show to replay; the show is reloaded because running it leaves the
// pictures in their end state.
int16_t ChimeOnReplay(int16_t) {
    if (!g_state.filled) return 1;
    BeginBusy();
    ChimeLoadShow(ChimeWordOf(g_state.chosen).show);
    ChimeEvaluate();
    EndBusy();
    return 1;
}

// Word 0 reads the whole line; words 1..count read that word. A click on the last word, the blank,
// is refused while nothing fills it.
int16_t ChimeOnTextClick(CText* box, int16_t word) {
    ChimeState& s = g_state;
    FlushInput(0xFFFF);
    RemoveIdleCallback(ChimeReminder);
    // The flush and the reminder removal come before the box check, so a click on any text cancels
    // the pending reminder.
    if (!box || box != s.line) return 0;
    const int16_t count = GetTextBoxWordCount(box);
    if (word == count && !s.filled) return 0;
    BeginBusy();
    if (word == 0) {
        s.opening = 1;
        ChimeReminder();
        s.opening = 0;
    } else if (word > 0 && word <= count) {
        // The line's word sounds, the blank's word last; the list ends where the sounds do.
        std::vector<int16_t> sounds;
        // Word k of the line has sound rhyme × 100 + 219 + k: rhyme 1, word 3 gives 322.
        for (int16_t k = 1; k < count; ++k)
            sounds.push_back(int16_t(s.rhyme * 100 + 219 + k));
        sounds.push_back(s.filled ? int16_t(s.chosen + 40) : 0);
        sounds.push_back(0);
        ReadWordsAloud(box, word, word, &s.voiceChannel, sounds.data());
    }
    EndBusy();
    return 1;
}

// Reads the show's rows for the six show pictures and preloads its items. Rows marked show are
// drawn at once, so their first pictures stand before ChimeRunShow starts.
void ChimeLoadShow(int16_t id) {
    ChimeState& s = g_state;
    s.show.Read(id, kChimeShowPictures);
    PreloadItemList(id);
    ClearShowPictures();
    for (int i = 0; i < s.show.Count(); ++i) {
        const OanRow& row = s.show.Row(i);
        if (row.HasPicture() && row.show)
            AnimShowImageAt(ShowPicture(row.slot), row.image, row.x, row.y);
        if (row.HasPicture()) PreloadImage(row.image);
        if (row.HasSound()) PreloadSound(row.sound);
    }
}

// Plays every row in order. When the loop's end row is reached, the rows after LoopStart() play
// again, because the for loop's ++i follows the jump. A counted repeat plays the loop Repeat()
// times in all: with 3, passes reach 1 and 2 with jumps and stop at 3. A voice-bound loop goes on
// while the sounds noted on its first arrival play, up to kMostVoicePasses passes.
void ChimeRunShow() {
    const COanTable& show = g_state.show;
    for (CLumAnim* picture : g_state.showPictures)
        ClearAnimProgram(picture);
    int passes = 0;
    LoopVoice voice;
    for (int i = 0; i < show.Count(); ++i) {
        PlayRow(show.Row(i));
        if (!show.HasLoop() || i != show.LoopEnd()) continue;
        if (show.Repeat() == COanTable::kRepeatWhileVoice) {
            if (passes == 0) voice.Note();
            if (voice.Plays() && passes < kMostVoicePasses) {
                const uint32_t before = GetCurrentTicks();
                WaitShowPictures();
                if (GetCurrentTicks() == before) WaitTicks(1);  // every pass takes a tick
                ++passes;
                i = show.LoopStart();
            }
        } else if (show.Repeat() > 0 && ++passes < show.Repeat()) {
            i = show.LoopStart();
        }
    }
    // Nothing returns before every show picture and every sound has finished.
    WaitShowPictures();
    WaitAllSounds();
}

// Only the pictures are cleared; the loaded table stays in the state until the next ChimeLoadShow.
void ChimeStopShow() {
    ClearShowPictures();
}
