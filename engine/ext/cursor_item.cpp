/*
 * Reads 'CUR' items. ReadCursorItem finds the item in the id's own archive and reads its first six
 * bytes. ParseCursorItem decodes them as three little-endian signed 16-bit fields.
 */
#include "engine/ext/cursor_item.h"

#include "engine/core/engine_core.h"
#include "engine/core/res_mgr.h"

namespace {

int16_t Field(const uint8_t* data, size_t offset) {
    // Low byte first; the bytes FF FF give -1.
    return int16_t(uint16_t(data[offset] | (data[offset + 1] << 8)));
}

}  // namespace

std::optional<CursorItem> ParseCursorItem(const uint8_t* data, size_t size) {
    if (!data || size < kCursorItemSize) return std::nullopt;
    return CursorItem{Field(data, 0), Field(data, 2), Field(data, 4)};
}

std::optional<CursorItem> ReadCursorItem(int16_t id) {
    CResMgr* archive = g_engine ? g_engine->GetResourceFile(id) : nullptr;
    ResEntry* entry = archive ? archive->FindEntry(MakeResTag("CUR"), id) : nullptr;
    // An item shorter than six bytes is rejected before any read.
    if (!entry || entry->size < int32_t(kCursorItemSize)) return std::nullopt;
    uint8_t bytes[kCursorItemSize];
    // The read starts at the item's first byte, wherever an earlier read left the position.
    entry->readPosition = 0;
    if (!archive->Read(bytes, entry, int32_t(kCursorItemSize))) return std::nullopt;
    return ParseCursorItem(bytes, sizeof bytes);
}
