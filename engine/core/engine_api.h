// The flat engine calls that activity code makes (sound calls are in engine/sound/sound_api.h).
// Each reaches the engine core through the engine pointer. Every position is scene-relative.
#pragma once

#include <cstdint>

// A stretch of activity work that clicks must not interrupt; pairs nest through the busy counter.
void BeginBusy();
// Ends a stretch; always drops every queued mouse and key message.
void EndBusy();
// A non-zero mask drops every queued mouse message, then every queued key message.
int16_t FlushInput(uint16_t mask);
void SetWaitCursor();
void SetArrowCursor();
// The next tick goes back a scene.
void RequestBack();
// Runs engine ticks until n more ticks of 1/60 s have passed; at least one always runs.
void WaitTicks(uint32_t n);
// The delay that the animation helpers append after each picture change.
void SetAnimDelay(int16_t ticks);
int16_t GetAnimDelay();
void SetLocalIdLimit(int16_t limit);
// Runs the animations on and brings the screen up to date now, with a transition code.
void UpdateScreenWith(int16_t transition);
