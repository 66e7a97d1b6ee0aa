// A loaded item that knows its resource id and can load itself from its archive.
#pragma once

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

    int32_t m_resourceId;  // absolute: scene digit x 1000 + item number
    ResEntry* m_entry = nullptr;
};
