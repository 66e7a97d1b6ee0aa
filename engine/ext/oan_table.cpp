/*
 * Decodes and plays scripted show tables. Read fetches the 'OAN' item and hands its bytes to
 * Parse. Parse checks the header, every row and the loop bounds before anything replaces the
 * table, so a rejected item leaves it cleared. Row answers a shared empty row for an index outside
 * the table. PlayRows walks from a given row, calling play for each row and expanding the loop run
 * into repeated passes when it reaches the loop start.
 */
#include "engine/ext/oan_table.h"

#include "engine/core/engine_api.h"
#include "engine/core/res_mgr.h"
#include "platform/win/little_endian.h"

namespace {

int16_t Field(const uint8_t* p, int offset) {
    return int16_t(lumen::ReadLe16(p + offset));
}

}  // namespace

bool COanTable::Parse(const uint8_t* data, size_t size, int slotCount) {
    Clear();
    if (!data || size < size_t(kHeaderSize)) return false;
    const int16_t count = Field(data, 0);
    // The count must fit in the bytes after the header; for example, 50 bytes hold (50 - 8) / 14 =
    // 3 rows.
    if (count < 0 || size_t(count) > (size - size_t(kHeaderSize)) / size_t(kRowSize)) return false;
    const int16_t start = Field(data, 2), end = Field(data, 4);
    // Only a start that is a row needs a valid end; any other start means no loop, and the end
    // goes unchecked.
    if (start >= 0 && start < count && (end < start || end >= count)) return false;
    std::vector<OanRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = data + kHeaderSize + size_t(i) * kRowSize;
        OanRow& row = rows[size_t(i)];
        row.image = Field(p, 0);
        row.x = Field(p, 2);
        row.y = Field(p, 4);
        row.slot = Field(p, 6);
        row.show = Field(p, 8);
        row.sound = Field(p, 10);
        row.wait = Field(p, 12);
        // The slot is checked only for rows with a picture. One bad row rejects the whole item.
        if (row.HasPicture() && (row.slot < 0 || row.slot >= slotCount)) return false;
    }
    // Members change only after every row has passed.
    m_rows = std::move(rows);
    m_loopStart = start;
    m_loopEnd = end;
    m_repeat = Field(data, 6);
    return true;
}

bool COanTable::Read(int16_t id, int slotCount) {
    Clear();
    int32_t size = 0;
    void* block = ReadItem(MakeResTag("OAN"), id, &size);
    if (!block) return false;
    const bool ok =
        Parse(static_cast<const uint8_t*>(block), size_t(size > 0 ? size : 0), slotCount);
    // The item is freed whether or not it parsed.
    FreeItem(block);
    return ok;
}

void COanTable::Clear() {
    m_rows.clear();
    m_loopStart = m_loopEnd = -1;
    m_repeat = 0;
}

const OanRow& COanTable::Row(int i) const {
    // The shared default row has image, sound and wait all at -1.
    static const OanRow none;
    return i >= 0 && i < Count() ? m_rows[size_t(i)] : none;
}

void COanTable::PlayRows(int first, const std::function<void(const OanRow&)>& play,
                         const std::function<bool()>& voicePlays) const {
    // A negative first starts at row 0. A first past the loop start never meets it, so those rows
    // play once.
    for (int r = first < 0 ? 0 : first; r < Count(); ++r) {
        if (!HasLoop() || r != m_loopStart) {
            play(m_rows[size_t(r)]);
            continue;
        }
        if (m_repeat == kRepeatWhileVoice) {
            // The voice is checked before every row, so a pass can stop partway.
            while (voicePlays())
                for (int k = m_loopStart; k <= m_loopEnd && voicePlays(); ++k)
                    play(m_rows[size_t(k)]);
        } else {
            // A repeat of 0, or below 0 other than -1, gives no pass, so the loop rows are
            // skipped.
            for (int pass = 0; pass < m_repeat; ++pass)
                for (int k = m_loopStart; k <= m_loopEnd; ++k)
                    play(m_rows[size_t(k)]);
        }
        // Jumps to the end row, and the increment then moves play past it.
        r = m_loopEnd;
    }
}
