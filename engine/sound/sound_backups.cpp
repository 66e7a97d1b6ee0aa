// The recording side of the sound manager: whether recording is possible, and the backups that
// let new recordings be thrown away. A recorded file is only ever replaced whole, through the
// platform's file replacement: a failure or a kill at any point leaves the file as it was, and
// nothing beside it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/sound/sound_manager.h"
#include "platform/win/atomic_file.h"
#include "platform/win/crt_files.h"
#include "platform/win/file_services.h"
#include "platform/win/wave_in.h"

namespace {

struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

// Hands all of from to put (data, size) in steps of step bytes; false on any read error or when
// put fails.
template <class Put>
bool CopyStream(std::FILE* from, size_t step, Put put) {
    std::vector<char> buffer(step);
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), from);
        if (got > 0 && !put(buffer.data(), got)) return false;
        if (got < buffer.size()) return !std::ferror(from);
    }
}

}  // namespace

std::string CopyToTemporaryFile(const std::string& from, const std::string& folder,
                                const char* prefix, size_t step) {
    char made[MAX_PATH] = {};
    if (GetTempFileName(folder.c_str(), prefix, 0, made) == 0) return std::string();
    bool copied = false;
    if (std::FILE* source = crt::fopen(from.c_str(), "rb")) {
        FileCloser closeSource{source};
        if (std::FILE* copy = crt::fopen(made, "wb")) {
            copied = CopyStream(source, step, [copy](const char* data, size_t size) {
                return std::fwrite(data, 1, size, copy) == size;
            });
            copied = std::fclose(copy) == 0 && copied;
        }
    }
    if (!copied) {
        DeleteFile(made);
        return std::string();
    }
    return made;
}

bool ReplaceFileWithCopy(const std::string& from, const std::string& to, size_t step) {
    std::FILE* source = crt::fopen(from.c_str(), "rb");
    if (!source) return false;
    FileCloser closeSource{source};
    lumen::platform::FileReplacement copy(lumen::platform::WindowsPath{to});
    return CopyStream(source, step,
                      [&copy](const char* data, size_t size) { return copy.Write(data, size); }) &&
           copy.Commit();
}

bool CSoundManager::CanRecord() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 11025;
    format.nAvgBytesPerSec = 11025;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    return waveInOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
}

void CSoundManager::BackupFile(const std::string& path) {
    Backup backup;
    backup.file = path;
    backup.existed = GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (backup.existed) {
        char temp[MAX_PATH] = {};
        if (GetTempPath(sizeof temp, temp) != 0 && std::strlen(temp) < sizeof temp)
            backup.copy = CopyToTemporaryFile(path, temp, "sbk", 1024);
    }
    m_backups.push_back(std::move(backup));
}

void CSoundManager::RestoreBackup(const std::string& which) {
    // A copy: the caller may pass a record's own path, which goes with the record.
    const std::string path = which;
    auto it = m_backups.begin();
    while (it != m_backups.end() && it->file != path)
        ++it;
    if (it == m_backups.end()) return;
    if (!it->copy.empty()) {
        // A copy that cannot be put back leaves the newer file rather than none.
        ReplaceFileWithCopy(it->copy, it->file, 1024);
    } else if (!it->existed) {
        DeleteFile(it->file.c_str());
    }
    // The oldest backup is the state before every recording; later ones of the same file hold
    // recordings that are being thrown away too.
    for (auto other = m_backups.begin(); other != m_backups.end();) {
        if (other->file != path) {
            ++other;
            continue;
        }
        if (!other->copy.empty()) DeleteFile(other->copy.c_str());
        other = m_backups.erase(other);
    }
}

void CSoundManager::RestoreBackups() {
    while (!m_backups.empty())
        RestoreBackup(m_backups.front().file);
}

void CSoundManager::DiscardBackups() {
    for (const Backup& backup : m_backups)
        if (!backup.copy.empty()) DeleteFile(backup.copy.c_str());
    m_backups.clear();
}
