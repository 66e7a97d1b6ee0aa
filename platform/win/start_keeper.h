// The keeper of the programs not of the suite that this program starts (a card's program, the
// print command): a small process, made at the first such start, that outlives this program by a
// moment however it ends (killed, crashed) and then ends each of those programs that still runs,
// with what it started (its process group). Such a program leads a group of its own, which a stop
// to this program's group does not reach, and runs none of the suite's code that would tell it
// of its starter's end; the keeper, in a group of its own too, learns of that end as the last
// descriptor of its socket closes.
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
    // In the starter: to be sent on keeper, a descriptor of KeeperDescriptor (-1: none is sent).
    void Prepare(int keeper);

    // In the new process, which shares the starter's memory: direct host calls alone, and
    // nothing written but this report.
    [[gnu::always_inline]] inline void Send() {
        if (m_keeper < 0) return;
        m_process = int(host::Call(SYS_getpid));
        const long handle = host::Call(SYS_pidfd_open, m_process, 0);
        // Without a handle of its own the keeper could not end it safely: it starts unkept.
        if (handle < 0) return;
        *m_handle = int(handle);
        host::Call(SYS_sendmsg, m_keeper, reinterpret_cast<long>(&m_message),
                   MSG_DONTWAIT | MSG_NOSIGNAL);
        host::Call(SYS_close, handle);
    }

private:
    int m_keeper = -1;
    int m_process = 0;
    int* m_handle = nullptr;  // in m_control
    iovec m_part{};
    msghdr m_message{};
    alignas(cmsghdr) char m_control[CMSG_SPACE(sizeof(int))] = {};
};

}  // namespace lumen::platform
