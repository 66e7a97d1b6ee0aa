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

// Marks a buffer prepared, or no longer prepared, for either device: refused while it is queued.
inline MMRESULT PrepareWaveHeader(WAVEHDR* header, UINT size) {
    if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength))
        return MMSYSERR_INVALPARAM;
    const DWORD flags = LoadWaveHeaderFlags(header);
    if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    StoreWaveHeaderFlags(header, flags | WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

inline MMRESULT UnprepareWaveHeader(WAVEHDR* header, UINT size) {
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    const DWORD flags = LoadWaveHeaderFlags(header);
    if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    StoreWaveHeaderFlags(header, flags & ~WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

}  // namespace lumen::platform
