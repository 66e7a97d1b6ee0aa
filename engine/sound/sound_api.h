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
// Whether the child may record sounds now: the input device takes the engine's format and the
// grown-ups allow recording.
bool CanRecordSound();
// Whether the channel (1..8; -1 any) still plays; lets the mixer refill its output.
bool IsSoundPlaying(int16_t channel);
// A mark of what the channel (1..8) holds now: IsSoundPlayingBefore stays true while the channel
// plays any sound it held at the mark, and does not count the sounds queued behind them since.
uint32_t GetSoundMark(int16_t channel);
bool IsSoundPlayingBefore(int16_t channel, uint32_t mark);
// Plays the sound (the id is used as given) at volumePercent and waits until it ends or the
// first click or key press (see CSoundManager::PlayAndWait).
void PlaySoundAndWait(int16_t id, int16_t volumePercent);
// Whether the wave-out device has a volume control.
bool HasVolumeControl();

// Recorded sounds: 'SND' items of the recorded-file form name a file in the current user's
// folder. The id is resolved against the current scene (its sign is ignored); the archive must
// be open.
//
// Runs the recording dialog for the item's file, with the engine's sound device released while
// it runs: 1 when a recording was saved, 0 when it was cancelled or could not start, or when the
// item is missing or not of the recorded-file form. The time limit is at most
// kLongestRecordingMs (engine/sound/loaded_sound.h), so that every recording can be played.
int RecordSound(int16_t id, uint32_t timeLimitMs, const char* title);
// Whether the item is of the recorded-file form and its file exists.
bool RecordedSoundExists(int16_t id);
// Keeps a backup of the item's file (see CSoundManager::BackupFile): false when the item is not
// of the recorded-file form.
bool BackupRecordedSound(int16_t id);
// Puts every backed-up recorded file back as it was, or throws the backups away.
void RestoreRecordedSounds();
void DiscardRecordedBackups();
