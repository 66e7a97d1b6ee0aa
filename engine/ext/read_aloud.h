// Reading a text box aloud. Both players block the calling scene callback while full engine ticks
// run (the screen, the anims and the sound go on), and end at the child's click or key press,
// which stays queued for the scene to handle afterwards. The box's highlight is cleared at their
// end, cut short or not. Sound lists are signed 16-bit sound ids ended by 0.
#pragma once

#include <cstdint>

class CText;

// Plays the sounds one after the other; word 1 is lit before the first starts, and each entry of
// a sound's timing list ('CUE' item of the sound's id) lights the next word at its moment. A
// sound without a timing list keeps the current word lit throughout. After each sound the word
// counter moves on by one more word. channel (may be null) receives the channel of the sound
// playing. Answers 1.
int16_t ReadTextAloud(CText* box, int16_t* channel, const int16_t* sounds);

// Words first..last (from 1), each lit while its own sound plays: the sound of word i is
// sounds[i - 1]. 0 when all played; 1 when cut short, and at once (nothing plays) for a range
// outside 1..the box's word count or beyond the end of the list. The pointer argument is not
// used.
int16_t ReadWordsAloud(CText* box, int16_t first, int16_t last, const void* unused,
                       const int16_t* sounds);
