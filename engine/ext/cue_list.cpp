/*
 * Decodes and loads timing lists. Parse checks the count against the bytes and decodes each
 * 12-byte entry. Load reads the sound's 'CUE' item, and when the list is for playing it converts
 * each time to ticks and resolves and caches each picture.
 */
#include "engine/ext/cue_list.h"

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/res_mgr.h"
#include "engine/graphics/image_cache.h"

namespace {

uint32_t Read32(const uint8_t* at) {
    // Little-endian: at[0] is the lowest byte.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

int32_t CCueList::TicksOf(int32_t ms) {
    // For example, 1500 ms gives 90000 / 1000 = 90 ticks.
    return int32_t(uint32_t(ms) * 60u) / 1000;
}

bool CCueList::Parse(const uint8_t* item, size_t size) {
    m_entries.clear();
    if (!item || size < 2) return false;
    const size_t count = size_t(item[0]) | size_t(item[1]) << 8;
    // size is at least 2 here, so size - 2 cannot wrap. Entries reaching past the bytes reject the
    // whole item.
    if (count == 0 || size - 2 < count * kEntrySize) return false;
    m_entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* at = item + 2 + i * kEntrySize;
        Entry& entry = m_entries[i];
        entry.timeMs = int32_t(Read32(at));
        entry.extra = int32_t(Read32(at + 4));
        // Only the low 16 bits of the third field are kept, as a signed id.
        entry.imageId = int16_t(uint16_t(Read32(at + 8) & 0xFFFF));
    }
    return true;
}

bool CCueList::Load(int16_t soundId, bool forPlaying) {
    m_entries.clear();
    std::vector<uint8_t> item;
    if (!ReadItemBytes(MakeResTag("CUE"), soundId, &item) || !Parse(item.data(), item.size()))
        return false;
    // A list not loaded for playing keeps its ids as read and its ticks at 0.
    if (!forPlaying || !g_engine) return true;
    CImageCache* cache = g_engine->ImageCache();
    for (Entry& entry : m_entries) {
        entry.ticks = TicksOf(entry.timeMs);
        entry.imageId = g_engine->ResolveResourceId(entry.imageId);
        // The image returned is not kept; the call only loads it into the cache ahead of its cue.
        if (cache) cache->Get(entry.imageId, 1);
    }
    return true;
}
