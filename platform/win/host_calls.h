// The host's own calls made directly, for code that runs in a process made by the starter before
// it runs a program (see host_start.cpp): there, in memory shared with the starter or copied from
// it, neither a library's wrapper (a sanitizer's, which keeps state of its own) nor the dynamic
// linker (which binds a library call on its first use, writing the starter's tables) may run.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace lumen::platform::host {

// The call's answer, or minus the host's error number: errno is the starter's.
[[gnu::always_inline]] inline long Call(long number, long a = 0, long b = 0, long c = 0, long d = 0,
                                        long e = 0) {
#if defined(__x86_64__)
    long answer;
    register long r10 asm("r10") = d;
    register long r8 asm("r8") = e;
    asm volatile("syscall"
                 : "=a"(answer)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8)
                 : "rcx", "r11", "memory");
    return answer;
#elif defined(__aarch64__)
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a;
    register long x1 asm("x1") = b;
    register long x2 asm("x2") = c;
    register long x3 asm("x3") = d;
    register long x4 asm("x4") = e;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory");
    return x0;
#else
    // Elsewhere through the C library (there the suite is not tested under sanitizers).
    const long answer = ::syscall(number, a, b, c, d, e);
    return answer == -1 ? -errno : answer;
#endif
}

// The host's sigaction record: handler, flags, restorer, mask.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

}  // namespace lumen::platform::host

// Makes a new process (flags as the host's clone takes them, without a thread pointer or ids)
// that runs run(data) on stack (its top, aligned down here) and ends if that returns: it never
// returns into the starter's frames. The starter gets its id, or minus the host's error number.
// Made directly too: a sanitizer intercepts the C library's clone and runs its bookkeeping for a
// forked process in the new one, which may share the starter's memory and so the sanitizer's
// state (ThreadSanitizer then releases the starter's internal locks and takes it for a forked
// process). Defined in host_start.cpp.
extern "C" long LumenStartChild(unsigned long flags, void* stack, int (*run)(void*), void* data);
