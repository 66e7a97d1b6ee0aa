#include "engine/core/res_mgr.h"
#include "platform/win/little_endian.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "engine/core/archive_directory.h"
#include "engine/core/cd_prompt.h"
#include "platform/win/crt_files.h"
#include "platform/win/global_memory.h"
#include "platform/win/version.h"

IMPLEMENT_DYNAMIC(CResMgr, CObject)

namespace {

bool IsCachedType(int32_t tag) {
    return tag == MakeResTag("SPR") || tag == MakeResTag("SND") || tag == MakeResTag("PAL");
}

// Global memory rather than operator new: the engine's allocation-failure handler throws, and an
// archive that does not fit in memory only fails to open.
void* AllocFixed(size_t bytes) {
    return static_cast<void*>(GlobalAlloc(GMEM_FIXED, bytes));
}

void FreeFixed(void* block) {
    if (block) GlobalFree(static_cast<HGLOBAL>(block));
}

// A file that is there and refused is named with the reason on stderr, since the box the caller
// shows says only that it cannot be opened. Once: the search for archive 0 and the box's retries
// open the same file again.
void SayRefused(const char* path, const std::string& why) {
    static auto* said = new std::set<std::string>;
    const std::string line = std::string("lumen: cannot read the archive ") + path + ": " + why;
    if (said->insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

CResMgr::~CResMgr() {
    Release();
}

void CResMgr::FreeDirectory() {
    FreeFixed(m_directory);
    m_directory = nullptr;
    m_entryCount = 0;
}

void CResMgr::ResetCache() {
    FreeFixed(m_cacheBuffer);
    m_cacheBuffer = nullptr;
    m_cachedId = kNoCachedItem;
    m_cachedEntry = nullptr;
    m_cachePosition = 0;
    m_cacheRemaining = 0;
}

void CResMgr::Release() {
    FreeDirectory();
    // A cache that outlived its archive would serve another archive's item of the same id.
    ResetCache();
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_fileSize = 0;
}

bool CResMgr::ReadAt(int64_t offset, void* destination, size_t length) {
    if (!m_file || offset < 0 || offset > std::numeric_limits<long>::max()) return false;
    for (;;) {
        std::clearerr(m_file);
        if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0 &&
            std::fread(destination, 1, length, m_file) == length)
            return true;
        if (std::feof(m_file) && !std::ferror(m_file)) return false;  // short: damaged
        if (AskInsertCD()) return false;
    }
}

bool CResMgr::Open(const char* path) {
    if (m_file) Release();
    if (!path || !WaitForAppCD()) return false;
    // A folder of that name opens as a stream here but reads only errors.
    crt::Stat st;
    if (crt::stat(path, &st) != 0 || (st.mode & crt::_S_IFDIR)) return false;
    m_file = crt::fopen(path, "rb");
    if (!m_file) {
        SayRefused(path, std::strerror(errno));
        return false;
    }
    std::string why;
    if (!ReadDirectory(why)) {
        Release();
        SayRefused(path, why);
        return false;
    }
    return true;
}

bool CResMgr::ReadDirectory(std::string& why) {
    auto refuse = [&why](std::string reason) {
        why = std::move(reason);
        return false;
    };
    const char* const unreadable = "the file cannot be read";
    long size = -1;
    for (;;) {
        std::clearerr(m_file);
        if (std::fseek(m_file, 0, SEEK_END) == 0 && (size = std::ftell(m_file)) >= 0) break;
        if (AskInsertCD()) return refuse(unreadable);
    }
    if (size >= kHeaderSize && !ReadAt(0, m_header, kHeaderSize)) return refuse(unreadable);
    // The magic, and a size that the 32-bit signed offsets in memory can address.
    if (const char* fault = lumen::ArchiveHeaderFault(m_header, size)) return refuse(fault);
    m_fileSize = size;
    const int64_t directoryOffset = lumen::ReadLe32(m_header + 2);
    lumen::ArchiveDirectorySpan span;
    if (const char* fault = lumen::ArchiveDirectoryFault(directoryOffset, m_fileSize, span))
        return refuse(fault);
    const int64_t count = span.count;
    if (span.tail > 0) {
        uint8_t tail[kRecordSize];
        if (!ReadAt(directoryOffset + count * kRecordSize, tail, size_t(span.tail)))
            return refuse(unreadable);
        if (const char* fault = lumen::ArchiveTailFault(tail, span.tail)) return refuse(fault);
    }

    m_directory = static_cast<ResEntry*>(AllocFixed(size_t(count) * sizeof(ResEntry)));
    if (!m_directory) return refuse("no memory for the directory");

    // The records are read in slices, each converted field by field.
    constexpr int64_t kSlice = 256;
    uint8_t records[kSlice * kRecordSize];
    lumen::ArchiveDirectoryCheck check(directoryOffset, m_fileSize);
    for (int64_t done = 0; done < count;) {
        const int64_t n = count - done < kSlice ? count - done : kSlice;
        if (!ReadAt(directoryOffset + done * kRecordSize, records, size_t(n) * kRecordSize))
            return refuse(unreadable);
        for (int64_t i = 0; i < n; ++i) {
            const uint8_t* bytes = records + i * kRecordSize;
            lumen::ArchiveRecord record;
            if (const char* fault = check.Next(bytes, record))
                return refuse(lumen::ArchiveRecordFault(fault, bytes));
            ResEntry* entry = new (&m_directory[done + i]) ResEntry;
            entry->tag = record.tag;
            entry->id = record.id;
            entry->offset = static_cast<int32_t>(record.offset);
            entry->size = static_cast<int32_t>(record.size);
            entry->readPosition = 0;
            entry->flags = record.flags;
            entry->owner = this;
        }
        done += n;
    }
    if (const char* fault = check.Finish()) return refuse(fault);
    m_entryCount = static_cast<int>(count);
    return true;
}

int CResMgr::Close() {
    FreeDirectory();
    ResetCache();
    if (m_file) {
        // The CD is asked for as before any archive operation; the stream is closed in any case
        // (closing once more after a failed close would touch a freed stream).
        WaitForAppCD();
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_fileSize = 0;
    return 1;
}

ResEntry* CResMgr::FindEntry(int32_t tag, int32_t id) const {
    int low = 0;
    int high = m_entryCount - 1;
    while (low <= high) {
        const int probe = low + (high - low) / 2;
        const ResEntry& entry = m_directory[probe];
        const int order = lumen::CompareArchiveKeys(tag, id, entry.tag, entry.id);
        if (order == 0) return &m_directory[probe];
        if (order < 0)
            high = probe - 1;
        else
            low = probe + 1;
    }
    return nullptr;
}

ResEntry* CResMgr::EntryAt(int index) const {
    if (index < 0 || index >= m_entryCount) return nullptr;
    return &m_directory[index];
}

bool CResMgr::OwnsEntry(const ResEntry* entry) const {
    // An entry of a directory that was freed since is refused as well as another archive's.
    std::less<const ResEntry*> before;
    return entry && m_entryCount > 0 && !before(entry, m_directory) &&
           before(entry, m_directory + m_entryCount) && entry->owner == this;
}

bool CResMgr::Read(void* destination, ResEntry* entry, int32_t length) {
    if (!m_file || !OwnsEntry(entry) || length < 0) return false;
    if (entry->readPosition < 0 || length > entry->size - entry->readPosition) return false;
    if (length == 0) return true;
    if (!destination) return false;
    if (lumen::platform::IsWin32s() && IsCachedType(entry->tag)) {
        switch (ReadThroughCache(destination, entry, length)) {
            case CacheResult::Served:
                return true;
            case CacheResult::Failed:
                return false;
            case CacheResult::Bypass:
                break;
        }
    }
    if (!ReadAt(int64_t(entry->offset) + entry->readPosition, destination, size_t(length)))
        return false;
    entry->readPosition += length;
    return true;
}

CResMgr::CacheResult CResMgr::ReadThroughCache(void* destination, ResEntry* entry, int32_t length) {
    if (m_cachedId != entry->id || m_cachedEntry != entry) {
        ResetCache();
        m_cachedId = entry->id;
        m_cachedEntry = entry;
        if (entry->size > kCacheLimit ||
            !(m_cacheBuffer = static_cast<uint8_t*>(AllocFixed(size_t(entry->size))))) {
            m_notCacheable = 1;
            return CacheResult::Bypass;
        }
        if (!ReadAt(entry->offset, m_cacheBuffer, size_t(entry->size))) {
            ResetCache();
            return CacheResult::Failed;
        }
        m_notCacheable = 0;
        m_cachePosition = 0;
        m_cacheRemaining = entry->size;
    } else if (m_notCacheable) {
        return CacheResult::Bypass;
    }

    if (m_cachePosition != entry->readPosition) {
        // The reader moved: back to the start is served from the whole item still held.
        if (entry->readPosition != 0) {
            ResetCache();
            return CacheResult::Bypass;
        }
        m_cachePosition = 0;
        m_cacheRemaining = entry->size;
    }
    if (m_cacheRemaining < length) {
        ResetCache();
        return CacheResult::Bypass;
    }
    std::memcpy(destination, m_cacheBuffer + m_cachePosition, size_t(length));
    entry->readPosition += length;
    m_cachePosition += length;
    m_cacheRemaining -= length;
    if (m_cacheRemaining == 0) ResetCache();
    return CacheResult::Served;
}
