// Whether a file in a folder may have changed since the last look, told by the kernel's file
// notifications instead of reading the file again and again. Internal to platform/win.
#pragma once

#include <string>

namespace lumen::platform {

class FileWatch {
public:
    // Watches `name` in `folder`. When notifications cannot be had, every look says "changed",
    // so the caller reads the file as it would without a watch.
    FileWatch(const std::string& folder, const std::string& name);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // True when the file was created, written, replaced or removed since the last call (and on
    // the first call); never blocks.
    bool Changed();
    // False when notifications cannot be had (every look then says "changed").
    bool Watching() const { return m_fd >= 0; }

private:
    std::string m_name;
    int m_fd = -1;
    bool m_first = true;
};

}  // namespace lumen::platform
