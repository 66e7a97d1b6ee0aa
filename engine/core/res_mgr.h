// The resource archive manager: one archive file (module key + scene digit + ".res"), its
// directory of items by type tag and id, and reads of item bytes.
//
// Archive file, little-endian: magic 0x921A (2 bytes), directory offset (4), 2 unused bytes, item
// data, then the directory up to the end of the file: 16-byte records of tag (4 bytes, the letters
// in reading order, a three-letter tag ended by a zero byte), id (2), offset (4), size (4) and
// flags (2), sorted by the tag's multi-character value, then by id.
//
// Archives come from outside: a damaged one (a header or directory that does not fit the file, a
// directory cut short or holding what no writer makes: archive_directory.h) fails to open, with
// one line on stderr naming it and the reason, and no read goes past an item's end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/archive_directory.h"
#include "platform/afx/object.h"

class CResMgr;

// The multi-character value of a type tag written as text ("SPR", "HT#", or four letters): the
// first letter in the highest byte, as multi-character constants have it.
constexpr int32_t MakeResTag(std::string_view text) {
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(text[i]);
    return static_cast<int32_t>(value);
}

// One directory entry, built from its record when the archive is opened.
struct ResEntry {
    int32_t tag = 0;  // the multi-character value
    int32_t id = 0;   // the record's unsigned 16-bit id
    int32_t size = 0;
    int32_t offset = 0;
    // Bytes of the item already read; item readers may set it back to 0 to read from the start.
    int32_t readPosition = 0;
    uint16_t flags = 0;
    CResMgr* owner = nullptr;
};

class CResMgr : public CObject {
    DECLARE_DYNAMIC(CResMgr)
public:
    static constexpr uint16_t kMagic = lumen::kArchiveMagic;
    static constexpr int kHeaderSize = int(lumen::kArchiveHeaderSize);
    static constexpr int kRecordSize = int(lumen::kArchiveRecordSize);
    // Under Win32s, items of these sizes or less are read whole into the one-item cache.
    static constexpr int32_t kCacheLimit = 50000;
    static constexpr int32_t kNoCachedItem = -3;

    CResMgr() = default;
    ~CResMgr() override;  // frees the directory and the cache and closes the file

    // Opens the file and reads its directory. False for a missing or damaged archive, or when
    // memory for the directory runs out. An archive that is open is closed first.
    bool Open(const char* path);
    // Frees the directory (a lookup then finds nothing) and closes the file. Always 1.
    int Close();
    // Binary search by tag, then id; null when not listed (or the archive is closed).
    ResEntry* FindEntry(int32_t tag, int32_t id) const;
    // The next length bytes of the item from its read position, which then grows by length.
    // False (and nothing read) when the read would pass the item's end, or the file fails.
    bool Read(void* destination, ResEntry* entry, int32_t length);

    bool IsOpen() const { return m_file != nullptr; }
    int EntryCount() const { return m_entryCount; }
    ResEntry* EntryAt(int index) const;  // in directory order; null outside 0..count-1

private:
    enum class CacheResult { Served, Bypass, Failed };

    // False, with the reason in `why`, for a directory that cannot be read.
    bool ReadDirectory(std::string& why);
    CacheResult ReadThroughCache(void* destination, ResEntry* entry, int32_t length);
    // Seeks and reads, repeating an I/O failure while the insert-CD question says go on. A read
    // that meets the end of the file is not repeated: the archive is damaged.
    bool ReadAt(int64_t offset, void* destination, size_t length);
    bool OwnsEntry(const ResEntry* entry) const;
    void ResetCache();
    void FreeDirectory();
    void Release();  // directory, cache and file, without asking for the CD

    int32_t m_cachedId = kNoCachedItem;
    int32_t m_cachePosition = 0;
    int32_t m_cacheRemaining = 0;
    int m_notCacheable = 0;
    uint8_t* m_cacheBuffer = nullptr;
    std::FILE* m_file = nullptr;
    uint8_t m_header[kHeaderSize] = {};
    ResEntry* m_directory = nullptr;
    int m_entryCount = 0;
    // Besides the id: the entry the cache holds, so two items that share an id never share bytes.
    const ResEntry* m_cachedEntry = nullptr;
    int64_t m_fileSize = 0;
};
