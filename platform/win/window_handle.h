// Window handles are unique across the suite's processes: the owning process id in the high
// 32 bits and the window's index within that process in the low 32 bits (never 0).
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace lumen::platform {

inline HWND MakeWindowHandle(uint32_t processId, uint32_t index) {
    return reinterpret_cast<HWND>((uintptr_t(processId) << 32) | uintptr_t(index));
}
inline uint32_t WindowHandleProcess(HWND hwnd) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) >> 32);
}
inline uint32_t WindowHandleIndex(HWND hwnd) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) & 0xFFFFFFFFu);
}
inline uint64_t WindowHandleValue(HWND hwnd) {
    return reinterpret_cast<uintptr_t>(hwnd);
}
inline HWND WindowHandleFromValue(uint64_t value) {
    return reinterpret_cast<HWND>(uintptr_t(value));
}

}  // namespace lumen::platform
