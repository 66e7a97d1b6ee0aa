#include "platform/backend/host_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/elf_file.h"
#include "platform/backend/program_name.h"

#ifndef LUMEN_BUILD_FOLDER
#define LUMEN_BUILD_FOLDER ""
#endif

namespace lumen::backend {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string RealPath(const std::string& path) {
    std::string real;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    return real;
}

// Whether this program lies in the folder its build made it in. Only such a program opens a
// module where the build made it: a copy elsewhere, or an installation, must not reach into a
// build folder that may since have changed hands or hold another build.
bool InBuildFolder() {
    const std::string build = RealPath(LUMEN_BUILD_FOLDER);
    const std::string program = RealPath(ProgramFile());
    return !build.empty() && program.size() > build.size() &&
           program.compare(0, build.size(), build) == 0 && program[build.size()] == '/';
}

// Why the open file is no 64-bit little-endian ELF file whose program headers lie in it (size
// bytes long), or empty; then *end is where the bytes its segments take from the file end.
std::string ReadMappedEnd(int fd, const std::string& path, uint64_t size, uint64_t* end) {
    std::vector<ElfSegment> segments;
    switch (ReadElfSegments(fd, size, &segments)) {
        case ElfRefusal::None:
            break;
        case ElfRefusal::NotElf:
            return path + " is not a library";
        case ElfRefusal::OtherMachine:
            return path + " is not a library for this machine";
        case ElfRefusal::TableNotInFile:
            return path + " is damaged: its program headers are not in it";
    }
    *end = 0;
    for (const ElfSegment& segment : segments)
        *end = std::max(*end, segment.fileSize > UINT64_MAX - segment.offset
                                  ? UINT64_MAX
                                  : segment.offset + segment.fileSize);
    return {};
}

// The loader maps a library's segments straight from its file, and a segment that runs past the
// end of a file cut short (an interrupted copy) kills the program with SIGBUS when it is touched,
// inside dlopen. So the file is read first: a 64-bit little-endian ELF file whose program headers
// lie in it and whose every segment's bytes do too. Empty, or why it cannot be opened.
std::string MissingParts(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return path + " cannot be read";
    struct stat info {};
    uint64_t end = 0;
    std::string why = ::fstat(fd, &info) != 0
                          ? path + " is not a library"
                          : ReadMappedEnd(fd, path, uint64_t(info.st_size), &end);
    ::close(fd);
    const uint64_t size = uint64_t(info.st_size);
    if (why.empty() && end > size)
        why = path + " is cut short: " + std::to_string(size) + " bytes, of " +
              std::to_string(end) + " or more";
    return why;
}

}  // namespace

void HostModule::NoteLoaded() {
    std::lock_guard lock(m_mutex);
    m_loaded = true;
}

bool HostModule::Load() {
    {
        std::lock_guard lock(m_mutex);
        if (m_loaded || m_tried) return m_loaded;
        m_tried = true;
    }
    // Opening runs the module's NoteLoaded: the lock is not held meanwhile.
    std::vector<std::string> paths;
    if (std::string folder = ProgramFolder(); !folder.empty())
        paths.push_back(folder + "/" + m_file);
    if (m_builtPath && InBuildFolder()) paths.emplace_back(m_builtPath);
    std::string why = std::string(m_file) + " was not found";
    for (const std::string& path : paths) {
        if (!IsFile(path)) continue;
        why = MissingParts(path);
        if (!why.empty()) break;
        // Now, not lazily: a missing symbol shows here rather than mid-run. Never closed.
        if (::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            why = path + " is not one of the suite's modules";  // it did not register
        } else {
            const char* error = ::dlerror();
            why = error ? error : path + " could not be opened";
        }
        break;
    }
    std::lock_guard lock(m_mutex);
    if (!m_loaded) std::fprintf(stderr, "lumen: %s could not be loaded: %s\n", m_what, why.c_str());
    return m_loaded;
}

uint64_t MappedBytesEnd(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info {};
    uint64_t end = 0;
    if (::fstat(fd, &info) != 0 || !ReadMappedEnd(fd, path, uint64_t(info.st_size), &end).empty())
        end = 0;
    ::close(fd);
    return end;
}

}  // namespace lumen::backend

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's tracking of the thread-local blocks of libraries opened at run time (ALSA's
// and systemd's, under SDL) misreads them with this C library, and the leak check at exit then
// crashes. Those blocks are heap blocks that the leak check scans anyway.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
