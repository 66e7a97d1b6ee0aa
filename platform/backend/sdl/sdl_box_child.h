// SDL shows a message box in a child process (a copy of this one, so that the box's own display
// connection and locale stay out of the program) and waits for it to answer. A box that is to go
// as if cancelled, from another thread, is closed by ending that child: SDL then answers as for a
// box that could not be shown.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace lumen::backend {

class SdlBoxChild {
public:
    // Before the box is asked for: the children this process has now are not the box's.
    SdlBoxChild();
    // Once the box has answered.
    ~SdlBoxChild();
    SdlBoxChild(const SdlBoxChild&) = delete;
    SdlBoxChild& operator=(const SdlBoxChild&) = delete;

    // From any thread: the box's child is ended as soon as there is one.
    void Cancel();

private:
    void Watch();

    std::set<int> m_before;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_cancelled = false;
    bool m_done = false;
    std::thread m_watcher;
};

}  // namespace lumen::backend
