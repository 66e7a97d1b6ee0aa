// The runtime's pool of archive items read for scripts and cues: one per runtime, made on first
// use, holding at most 200 blocks at once.
#pragma once

#include <cstdint>
#include <vector>

class ItemPool {
public:
    static constexpr int16_t kLimit = 200;

    // The pool, made on first call.
    static ItemPool& Get();
    // Gives back every block still held and ends the pool; the next Get makes a new one.
    static void Destroy();

    ~ItemPool();  // releases every block still held

    // The item's bytes (ReadItem) and their number in size (may be null), or null when the pool
    // is full or the item cannot be read; a failed read takes no room.
    void* Acquire(int32_t tag, int16_t id, int32_t* size = nullptr);
    // Frees the block and, when the pool holds it, takes it out.
    void Release(void* block);
    int16_t InUse() const { return m_inUse; }

private:
    ItemPool() = default;

    int16_t m_limit = kLimit;
    int16_t m_inUse = 0;
    std::vector<void*> m_blocks;
};
