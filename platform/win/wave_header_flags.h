// The flags of a wave buffer header are written by the device's thread and read by the program's
// (and the other way round): both sides go through these, so each sees the other's last store.
#pragma once

#include <atomic>

#include "platform/win/wave_out.h"

namespace lumen::platform {

inline void StoreWaveHeaderFlags(WAVEHDR* header, DWORD flags) {
    std::atomic_ref<DWORD>(header->dwFlags).store(flags, std::memory_order_release);
}

inline DWORD LoadWaveHeaderFlags(const WAVEHDR* header) {
    return std::atomic_ref<DWORD>(const_cast<DWORD&>(header->dwFlags))
        .load(std::memory_order_acquire);
}

}  // namespace lumen::platform
