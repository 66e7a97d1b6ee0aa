#include "platform/backend/sdl/sdl_capture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"

namespace lumen::backend {

namespace {

void CaptureCallback(void* device, Uint8* stream, int length) {
    static_cast<SdlAudioIn*>(device)->Take(stream, size_t(std::max(length, 0)));
}

}  // namespace

bool SdlAudioIn::Present() {
    if (m_device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const bool present = SDL_GetNumAudioDevices(1) > 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return present;
}

AudioIn::OpenResult SdlAudioIn::Open(uint32_t rate, FilledFunction filled) {
    if (m_device != 0) return OpenResult::Busy;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return OpenResult::Missing;
    if (SDL_GetNumAudioDevices(1) <= 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return OpenResult::Missing;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    m_filled = std::move(filled);
    SDL_AudioSpec want{};
    want.freq = int(rate);
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 256;
    want.callback = CaptureCallback;
    want.userdata = this;
    m_device = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (m_device == 0) {
        m_filled = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return OpenResult::Busy;
    }
    // The device runs from now on; whether its samples are kept is m_running's business, so
    // that starting and stopping never wait for SDL's lock (its callback may be waiting for the
    // caller's).
    m_running.store(false);
    SDL_PauseAudioDevice(m_device, 0);
    return OpenResult::Ok;
}

void SdlAudioIn::Close() {
    if (m_device != 0) {
        // Waits for a running callback, notices included.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_filled = nullptr;
}

void SdlAudioIn::Queue(uint8_t* data, size_t size, uint64_t tag) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(Block{data, size, 0, tag});
}

void SdlAudioIn::SetRunning(bool running) {
    m_running.store(running);
}

size_t SdlAudioIn::TakePartial(uint64_t* tag) {
    std::lock_guard lock(m_mutex);
    if (m_queue.empty() || m_queue.front().filled == 0) return 0;
    const Block block = m_queue.front();
    m_queue.pop_front();
    if (tag) *tag = block.tag;
    return block.filled;
}

void SdlAudioIn::Flush() {
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

void SdlAudioIn::Take(const uint8_t* samples, size_t size) {
    std::vector<std::pair<uint64_t, size_t>> full;
    if (!m_running.load()) return;
    {
        std::lock_guard lock(m_mutex);
        while (size > 0 && !m_queue.empty()) {
            Block& block = m_queue.front();
            const size_t take = std::min(size, block.size - block.filled);
            std::copy(samples, samples + take, block.data + block.filled);
            block.filled += take;
            samples += take;
            size -= take;
            if (block.filled < block.size) break;
            full.emplace_back(block.tag, block.size);
            m_queue.pop_front();
        }
        // Samples with no block to go into are lost, as with any device.
    }
    for (const auto& [tag, bytes] : full)
        if (m_filled) m_filled(tag, bytes);
}

AudioIn& SdlBackend::AudioInput() {
    // One device for the process, never destroyed: its callback may run while the process ends.
    static SdlAudioIn* device = new SdlAudioIn;
    return *device;
}

}  // namespace lumen::backend
