/*
 * Plays sound through an SDL device. Open starts an unsigned 8-bit mono device whose callback
 * reaches SdlAudioOut::Fill, which drains the AudioBlockQueue under its mutex and then reports
 * each finished block's tag outside that lock. The queue is shared by the program's thread (Push,
 * Clear, SetPaused, SetGain) and SDL's audio thread (Fill), and its condition variable lets an
 * idle callback wait instead of returning silence. When no device opens, m_silent sends every call
 * to the headless device instead.
 */
#include "platform/backend/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/backend/sdl/sdl_backend.h"

namespace lumen::backend {

namespace {

void AudioCallback(void* device, Uint8* stream, int length) {
    // The pointer is the userdata Open set, and a negative length from SDL is taken as zero.
    static_cast<SdlAudioOut*>(device)->Fill(stream, size_t(std::max(length, 0)));
}

}  // namespace

void AudioBlockQueue::Push(const uint8_t* data, size_t size, uint64_t tag) {
    std::lock_guard lock(m_mutex);
    m_blocks.push_back(Block{data, size, 0, tag});
    // Waking a resting Fill lets this block start at the device's next buffer.
    m_wake.notify_all();
}

void AudioBlockQueue::Clear() {
    // Fill copies with the lock held, so no queued byte is read after this.
    std::lock_guard lock(m_mutex);
    m_blocks.clear();
}

void AudioBlockQueue::SetPaused(bool paused) {
    std::lock_guard lock(m_mutex);
    m_paused = paused;
    m_wake.notify_all();
}

void AudioBlockQueue::AllowResting() {
    std::lock_guard lock(m_mutex);
    m_mayRest = true;
}

void AudioBlockQueue::EndResting() {
    std::lock_guard lock(m_mutex);
    m_mayRest = false;
    m_wake.notify_all();
}

bool AudioBlockQueue::Resting() {
    std::lock_guard lock(m_mutex);
    return m_resting;
}

void AudioBlockQueue::SetGain(uint16_t gain) {
    std::lock_guard lock(m_mutex);
    m_gain = gain;
}

size_t AudioBlockQueue::Fill(uint8_t* out, size_t size, uint64_t* finished, size_t finishedRoom) {
    size_t filled = 0;
    size_t ended = 0;
    {
        std::unique_lock lock(m_mutex);
        // The wait also ends on EndResting, so the loop below may find nothing and the call
        // returns pure silence.
        if (m_mayRest && NothingToTake()) {
            m_resting = true;
            m_wake.wait(lock, [this] { return !m_mayRest || !NothingToTake(); });
            m_resting = false;
        }
        while (!m_paused && !m_blocks.empty() && ended < finishedRoom) {
            Block& block = m_blocks.front();
            // For example, with size 256 and a 300-byte block of which 100 are taken, take is 200:
            // the block ends, and the next block supplies 56 bytes.
            const size_t take = std::min(size - filled, block.size - block.taken);
            for (size_t i = 0; i < take; ++i)
                out[filled + i] = ApplyGain(block.data[block.taken + i], m_gain);
            filled += take;
            block.taken += take;
            // A partly taken block stays at the front for the next call, and its tag is reported
            // only after its last byte.
            if (block.taken < block.size) break;
            finished[ended++] = block.tag;
            m_blocks.pop_front();
        }
    }
    // 128 is the midpoint of unsigned 8-bit samples, so whatever the queue did not supply plays as
    // silence.
    std::memset(out + filled, 128, size - filled);
    return ended;
}

SdlAudioOut::SdlAudioOut() = default;

AudioOut::OpenResult SdlAudioOut::Open(uint32_t rate, DoneFunction done) {
    if (m_device != 0 || m_silent.load()) return OpenResult::Busy;
    m_blocks.Clear();
    m_blocks.SetPaused(false);
    m_blocks.SetGain(0xFFFF);
    m_done = done;  // fixed while the device runs: the callback reads it unlocked
    const char* why = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = int(rate);
        want.format = AUDIO_U8;
        want.channels = 1;
        want.samples = kDeviceSamples;
        want.callback = AudioCallback;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the device really plays.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (m_device != 0) {
            m_blocks.AllowResting();
            SDL_PauseAudioDevice(m_device, 0);
            return OpenResult::Ok;
        }
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        why = SDL_GetError();
    }
    // The failure is reported once per process, however often Open falls back.
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr, "lumen: no sound device (%s); sound plays silently\n", why);
    }
    OpenResult result = m_silentDevice.Open(rate, std::move(done));
    // If the headless device fails too, m_silent stays false and m_device stays 0, so Queue drops
    // every block.
    m_silent.store(result == OpenResult::Ok);
    return result;
}

void SdlAudioOut::Close() {
    if (m_device != 0) {
        // Waits for a running callback, notices included: a resting one must return first.
        m_blocks.EndResting();
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (m_silent.exchange(false)) m_silentDevice.Close();
    m_blocks.Clear();
    // m_done is cleared only after the device has stopped, because the callback reads it without a
    // lock.
    m_done = nullptr;
}

void SdlAudioOut::Queue(const uint8_t* data, size_t size, uint64_t tag) {
    if (m_silent.load()) return m_silentDevice.Queue(data, size, tag);
    if (m_device != 0) m_blocks.Push(data, size, tag);
}

void SdlAudioOut::SetPaused(bool paused) {
    if (m_silent.load()) return m_silentDevice.SetPaused(paused);
    m_blocks.SetPaused(paused);
}

void SdlAudioOut::Flush() {
    if (m_silent.load()) return m_silentDevice.Flush();
    m_blocks.Clear();
}

void SdlAudioOut::SetGain(uint16_t gain) {
    if (m_silent.load()) return m_silentDevice.SetGain(gain);
    m_blocks.SetGain(gain);
}

void SdlAudioOut::AdvanceTo(uint64_t ms) {
    // Only the clock-paced headless device needs the time; the SDL device keeps its own pace.
    if (m_silent.load()) m_silentDevice.AdvanceTo(ms);
}

uint64_t SdlAudioOut::NextDueMs() {
    return m_silent.load() ? m_silentDevice.NextDueMs() : 0;
}

void SdlAudioOut::Fill(uint8_t* out, size_t size) {
    // Blocks are hundreds of bytes and the device's buffer is small: a few end per call.
    uint64_t finished[16];
    // The done functions run after the queue's lock is released, so one that queues the next block
    // does not block on the mutex.
    const size_t ended = m_blocks.Fill(out, size, finished, std::size(finished));
    for (size_t i = 0; i < ended; ++i)
        if (m_done) m_done(finished[i]);
}

AudioOut& SdlBackend::AudioOutput() {
    // One device for the process, never destroyed: its callback may run while the process ends.
    static SdlAudioOut* device = new SdlAudioOut;
    return *device;
}

}  // namespace lumen::backend
