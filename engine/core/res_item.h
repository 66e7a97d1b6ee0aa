// A loaded item that knows its resource id and can load itself from its archive.
#pragma once

#include <cstdlib>
#include <memory>

#include <cstdint>

#include "engine/core/mem_chunk.h"

struct ResEntry;

class CResItem : public CMemChunk {
    DECLARE_DYNAMIC(CResItem)
public:
    ~CResItem() override = default;

    // The item's type tag as a multi-character value (MakeResTag("SPR")).
    virtual int32_t GetTag() = 0;
    // Reads the item from its archive.
    virtual bool Load() = 0;

    int32_t ResourceId() const { return m_resourceId; }
    void SetResourceId(int32_t id) { m_resourceId = id; }
    // The item's entry in its archive's directory, null until it has been looked up.
    ResEntry* Entry() const { return m_entry; }
    void SetEntry(ResEntry* entry) { m_entry = entry; }

protected:
    explicit CResItem(int32_t resourceId = 0) : m_resourceId(resourceId) {}

    // The item's bytes from its archive, its directory entry looked up afresh (an entry kept
    // from an archive that has since been closed would no longer be there); no data when the
    // item is missing, empty or unreadable, or its memory cannot be had (a plain allocation: a
    // failure is a missing item, never the engine's memory exception).
    struct ItemBytes {
        std::unique_ptr<uint8_t, void (*)(void*)> data{nullptr, &std::free};
        size_t size = 0;
    };
    ItemBytes ReadItemBytes();

    int32_t m_resourceId;  // absolute: scene digit x 1000 + item number
    ResEntry* m_entry = nullptr;
};
