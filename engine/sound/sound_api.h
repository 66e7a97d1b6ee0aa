// The flat sound calls that activity code, scenes, animation programs and preload lists make,
// over the engine core's sound manager. Ids are signed 16-bit resource ids; a negative id plays
// the sound backwards. Channels are 1..8; 0 (or any value outside 1..8) asks for the next free
// channel; a sound played on a channel that still plays is queued behind what it holds.
#pragma once

#include <cstdint>

// The id a sound is loaded under: a negative id is taken as its magnitude and marked reversed;
// the magnitude is resolved as every engine id is (CEngineCore::ResolveResourceId: local ids of the
// current or the secondary scene; an absolute id's archive opened, with the resource-file box,
// when it is not open); the sign is put back.
int16_t NormaliseSoundId(int16_t id);

void StopAllSounds();
// Keeps the sound loaded through StopAllSounds (until UnloadAllSounds).
void KeepSoundLoaded(int16_t id);
// The channel the sound plays on (1..8), or -1 when there is no sound device.
int16_t PlaySoundOnChannel(int16_t id, int16_t channel);
int16_t PlaySound(int16_t id);
void PreloadSound(int16_t id);
void UnloadAllSounds();
// Whether the child may record sounds now.
bool CanRecordSound();
// Whether the channel (1..8; -1 any) still plays; lets the mixer refill its output.
bool IsSoundPlaying(int16_t channel);
// Plays the sound (the id is used as given) at volumePercent and waits until it ends or the
// first click or key press (see CSoundManager::PlayAndWait).
void PlaySoundAndWait(int16_t id, int16_t volumePercent);
// Whether the wave-out device has a volume control.
bool HasVolumeControl();
