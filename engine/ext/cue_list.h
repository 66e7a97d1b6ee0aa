// Timing lists ('CUE' items): the moments within a sound at which read-aloud lights the next
// word and narration changes the talker's picture. A list has the resource id of the sound it
// times. Item, little-endian: an unsigned 16-bit count n, then n 12-byte entries of a signed
// 32-bit time (milliseconds from the start of the sound), a 32-bit extra value and a 32-bit value
// whose low 16 bits are a signed resource id (the talker's picture). Items come from outside: one
// shorter than its count says, or with no entries, counts as no list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CCueList {
public:
    struct Entry {
        int32_t timeMs = 0;
        int32_t extra = 0;
        // The picture: its id as read, or resolved once the list is loaded for playing.
        int16_t imageId = 0;
        // The time in ticks of 1/60 s, once the list is loaded for playing.
        int32_t ticks = 0;
    };

    static constexpr size_t kEntrySize = 12;

    // Ticks of 1/60 s for a time in milliseconds, truncated, in wrapping 32-bit arithmetic:
    // 1000 ms are 60 ticks, 17 ms one tick, 16 ms none.
    static int32_t TicksOf(int32_t ms);

    // Takes the entries of an item's bytes; false, leaving the list empty, for a short or damaged
    // item or one without entries.
    bool Parse(const uint8_t* item, size_t size);
    // Reads the 'CUE' item of the sound id (resolved as every engine id). For playing, each time
    // is turned into ticks and each picture is resolved and loaded into the image cache at once.
    // False, leaving the list empty, when there is no usable item.
    bool Load(int16_t soundId, bool forPlaying);
    void Free() { m_entries.clear(); }

    bool Empty() const { return m_entries.empty(); }
    size_t Count() const { return m_entries.size(); }
    const Entry& At(size_t i) const { return m_entries[i]; }
    const Entry& Last() const { return m_entries.back(); }

private:
    std::vector<Entry> m_entries;
};
