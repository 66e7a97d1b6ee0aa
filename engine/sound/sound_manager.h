// The engine's sound manager, a member of the engine core: it turns a sound id into a loaded
// sound (engine/sound/loaded_sound.h), found as the 'SND' item of that id in the resource
// archives, keeps it loaded, and plays it by queuing its chunks on one channel of the program's
// mixer (g_soundMixer). Channels are 1..8 here (the mixer's channel n - 1).
//
// Main thread only. The mixer's timer thread reads the chunks of playing sounds, so a sound is
// freed only after the mixer has stopped every channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/sound/loaded_sound.h"

class AdultSettings;

class CSoundManager {
public:
    static constexpr int kChannelCount = 8;

    CSoundManager() = default;
    // UnloadAll, then the mixer's device is closed and its timer stopped.
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the mixer with the engine's sample rate and mix buffer size (an open manager is
    // closed first, its sounds unloaded). With the grown-ups' custom volume set, the device volume
    // becomes their volume percent. False, and the manager stays closed, when the mixer fails.
    bool Open(uint16_t sampleRate, int32_t mixBufferSize, const AdultSettings& settings);
    bool IsOpen() const { return m_open != 0; }
    // Off: every sound stops and the device is released; on: the device is taken again. Nothing
    // while the manager is not open.
    void SetActive(int on);
    // Lets the mixer refill its output; called from the tick and from long operations.
    void Pump();

    // The loaded sound of this normalised id (negative: reversed), loading it when needed; null
    // when it cannot be loaded. An archive that is not open is opened without the insert-CD box
    // and stays open after a successful load.
    LoadedSound* LoadSound(int16_t id);
    void Preload(int16_t id) { LoadSound(id); }
    // Plays the sound on channel 1..8 (any other value: the next free channel, else the one that
    // started longest ago), behind what that channel still plays. Returns the channel, also when
    // the sound cannot be loaded and nothing plays (a channel picked for it stays free); -1 when
    // not open.
    int Play(int16_t id, int channel);
    int PlayLoaded(LoadedSound* sound, int channel);
    // -1: StopAll; 1..8: that channel; anything else: nothing.
    void StopChannel(int channel);
    // Stops every channel and frees the sounds not kept loaded. Nothing while not open.
    void StopAll();
    // Stops every channel and frees every sound.
    void UnloadAll();
    // The free-on-stop flag of the sound loaded with exactly this id.
    void SetKeepLoaded(int16_t id, int flag);
    // Pumps, then whether the channel (1..8; -1 any) plays. False while not open.
    bool IsPlaying(int channel);
    // A mark of what the channel (1..8) holds now; IsPlayingBefore pumps, then says whether the
    // channel still plays any of that, whatever has been queued behind it since. 0 and false
    // while not open.
    uint32_t Mark(int channel);
    bool IsPlayingBefore(int channel, uint32_t mark);
    // Whether the input device takes the engine's format (a format query: nothing opens).
    bool CanRecord();
    // Stops every sound, sets the device volume to volumePercent and plays the sound on a free
    // channel, dispatching the thread's messages until it ends or a left click or key press comes;
    // that message is then dispatched too, and the sound plays on. The volume stays as set.
    void PlayAndWait(int16_t id, int volumePercent);
    void FreeSound(LoadedSound* sound);

    // The loaded sound with exactly this id, or null; how many are loaded.
    LoadedSound* FindLoaded(int16_t id) const;
    size_t LoadedCount() const { return m_loaded.size(); }

    // Backups of recorded files (Windows paths), so that new recordings can be thrown away.
    // Keeps a copy of the file as it is now (a temporary file with the prefix "sbk" in the
    // user's temporary folder), or notes that it does not exist. When the copy cannot be made
    // the file is noted as one that must be left as it is.
    void BackupFile(const std::string& path);
    // Puts the oldest backup of path back and forgets every backup of path: the copy replaces
    // the file in one step (the file is never left half written); a file that did not exist
    // before is deleted; a file whose copy failed is left as it is. Backup files are deleted in
    // every case.
    void RestoreBackup(const std::string& path);
    void RestoreBackups();
    // Deletes every backup file and forgets them; the new recordings stay.
    void DiscardBackups();
    size_t BackupCount() const { return m_backups.size(); }

private:
    struct Backup {
        std::string file;
        std::string copy;  // empty when there is none
        bool existed = false;
    };

    int32_t m_open = 0;
    std::vector<LoadedSound*> m_loaded;  // owned, newest last
    std::list<Backup> m_backups;         // oldest first
};

// A temporary file with prefix in folder (a Windows path, with or without its backslash) that
// receives a copy of the file at from; its path, or empty when the copy could not be made whole
// (nothing is left behind then). The copy goes in steps of step bytes.
std::string CopyToTemporaryFile(const std::string& from, const std::string& folder,
                                const char* prefix, size_t step);
// Replaces the file at to with a copy of from in one step (a platform file replacement). False,
// with to untouched and nothing left behind, when that fails; a kill leaves to as it was or the
// copy whole.
bool ReplaceFileWithCopy(const std::string& from, const std::string& to, size_t step);

// The device volume for a percentage: both words p / 100 of 0xFFFF (p clamped to 0..100).
DWORD SoundVolumeFromPercent(int percent);
