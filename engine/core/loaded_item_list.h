// The loaded-item list: every loaded item of every archive in the order of use, the least
// recently used at the head. Item memory comes from its allocator, which unloads the least
// recently used items when memory runs short or too many items are loaded. The list does not own
// the items; an item takes itself off the list when it is destroyed.
#pragma once

#include <cstddef>
#include <list>
#include <optional>

#include "platform/win/types.h"

class CMemChunk;

class CLoadedItemList {
public:
    using Position = std::list<CMemChunk*>::iterator;

    // The allocator keeps this much global memory obtainable behind every block it hands out.
    static constexpr size_t kProbeBytes = 400000;
    // It hands out a block only while fewer items than this are listed.
    static constexpr int kItemLimit = 500;

    // Moves the item to the tail, appending it when it is not listed.
    void Touch(CMemChunk* item);
    std::optional<Position> Find(CMemChunk* item);
    void RemoveAt(Position position);
    // Moves the item to the tail when it is listed; otherwise nothing.
    void MoveToTail(CMemChunk* item);

    // A locked global block of bytes (GlobalAlloc flags), or null. While the block or the probe
    // cannot be had, or kItemLimit or more items are listed, items are purged (half the list
    // below 200 items, else 100) and it tries again; when nothing is left to purge, one last
    // plain attempt is made. The owner frees the block by unlocking and freeing its handle.
    void* AllocWithPurge(UINT flags, size_t bytes);
    // Frees least recently used items until a block of bytes (and the probe) can be had, then
    // frees the block at once: false when even an empty list leaves too little memory.
    bool MakeRoom(size_t bytes);
    // Takes count items off the head (one when count is 3 or less), freeing the data of the
    // reloadable ones. False only when count is 3 or less and the list is empty.
    bool Purge(int count);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CMemChunk* Head() const { return m_items.empty() ? nullptr : m_items.front(); }
    CMemChunk* Tail() const { return m_items.empty() ? nullptr : m_items.back(); }
    // Empties the list without touching the items.
    void RemoveAll() { m_items.clear(); }

private:
    std::list<CMemChunk*> m_items;
};

// The one list of the program. It is never destroyed, so items destroyed at process exit, in
// whatever order, may still take themselves off it.
CLoadedItemList& TheLoadedItemList();
