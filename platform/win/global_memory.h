// GlobalAlloc and its companions over the host heap, with hooks that let tests make allocations
// fail. Handles are checked against the set of live blocks, so a freed or made-up handle gets the
// failure result and ERROR_INVALID_HANDLE instead of touching memory.
//
// A fixed block's handle is its pointer, as on the platform. A moveable block's handle is a
// serial number that is never a heap address and never reused, so a stale handle stays invalid.
// Blocks larger than 0x7FFFFFFF bytes are refused, as a 32-bit process could not have them.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block, or null with ERROR_NOT_ENOUGH_MEMORY. A zero-byte moveable block is valid but
// holds no memory (GlobalLock gives null); a zero-byte fixed block is a valid pointer.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);

// The block's memory. Moveable blocks count locks; fixed blocks always have a lock count of 0.
// Null with ERROR_INVALID_HANDLE, or ERROR_DISCARDED for a zero-size moveable block.
LPVOID GlobalLock(HGLOBAL memory);

// TRUE while a moveable block is still locked after this unlock. FALSE with ERROR_SUCCESS when it
// became unlocked or is fixed, ERROR_NOT_LOCKED when it was not locked, ERROR_INVALID_HANDLE.
BOOL GlobalUnlock(HGLOBAL memory);

// Null on success (and for a null handle); the handle itself with ERROR_INVALID_HANDLE when it
// names no live block. A locked block is freed all the same.
HGLOBAL GlobalFree(HGLOBAL memory);

// The handle whose memory starts at pointer (a fixed block's pointer, a locked moveable block's
// memory); null with ERROR_INVALID_HANDLE.
HGLOBAL GlobalHandle(LPCVOID pointer);

// The block's size in bytes; 0 with ERROR_INVALID_HANDLE for a bad handle.
size_t GlobalSize(HGLOBAL memory);

// Resizes a block, keeping its contents up to the smaller size; GMEM_ZEROINIT clears what grows.
// A moveable block keeps its handle. It may move when it is unlocked or when flags hold
// GMEM_MOVEABLE; a fixed block moves (getting a new handle) only with GMEM_MOVEABLE. A block that
// would have to move and may not, fails with ERROR_NOT_ENOUGH_MEMORY, as does an allocation
// failure; the block is then left as it was. A moveable block reallocated to 0 bytes is discarded
// (its handle stays valid), which a locked one refuses.
HGLOBAL GlobalReAlloc(HGLOBAL memory, size_t bytes, UINT flags);

namespace lumen::platform {

// The n-th GlobalAlloc from now fails (1 = the next one); 0 turns the hook off. It fires once.
void FailGlobalAllocAt(int n);

// Allocations and reallocations that would bring the live total over bytes fail; 0 = no limit.
void SetGlobalMemoryLimit(size_t bytes);

// The sum of the sizes of the live blocks, in bytes.
size_t GlobalMemoryInUse();

// How many times GlobalAlloc has been called in this process, failed calls included.
size_t GlobalAllocCount();

}  // namespace lumen::platform
