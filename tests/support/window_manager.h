// A window manager (openbox, as a desktop session has one) on a private X server, for tests of
// the SDL backend on a real desktop. It is running once the constructor returns, or Error() says
// why not; the destructor ends it.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/temp_home.h"

namespace lumen::test {

class WindowManager {
public:
    // Starts openbox on the display (":N") and waits until it manages the screen (see
    // waiting.h for the limit).
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    const std::string& Error() const { return m_error; }

private:
    TempFolder m_folder;  // its home and log
    pid_t m_pid = 0;
    std::string m_error;
};

}  // namespace lumen::test
