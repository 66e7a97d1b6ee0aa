/*
 * A single pool, made on first use, that reads archive items with ReadItem, counts them against a
 * limit and frees them with FreeItem on release or destruction.
 */
#include "lobby/runtime/item_pool.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine_api.h"

namespace {

std::unique_ptr<ItemPool>& ThePool() {
    static std::unique_ptr<ItemPool> pool;
    return pool;
}

}  // namespace

ItemPool& ItemPool::Get() {
    if (!ThePool()) ThePool().reset(new ItemPool());
    return *ThePool();
}

void ItemPool::Destroy() {
    ThePool().reset();
}

ItemPool::~ItemPool() {
    for (void* block : m_blocks)
        FreeItem(block);
}

void* ItemPool::Acquire(int32_t tag, int16_t id, int32_t* size) {
    if (size) *size = 0;
    // When full, nothing is read and size stays 0.
    if (m_inUse >= m_limit) return nullptr;
    void* block = ReadItem(tag, id, size);
    if (!block) return nullptr;
    m_blocks.push_back(block);
    ++m_inUse;
    return block;
}

void ItemPool::Release(void* block) {
    // Freed even when the pool does not hold it; only held blocks lower the count.
    FreeItem(block);
    auto it = std::find(m_blocks.begin(), m_blocks.end(), block);
    if (it == m_blocks.end()) return;
    m_blocks.erase(it);
    --m_inUse;
}
