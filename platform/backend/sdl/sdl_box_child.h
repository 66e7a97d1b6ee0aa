// SDL shows a message box in a process of its own: a copy of this one (the X11 driver), or a
// helper program it starts (under Wayland). While a box is up, a process this program forks is
// the box's: from its first moment it reports itself to the box's watcher, and it is tied to the
// thread that shows the box, so the host ends it as soon as that thread (the program) ends,
// however it ends (killed, crashed): a box never outlives its program. A box that is to go as
// if cancelled, from another thread, is closed by ending that process: SDL then answers as for
// a box that could not be shown. A box shown in this process itself cannot be closed from
// another thread: the trace says so once, and the request stays taken for when the box goes.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumen::backend {

class SdlBoxChild {
public:
    // Before the box is asked for, on the thread that shows it.
    explicit SdlBoxChild(std::string caption);
    // Once the box has answered.
    ~SdlBoxChild();
    SdlBoxChild(const SdlBoxChild&) = delete;
    SdlBoxChild& operator=(const SdlBoxChild&) = delete;

    // From any thread: the box's process is ended now, or as soon as there is one.
    void Cancel();

private:
    struct Process {
        int id = 0;
        int handle = -1;  // a process descriptor: it names this process alone, even once collected
    };

    void Watch();
    void Wake();

    std::string m_caption;
    int m_report[2] = {-1, -1};  // the box's processes report themselves on the second end
    int m_wake[2] = {-1, -1};    // Cancel and the end of the box wake the watcher
    std::mutex m_mutex;
    bool m_cancelled = false;
    bool m_done = false;
    std::vector<Process> m_processes;  // the box's processes so far
    size_t m_ended = 0;            // how many of them were ended
    std::thread m_watcher;
};

}  // namespace lumen::backend
