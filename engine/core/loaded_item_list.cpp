/*
 * Keeps loaded items in least-recently-used order as a list of pointers, and supplies the
 * allocator that unloads from its head. Touch and MoveToTail splice an item to the tail. Find
 * yields a position that RemoveAt erases. AllocWithPurge loops: it allocates the caller's block
 * and a probe, purges, and retries until both succeed under the item limit. MakeRoom uses that
 * loop only for its purging.
 */
#include "engine/core/loaded_item_list.h"

#include <algorithm>

#include "engine/core/mem_chunk.h"
#include "platform/win/global_memory.h"

namespace {

// A new locked block, or null (with nothing left allocated).
void* AllocLocked(UINT flags, size_t bytes, HGLOBAL* handle) {
    *handle = GlobalAlloc(flags, bytes);
    if (!*handle) return nullptr;
    void* memory = GlobalLock(*handle);
    if (!memory) {
        GlobalFree(*handle);
        *handle = nullptr;
    }
    return memory;
}

void FreeLocked(HGLOBAL handle) {
    if (!handle) return;
    GlobalUnlock(handle);
    GlobalFree(handle);
}

}  // namespace

CLoadedItemList& TheLoadedItemList() {
    static CLoadedItemList* list = new CLoadedItemList;
    return *list;
}

std::optional<CLoadedItemList::Position> CLoadedItemList::Find(CMemChunk* item) {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return std::nullopt;
    return it;
}

void CLoadedItemList::RemoveAt(Position position) {
    m_items.erase(position);
}

void CLoadedItemList::Touch(CMemChunk* item) {
    if (auto position = Find(item))
        m_items.splice(m_items.end(), m_items, *position);
    else
        m_items.push_back(item);
}

void CLoadedItemList::MoveToTail(CMemChunk* item) {
    if (auto position = Find(item)) m_items.splice(m_items.end(), m_items, *position);
}

void* CLoadedItemList::AllocWithPurge(UINT flags, size_t bytes) {
    for (;;) {
        HGLOBAL block = nullptr;
        HGLOBAL probe = nullptr;
        void* memory = AllocLocked(flags, bytes, &block);
        void* probeMemory = AllocLocked(GMEM_MOVEABLE, kProbeBytes, &probe);
        // Read each attempt, so the purge size follows the list: 150 listed purges 75, 600 purges
        // 100.
        const auto listed = static_cast<int16_t>(m_items.size());
        if (memory && probeMemory && listed < kItemLimit) {
            FreeLocked(probe);
            return memory;
        }
        FreeLocked(block);
        FreeLocked(probe);
        // Purge fails only on an empty list asked for 3 or fewer: at 7 or fewer listed, listed / 2
        // is at most 3, so items go one at a time until none remain.
        if (!Purge(listed < 200 ? listed / 2 : 100)) break;
    }
    HGLOBAL block = nullptr;
    return AllocLocked(flags, bytes, &block);
}

bool CLoadedItemList::MakeRoom(size_t bytes) {
    void* memory = AllocWithPurge(GMEM_MOVEABLE, bytes);
    if (!memory) return false;
    // The block only proves the memory is obtainable; its handle is recovered from the pointer and
    // freed at once.
    FreeLocked(GlobalHandle(memory));
    return true;
}

bool CLoadedItemList::Purge(int count) {
    if (count <= 3) {
        if (m_items.empty()) return false;
        count = 1;
    }
    for (int i = 0; i < count && !m_items.empty(); ++i) {
        CMemChunk* item = m_items.front();
        m_items.pop_front();
        // Every head item leaves the list, but only a purgeable one loses its data.
        if (item->IsPurgeable()) item->FreeData();
    }
    return true;
}
