/*
 * Implements the Global* memory calls over the C heap, under one mutex. A fixed block's handle is
 * its data pointer. A moveable block's handle is a serial number shifted left by 3 with bit 2 set,
 * which no aligned heap pointer has. `blocks` maps handles to blocks, and `byPointer` maps data
 * back to handles for GlobalHandle. `inUse` sums the requested sizes and is checked against an
 * optional limit. A countdown can make a chosen later GlobalAlloc fail.
 */
#include "platform/win/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/win/last_error.h"

namespace {

// Heap pointers are at least 8-byte aligned, so a handle with bit 2 set is never one of them.
static_assert(alignof(std::max_align_t) >= 8);
// Example: serial 1 gives handle 0xC, and serial 2 gives 0x14.
constexpr uintptr_t kMoveableTag = 0x4;
constexpr size_t kLargestBlock = 0x7FFFFFFF;

struct Block {
    bool moveable = false;
    size_t size = 0;
    char* data = nullptr;  // null only for a zero-size moveable block
    unsigned locks = 0;
};

struct Heap {
    std::mutex mutex;
    std::unordered_map<uintptr_t, Block> blocks;           // by handle
    std::unordered_map<const void*, uintptr_t> byPointer;  // block memory -> handle
    uintptr_t nextSerial = 1;
    size_t inUse = 0;
    size_t limit = 0;
    size_t allocCalls = 0;
    int failCountdown = 0;

    // A limit of 0 means no limit. oldBytes is subtracted so that a resize counts only the change:
    // with limit 100 and 80 bytes in use, growing a block from 30 to 50 bytes gives 100 and is
    // allowed.
    bool WithinLimit(size_t oldBytes, size_t newBytes) const {
        return limit == 0 || inUse - oldBytes + newBytes <= limit;
    }
};

// Never destroyed: timer and audio threads may still free blocks while the process exits.
Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

HGLOBAL AsHandle(uintptr_t value) {
    return reinterpret_cast<HGLOBAL>(value);
}
uintptr_t AsValue(HGLOBAL handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

Block* Find(Heap& heap, HGLOBAL handle) {
    auto it = heap.blocks.find(AsValue(handle));
    return it == heap.blocks.end() ? nullptr : &it->second;
}

// malloc(0) may give null; every live fixed block needs its own address.
// Zeroed blocks come from calloc: a large one is already zero from the system and costs nothing
// until it is written.
char* HostAllocate(size_t bytes, bool zeroed) {
    return static_cast<char*>(zeroed ? std::calloc(bytes ? bytes : 1, 1)
                                     : std::malloc(bytes ? bytes : 1));
}

HGLOBAL Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    ++heap.allocCalls;
    // With the countdown set to 3, two calls succeed and the third fails; after that the countdown
    // stays at 0. Calls that fail are still counted.
    if (heap.failCountdown > 0 && --heap.failCountdown == 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (bytes > kLargestBlock || !heap.WithinLimit(0, bytes)) return Fail(ERROR_NOT_ENOUGH_MEMORY);

    Block block;
    block.moveable = (flags & GMEM_MOVEABLE) != 0;
    block.size = bytes;
    // A zero-size moveable block has no data, so GlobalLock answers ERROR_DISCARDED for it. A
    // zero-size fixed block gets one byte, so it still has an address of its own.
    if (!block.moveable || bytes > 0) {
        block.data = HostAllocate(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block.data) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    uintptr_t handle = block.moveable ? (heap.nextSerial++ << 3) | kMoveableTag
                                      : reinterpret_cast<uintptr_t>(block.data);
    if (block.data) heap.byPointer[block.data] = handle;
    heap.blocks[handle] = block;
    heap.inUse += bytes;
    return AsHandle(handle);
}

LPVOID GlobalLock(HGLOBAL memory) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Block* block = Find(heap, memory);
    if (!block) return Fail(ERROR_INVALID_HANDLE);
    // Fixed blocks keep no lock count.
    if (!block->moveable) return block->data;
    if (!block->data) return Fail(ERROR_DISCARDED);
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Block* block = Find(heap, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->moveable) {
        if (block->locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        // Answers TRUE while locks remain. FALSE with ERROR_SUCCESS means the count reached zero,
        // or the block was fixed.
        if (--block->locks > 0) return TRUE;
    }
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    // A lock count does not stop the free. The call answers null on success and the handle itself
    // when the handle is unknown.
    if (!memory) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = heap.blocks.find(AsValue(memory));
    if (it == heap.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    if (it->second.data) heap.byPointer.erase(it->second.data);
    std::free(it->second.data);
    heap.inUse -= it->second.size;
    heap.blocks.erase(it);
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pointer) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = pointer ? heap.byPointer.find(pointer) : heap.byPointer.end();
    if (it == heap.byPointer.end()) return Fail(ERROR_INVALID_HANDLE);
    return AsHandle(it->second);
}

size_t GlobalSize(HGLOBAL memory) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Block* block = Find(heap, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->size;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, size_t bytes, UINT flags) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Block* found = Find(heap, memory);
    if (!found) return Fail(ERROR_INVALID_HANDLE);
    Block& block = *found;
    // The limit is checked only when the block grows.
    if (bytes > kLargestBlock || (bytes > block.size && !heap.WithinLimit(block.size, bytes))) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }

    // A moveable block resized to zero is discarded unless it is locked; its handle stays valid.
    if (block.moveable && bytes == 0) {
        if (block.locks > 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
        if (block.data) heap.byPointer.erase(block.data);
        std::free(block.data);
        block.data = nullptr;
        heap.inUse -= block.size;
        block.size = 0;
        return memory;
    }
    // A shrink keeps the same memory, but only the new size counts toward inUse.
    if (block.data && bytes <= block.size) {  // shrinking never moves
        heap.inUse -= block.size - bytes;
        block.size = bytes;
        return memory;
    }

    // The block may move if the caller passes GMEM_MOVEABLE, or if it is an unlocked moveable
    // block. A discarded block is given new data here too, with nothing to copy because its size
    // is 0.
    bool mayMove = (flags & GMEM_MOVEABLE) != 0 || (block.moveable && block.locks == 0);
    if (!mayMove) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    char* data = HostAllocate(bytes, false);
    if (!data) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (block.data) std::memcpy(data, block.data, block.size);
    // Only the new tail, beyond the old size, is zeroed.
    if (flags & GMEM_ZEROINIT) std::memset(data + block.size, 0, bytes - block.size);
    if (block.data) heap.byPointer.erase(block.data);
    std::free(block.data);
    block.data = data;
    heap.inUse += bytes - block.size;
    block.size = bytes;

    uintptr_t handle = AsValue(memory);
    // The block is stored again under the new pointer, so the caller must use the handle this call
    // answers.
    if (!block.moveable) {  // a fixed block's handle is its pointer
        Block moved = block;
        heap.blocks.erase(handle);
        handle = reinterpret_cast<uintptr_t>(data);
        heap.blocks[handle] = moved;
    }
    heap.byPointer[data] = handle;
    return AsHandle(handle);
}

namespace lumen::platform {

void FailGlobalAllocAt(int n) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    // Zero or a negative n turns the countdown off.
    heap.failCountdown = n > 0 ? n : 0;
}

void SetGlobalMemoryLimit(size_t bytes) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    heap.limit = bytes;
}

size_t GlobalMemoryInUse() {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    return heap.inUse;
}

size_t GlobalAllocCount() {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    return heap.allocCalls;
}

}  // namespace lumen::platform
