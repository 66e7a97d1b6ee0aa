/*
 * Reads a resource item's raw bytes from the archive its id selects, returning an empty result at
 * each failed step.
 */
#include "engine/core/res_item.h"

#include "engine/core/engine_core.h"

IMPLEMENT_DYNAMIC(CResItem, CMemChunk)

CResItem::ItemBytes CResItem::ReadItemBytes() {
    ItemBytes bytes;
    if (!g_engine) return bytes;
    CResMgr* archive = g_engine->GetResourceFile(int16_t(m_resourceId));
    if (!archive) return bytes;
    ResEntry* entry = archive->FindEntry(GetTag(), m_resourceId);
    if (!entry) return bytes;
    // Stored before the size check, so even an empty item keeps the entry it was found under.
    m_entry = entry;
    if (entry->size <= 0) return bytes;
    bytes.data.reset(static_cast<uint8_t*>(std::malloc(size_t(entry->size))));
    if (!bytes.data) return bytes;
    entry->readPosition = 0;
    if (!archive->Read(bytes.data.get(), entry, entry->size)) {
        bytes.data.reset();
        return bytes;
    }
    bytes.size = size_t(entry->size);
    return bytes;
}
