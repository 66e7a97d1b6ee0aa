#include "engine/sound/sound_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/adult_settings.h"
#include "engine/core/current_user.h"
#include "engine/core/engine_core.h"
#include "engine/core/res_mgr.h"
#include "engine/sound/sound_mixer.h"
#include "platform/afx/win_app.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/trace.h"

namespace {

// Offers a message to the application's pre-translation, then translates and dispatches it.
void DispatchThroughApp(MSG& msg) {
    CWinApp* app = AfxGetApp();
    if (app && app->PreTranslateMessage(&msg)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

}  // namespace

DWORD SoundVolumeFromPercent(int percent) {
    // The percentage comes from the preferences file: a value past 100 must not spill into the
    // other channel's word.
    const DWORD v = DWORD(std::clamp(percent, 0, 100)) * 0xFFFF / 100;
    return v | (v << 16);
}

CSoundManager::~CSoundManager() {
    UnloadAll();
    // The new recordings stay; only the copies kept to undo them go.
    DiscardBackups();
    // Device, timer and buffers all go with the engine, so a later engine in the same process
    // (a test's) finds the mixer as a fresh program would.
    g_soundMixer.SetActive(false);
}

bool CSoundManager::Open(uint16_t sampleRate, int32_t mixBufferSize,
                         const AdultSettings& settings) {
    if (m_open) {
        UnloadAll();
        g_soundMixer.CloseDevice();
        m_open = 0;
    }
    if (g_soundMixer.Open(sampleRate, mixBufferSize) != MMSYSERR_NOERROR) return false;
    if (settings.customVolume)
        g_soundMixer.SetVolume(SoundVolumeFromPercent(settings.VolumePercent()));
    m_open = 1;
    return true;
}

void CSoundManager::SetActive(int on) {
    if (!m_open) return;
    if (!on) {
        StopAll();
        g_soundMixer.SetActive(false);
    } else {
        g_soundMixer.SetActive(true);
    }
}

void CSoundManager::Pump() {
    g_soundMixer.Service();
}

LoadedSound* CSoundManager::FindLoaded(int16_t id) const {
    for (LoadedSound* sound : m_loaded)
        if (sound->id == id) return sound;
    return nullptr;
}

LoadedSound* CSoundManager::LoadSound(int16_t id) {
    if (LoadedSound* sound = FindLoaded(id)) return sound;
    if (!g_engine) return nullptr;
    const int magnitude = id < 0 ? -int(id) : int(id);
    const int digit = magnitude / 1000;
    if (digit > 9) return nullptr;  // no archive holds it
    CResMgr* archive = g_engine->GetResourceFile(int16_t(magnitude));
    if (!archive) return nullptr;
    bool openedHere = false;
    if (!archive->IsOpen()) {
        if (!g_engine->OpenResourceFile(digit, false)) return nullptr;
        openedHere = true;
    }
    LoadedSound* sound = nullptr;
    if (ResEntry* entry = archive->FindEntry(MakeResTag("SND"), magnitude)) {
        ArchiveSoundSource source(archive, entry);
        // Only a recorded-file item needs the user's folder, which may take a look at the disk.
        char folder[MAX_PATH] = {};
        const bool recorded = SoundItemFormOf(source) == SoundItemForm::RecordedFile;
        const bool haveFolder = recorded && GetPrefsDirectory(folder, sizeof folder) != 0;
        sound = DecodeSoundItem(source, id, haveFolder ? folder : nullptr);
    }
    if (!sound) {
        if (openedHere) g_engine->CloseResourceFile(digit);
        return nullptr;
    }
    m_loaded.push_back(sound);
    return sound;
}

int CSoundManager::Play(int16_t id, int channel) {
    if (!m_open) return -1;
    const bool picked = channel < 1 || channel > kChannelCount;
    if (picked) channel = g_soundMixer.PickChannel() + 1;
    LoadedSound* sound = LoadSound(id);
    if (!sound) {
        // Nothing starts on it: a channel picked for this sound is free for the next one.
        if (picked) g_soundMixer.ReleaseChannel(channel - 1);
        return channel;
    }
    PlayLoaded(sound, channel);
    lumen::platform::Trace("sound " + std::to_string(id) + " " + std::to_string(channel));
    return channel;
}

int CSoundManager::PlayLoaded(LoadedSound* sound, int channel) {
    const int mixerChannel = channel - 1;
    // Paused while its chunks go in, so output starts only once the whole sound is queued.
    g_soundMixer.PauseChannel(mixerChannel);
    for (SoundChunk* chunk = sound ? sound->chunks : nullptr; chunk; chunk = chunk->next)
        g_soundMixer.Play(mixerChannel, chunk->data, chunk->length);
    g_soundMixer.ResumeChannel(mixerChannel);
    return channel;
}

void CSoundManager::StopChannel(int channel) {
    if (channel == -1)
        StopAll();
    else if (channel >= 1 && channel <= kChannelCount)
        g_soundMixer.StopChannel(channel - 1);
}

void CSoundManager::StopAll() {
    if (!m_open) return;
    g_soundMixer.StopAll();
    // Sounds kept loaded stay in the list in their order; the others go.
    auto freed = std::stable_partition(m_loaded.begin(), m_loaded.end(),
                                       [](LoadedSound* s) { return s->freeOnStop == 0; });
    for (auto it = freed; it != m_loaded.end(); ++it)
        FreeSound(*it);
    m_loaded.erase(freed, m_loaded.end());
}

void CSoundManager::UnloadAll() {
    g_soundMixer.StopAll();
    for (LoadedSound* sound : m_loaded)
        FreeSound(sound);
    m_loaded.clear();
}

void CSoundManager::SetKeepLoaded(int16_t id, int flag) {
    if (LoadedSound* sound = FindLoaded(id)) sound->freeOnStop = flag;
}

bool CSoundManager::IsPlaying(int channel) {
    if (!m_open) return false;
    Pump();
    if (channel == -1) return !g_soundMixer.AreAllChannelsIdle();
    return !g_soundMixer.IsChannelIdle(channel - 1);
}

uint32_t CSoundManager::Mark(int channel) {
    return m_open ? g_soundMixer.Mark(channel - 1) : 0;
}

bool CSoundManager::IsPlayingBefore(int channel, uint32_t mark) {
    if (!m_open) return false;
    Pump();
    return g_soundMixer.PlaysBefore(channel - 1, mark);
}

void CSoundManager::PlayAndWait(int16_t id, int volumePercent) {
    StopAll();
    if (g_soundMixer.SetVolume(SoundVolumeFromPercent(volumePercent)) != MMSYSERR_NOERROR) return;
    const int channel = Play(id, 0);
    MSG msg{};
    bool interrupted = false;
    for (;;) {
        const bool took = PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        if (took) {
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_KEYDOWN) {
                interrupted = true;
                break;
            }
            if (msg.message == WM_QUIT) {
                // Left for the program's own loop, which would otherwise never see it.
                PostQuitMessage(int(msg.wParam));
                break;
            }
            DispatchThroughApp(msg);
        }
        if (!IsPlaying(channel)) break;
        // Nothing came: sleep until something does, a buffer of the sound comes back (the
        // channel ends only then) or a refill of the mixer is due, instead of spinning.
        if (!took)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, CSoundMixer::kTimerPeriodMs, QS_ALLINPUT);
    }
    if (interrupted) DispatchThroughApp(msg);
}

void CSoundManager::FreeSound(LoadedSound* sound) {
    FreeLoadedSound(sound);
}
