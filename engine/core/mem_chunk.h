// A block of memory whose contents may be thrown away and loaded again: the base of every item
// the engine loads from its archives.
#pragma once

#include <cstdint>

#include "platform/afx/object.h"

class CMemChunk : public CObject {
    DECLARE_DYNAMIC(CMemChunk)
public:
    ~CMemChunk() override = default;

    virtual void* GetData() = 0;
    // Replaces the item's data block (null: the item holds none).
    virtual void SetData(void* data) = 0;
    // Called by the loaded-item list's purge for a reloadable item: frees the data and leaves the
    // item to load it again when it is next needed. By default the data is a locked global block
    // (as the purging allocator hands out): it is unlocked and freed, and the data set to null.
    virtual void FreeData();

    // Whether the purge may free the chunk's data.
    void SetPurgeable(int flag) { m_reloadable = flag; }
    int IsPurgeable() const { return m_reloadable; }

protected:
    CMemChunk() = default;

    int32_t m_reloadable = 0;
};
