// A stand-in window manager on a test's X server that withholds windows: it takes the requests
// to map windows, as a window manager does, and drops the first few of each window before it
// maps the window at a later request. A manager that is starting as a window asks to be shown
// drops that request in the same way (openbox does, for a request that comes while it takes over
// the screen), and the window's program then waits for a window that never comes. It names no
// check window on the root, so the suite takes the screen for one without a manager.
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct _XDisplay;

namespace lumen::test {

class WithholdingManager {
public:
    // Drops the first `dropped` requests of each window to be mapped; kNever drops them all.
    static constexpr int kNever = -1;
    WithholdingManager(const std::string& display, int dropped);
    ~WithholdingManager();
    WithholdingManager(const WithholdingManager&) = delete;
    WithholdingManager& operator=(const WithholdingManager&) = delete;

    // Empty while it manages the screen; else why it does not.
    const std::string& Error() const { return m_error; }
    // How many requests to be mapped it has dropped so far.
    int Dropped() const { return m_droppedSoFar.load(); }

private:
    void Serve(int dropped);

    _XDisplay* m_display = nullptr;
    std::string m_error;
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_droppedSoFar{0};
    std::thread m_thread;
};

}  // namespace lumen::test
