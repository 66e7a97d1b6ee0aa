// Resource archives are outside input: any file must open or be refused, and every listed item
// must be found and read within its bounds, through the plain path and the Win32s read cache.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/res_mgr.h"
#include "platform/backend/host_settings.h"
#include "platform/win/windows_path.h"

namespace {

// The file each input is written to, removed when the process ends.
struct TempArchive {
    std::string path;
    TempArchive() {
        std::random_device random;
        path = (std::filesystem::temp_directory_path() /
                ("lumen-archive-fuzz-" + std::to_string(random()) + ".res"))
                   .string();
    }
    ~TempArchive() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& ArchiveFile() {
    static TempArchive file;
    return file.path;
}

void ReadEveryEntry(CResMgr& archive, int64_t fileSize) {
    std::vector<uint8_t> buffer;
    for (int i = 0; i < archive.EntryCount(); ++i) {
        ResEntry* entry = archive.EntryAt(i);
        if (!entry || entry->owner != &archive) __builtin_trap();
        if (entry->offset < 0 || entry->size < 0 || int64_t(entry->offset) + entry->size > fileSize)
            __builtin_trap();
        // What opens is sorted: the lookup finds every entry (or one of the same tag and id).
        ResEntry* found = archive.FindEntry(entry->tag, entry->id);
        if (!found || found->tag != entry->tag || found->id != entry->id) __builtin_trap();

        buffer.assign(size_t(entry->size) + 1, 0);
        entry->readPosition = 0;
        if (entry->size > 0) {
            if (!archive.Read(buffer.data(), entry, 1)) __builtin_trap();
            if (!archive.Read(buffer.data() + 1, entry, entry->size - 1)) __builtin_trap();
        }
        if (entry->readPosition != entry->size) __builtin_trap();
        if (archive.Read(buffer.data(), entry, 1)) __builtin_trap();  // past the end
        entry->readPosition = 0;
        if (!archive.Read(buffer.data(), entry, entry->size)) __builtin_trap();
    }
    if (archive.EntryAt(archive.EntryCount())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(ArchiveFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::string path = lumen::platform::HostToWindowsPath(ArchiveFile());
    auto& settings = lumen::platform::Settings();
    for (auto version :
         {lumen::platform::WindowsVersion::Win95, lumen::platform::WindowsVersion::Win32s}) {
        settings.version = version;
        CResMgr archive;
        if (!archive.Open(path.c_str())) {
            if (archive.IsOpen() || archive.EntryCount() != 0) __builtin_trap();
            continue;
        }
        // What opens has a directory after the header and inside the file, of one record or
        // more, ending in a whole record or in padding.
        const uint64_t directory = uint64_t(data[2]) | uint64_t(data[3]) << 8 |
                                   uint64_t(data[4]) << 16 | uint64_t(data[5]) << 24;
        if (directory < CResMgr::kHeaderSize || directory > size) __builtin_trap();
        if (archive.EntryCount() < 1 ||
            uint64_t(archive.EntryCount()) != (size - directory) / CResMgr::kRecordSize)
            __builtin_trap();
        for (size_t at = size - (size - directory) % CResMgr::kRecordSize; at < size; ++at)
            if (data[at] != 0 && data[at] != 0x1A) __builtin_trap();
        ReadEveryEntry(archive, int64_t(size));
        archive.Close();
        if (archive.FindEntry(0, 0) || archive.EntryCount() != 0) __builtin_trap();
    }
    settings.version = lumen::platform::WindowsVersion::Win95;
    return 0;
}
