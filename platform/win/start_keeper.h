// The keeper of the programs this program starts: a small process, made at the first start,
// that outlives this program by a moment however it ends (killed, crashed) and then ends each of
// them that still runs. A program not of the suite (a card's program, the print command) leads a
// group of its own, which a stop to this program's group does not reach, and runs none of the
// suite's code that would tell it of its starter's end: it is ended at once, with what it started
// (its process group). A program of the suite learns of that end itself and closes, ending itself
// at a bound if it cannot; one that never runs again (stopped by a signal) is ended by the keeper
// once that bound has passed. The keeper, in a group of its own too, learns of the starter's end
// as the last descriptor of its socket closes.
#pragma once

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>

#include "platform/win/host_calls.h"

namespace lumen::platform {

// The descriptor on which a new program reports itself to this program's keeper, which is made
// now if it is not running; -1 when none can be made (the program then starts unkept). Safe
// from any thread.
int KeeperDescriptor();

// A new program's report of itself to the keeper: made ready by the starter, sent by the new
// process before it runs the program (so the keeper knows it before the starter can end), with a
// handle that names that process alone, so that the keeper never signals another that took its
// id. It must not move once made ready.
struct KeeperReport {
    // In the starter: to be sent on keeper, a descriptor of KeeperDescriptor (-1: none is sent),
    // for a program of the suite or not.
    void Prepare(int keeper, bool suiteProgram);

    // In the new process, which shares the starter's memory: direct host calls alone, and
    // nothing written but this report.
    [[gnu::always_inline]] inline void Send() {
        if (m_keeper < 0) return;
        m_said[0] = int(host::Call(SYS_getpid));
        const long handle = host::Call(SYS_pidfd_open, m_said[0], 0);
        // Without a handle of its own the keeper could not end it safely: it starts unkept.
        if (handle < 0) return;
        *m_handle = int(handle);
        host::Call(SYS_sendmsg, m_keeper, reinterpret_cast<long>(&m_message),
                   MSG_DONTWAIT | MSG_NOSIGNAL);
        host::Call(SYS_close, handle);
    }

private:
    int m_keeper = -1;
    int m_said[2] = {};       // its process id, and whether it is a program of the suite
    int* m_handle = nullptr;  // in m_control
    iovec m_part{};
    msghdr m_message{};
    alignas(cmsghdr) char m_control[CMSG_SPACE(sizeof(int))] = {};
};

}  // namespace lumen::platform
