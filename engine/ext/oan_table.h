// A scripted show table ('OAN' item): the rows of a word show or a rhyme show, each a picture on
// one of the activity's show pictures, a sound and a wait code, with one run of rows that may be
// repeated. The item, little-endian signed 16-bit values throughout:
//   header (8 bytes): row count n, loop start row, loop end row, loop repeat (a number of passes,
//                     or -1: while the activity's voice plays);
//   n rows (14 bytes each, row i at 8 + 14 i): image id, x, y, picture slot, show flag (1: up
//                     when the table is loaded), sound id, wait code.
// Ids are local ids of the scene that reads the table. How rows are placed, waited and which of
// them are played belongs to the reading activity.
//
// The item comes from outside, so it is checked whole before any row is used: a negative count,
// a count the item's bytes do not hold, a row that shows a picture on a slot the activity does
// not have, or a loop whose start is a row and whose end is not a row at or after it makes the
// item count as missing. A start that is no row means the table has no loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct OanRow {
    int16_t image = -1;
    int16_t x = 0, y = 0;
    int16_t slot = 0;
    int16_t show = 0;
    int16_t sound = -1;
    int16_t wait = -1;
    // Images and sounds below 1 are none.
    bool HasPicture() const { return image > 0; }
    bool HasSound() const { return sound > 0; }
};

class COanTable {
public:
    static constexpr int32_t kHeaderSize = 8;
    static constexpr int32_t kRowSize = 14;
    static constexpr int16_t kRepeatWhileVoice = -1;

    // Reads the item's bytes; a row with a picture must name a slot from 0 to slotCount - 1.
    // False, leaving the table empty, when the bytes are no sound table.
    bool Parse(const uint8_t* data, size_t size, int slotCount);
    // Reads 'OAN' item id of the archives; false, the table empty, when it is missing or bad.
    bool Read(int16_t id, int slotCount);
    void Clear();

    int16_t Count() const { return int16_t(m_rows.size()); }
    // Row i; an empty row (no picture, no sound, no wait) outside the table.
    const OanRow& Row(int i) const;
    bool HasLoop() const { return m_loopStart >= 0 && m_loopStart < Count(); }
    int16_t LoopStart() const { return m_loopStart; }
    int16_t LoopEnd() const { return m_loopEnd; }
    int16_t Repeat() const { return m_repeat; }

    // The word show's order from row first on: every row once, except that on reaching the loop
    // start the rows start..end are played Repeat() times (no pass for 0 or less), or with
    // kRepeatWhileVoice over and over while voicePlays() answers true, each row only while it
    // still does; play then goes on after the end row.
    void PlayRows(int first, const std::function<void(const OanRow&)>& play,
                  const std::function<bool()>& voicePlays) const;

private:
    std::vector<OanRow> m_rows;
    int16_t m_loopStart = -1, m_loopEnd = -1, m_repeat = 0;
};
