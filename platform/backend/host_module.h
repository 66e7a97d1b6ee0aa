// A module of the suite's own: a shared library built with the programs for what only some runs
// need (the SDL backend, the PDF writer), so that a program that does not need it never loads it
// and the libraries behind it. Its code tells the platform it is in as it loads; a program that
// links the same code in says so at start-up and opens nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace lumen::backend {

class HostModule {
public:
    // file: its name beside the program, as an installation lays it out; builtPath: where the
    // build made it, for a program that lies in the build folder with none beside it (may be
    // null); what: its name for people.
    constexpr HostModule(const char* file, const char* builtPath, const char* what)
        : m_file(file), m_builtPath(builtPath), m_what(what) {}
    HostModule(const HostModule&) = delete;
    HostModule& operator=(const HostModule&) = delete;

    // Called by the module's code as it loads, after it has handed over its entry points.
    void NoteLoaded();
    // Whether the module's code is in, opening it on the first call when it is not. One that
    // cannot be opened (missing, damaged, cut short, another library) is named on standard
    // error, with why, and not tried again.
    bool Load();

private:
    const char* m_file;
    const char* m_builtPath;
    const char* m_what;
    std::mutex m_mutex;
    bool m_loaded = false;
    bool m_tried = false;
};

// Where the bytes that the library at path maps from its file end (the furthest end of its
// segments' bytes); 0 when it is no library this check can read.
uint64_t MappedBytesEnd(const std::string& path);

}  // namespace lumen::backend
