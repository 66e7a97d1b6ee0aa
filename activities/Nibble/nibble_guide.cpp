// The guide, whose eyes follow the pointer and who blinks and talks, and the two sidekicks who
// dance when a picture is finished.
#include <cstdlib>

#include "activities/Nibble/nibble_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/scan_switching.h"

namespace {

// Guide pictures for talking and blinking; a blink always runs kBlinkA, kBlinkB, kBlinkA.
constexpr int16_t kNeutral = 12, kTalkA = 13, kTalkB = 20, kBlinkA = 21, kBlinkB = 22;
// Eye pictures: base + 1 looks at the child, base + 10 and + 11 are the close-up frames.
constexpr int16_t kQuestionEyes = 11, kExploreEyes = 300;
// Where the guide's eyes are in each mode.
constexpr int16_t kQuestionEyeX = 274, kQuestionEyeY = 390;
constexpr int16_t kExploreEyeX = 320, kExploreEyeY = 63;
// The pointer counts as near when it is strictly within this distance of the eye point on both
// axes, so at most 19 units off each way.
constexpr int16_t kNear = 20;
// Calls of NibbleFollowPointer between idle blinks in Question mode; each reset adds 200 times
// GetRandom(5) to this.
constexpr int32_t kIdleBlink = 1000;
// Offsets of the eye pictures looking in sectors 0 (right) to 7 (down-right).
constexpr int16_t kSectorPictures[8] = {2, 9, 4, 8, 3, 6, 5, 7};

}  // namespace

// Vertical wins when |dy| is more than twice |dx|, horizontal when |dx| is more than three times
// |dy|, and a diagonal sector is chosen in between; for dx 10 and dy -15, neither holds, so the
// result is 1.
int16_t NibbleDirectionSector(int16_t dx, int16_t dy) {
    if (dy == 0) return dx >= 0 ? 0 : 4;
    if (dx == 0) return dy > 0 ? 6 : 2;
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (ay > 2 * ax) return dy > 0 ? 6 : 2;
    if (ax > 3 * ay) return dx > 0 ? 0 : 4;
    if (dx > 0) return dy < 0 ? 1 : 7;
    return dy < 0 ? 3 : 5;
}

// Returns 0 only when the eyes already show the wanted picture. Returns 1 after the close-up,
// after a new picture, or when GetAnimState gives 0. DragImage also calls it, so the eyes keep
// following during drags.
int16_t NibbleFollowPointer(int16_t x, int16_t y) {
    NibbleState& s = Nibble();
    if (GetAnimState(s.guide) == 0) return 1;
    int16_t dx = 0, dy = 0, base = 0;
    if (s.mode == kNibbleQuestion) {
        // Clearing eyePicture after the blink makes the next call set the eye picture again rather
        // than leave the blink frame up.
        if (--s.idleCountdown <= 0) {
            NibbleBlink(1);
            s.eyePicture = 0;
            s.idleCountdown = kIdleBlink + 200 * GetRandom(5);
        }
        dx = int16_t(x - kQuestionEyeX);
        dy = int16_t(y - kQuestionEyeY);
        base = kQuestionEyes;
    } else {
        dx = int16_t(x - kExploreEyeX);
        dy = int16_t(y - kExploreEyeY);
        base = kExploreEyes;
    }
    const bool near = -kNear < dx && dx < kNear && -kNear < dy && dy < kNear;
    int16_t picture = 0;
    // closeUp stays 1 until the pointer leaves the near square, so the close-up frames play once
    // per approach.
    if (near && !s.closeUp) {
        for (int16_t frame : {1, 10, 11, 10})
            AnimShowImage(s.guide, int16_t(base + frame));
        AnimSetImage(s.guide, int16_t(base + 1));
        s.eyePicture = int16_t(base + 1);
        s.closeUp = 1;
        WaitAnimDone(s.guide);
        return 1;
    }
    if (near) {
        picture = s.eyePicture ? s.eyePicture : int16_t(base + 1);
    } else {
        s.closeUp = 0;
        picture = int16_t(base + kSectorPictures[NibbleDirectionSector(dx, dy)]);
    }
    if (picture == s.eyePicture) return 0;
    AnimSetImage(s.guide, picture);
    s.eyePicture = picture;
    return 1;
}

// Arg 0 starts and ends on the neutral picture, arg 1 ends on the last blink frame, and any other
// value skips only the leading neutral. While scanning it only clears the program.
void NibbleBlink(int16_t arg) {
    CLumAnim* guide = Nibble().guide;
    ClearAnimProgram(guide);
    if (IsScanning()) return;
    if (arg == 0) AnimShowImage(guide, kNeutral);
    for (int16_t frame : {kBlinkA, kBlinkB, kBlinkA})
        AnimShowImage(guide, frame);
    if (arg != 1) AnimShowImage(guide, kNeutral);
}

void NibbleTalk(int16_t longer) {
    CLumAnim* guide = Nibble().guide;
    AnimShowImage(guide, kTalkA);
    AnimShowImage(guide, kTalkB);
    // A longer talk holds the last mouth picture for 30 instead of 20 before going back to
    // neutral.
    AnimDelay(guide, longer ? 30 : 20);
    AnimShowImage(guide, kNeutral);
}

// A half dance plays sidekick A out and back but sidekick B only forward. It blocks until B
// finishes, so a caller can loop it while a sound plays.
void NibbleSidekicksDance(int16_t half) {
    NibbleState& s = Nibble();
    ClearAnimProgram(s.sidekickA);
    ClearAnimProgram(s.sidekickB);
    for (int16_t frame = 23; frame <= 27; ++frame)
        AnimShowImage(s.sidekickA, frame);
    for (int16_t frame = 28; frame <= 33; ++frame)
        AnimShowImage(s.sidekickB, frame);
    AnimDelay(s.sidekickB, 9);
    for (int16_t frame = 27; frame >= 23; --frame)
        AnimShowImage(s.sidekickA, frame);
    if (!half) {
        for (int16_t frame = 33; frame >= 28; --frame)
            AnimShowImage(s.sidekickB, frame);
        AnimDelay(s.sidekickB, 9);
    }
    WaitAnimDone(s.sidekickB);
}
