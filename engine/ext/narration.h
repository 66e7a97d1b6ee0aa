// Narration: a list of sounds played while a talking character, an animation object, changes its
// picture at the moments of the sounds' timing lists ('CUE' items), and the ending of anim
// scripts that it relies on.
#pragma once

#include <cstdint>

class CLumAnim;

// Plays the sounds (signed 16-bit ids ended by 0) one after the other, blocking the calling scene
// callback while its own reduced tick runs: an animation frame, the scene's tick callback and the
// switch scanner. Each sound is timed by its own list; a list whose first element is -1 is timed
// as a whole by the list of its first real sound, counted from that sound's start. At each entry's
// moment the talker (may be null) shows the entry's picture; after each sound (or, timed as a
// whole, after the last) the talker's queued changes are dropped and it shows the last entry's
// picture, its rest picture. Queued clicks and keys are dropped first. While it plays:
//   - with interruptible set, a left-button press ends it (taken out of the queue when
//     clickRemoval is set, else left for the scene), all sounds stopped;
//   - a close, focus or activation message ends it as well, handed on as the program's loop
//     would, the sound playing on;
//   - with interruptible 0 the whole call is a busy period, so clicks are dropped.
// channel (may be null) receives the channel of the sound playing. 0 when all played, 1 when cut
// short.
int16_t PlayNarration(CLumAnim* talker, int16_t interruptible, int16_t clickRemoval,
                      int16_t* channel, const int16_t* sounds);

// Ends the anim's script: none of its present instructions runs any more, the picture stays, and
// instructions appended later run from there. kAllAnims ends every anim's script; null nothing.
void StopAnim(CLumAnim* anim);
