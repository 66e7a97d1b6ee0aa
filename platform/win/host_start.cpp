#include "platform/win/host_start.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backend/elf_file.h"
#include "platform/win/end_requests.h"
#include "platform/win/host_calls.h"
#include "platform/win/little_endian.h"
#include "platform/win/start_keeper.h"

extern char** environ;

namespace lumen::platform {
namespace {

// The new process's part, made ready by the starter: nothing is made in the new process itself.
struct ChildPlan {
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int nullOutput = -1;      // a descriptor of /dev/null, or -1 to keep standard output
    int descriptorLimit = 0;  // for closing descriptors where close_range is missing
    bool suiteProgram = false;
    long starter = 0;       // the starting process
    uint64_t blocked = 0;   // the signals blocked at the exec, as the host's mask
    int starterSignal = 0;  // the parent-death signal, for a program of the suite
    int error = 0;          // set by the new process when it could not run the program
    KeeperReport keeper;    // this program's report of the new one to its keeper
};

using host::Call;

// Runs in the new process, on a stack of its own, sharing the starter's memory while the starter
// waits for the exec: only direct host calls, no instrumentation, nothing written but *plan.
__attribute__((no_sanitize("address", "undefined", "thread"))) int RunChild(void* data) {
    ChildPlan* plan = static_cast<ChildPlan*>(data);
    // Every handler back to the host's default, ignored signals too: none of this program's
    // handlers may run here, and what is started inherits nothing of the suite's handling.
    const host::KernelAction byDefault{SIG_DFL, 0, nullptr, 0};
    for (long signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            Call(SYS_rt_sigaction, signal, reinterpret_cast<long>(&byDefault), 0, 8);
    if (plan->nullOutput == STDOUT_FILENO)
        Call(SYS_fcntl, STDOUT_FILENO, F_SETFD, 0);
    else if (plan->nullOutput >= 0)
        Call(SYS_dup3, plan->nullOutput, STDOUT_FILENO, 0);
    // Only the standard descriptors reach the program, whatever this one holds.
    if (Call(SYS_close_range, 3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (long fd = 3; fd < plan->descriptorLimit; ++fd)
            Call(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
    if (plan->suiteProgram) {
        const long asked = Call(SYS_prctl, PR_SET_PDEATHSIG, plan->starterSignal);
        if (asked < 0) {
            plan->error = int(-asked);
            Call(SYS_exit_group, 127);
        }
    } else {
        // Anything else leads a process group of its own, so that whatever it starts in turn can
        // be ended with it (a card's script that ignores the request to end).
        Call(SYS_setpgid, 0, 0);
    }
    // Known to the starter's keeper before the starter can end.
    plan->keeper.Send();
    const long masked =
        Call(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&plan->blocked), 0, 8);
    if (masked < 0) {
        plan->error = int(-masked);
        Call(SYS_exit_group, 127);
    }
    // A starter that ended before the request was made is not told of by the host.
    if (plan->suiteProgram && Call(SYS_getppid) != plan->starter)
        Call(SYS_kill, Call(SYS_getpid), plan->starterSignal);
    plan->error =
        int(-Call(SYS_execve, reinterpret_cast<long>(plan->program),
                  reinterpret_cast<long>(plan->argv), reinterpret_cast<long>(plan->envp)));
    Call(SYS_exit_group, 127);
    return 127;
}

}  // namespace

#if defined(__x86_64__)
asm(R"(
    .text
    .p2align 4
    .globl LumenStartChild
    .hidden LumenStartChild
    .type LumenStartChild, @function
LumenStartChild:
    .cfi_startproc
    # run and data on the new stack, which is all the new process takes with it
    andq $-16, %rsi
    subq $16, %rsi
    movq %rdx, (%rsi)
    movq %rcx, 8(%rsi)
    # clone(flags, stack, no parent's id, no child's id, no thread pointer)
    xorl %edx, %edx
    xorl %r10d, %r10d
    xorl %r8d, %r8d
    movl $56, %eax
    syscall
    testq %rax, %rax
    jz 1f
    ret
1:
    # the new process, on its own stack, the outermost frame: run(data), then exit
    .cfi_undefined %rip
    xorl %ebp, %ebp
    popq %rax
    popq %rdi
    callq *%rax
    movl %eax, %edi
    movl $60, %eax
    syscall
    hlt
    .cfi_endproc
    .size LumenStartChild, .-LumenStartChild
)");
#elif defined(__aarch64__)
asm(R"(
    .text
    .p2align 2
    .globl LumenStartChild
    .hidden LumenStartChild
    .type LumenStartChild, %function
LumenStartChild:
    .cfi_startproc
    // run and data on the new stack, which is all the new process takes with it
    and x1, x1, #-16
    stp x2, x3, [x1, #-16]!
    // clone(flags, stack, no parent's id, no thread pointer, no child's id)
    mov x2, xzr
    mov x3, xzr
    mov x4, xzr
    mov x8, #220
    svc #0
    cbz x0, 1f
    ret
1:
    // the new process, on its own stack, the outermost frame: run(data), then exit
    .cfi_undefined x30
    mov x29, xzr
    mov x30, xzr
    ldp x1, x0, [sp], #16
    blr x1
    mov x8, #93
    svc #0
    brk #0
    .cfi_endproc
    .size LumenStartChild, .-LumenStartChild
)");
#else
// Elsewhere the C library's clone, which a sanitizer may intercept: there the suite is not
// tested under sanitizers.
extern "C" long LumenStartChild(unsigned long flags, void* stack, int (*run)(void*), void* data) {
    const int pid = ::clone(run, stack, int(flags), data);
    return pid < 0 ? -errno : pid;
}
#endif

namespace {

uint64_t SignalBit(int signal) {
    return uint64_t(1) << (signal - 1);
}

int DescriptorLimit() {
    rlimit files{};
    return ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536 ? int(files.rlim_cur)
                                                                             : 65536;
}

// The note that marks a program of the suite (see suite_program_mark.cpp).
constexpr uint32_t kMarkType = 0x4c4d4e01;
constexpr char kMarkName[] = "Lumen";  // with its NUL, 6 bytes

// Whether a note segment's bytes hold the suite's mark.
bool NotesHoldMark(const uint8_t* notes, size_t size) {
    auto padded = [](uint64_t n) { return (n + 3) & ~uint64_t(3); };
    size_t at = 0;
    while (size - at >= 12) {
        const uint32_t nameSize = ReadLe32(notes + at);
        const uint32_t descSize = ReadLe32(notes + at + 4);
        const uint32_t type = ReadLe32(notes + at + 8);
        const uint64_t length = 12 + padded(nameSize) + padded(descSize);
        if (length > size - at) return false;
        if (type == kMarkType && nameSize == sizeof kMarkName &&
            std::memcmp(notes + at + 12, kMarkName, sizeof kMarkName) == 0)
            return true;
        at += size_t(length);
    }
    return false;
}

}  // namespace

bool IsSuiteProgram(const std::string& hostPath) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::vector<backend::ElfSegment> segments;
    if (backend::ReadElfSegments(fd, uint64_t(st.st_size), &segments) != backend::ElfRefusal::None)
        return false;
    constexpr uint32_t kNoteSegment = 4;
    constexpr uint64_t kLargestNotes = 64 * 1024;
    for (const backend::ElfSegment& segment : segments) {
        if (segment.type != kNoteSegment || segment.fileSize == 0 ||
            segment.fileSize > kLargestNotes)
            continue;
        auto notes = std::make_unique<uint8_t[]>(size_t(segment.fileSize));
        if (backend::ReadFileAt(fd, segment.offset, notes.get(), size_t(segment.fileSize)) &&
            NotesHoldMark(notes.get(), size_t(segment.fileSize)))
            return true;
    }
    return false;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = folders.find(':', start);
        const size_t length = (end == std::string::npos ? folders.size() : end) - start;
        // An empty entry is the current folder.
        const std::string candidate =
            (length == 0 ? std::string(".") : folders.substr(start, length)) + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos) return std::string();
        start = end + 1;
    }
}

long StartHostProgram(const HostStart& start, int* error) {
    // Everything the new process needs is made here, before it exists.
    std::vector<std::string> strings{start.program};
    strings.insert(strings.end(), start.arguments.begin(), start.arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    ChildPlan plan;
    plan.program = start.program.c_str();
    plan.argv = argv.data();
    plan.envp = environ;
    plan.descriptorLimit = DescriptorLimit();
    plan.suiteProgram = start.suiteProgram;
    plan.starter = ::getpid();
    plan.starterSignal = StarterEndedSignal();
    if (plan.suiteProgram) {
        plan.blocked = SignalBit(plan.starterSignal);
        for (int signal : EndSignals())
            plan.blocked |= SignalBit(signal);
    }
    plan.keeper.Prepare(KeeperDescriptor(), plan.suiteProgram);
    if (start.quietOutput) {
        plan.nullOutput = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (plan.nullOutput < 0) {
            *error = errno;
            return 0;
        }
    }
    // The new process's stack; it is used only until the exec, while this thread waits.
    constexpr size_t kStackSize = 64 * 1024;
    auto stack = std::make_unique<uint64_t[]>(kStackSize / sizeof(uint64_t));
    // No handler of this program may run in the new process before it has reset them all.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const long pid = LumenStartChild(CLONE_VM | CLONE_VFORK | SIGCHLD,
                                     stack.get() + kStackSize / sizeof(uint64_t), RunChild, &plan);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (plan.nullOutput >= 0) ::close(plan.nullOutput);
    if (pid < 0) {
        *error = int(-pid);
        return 0;
    }
    // The new process has run the program, or has ended having written why it could not.
    if (plan.error != 0) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        *error = plan.error;
        return 0;
    }
    return pid;
}

}  // namespace lumen::platform
