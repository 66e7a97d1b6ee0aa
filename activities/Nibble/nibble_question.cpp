// Question mode: the guide asks for the piece of one picture slot at a time; the right piece
// fills the slot, wrong ones earn hints and thin the palette out.
#include "activities/Nibble/nibble_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/scan_switching.h"
#include "engine/sound/sound_api.h"

namespace {

constexpr int16_t kNeutral = 12;
constexpr int16_t kSnapSound = 810;
// Played to open Question mode when a scanner is in use.
constexpr int16_t kStartSound = 903;

void ShowNeutral() {
    AnimShowImage(Nibble().guide, kNeutral);
}

void GreetPicture() {
    // Special pictures get one of three greetings, 103 minus GetRandom(3); every other picture
    // gets 100.
    NibbleSay(NibbleIsSpecialPicture() ? int16_t(103 - GetRandom(3)) : int16_t(100));
}

}  // namespace

// The returned channel is kept, so NibbleWaitVoice waits on the most recent line spoken.
void NibbleSay(int16_t sound) {
    NibbleState& s = Nibble();
    s.voiceChannel = PlaySoundOnChannel(sound, s.voiceChannel);
}

void NibbleWaitVoice() {
    while (IsSoundPlaying(Nibble().voiceChannel))
        WaitTicks(0);
}

// Waits for every channel (-1), not just the voice, before the intro starts.
void NibbleRunQuestionIntro() {
    BeginBusy();
    while (IsSoundPlaying(-1))
        WaitTicks(0);
    NibbleQuestionIntro();
    EndBusy();
}

void NibbleQuestionIntro() {
    NibbleState& s = Nibble();
    ShowNeutral();
    if (IsScanning()) NibbleSay(kStartSound);
    NibbleWaitVoice();
    WaitTicks(5);
    GreetPicture();
    NibbleWaitVoice();
    WaitTicks(8);
    NibbleAskForPiece(0);
    AnimDelay(s.guide, 4);
    WaitAnimDone(s.guide);
}

// Swaps the asked slot's static for a silhouette of its piece, then says a prompt chosen by kind.
// Kind 0 is the first ask of a picture and always says prompt 1. Kind 5 comes from a click on the
// guide. Kind 3, and any kind not listed, says prompt 4.
void NibbleAskForPiece(int16_t kind) {
    NibbleState& s = Nibble();
    BeginBusy();
    NibbleTalk(0);
    NibblePictureEntry& e = s.picture[s.question];
    const int16_t piece = e.piece;
    const int16_t outline = AddStaticAt(piece, e.x, e.y, 0);
    NibbleSetSilhouette(outline, true);
    DeleteStatic(e.staticNumber);
    e.staticNumber = outline;
    e.state = kPieceOutline;
    ShowNeutral();
    WaitTicks(5);
    // Kind 2 draws its one chance in three first, and the one in two of kinds 1 and 5 only when
    // that fails.
    int16_t prompt = 4;
    if (kind == 0)
        prompt = 1;
    else if (kind == 2 && GetRandom(3) == 0)
        prompt = 3;
    else if (kind == 1 || kind == 2 || kind == 5)
        prompt = GetRandom(2) ? 1 : 2;
    NibbleSay(NibblePromptSound(piece, prompt, s.level));
    PreloadItemList(2);
    PreloadItemList(3);
    WaitTicks(5);
    NibbleBlink(0);
    // Kind 5 repeats the question and leaves the palette's scan targets as they were.
    if (kind != 5) NibbleEnablePaletteScan();
    EndBusy();
}

// Walks the first ten palette entries, enabling the scan targets of those within paletteCount and
// disabling the rest.
void NibbleEnablePaletteScan() {
    NibbleState& s = Nibble();
    for (int i = 0; i < 10; ++i) {
        NibblePaletteEntry& e = s.palette[i];
        if (e.scanSlot >= 0) EnableScanTarget(e.scanSlot, i < s.paletteCount ? 1 : 0);
    }
}

void NibbleSayPieceName(int16_t piece) {
    NibbleState& s = Nibble();
    ShowNeutral();
    // NibbleLevelOneName always uses the level-one sounds, so piece 47 gets its own name here.
    NibbleSay(NibbleLevelOneName(piece));
    WaitAnimDone(s.guide);
    WaitTicks(4);
    NibbleBlink(0);
    ShowNeutral();
    NibbleSay(GetRandom(2) ? int16_t(504) : int16_t(503));
    WaitTicks(4);
}

// dragged is 0 when the answer came by scanning, so there is no copy to delete. next starts at 2,
// becomes 3 when the next slot asks for the same piece again, and becomes 0 for a new picture.
void NibbleRightAnswer(int16_t dragged) {
    NibbleState& s = Nibble();
    BeginBusy();
    int16_t next = 2;
    if (dragged) DeleteStatic(dragged);
    NibblePictureEntry& e = s.picture[s.question];
    NibbleSetSilhouette(e.staticNumber, false);
    e.state = kPieceShown;
    NibbleBlink(0);
    PreloadItemList(2);
    ShowNeutral();
    // Not the last slot: praise it and move on to the next slot.
    if (s.question < s.pictureCount - 1) {
        NibbleSay(kSnapSound);
        WaitTicks(4);
        const int16_t r = GetRandom(3);
        if (r) ShowNeutral();
        WaitTicks(8);
        // The praise sound is 800 plus r, the same draw that decided whether to show neutral
        // first.
        NibbleSay(int16_t(800 + r));
        WaitTicks(8);
        ++s.question;
        if (s.picture[s.question].piece == s.picture[s.question - 1].piece) next = 3;
        WaitAnimDone(s.guide);
        // Brings back pieces removed by wrong tries, so each question starts with the full
        // palette.
        if (s.paletteThinned == 1) NibbleRestorePalette();
        NibbleWaitVoice();
    } else {
        // The picture is finished: praise, a dance, and the next picture of the level.
        NibbleSay(kSnapSound);
        WaitTicks(8);
        NibbleSay(int16_t(799 + 2 * GetRandom(2)));
        PreloadItemList(5);
        WaitTicks(8);
        const bool special = NibbleIsSpecialPicture();
        NibbleSay(special ? int16_t(807) : int16_t(803));
        WaitTicks(8);
        NibbleSay(special ? int16_t(808) : int16_t(805));
        WaitTicks(8);
        WaitAnimDone(s.guide);
        NibbleWaitVoice();
        StopAllSounds();
        WaitTicks(5);
        NibbleSay(109);
        ClearAnimProgram(s.sidekickA);
        ClearAnimProgram(s.sidekickB);
        // Each half dance blocks on sidekick B, so the sidekicks keep dancing until sound 109
        // ends.
        while (IsSoundPlaying(s.voiceChannel))
            NibbleSidekicksDance(1);
        WaitTicks(8);
        NibbleSay(806);
        WaitTicks(8);
        WaitAnimDone(s.guide);
        NibbleBlink(0);
        WaitAnimDone(s.sidekickB);
        ShowNeutral();
        WaitTicks(4);
        AnimDelay(s.guide, 3);
        WaitAnimDone(s.guide);
        NibbleWaitVoice();
        NibbleBlink(0);
        AnimShowImage(s.sidekickA, 2);
        AnimShowImage(s.sidekickB, 2);
        s.question = 0;
        // An offset of level minus 1 keeps the next picture among the current level's five
        // layouts.
        NibbleNextLayout(int16_t(s.level - 1));
        NibbleClearPieces();
        NibbleBuildPalette();
        // The new picture's slots start blank; each NibbleAskForPiece reveals one silhouette.
        NibbleBuildPicture(kPieceGone);
        ShowNeutral();
        WaitTicks(4);
        GreetPicture();
        WaitTicks(8);
        next = 0;
    }
    AnimDelay(s.guide, 3);
    WaitAnimDone(s.guide);
    s.eyePicture = 0;
    s.wrongTries = 0;
    EndBusy();
    NibbleAskForPiece(next);
}

// The hint depends on the pieces. A round piece given for a cornered one gets sounds 506 and 504.
// At level 1 the picked piece is named. Otherwise a same-kind hint is said.
void NibbleWrongAnswer(int16_t picked, int16_t dragged) {
    NibbleState& s = Nibble();
    const int16_t asked = s.picture[s.question].piece;
    BeginBusy();
    PreloadItemList(3);
    NibbleSay(int16_t(500 + GetRandom(3)));
    if (NibblePieceIn(asked, {45, 52, 53, 54, 55}) && NibblePieceIn(picked, {43, 44, 46})) {
        // Something round where corners are wanted.
        NibbleTalk(1);
        NibbleBlink(0);
        ShowNeutral();
        NibbleSay(506);
        NibbleSay(504);
    } else if (s.level == 1) {
        NibbleTalk(1);
        NibbleBlink(0);
        ShowNeutral();
        NibbleSayPieceName(picked);
    } else {
        NibbleBlink(1);
        NibbleSay(NibbleSameKindSound(asked, picked));
        WaitAnimDone(s.guide);
        ShowNeutral();
        NibbleWaitVoice();
        s.eyePicture = 0;
    }
    // wrongTries counts the earlier misses on this question: the third miss removes the picked
    // piece, the fourth removes other groups, and the fifth leaves only the asked piece.
    switch (s.wrongTries) {
        case 2:  // every copy of the piece just picked
            for (int i = 0; i < s.paletteCount; ++i)
                if (s.palette[i].state != kPieceGone && s.palette[i].piece == picked)
                    NibbleRemovePaletteEntry(i);
            s.paletteThinned = 1;
            break;
        case 3:  // every group but the asked piece's
            for (int16_t group = 1; group <= 5; ++group) {
                if (group == NibblePieceGroup(asked)) continue;
                for (int i = 0; i < s.paletteCount; ++i)
                    if (s.palette[i].state != kPieceGone &&
                        NibblePieceGroup(s.palette[i].piece) == group)
                        NibbleRemovePaletteEntry(i);
            }
            s.paletteThinned = 1;
            break;
        // Misses count up by one from 0 for each question, so cases 2 and 3 have already run and
        // paletteThinned is already 1.
        case 4:  // every piece but the asked one
            for (int i = 0; i < s.paletteCount; ++i)
                if (s.palette[i].state != kPieceGone && s.palette[i].piece != asked)
                    NibbleRemovePaletteEntry(i);
            break;
        default:
            break;
    }
    ++s.wrongTries;
    if (dragged) DeleteStatic(dragged);
    AnimDelay(s.guide, 2);
    WaitAnimDone(s.guide);
    s.eyePicture = 0;
    NibbleWaitVoice();
    EndBusy();
}
