/*
 * The Glyph Mill scene's handlers, all sharing the one GlyphState in g_state. GlyphOnEnter builds
 * the three option groups, then GlyphSetUp reads the letters and settings and creates the text
 * boxes, animations and scan targets before Explore starts. Modes swap hot-spot callbacks:
 * GlyphStartExplore binds every key to GlyphOnLetterSpot, while GlyphStartQuestion and
 * GlyphSetQuestionSpots bind one key to GlyphRightAnswer and the rest to GlyphWrongAnswer. Typed
 * letters reach the same handlers through letterStates, and typedLetter tells TypedOrAt which
 * letter was meant. Most handlers run inside BeginBusy/EndBusy and block while the voice or an
 * animation plays.
 */
#include "activities/Glyph/glyph_scene.h"

#include <cstring>

#include "activities/Glyph/glyph_letters.h"
#include "activities/Glyph/glyph_option_group.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/idle_list.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/read_aloud.h"
#include "engine/ext/scan_switching.h"
#include "engine/ext/scan_target_text.h"
#include "engine/ext/string_list.h"
#include "engine/ext/text_api.h"
#include "engine/ext/view_shake.h"
#include "engine/sound/sound_api.h"

// Built once at static initialisation by the lambda; it routes the engine's scene events to the
// handlers below.
SceneTable GlyphSceneTable = [] {
    SceneTable t;
    t.onEnter = GlyphOnEnter;
    t.onRestart = GlyphOnRestart;
    t.onKey = GlyphOnKey;
    t.onAnimClick = GlyphOnAnimClick;
    t.onStaticClick = GlyphOnStaticClick;
    t.onTextClick = GlyphOnTextClick;
    t.onExit = GlyphOnExit;
    return t;
}();

namespace {

// The scene's only state; Glyph() hands out this same object.
GlyphState g_state;

constexpr int16_t kNoImage = 2;
constexpr int16_t kModeBase = 20, kModeExplore = 21, kDecoration = 25;
constexpr int16_t kFaceRest = 30, kFaceTalkA = 34, kFaceTalk = 37, kFaceSmile = 38;
constexpr int16_t kBalloon = 40, kKeyCap = 45;
constexpr int16_t kLeavePicture = 910, kLeavePressed = 911;
constexpr int16_t kAskSound = 1, kWrongSound = 2, kAgainSound = 3, kPraiseSound = 4,
                  kFoundSound = 5, kClickSound = 10, kModeSound = 20;
constexpr int16_t kLetterList = 1, kWordList = 0;
constexpr int16_t kWordFont = 27, kLetterFont = 35;
constexpr int16_t kShakeLetter = 7;  // h
constexpr int16_t kBlankTries = 2;   // the third wrong answer
constexpr uint16_t kAllInput = 0xFFFF;

// The positions of g, j, p, q and y, whose small letters reach below the line.
constexpr int16_t kDescenders[2][5] = {{6, 9, 15, 16, 24}, {14, 16, 9, 0, 5}};

// Position 0..25 maps to spot 2..27, the key spots listed in the header.
int16_t KeySpot(int16_t position) {
    return int16_t(kGlyphFirstKeySpot + position);
}

// Each letter owns a block of ten sound ids: the name at letter * 10 + 50 and its words right
// after it, e.g. letter 3 names with 80 and reads words with 81 onward.
int16_t NameSound(int16_t letter) {
    return int16_t(letter * 10 + 50);
}

// A positive returned channel is kept so later calls play on it and VoicePlays can poll it; any
// other return leaves the old channel in place.
void Speak(int16_t sound) {
    const int16_t channel = PlaySoundOnChannel(sound, g_state.voiceChannel);
    if (channel > 0) g_state.voiceChannel = channel;
}

bool VoicePlays() {
    return g_state.voiceChannel > 0 && IsSoundPlaying(g_state.voiceChannel);
}

// Waits zero ticks per pass so the engine still gets a turn while the voice plays.
void WaitVoice() {
    while (VoicePlays())
        WaitTicks(0);
}

void Face(int16_t image, bool wait = true) {
    AnimShowImage(g_state.face, image);
    if (wait) WaitAnimDone(g_state.face);
}

int16_t MouthPicture(int16_t letter) {
    return int16_t(29 + GlyphMouthShape(letter));
}

// The face talks while the voice plays: at rest for up to upTo ticks, then a talking mouth.
void TalkWhileVoice(int16_t upTo, bool randomMouth) {
    // Each pass shows the rest face, waits up to upTo ticks (ending early once the voice stops),
    // then shows a mouth for a full upTo ticks. With GetRandom(2) giving 0 or 1 the random mouth
    // is kFaceTalkA (34) or kFaceTalk (37).
    while (VoicePlays()) {
        Face(kFaceRest);
        for (int16_t t = 0; t < upTo && VoicePlays(); ++t)
            WaitTicks(1);
        Face(randomMouth ? int16_t(GetRandom(2) * 3 + kFaceTalkA) : kFaceTalk);
        WaitTicks(uint32_t(upTo));
    }
}

// Says the letter's name with the face's mouth for it, and waits for the end.
void SayLetterName(int16_t letter) {
    Speak(NameSound(letter));
    Face(MouthPicture(letter));
    WaitVoice();
}

// typedLetter is nonzero only while GlyphOnKey runs, so a typed key wins over the spot; typing 'C'
// stores 4 and this returns letter 2. Otherwise the spot's position is turned into a letter
// through the current key order.
int16_t TypedOrAt(int16_t spot) {
    if (g_state.typedLetter) return int16_t(g_state.typedLetter - 2);
    return GlyphLetterAt(int16_t(spot - kGlyphFirstKeySpot), g_state.keyOrder);
}

// Slots below zero never got a scan target and are skipped.
void EnableLetterTargets(int16_t on) {
    for (int16_t slot : g_state.keyTargets)
        if (slot >= 0) EnableScanTarget(slot, on);
}

void EnableTarget(int16_t slot, int16_t on) {
    if (slot >= 0) EnableScanTarget(slot, on);
}

// GlyphShowWord passes 1, keeping slot 0's picture; the Question start passes 0 to hide all of
// them.
void HideShowPictures(int first) {
    for (int i = first; i < kGlyphShowPictures; ++i)
        AnimShowImage(g_state.showPictures[i], kNoImage);
}

// A number above zero means a word-picture static exists; zero is the mark for none.
void DeleteWordStatic() {
    if (g_state.wordStatic > 0) DeleteStatic(g_state.wordStatic);
    g_state.wordStatic = 0;
}

// letterStates is indexed by letter + 2, but running p over all 26 positions still marks every
// letter as an Explore key, whatever the key order.
void SetLetterSpots() {
    for (int16_t p = 0; p < kGlyphLetters; ++p) {
        SetSpotCallback(KeySpot(p), GlyphOnLetterSpot);
        g_state.letterStates[p + 2] = kGlyphExploreKey;
    }
}

void ClearLetterSpots() {
    for (int16_t p = 0; p < kGlyphLetters; ++p) {
        SetSpotCallback(KeySpot(p), nullptr);
        g_state.letterStates[p + 2] = kGlyphNoAction;
    }
}

// The asked letter in the question case; the alternating case flips between asks.
char PromptCharacter() {
    // In Explore the target is -1, so letter 0's pair is used. Each pair holds the capital first
    // and the small letter second.
    const char* pair = g_state.letters[g_state.question.target < 0 ? 0 : g_state.question.target];
    int16_t upper = g_state.questionCase;
    // In the alternating case, alternation 0 gives a capital and is then flipped. Every prompt
    // shown flips it, including the re-prompt after a wrong answer, so the case alternates
    // capital, small, capital from one prompt to the next.
    if (upper == 2) {
        upper = g_state.alternation == 0 ? 1 : 0;
        g_state.alternation = int16_t(!g_state.alternation);
    }
    return upper ? pair[0] : pair[1];
}

void ShowPrompt() {
    const char text[2] = {PromptCharacter(), 0};
    AnimShowImage(g_state.balloon, kBalloon);
    SetTextBoxText(g_state.prompt, text);
}

void ClosePrompt() {
    AnimShowImage(g_state.balloon, kNoImage);
    SetTextBoxText(g_state.prompt, "");
    WaitAnimDone(g_state.balloon);
}

// Fonts and colours are set before the boxes that are meant to use them are created: the word font
// for the word box, the letter font for the key boxes, the big letter and the prompt.
void MakeTextBoxes() {
    GlyphState& s = g_state;
    SetTextColours(0, 14, 4);
    SetTextFont(kWordFont);
    int16_t rect[4] = {};
    SetBoxRect(rect, 80, 137, 430, 320);
    s.wordBox = CreateTextBox("", rect, 2);
    EnableTextBoxHighlight(s.wordBox, 1);
    SetTextFont(kLetterFont);
    for (int16_t p = 0; p < kGlyphLetters; ++p) {
        int16_t left = 0, top = 0, right = 0, bottom = 0;
        GetSpotRect(KeySpot(p), &left, &top, &right, &bottom);
        // Each key's box reaches one pixel past the spot on the left, top and right, and stops one
        // pixel inside it at the bottom. For example, spot 100,50,130,80 gives the box
        // 99,49,131,79.
        SetBoxRect(rect, int16_t(left - 1), int16_t(top - 1), int16_t(right + 1),
                   int16_t(bottom - 1));
        // With small letters on the keys, the box is made two pixels shorter, and a descender's
        // key also has its top raised two pixels; the example box becomes 99,47,131,77 for g.
        if (s.keyCase == 0) {
            rect[3] = int16_t(rect[3] - 2);
            // Row 0 gives the descenders' positions in alphabetical order and row 1 in keyboard
            // order, matching keyOrder.
            for (int16_t d : kDescenders[s.keyOrder ? 1 : 0])
                if (d == p) rect[1] = int16_t(rect[1] - 2);
        }
        s.letterBoxes[p] = CreateTextBox("", rect, 0);
    }
    SetBoxRect(rect, 98, 20, 640, 330);
    s.bigLetter = CreateTextBox("", rect, 0x202);
    SetBoxRect(rect, 476, 6, 522, 60);
    s.prompt = CreateTextBox("", rect, 0);
}

// modeBase and modeExplore share one point so the Explore image covers the base. The word-show
// pictures and the other animations start with no picture.
void MakeAnims() {
    GlyphState& s = g_state;
    s.modeBase = AddAnimAt(-27, 92, kModeBase);
    s.modeExplore = AddAnimAt(-27, 92, kModeExplore);
    for (CLumAnim*& picture : s.showPictures)
        picture = AddAnimAt(0, -1, kNoImage);
    s.decoration = AddAnimAt(470, 112, kNoImage);
    s.face = AddAnimAt(485, 83, kNoImage);
    s.cap = AddAnimAt(100, 54, kNoImage);
    s.balloon = AddAnimAt(473, 9, kNoImage);
}

// Clearing first lets set-up run again without adding duplicate targets. The returned slots are
// stored so later code can enable or disable the targets. The word box's target starts disabled
// and is re-added enabled in its slot by GlyphShowWord.
void SetUpScanTargets() {
    GlyphState& s = g_state;
    ClearScanTargets();
    if (s.questionCaseGroup) s.questionCaseGroup->AddScanTargets();
    s.nameTarget = AddScanTargetSpot(-1, kGlyphNameSpot, -1, -1, 1, 0);
    s.wordTarget = AddScanTargetSpot(-1, kGlyphWordSpot, -1, -1, 1, 0);
    s.modeTarget = AddScanTargetSpot(-1, kGlyphModeSpot, -1, -1, 1, 1);
    s.wordBoxTarget = AddScanTargetText(-1, s.wordBox, 0, 0, 0, 0);
    s.questionTarget = AddScanTargetSpot(-1, kGlyphQuestionSpot, -1, -1, 1, 0);
    for (int16_t p = 0; p < kGlyphLetters; ++p)
        s.keyTargets[p] = AddScanTargetSpot(-1, KeySpot(p), -1, -1, 1, 1);
    AddScanTargetAnim(-1, s.leave, 0, 0, 1, 1);
    if (s.keyOrderGroup) s.keyOrderGroup->AddScanTargets();
    if (s.keyCaseGroup) s.keyCaseGroup->AddScanTargets();
}

// Reads little-endian 16-bit word number word. A null or too-short block gives fallback; a 4-byte
// block holds words 0 and 1, so asking for word 2 (which needs 6 bytes) returns fallback.
int16_t ReadSetting(const uint8_t* block, int16_t size, int word, int16_t fallback) {
    if (!block || size < 2 * (word + 1)) return fallback;
    return int16_t(block[2 * word] | (block[2 * word + 1] << 8));
}

// Reads the letter's word, its show table and its pictures' preload list.
void LoadWord(int16_t letter) {
    // The word list, the show table and the preload list are all indexed from 1, hence letter + 1.
    GlyphState& s = g_state;
    s.show.Clear();
    LoadListString(s.wordText, kWordList, int16_t(letter + 1), int16_t(sizeof s.wordText));
    s.show.Read(int16_t(letter + 1), kGlyphShowPictures);
    PreloadItemList(int16_t(letter + 1));
}

// An out-of-range slot gives null, and callers must allow for that.
CLumAnim* SlotPicture(int16_t slot) {
    return slot >= 0 && slot < kGlyphShowPictures ? g_state.showPictures[slot] : nullptr;
}

// The sound starts before the picture so both run together. A row's wait decides what follows:
// above zero waits twice that many ticks, -1 skips waiting for the picture, -2 waits for the
// voice, and -3 shakes the view, but only for letter h.
void PlayRow(const OanRow& row, int16_t letter) {
    if (row.HasSound()) Speak(row.sound);
    if (row.image != -1) {
        CLumAnim* picture = SlotPicture(row.slot);
        AnimShowImageAt(picture, row.image, int16_t(row.x - 3), int16_t(row.y - 30));
        if (row.wait != -1) WaitAnimDone(picture);
    }
    if (row.wait > 0)
        WaitTicks(uint32_t(2 * row.wait));
    else if (row.wait == -2)
        WaitVoice();
    else if (row.wait == -3 && letter == kShakeLetter)
        ShakeView(1, 10, 0, 6);
}

// The word's sounds, word i + 1 of the letter at letter * 10 + 51 + i, ended by 0.
void WordSounds(int16_t letter, int16_t words, int16_t* sounds) {
    // For letter 2 with three words this writes 71, 72, 73 and then the 0 ending; sounds needs
    // words + 1 entries.
    for (int16_t i = 0; i < words; ++i)
        sounds[i] = int16_t(letter * 10 + 51 + i);
    sounds[words] = 0;
}

// Nine words keep the zero-ended array within kMaxWords + 1 entries, and word 9's sound (letter *
// 10 + 59) stays below the next letter's name at letter * 10 + 60.
constexpr int16_t kMaxWords = 9;

// The question-case group's option ids: 5 capitals, 6 small letters, 7 in turns.
int16_t QuestionCaseId(int16_t questionCase) {
    // QuestionCaseOf undoes this mapping; an unknown id counts as alternating.
    return questionCase == 1 ? 5 : questionCase == 0 ? 6 : 7;
}
int16_t QuestionCaseOf(int16_t id) {
    return id == 5 ? 1 : id == 6 ? 0 : 2;
}  // the letter's next ten sound ids start after them

}  // namespace

GlyphState& Glyph() {
    return g_state;
}

// The groups are created before GlyphSetUp, and their choices are selected after it, because
// set-up may replace keyCase, keyOrder and questionCase with the settings. Each group gets pairs
// of image/id and x/y. Key case uses ids 1 (capitals) and 2 (small); key order uses 3
// (alphabetical) and 4 (keyboard). Create only returns null for counts outside 1..10, and these
// counts are 3 and 2.
void GlyphOnEnter() {
    GlyphState& s = g_state;
    BeginBusy();
    SetBackButtonState(0);
    s.leave = AddAnimAt(-55, 368, kLeavePicture);
    const int32_t questionCase[] = {
        GlyphOptionGroup::Pack(410, 5), GlyphOptionGroup::Pack(-55, -66),
        GlyphOptionGroup::Pack(412, 6), GlyphOptionGroup::Pack(-55, -23),
        GlyphOptionGroup::Pack(414, 7), GlyphOptionGroup::Pack(-55, 20)};
    const int32_t keyCase[] = {GlyphOptionGroup::Pack(405, 1), GlyphOptionGroup::Pack(464, 368),
                               GlyphOptionGroup::Pack(407, 2), GlyphOptionGroup::Pack(517, 368)};
    const int32_t keyOrder[] = {GlyphOptionGroup::Pack(400, 3), GlyphOptionGroup::Pack(176, 368),
                                GlyphOptionGroup::Pack(402, 4), GlyphOptionGroup::Pack(257, 368)};
    s.questionCaseGroup = GlyphOptionGroup::Create(3, questionCase);
    s.keyCaseGroup = GlyphOptionGroup::Create(2, keyCase);
    s.keyOrderGroup = GlyphOptionGroup::Create(2, keyOrder);
    // The question-case choices stay hidden until Question mode.
    s.questionCaseGroup->Hide();
    s.keyCaseGroup->Show();
    s.keyOrderGroup->Show();
    // These defaults stand wherever the settings block does not supply a value.
    s.keyCase = 1;
    s.keyOrder = 0;
    GlyphSetUp();
    // The groups show the choices the grown-ups' settings put in force.
    s.keyCaseGroup->Select(s.keyCase ? 1 : 2);
    s.keyOrderGroup->Select(s.keyOrder ? 4 : 3);
    s.questionCaseGroup->Select(QuestionCaseId(s.questionCase));
    // Shown again because Select changes the choice without drawing it.
    s.keyCaseGroup->Show();
    s.keyOrderGroup->Show();
    // question.previous is still -1 here, so Explore skips relabelling the keys and the mode
    // sound.
    GlyphStartExplore(kGlyphModeSpot);
    UpdateScreenWith(0);
    EndBusy();
}

// After set-up, Explore is passed through and Question is started at once, so a restart ends on a
// fresh question.
void GlyphOnRestart() {
    GlyphSetUp();
    GlyphStartExplore(kGlyphModeSpot);
    GlyphStartQuestion(kGlyphModeSpot);
}

void GlyphSetUp() {
    GlyphState& s = g_state;
    // Each letter's list entry fills a three-byte buffer: capital, small letter and a terminator.
    for (int16_t letter = 0; letter < kGlyphLetters; ++letter)
        LoadListString(s.letters[letter], kLetterList, int16_t(letter + 1),
                       int16_t(sizeof s.letters[letter]));
    int16_t size = 0;
    const auto* block = static_cast<const uint8_t*>(GetModuleSettings(&size));
    // Setting word 0 is read only when the block holds at least two bytes; 0 means capitals on the
    // keys and any other value small letters.
    if (block && size >= 2) s.keyCase = ReadSetting(block, size, 0, 0) == 0 ? 1 : 0;
    // Setting word 1: any nonzero value means keyboard order; a missing word keeps the current
    // order.
    s.keyOrder = ReadSetting(block, size, 1, s.keyOrder) ? 1 : 0;
    // Setting word 2: 0 asks capitals, 1 small letters, 2 both in turns; a missing word (-1) or
    // any other value keeps the current questionCase.
    switch (ReadSetting(block, size, 2, -1)) {
        case 0:
            s.questionCase = 1;
            break;
        case 1:
            s.questionCase = 0;
            break;
        case 2:
            s.questionCase = 2;
            break;
        default:
            break;
    }
    s.show.Clear();
    // With no channel, VoicePlays reports silence until Speak obtains one.
    s.voiceChannel = 0;
    s.currentLetter = -1;
    // -1 marks a fresh set-up, which GlyphStartExplore checks before relabelling.
    s.question.previous = -1;
    s.typedLetter = 0;
    s.question.wrongTries = 0;
    MakeTextBoxes();
    MakeAnims();
    SetUpScanTargets();
    GlyphShowLetters();
    KeepSoundLoaded(kClickSound);
    KeepSoundLoaded(kModeSound);
    PreloadImage(kKeyCap);
}

// Each position shows the letter the key order puts there, in the key case.
void GlyphShowLetters() {
    for (int16_t p = 0; p < kGlyphLetters; ++p) {
        const char* pair = g_state.letters[GlyphLetterAt(p, g_state.keyOrder)];
        const char text[2] = {g_state.keyCase ? pair[0] : pair[1], 0};
        SetTextBoxText(g_state.letterBoxes[p], text);
    }
    UpdateScreenWith(0);
}

void GlyphBlankLetter(int16_t position) {
    if (position >= 0 && position < kGlyphLetters)
        SetTextBoxText(g_state.letterBoxes[position], "");
}

// Hides the question-case group and disables its scan targets and the question target, then
// rebinds the mode spot to GlyphStartQuestion so the same button switches back.
int16_t GlyphStartExplore(int16_t) {
    GlyphState& s = g_state;
    BeginBusy();
    s.currentLetter = -1;
    s.mode = 0;
    if (s.questionCaseGroup) {
        s.questionCaseGroup->Hide();
        s.questionCaseGroup->EnableScanTargets(0);
    }
    EnableTarget(s.questionTarget, 0);
    EnableLetterTargets(1);
    // After any question, previous is a letter, so keys blanked by wrong answers are refilled and
    // the mode sound marks the switch.
    if (s.question.previous != -1) {
        GlyphShowLetters();
        Speak(kModeSound);
    }
    EnableTextBoxHighlight(s.wordBox, 1);
    SetTextBoxText(s.prompt, "");
    AnimShowImage(s.face, kNoImage);
    AnimShowImage(s.decoration, kNoImage);
    DebugTrace("Glyph Mill Explore");
    SetLetterSpots();
    AnimShowImage(s.modeExplore, kModeExplore);
    SetSpotCallback(kGlyphModeSpot, GlyphStartQuestion);
    SetSpotCallback(kGlyphQuestionSpot, nullptr);
    SetSpotCallback(kGlyphIdleSpot, nullptr);
    // A target of -1 makes GlyphAskQuestion return at once.
    s.question.target = -1;
    WaitAnimDone(s.modeExplore);
    WaitVoice();
    EndBusy();
    return 1;
}

// Keys are ignored while scanning, and anything but A..Z returns 0.
int16_t GlyphOnKey(UINT character) {
    GlyphState& s = g_state;
    if (IsScanning()) return 0;
    // Keys arrive as key codes: a letter typed small or capital is its capital's code, and the
    // codes of the small letters' characters are the number pad's and the function keys'.
    if (character < 'A' || character > 'Z') return 0;
    const int16_t letter = int16_t(character - 'A');
    // Stored before any handler runs, so that TypedOrAt and GlyphWrongAnswer use the typed letter
    // rather than the spot.
    s.typedLetter = int16_t(letter + 2);
    const int16_t index = int16_t(letter + 2);
    const int16_t spot = KeySpot(GlyphPositionOf(letter, s.keyOrder));
    // The checks run in order on the letter's state. GlyphRightAnswer ends by setting typedLetter
    // to 0 after GlyphNextQuestion has turned other letters into wrong keys, so the wrong-answer
    // check then fails and a right answer is not also counted as a wrong one.
    if (s.letterStates[index] == kGlyphExploreKey) GlyphOnLetterSpot(spot);
    if (s.typedLetter && s.letterStates[index] == kGlyphRightKey) GlyphRightAnswer(spot);
    if (s.typedLetter && s.letterStates[index] == kGlyphWrongKey) GlyphWrongAnswer(spot);
    // Cleared so that later clicks are taken by their spot again.
    s.typedLetter = 0;
    return 1;
}

int16_t GlyphOnLetterSpot(int16_t spot) {
    BeginBusy();
    StopAllSounds();
    const int16_t letter = TypedOrAt(spot);
    GlyphPressLetter(letter);
    GlyphShowWord(letter);
    EndBusy();
    return 1;
}

// The key cap is placed one pixel left of and two above the key's spot, queues the click and a
// 10-tick delay, and while it plays the key's text is recoloured and nudged by 3,2. After the
// cap's animation ends the text is restored and the cap is hidden, and the last wait lets that
// hiding finish.
void GlyphPressLetter(int16_t letter) {
    GlyphState& s = g_state;
    const int16_t p = GlyphPositionOf(letter, s.keyOrder);
    CText* box = s.letterBoxes[p];
    AnimShowImageAt(s.cap, kKeyCap, int16_t(GetSpotLeft(KeySpot(p)) - 1),
                    int16_t(GetSpotTop(KeySpot(p)) - 2));
    AnimQueueSound(s.cap, kClickSound);
    AnimWaitSound(s.cap, 0);
    AnimDelay(s.cap, 10);
    SetTextBoxColours(box, 2, 14);
    MoveTextBox(box, 3, 2);
    WaitAnimDone(s.cap);
    AnimShowImage(s.cap, kNoImage);
    SetTextBoxColours(box, 0, 14);
    MoveTextBox(box, -3, -2);
    WaitAnimDone(s.cap);
}

// Does nothing until some letter has been shown.
int16_t GlyphOnReplaySpot(int16_t) {
    if (g_state.currentLetter < 0) return 1;
    BeginBusy();
    Speak(NameSound(g_state.currentLetter));
    WaitVoice();
    EndBusy();
    return 1;
}

int16_t GlyphOnWordSpot(int16_t) {
    if (g_state.currentLetter >= 0) GlyphShowWord(g_state.currentLetter);
    return 1;
}

// The range check also covers currentLetter -1 when it is passed in by click handlers. The word
// and name spots are bound only in Explore.
void GlyphShowWord(int16_t letter) {
    GlyphState& s = g_state;
    if (letter < 0 || letter >= kGlyphLetters) return;
    BeginBusy();
    if (s.mode == 0) {
        SetSpotCallback(kGlyphWordSpot, GlyphOnWordSpot);
        SetSpotCallback(kGlyphNameSpot, GlyphOnReplaySpot);
    }
    DeleteWordStatic();
    SetTextBoxText(s.wordBox, "");
    SetTextBoxText(s.bigLetter, "");
    // Slot 0 keeps its picture; waiting on slot 6 lets the hiding finish before the new show.
    HideShowPictures(1);
    WaitAnimDone(s.showPictures[6]);
    StopAllSounds();

    SetTextBoxText(s.bigLetter, s.letters[letter]);
    UpdateScreenWith(0);
    Speak(NameSound(letter));
    // In Question mode the face mouths the asked letter while the name plays.
    if (s.mode == 1) Face(MouthPicture(s.question.target));
    WaitVoice();

    // At least 30 ticks pass between the name and the word, and loading counts toward them: if
    // LoadWord takes 12 ticks, 18 more are waited. The check before subtracting keeps the unsigned
    // difference from wrapping.
    const uint32_t until = GetTicks() + 30;
    LoadWord(letter);
    if (GetTicks() < until) WaitTicks(until - GetTicks());
    if (s.mode == 1) Face(kFaceTalk);

    SetTextBoxText(s.wordBox, s.wordText);
    // The word box's scan target and the name and word targets are enabled only in Explore, and
    // only when the word has words.
    if (GetTextBoxWordCount(s.wordBox) > 0 && s.mode == 0) {
        AddScanTargetText(s.wordBoxTarget, s.wordBox, 0, 0, 1, 1);
        EnableTarget(s.nameTarget, 1);
        EnableTarget(s.wordTarget, 1);
    }
    UpdateScreenWith(0);
    GlyphPlayWord(letter);
    s.currentLetter = letter;
    EndBusy();
}

// Input queued while busy is flushed, so those clicks are dropped. The words are read aloud before
// any picture appears.
void GlyphPlayWord(int16_t letter) {
    GlyphState& s = g_state;
    FlushInput(kAllInput);
    StopAllSounds();
    WaitTicks(3);

    int16_t words = GetTextBoxWordCount(s.wordBox);
    if (words > kMaxWords) words = kMaxWords;
    int16_t sounds[kMaxWords + 1] = {};
    WordSounds(letter, words, sounds);
    if (words > 0) ReadWordsAloud(s.wordBox, 1, words, &s.voiceChannel, sounds);

    // Row 0 is the word's picture, made a static so that GlyphOnStaticClick can replay the show.
    // Later rows with show set to 1 appear at once in their slot.
    if (s.show.Count() < 1) return;
    const OanRow& first = s.show.Row(0);
    DeleteWordStatic();
    if (first.HasPicture())
        s.wordStatic = AddStaticAt(first.image, int16_t(first.x - 3), int16_t(first.y - 30), 1);

    for (int16_t& used : s.slotUsed)
        used = 0;
    for (int16_t r = 1; r < s.show.Count(); ++r) {
        const OanRow& row = s.show.Row(r);
        if (row.image != -1 && row.show == 1) {
            CLumAnim* picture = SlotPicture(row.slot);
            AnimShowImageAt(picture, row.image, int16_t(row.x - 3), int16_t(row.y - 30));
            // A slot is marked only when it has a picture, so an out-of-range slot never writes
            // outside slotUsed.
            if (picture) s.slotUsed[row.slot] = 1;
        }
        if (row.HasSound()) PreloadSound(row.sound);
        if (row.image > 0) PreloadImage(row.image);
    }
    // Slots 1..6 that no row claimed are hidden; slot 0 is left as it is.
    for (int16_t slot = 1; slot < kGlyphShowPictures; ++slot)
        if (!s.slotUsed[slot]) AnimShowImage(s.showPictures[slot], kNoImage);
    WaitTicks(30);

    s.show.PlayRows(
        1, [letter](const OanRow& row) { PlayRow(row, letter); }, VoicePlays);
}

// Only the current word picture's static counts; any other static returns 0.
int16_t GlyphOnStaticClick(CLumStatic* picture, int16_t) {
    if (!picture || g_state.wordStatic <= 0 || GetStaticNumber(picture) != g_state.wordStatic)
        return 0;
    GlyphShowWord(g_state.currentLetter);
    return 1;
}

// The sounds are built as in GlyphPlayWord, so word i reads with sound letter * 10 + 50 + i. Word
// 0 reads every word, 1..words reads just that one, and a larger number reads nothing.
int16_t GlyphOnTextClick(CText* box, int16_t word) {
    GlyphState& s = g_state;
    FlushInput(kAllInput);
    if (box && box == s.wordBox) {
        if (s.currentLetter < 0) return 1;
        int16_t words = GetTextBoxWordCount(box);
        if (words > kMaxWords) words = kMaxWords;
        int16_t sounds[kMaxWords + 1] = {};
        WordSounds(s.currentLetter, words, sounds);
        BeginBusy();
        if (word == 0 && words > 0)
            ReadWordsAloud(box, 1, words, &s.voiceChannel, sounds);
        else if (word > 0 && word <= words)
            ReadWordsAloud(box, word, word, &s.voiceChannel, sounds);
        EndBusy();
        return 1;
    }
    // Clicking the big letter repeats its name.
    if (box && box == s.bigLetter) {
        GlyphOnReplaySpot(kGlyphNameSpot);
        return 1;
    }
    return 0;
}

int16_t GlyphOnAnimClick(CLumAnim* anim, int16_t image) {
    GlyphState& s = g_state;
    if (!anim) return 0;
    // The pressed image shows for 10 ticks before going back.
    if (anim == s.leave) {
        BeginBusy();
        StopAllSounds();
        AnimShowImage(s.leave, kLeavePressed);
        WaitTicks(10);
        RequestBack();
        EndBusy();
        return 1;
    }
    // Any word-show picture replays the current word show; GlyphShowWord ignores it when no letter
    // has been shown.
    for (CLumAnim* picture : s.showPictures)
        if (anim == picture) {
            GlyphShowWord(s.currentLetter);
            return 1;
        }
    // After a key-order or key-case change the keys are relabelled. In Question mode the spots are
    // rebound, because the target's position may have moved, and the letter targets are
    // re-enabled.
    auto keysChanged = [&s] {
        GlyphShowLetters();
        if (s.mode == 1) {
            GlyphSetQuestionSpots(s.question.target);
            EnableLetterTargets(1);
        }
    };
    if (s.keyOrderGroup && s.keyOrderGroup->HitTest(anim, image)) {
        BeginBusy();
        s.keyOrder = s.keyOrderGroup->SelectedId() == 4 ? 1 : 0;
        keysChanged();
        EndBusy();
        return 1;
    }
    if (s.keyCaseGroup && s.keyCaseGroup->HitTest(anim, image)) {
        BeginBusy();
        s.keyCase = s.keyCaseGroup->SelectedId() == 1 ? 1 : 0;
        keysChanged();
        EndBusy();
        return 1;
    }
    // The new case takes effect at the next prompt, since PromptCharacter reads questionCase.
    if (s.questionCaseGroup && s.questionCaseGroup->HitTest(anim, image)) {
        s.questionCase = QuestionCaseOf(s.questionCaseGroup->SelectedId());
    }
    return 0;
}

// The word box's target is re-added disabled and the name and word targets are turned off, leaving
// only the question target among them.
int16_t GlyphStartQuestion(int16_t) {
    GlyphState& s = g_state;
    BeginBusy();
    if (s.questionCaseGroup) {
        s.questionCaseGroup->Show();
        s.questionCaseGroup->EnableScanTargets(1);
        // The case asked follows the choice the group shows.
        s.questionCase = QuestionCaseOf(s.questionCaseGroup->SelectedId());
    } else {
        s.questionCase = 1;
    }
    AddScanTargetText(s.wordBoxTarget, s.wordBox, 0, 0, 0, 0);
    EnableTarget(s.nameTarget, 0);
    EnableTarget(s.wordTarget, 0);
    EnableTarget(s.questionTarget, 1);
    EnableTextBoxHighlight(s.wordBox, 0);
    s.mode = 1;
    DebugTrace("Glyph Mill Question");
    StopAllSounds();
    Speak(kModeSound);
    AnimShowImage(s.modeExplore, kNoImage);
    DeleteWordStatic();
    HideShowPictures(0);
    SetTextBoxText(s.wordBox, "");
    SetTextBoxText(s.bigLetter, "");
    WaitAnimDone(s.showPictures[6]);
    SetSpotCallback(kGlyphQuestionSpot, GlyphAskQuestion);
    SetSpotCallback(kGlyphIdleSpot, nullptr);
    SetSpotCallback(kGlyphNameSpot, nullptr);
    SetSpotCallback(kGlyphWordSpot, nullptr);
    SetSpotCallback(kGlyphModeSpot, GlyphStartExplore);
    // With target 0, the first GlyphNextQuestion records previous as 0, so the first question
    // never asks letter 0.
    s.question.target = 0;
    AnimShowImage(s.decoration, kDecoration);
    Face(kFaceTalk);
    WaitVoice();
    GlyphNextQuestion();
    EndBusy();
    return 1;
}

// The keys' colours are reset in case a press left them changed. The loop redraws until the letter
// differs from the last one asked, which needs at least two letters. wrongTries is reset after
// asking because GlyphAskQuestion does not read it.
void GlyphNextQuestion() {
    GlyphState& s = g_state;
    StopAllSounds();
    for (CText* box : s.letterBoxes)
        SetTextBoxColours(box, 0, 14);
    UpdateScreenWith(0);
    HideShowPictures(1);
    DeleteWordStatic();
    SetTextBoxText(s.wordBox, "");
    SetTextBoxText(s.bigLetter, "");
    s.question.previous = s.question.target;
    do {
        s.question.target = GetRandom(kGlyphLetters);
    } while (s.question.target == s.question.previous);
    GlyphSetQuestionSpots(s.question.target);
    GlyphAskQuestion(kGlyphQuestionSpot);
    s.question.wrongTries = 0;
}

// Every key is first made a wrong key, then only the target's current position becomes the right
// one; an out-of-range target leaves all keys wrong.
void GlyphSetQuestionSpots(int16_t target) {
    GlyphState& s = g_state;
    for (int16_t p = 0; p < kGlyphLetters; ++p) {
        SetSpotCallback(KeySpot(p), GlyphWrongAnswer);
        s.letterStates[p + 2] = kGlyphWrongKey;
    }
    if (target < 0 || target >= kGlyphLetters) return;
    SetSpotCallback(KeySpot(GlyphPositionOf(target, s.keyOrder)), GlyphRightAnswer);
    s.letterStates[target + 2] = kGlyphRightKey;
}

// Returns at once in Explore, where the target is -1. The sequence is: show the prompt, speak the
// ask sound with a random talking face, then say the name with the letter's mouth. The question
// spot is rebound so pressing it asks again.
int16_t GlyphAskQuestion(int16_t) {
    GlyphState& s = g_state;
    const int16_t target = s.question.target;
    if (target < 0) return 1;
    BeginBusy();
    StopAllSounds();
    ShowPrompt();
    WaitAnimDone(s.balloon);
    PreloadImage(kFaceRest);
    PreloadImage(kFaceTalk);
    PreloadImage(MouthPicture(target));
    PreloadSound(NameSound(target));
    Speak(kAskSound);
    TalkWhileVoice(11, true);
    SayLetterName(target);
    Face(kFaceTalk, false);
    SetSpotCallback(kGlyphQuestionSpot, GlyphAskQuestion);
    WaitTicks(40);
    Face(kFaceTalk);
    ClosePrompt();
    EndBusy();
    return 1;
}

int16_t GlyphRightAnswer(int16_t) {
    GlyphState& s = g_state;
    const int16_t target = s.question.target;
    BeginBusy();
    StopAllSounds();
    // Clearing the key callbacks first stops presses from acting while praise plays.
    ClearLetterSpots();
    GlyphPressLetter(target);
    GlyphShowWord(target);
    WaitVoice();

    Speak(kPraiseSound);
    Face(kFaceRest);
    WaitVoice();
    Face(kFaceTalk);
    WaitTicks(6);
    Face(kFaceSmile);
    WaitTicks(6);
    Face(kFaceRest);

    PreloadSound(NameSound(target));
    Speak(kFoundSound);
    TalkWhileVoice(11, false);
    SayLetterName(target);
    Face(kFaceSmile);
    WaitTicks(8);
    Face(kFaceTalk);

    // These Explore bindings are replaced by question ones in GlyphNextQuestion; typedLetter is
    // cleared so that GlyphOnKey skips its wrong-answer check.
    SetLetterSpots();
    s.typedLetter = 0;
    WaitTicks(40);
    // Keys blanked by wrong answers are refilled and their targets re-enabled before the next
    // question.
    GlyphShowLetters();
    EnableTarget(s.questionTarget, 1);
    EnableLetterTargets(1);
    GlyphNextQuestion();
    EndBusy();
    return 1;
}

// The pressed letter is named, then the prompt is shown again (flipping the alternating case) and
// the asked letter is named.
int16_t GlyphWrongAnswer(int16_t spot) {
    GlyphState& s = g_state;
    const int16_t target = s.question.target;
    BeginBusy();
    StopAllSounds();
    const int16_t answer = GlyphPositionOf(target, s.keyOrder);
    const int16_t pressed = TypedOrAt(spot);
    GlyphPressLetter(pressed);
    PreloadSound(NameSound(pressed));

    Speak(kWrongSound);
    Face(kFaceRest);
    Face(kFaceTalkA, false);
    WaitVoice();
    WaitAnimDone(s.face);
    WaitTicks(5);

    SayLetterName(pressed);
    Face(kFaceSmile, false);
    WaitTicks(10);
    Face(kFaceTalk, false);
    WaitTicks(10);

    ShowPrompt();
    UpdateScreenWith(0);

    Speak(kAgainSound);
    TalkWhileVoice(8, false);
    SayLetterName(target);
    WaitTicks(8);

    // wrongTries counts this question's earlier wrong answers. At 0 or 1 nothing is blanked. At 2,
    // the third wrong answer, only keys in the answer's row stay. From 3 on, only the answer's key
    // stays.
    if (s.question.wrongTries >= kBlankTries) {
        for (int16_t p = 0; p < kGlyphLetters; ++p) {
            const bool keep = s.question.wrongTries == kBlankTries
                                  ? GlyphKeyRow(p) == GlyphKeyRow(answer)
                                  : p == answer;
            if (keep) continue;
            GlyphBlankLetter(p);
            EnableTarget(s.keyTargets[p], 0);
            SetSpotCallback(KeySpot(p), nullptr);
            // p is a position, so the state is indexed by the letter at that position.
            s.letterStates[GlyphLetterAt(p, s.keyOrder) + 2] = kGlyphNoAction;
        }
        UpdateScreenWith(0);
    }

    Face(kFaceTalk);
    WaitTicks(30);
    ClosePrompt();
    s.question.wrongTries = int16_t(s.question.wrongTries + 1);
    EndBusy();
    return 1;
}

// Resetting the groups runs their destructor, which removes their pictures; the other animations
// and text boxes are only forgotten here.
void GlyphOnExit() {
    GlyphState& s = g_state;
    s.show.Clear();
    if (s.leave) RemoveAnim(s.leave);
    s.leave = nullptr;
    s.questionCaseGroup.reset();
    s.keyCaseGroup.reset();
    s.keyOrderGroup.reset();
    s.modeBase = s.modeExplore = s.decoration = s.face = s.cap = s.balloon = nullptr;
    for (CLumAnim*& picture : s.showPictures)
        picture = nullptr;
    s.wordBox = s.bigLetter = s.prompt = nullptr;
    for (CText*& box : s.letterBoxes)
        box = nullptr;
    s.wordStatic = 0;
}
