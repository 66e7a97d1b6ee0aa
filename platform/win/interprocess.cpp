#include "platform/win/interprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/win/atomic_file.h"
#include "platform/win/config_home.h"
#include "platform/win/message_packet.h"
#include "platform/win/runtime_files.h"
#include "platform/win/window.h"
#include "platform/win/window_handle.h"
#include "platform/win/window_record_file.h"

namespace lumen::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A record file holds a few windows; anything larger is not one of ours.
constexpr size_t kMaxRecordFileSize = 1 << 20;
// How often a waiting sender lets its thread answer messages sent to it.
constexpr int kServeIntervalMs = 5;
// Connections accepted but not yet holding a whole packet; more are refused so that a peer
// that connects and says nothing cannot use up the listener's descriptors.
constexpr size_t kMaxPendingConnections = 256;

uint32_t OwnProcess() {
    return static_cast<uint32_t>(::GetCurrentProcessId());
}

std::string RecordFilePath(const std::string& folder, uint32_t pid) {
    return folder + "/" + std::to_string(pid) + ".windows";
}

std::string SocketPath(const std::string& folder, uint32_t pid) {
    return folder + "/" + std::to_string(pid) + ".sock";
}

// ---- Process identity -------------------------------------------------------------------------

const std::string& BootId() {
    static const std::string id = [] {
        std::string text =
            ReadSmallFile("/proc/sys/kernel/random/boot_id", 256).value_or(std::string());
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }();
    return id;
}

// What tells a process apart from a later one that got the same id: the boot and the start time
// (in clock ticks since boot). Nothing when no such process lives (a zombie counts as dead).
std::optional<std::string> ProcessIdentity(uint32_t pid) {
    if (pid == 0) return std::nullopt;
    auto stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat", 4096);
    if (!stat) return std::nullopt;
    // The command name in parentheses may hold blanks and parentheses: fields follow the last ')'.
    size_t close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::vector<std::string_view> fields;
    std::string_view rest = std::string_view(*stat).substr(close + 1);
    while (!rest.empty()) {
        size_t start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        size_t end = std::min(rest.find_first_of(" \n"), rest.size());
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // fields[0] is the state (the stat file's third field), fields[19] the start time (22nd).
    if (fields.size() < 20) return std::nullopt;
    if (fields[0] == "Z" || fields[0] == "X" || fields[0] == "x") return std::nullopt;
    return BootId() + ":" + std::string(fields[19]);
}

// The process of a runtime file "<pid><suffix>" with the id written the usual way (no sign, no
// leading zero).
std::optional<uint32_t> FileProcess(std::string_view name, std::string_view suffix) {
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    std::string_view stem = name.substr(0, name.size() - suffix.size());
    uint32_t pid = 0;
    auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), pid);
    if (error != std::errc() || end != stem.data() + stem.size() || pid == 0 ||
        std::to_string(pid) != stem)
        return std::nullopt;
    return pid;
}

std::optional<uint32_t> RecordFileProcess(std::string_view name) {
    return FileProcess(name, ".windows");
}

// Held while a stale record file is removed. A record file is replaced under the same lock (a
// file replacement holds it while it renames), so a reader never removes a file that a new
// process with a reused id has just written.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

void PruneRecordFile(const std::string& folder, uint32_t pid, const std::string& judged) {
    FolderLock lock(folder);
    const std::string path = RecordFilePath(folder, pid);
    if (ReadSmallFile(path, kMaxRecordFileSize) == judged) ::unlink(path.c_str());
    // A dead process's socket goes too; a live process with the reused id may have just made
    // its own, so that one stays.
    if (!ProcessIdentity(pid)) ::unlink(SocketPath(folder, pid).c_str());
}

// The published windows and the sockets of processes that have ended: a program that was killed
// leaves them, and its id may come back to another program.
void ClearEndedProcessesFiles(const std::string& folder) {
    std::vector<std::pair<std::string, uint32_t>> ended;
    for (const std::string& name : FolderNames(folder)) {
        std::optional<uint32_t> pid = RecordFileProcess(name);
        if (!pid) pid = FileProcess(name, ".sock");
        if (pid && !ProcessIdentity(*pid)) ended.emplace_back(folder + "/" + name, *pid);
    }
    if (ended.empty()) return;
    FolderLock lock(folder);
    // Looked at again under the lock: a new process with a reused id may have started and
    // written its files since the first look.
    for (const auto& [path, pid] : ended)
        if (!ProcessIdentity(pid)) ClearRuntimeName(path);
}

struct PublishState {
    std::mutex mutex;
    std::string path;    // the file last written, removed at exit
    uint32_t owner = 0;  // the process that wrote it (a forked child must not remove it)
};

PublishState& Published() {
    static auto* state = new PublishState;  // never destroyed: used by the exit hook
    return *state;
}

// ---- Listener ---------------------------------------------------------------------------------

// The connection of a sent message, kept open until its answer is written.
class ReplyConnection {
public:
    ReplyConnection(int fd, const MessagePacket& request) : m_fd(fd), m_request(request) {}
    ~ReplyConnection() {
        if (m_fd >= 0) ::close(m_fd);  // unanswered: the sender sees the connection close
    }
    ReplyConnection(const ReplyConnection&) = delete;
    ReplyConnection& operator=(const ReplyConnection&) = delete;

    void Answer(LRESULT result) {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0) return;
        MessagePacket reply = m_request;
        reply.kind = PacketKind::Reply;
        reply.wParam = 0;
        reply.lParam = result;
        reply.senderProcess = OwnProcess();
        std::vector<uint8_t> bytes = EncodeMessagePacket(reply);
        // A fresh connection's buffer holds the whole packet; a vanished sender is no error here.
        ssize_t sent;
        do {
            sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
        ::close(m_fd);
        m_fd = -1;
    }

private:
    std::mutex m_mutex;
    int m_fd;
    MessagePacket m_request;
};

struct PendingConnection {
    int fd;
    uint32_t peerProcess;
    uint8_t bytes[kMessagePacketSize];
    size_t have;
};

void CallHandler(const IncomingHandler& handler, const IncomingMessage& message,
                 ReplyFunction reply) {
    try {
        handler(message, std::move(reply));
    } catch (...) {
        // A failing handler loses this message, not the listener.
    }
}

// Takes ownership of the connection's descriptor.
void Deliver(const PendingConnection& connection, const IncomingHandler& handler) {
    MessagePacket packet;
    const bool accepted = ParseMessagePacket(connection.bytes, connection.have, packet) &&
                          packet.kind != PacketKind::Reply &&
                          WindowHandleProcess(WindowHandleFromValue(packet.hwnd)) == OwnProcess() &&
                          WindowHandleIndex(WindowHandleFromValue(packet.hwnd)) != 0 &&
                          packet.senderProcess == connection.peerProcess;
    if (!accepted) {
        ::close(connection.fd);
        return;
    }
    IncomingMessage message;
    message.hwnd = WindowHandleFromValue(packet.hwnd);
    message.message = packet.message;
    message.wParam = static_cast<WPARAM>(packet.wParam);
    message.lParam = static_cast<LPARAM>(packet.lParam);
    message.wantsReply = packet.kind == PacketKind::Send;
    message.senderProcess = packet.senderProcess;

    if (!message.wantsReply) {
        // A post stays valid after its sender exits ("program ended" notices are sent last).
        ::close(connection.fd);
        CallHandler(handler, message, [](LRESULT) {});
        return;
    }
    // A sender that has gone (died, or gave up waiting) has no one left to answer.
    pollfd hangup{connection.fd, POLLRDHUP, 0};
    if (::poll(&hangup, 1, 0) < 0 || (hangup.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        ::close(connection.fd);
        return;
    }
    auto reply = std::make_shared<ReplyConnection>(connection.fd, packet);
    CallHandler(handler, message, [reply](LRESULT result) { reply->Answer(result); });
}

// Reads what the connection has for its packet; a whole packet is delivered. Answers whether
// the connection is done with (delivered, or closed before a whole packet came).
bool ReadPending(PendingConnection& c, const IncomingHandler& handler) {
    ssize_t n = ::recv(c.fd, c.bytes + c.have, sizeof c.bytes - c.have, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    if (n > 0) c.have += static_cast<size_t>(n);
    if (n > 0 && c.have < sizeof c.bytes) return false;
    if (n <= 0)
        ::close(c.fd);
    else
        Deliver(c, handler);
    return true;
}

// Reads the pending connections that ready(index) lets through, in the order they were accepted,
// which is the order their senders made them: one program's posts keep their order, as on the
// platform. The ones done with leave the list.
template <typename Ready>
void ReadInOrder(std::vector<PendingConnection>& pending, const IncomingHandler& handler,
                 Ready ready) {
    size_t kept = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (ready(i) && ReadPending(pending[i], handler)) continue;
        pending[kept++] = pending[i];
    }
    pending.resize(kept);
}

// Takes every connection that waits to be accepted.
void AcceptWaiting(int listenFd, std::vector<PendingConnection>& pending) {
    for (;;) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid() || pending.size() >= kMaxPendingConnections) {
            ::close(fd);
            continue;
        }
        pending.push_back({fd, static_cast<uint32_t>(peer.pid), {}, 0});
    }
}

// Delivers every message whose sender has written it whole: the waiting connections are taken
// and each pending one is read as far as it goes (a sender's bytes are all here once its send
// has returned).
void DeliverWritten(int listenFd, std::vector<PendingConnection>& pending,
                    const IncomingHandler& handler) {
    AcceptWaiting(listenFd, pending);
    ReadInOrder(pending, handler, [](size_t) { return true; });
}

// The wake pipe's bytes: kStopByte ends the listener, kDeliverByte asks for DeliverWritten.
constexpr char kStopByte = 'x';
constexpr char kDeliverByte = 'd';

// Answers whether the listener is to stop (asked to, or the pipe's writer is gone); a request to
// deliver is served at once.
bool ServeWakeRequests(int wakeFd, int listenFd, std::vector<PendingConnection>& pending,
                       const IncomingHandler& handler);
// The listener of that generation has stopped: no one waits for its deliveries any more.
void EndDeliveries(uint64_t generation);

void ListenLoop(int listenFd, int wakeFd, IncomingHandler handler, uint64_t generation) {
    std::vector<PendingConnection> pending;
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        polled.push_back({wakeFd, POLLIN, 0});
        polled.push_back({listenFd, POLLIN, 0});
        for (const PendingConnection& c : pending)
            polled.push_back({c.fd, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (polled[0].revents) {
            if (ServeWakeRequests(wakeFd, listenFd, pending, handler)) break;
            continue;  // what else was polled has been served with the request, or is polled anew
        }

        ReadInOrder(pending, handler, [&polled](size_t i) { return polled[i + 2].revents != 0; });

        if (polled[1].revents & POLLIN)
            AcceptWaiting(listenFd, pending);
        else if (polled[1].revents & (POLLERR | POLLNVAL))
            break;
    }
    for (const PendingConnection& c : pending)
        ::close(c.fd);
    ::close(listenFd);
    ::close(wakeFd);
    EndDeliveries(generation);
}

struct ListenerState {
    std::mutex mutex;
    uint32_t owner = 0;
    std::thread* thread = nullptr;
    std::thread* orphan = nullptr;  // a forked child's copy of its parent's thread object
    std::string socketPath;
    // Also closed by a forked child, which must not keep the parent's socket reachable.
    std::atomic<int> listenFd{-1};
    std::atomic<int> wakeRead{-1};
    std::atomic<int> wakeWrite{-1};
    // Requests to deliver what has been written, counted as asked and as served; taken after
    // mutex when both are held.
    std::mutex deliveryMutex;
    std::condition_variable delivered;
    uint64_t deliveriesAsked = 0;
    uint64_t deliveriesServed = 0;
    uint64_t generation = 0;  // of the latest listener thread
    bool listening = false;   // that thread serves requests
};

ListenerState& Listener() {
    static auto* state = new ListenerState;  // never destroyed: used by the exit hook
    return *state;
}

bool ServeWakeRequests(int wakeFd, int listenFd, std::vector<PendingConnection>& pending,
                       const IncomingHandler& handler) {
    char bytes[64];
    ssize_t n;
    do {
        n = ::read(wakeFd, bytes, sizeof bytes);
    } while (n < 0 && errno == EINTR);
    if (n <= 0 || std::memchr(bytes, kStopByte, static_cast<size_t>(n))) return true;
    ListenerState& state = Listener();
    uint64_t asked;
    {
        std::lock_guard lock(state.deliveryMutex);
        asked = state.deliveriesAsked;
    }
    DeliverWritten(listenFd, pending, handler);
    {
        std::lock_guard lock(state.deliveryMutex);
        state.deliveriesServed = std::max(state.deliveriesServed, asked);
    }
    state.delivered.notify_all();
    return false;
}

void EndDeliveries(uint64_t generation) {
    ListenerState& state = Listener();
    {
        std::lock_guard lock(state.deliveryMutex);
        if (generation == state.generation)
            state.listening = false;
        else  // stopped from its own handler, it ends after its successor has started
            state.deliveriesServed = state.deliveriesAsked;  // what it was asked goes unserved
    }
    state.delivered.notify_all();
}

void CloseAtomicFd(std::atomic<int>& fd) {
    int old = fd.exchange(-1);
    if (old >= 0) ::close(old);
}

// fork() copies the descriptors but not the thread: the child closes its copies so that a
// dead parent's socket refuses connections, and starts afresh.
void BeforeFork() {
    Listener().mutex.lock();
}
void AfterForkInParent() {
    Listener().mutex.unlock();
}
void AfterForkInChild() {
    ListenerState& state = Listener();
    CloseAtomicFd(state.listenFd);
    CloseAtomicFd(state.wakeRead);
    CloseAtomicFd(state.wakeWrite);
    state.orphan = state.thread;  // the parent's thread: not ours to join
    state.thread = nullptr;
    state.owner = 0;
    state.socketPath.clear();
    state.mutex.unlock();
}

void CleanUpAtExit() {
    StopMessageListener();
    UnpublishWindows();
}

void RegisterHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(CleanUpAtExit);
        ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    });
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "lumen: socket path too long: %s\n", path.c_str());
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to the listener of process pid, checked to belong to this user and to that
// process. backlogFull tells a busy listener from an absent one.
int ConnectToProcess(uint32_t pid, bool& backlogFull) {
    backlogFull = false;
    if (pid == 0) return -1;
    sockaddr_un address;
    if (!MakeAddress(SocketPath(RuntimeFolderHostPath(), pid), address)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        backlogFull = errno == EAGAIN;
        ::close(fd);
        return -1;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid() ||
        static_cast<uint32_t>(peer.pid) != pid) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendPacket(int fd, const MessagePacket& packet) {
    std::vector<uint8_t> bytes = EncodeMessagePacket(packet);
    ssize_t sent;
    do {
        sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(bytes.size());
}

uint32_t NextSerial() {
    static std::atomic<uint32_t> serial{0};
    return ++serial;
}

}  // namespace

// ---- Window records -------------------------------------------------------------------------

void PublishWindows(const std::vector<WindowRecord>& ownTopLevelWindows) {
    RegisterHooks();
    const uint32_t pid = OwnProcess();
    const std::string folder = RuntimeFolderHostPath();
    const std::string path = RecordFilePath(folder, pid);
    std::vector<WindowRecord> own;
    for (const WindowRecord& w : ownTopLevelWindows) {
        if (WindowHandleProcess(w.hwnd) == pid && WindowHandleIndex(w.hwnd) != 0) own.push_back(w);
    }

    PublishState& state = Published();
    std::lock_guard lock(state.mutex);
    if (state.owner == pid && !state.path.empty() && state.path != path)
        ::unlink(state.path.c_str());  // the configuration home changed since
    state.path.clear();
    if (own.empty()) {
        ::unlink(path.c_str());
        return;
    }
    const std::string text =
        FormatWindowRecordFile(pid, ProcessIdentity(pid).value_or(std::string("-")), own);
    // The new record takes its name under the folder's lock (as every replaced file does), which
    // keeps it from a reader removing a stale record of the same process id.
    std::string error;
    if (!WriteRuntimeFile(path, text, &error)) {
        std::fprintf(stderr, "lumen: cannot publish windows: %s\n", error.c_str());
        return;
    }
    state.path = path;
    state.owner = pid;
}

std::vector<WindowRecord> PublishedWindows() {
    const std::string folder = RuntimeFolderHostPath();
    std::vector<uint32_t> processes;
    for (const std::string& name : FolderNames(folder))
        if (auto pid = RecordFileProcess(name)) processes.push_back(*pid);
    std::sort(processes.begin(), processes.end());

    std::vector<WindowRecord> windows;
    for (uint32_t pid : processes) {
        auto text = ReadSmallFile(RecordFilePath(folder, pid), kMaxRecordFileSize);
        if (!text) continue;
        auto file = ParseWindowRecordFile(*text, pid);
        if (!file) continue;
        auto identity = ProcessIdentity(pid);
        if (!identity || *identity != file->identity) {
            PruneRecordFile(folder, pid, *text);
            continue;
        }
        for (WindowRecord& w : file->windows)
            windows.push_back(std::move(w));
    }
    return windows;
}

void UnpublishWindows() {
    PublishState& state = Published();
    std::lock_guard lock(state.mutex);
    if (state.owner == OwnProcess() && !state.path.empty()) ::unlink(state.path.c_str());
    state.path.clear();
    state.owner = 0;
}

// ---- Messages ---------------------------------------------------------------------------------

bool StartMessageListener(IncomingHandler handler) {
    RegisterHooks();
    StopMessageListener();
    const uint32_t pid = OwnProcess();
    const std::string folder = RuntimeFolderHostPath();
    // At the latest by the next start, nothing of an ended program is left.
    ClearEndedProcessesFiles(folder);
    const std::string path = SocketPath(folder, pid);
    sockaddr_un address;
    if (!MakeAddress(path, address)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    ClearRuntimeName(path);  // left by an earlier process that had this id, or put there
    int wake[2] = {-1, -1};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::pipe2(wake, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "lumen: cannot listen on %s: %s\n", path.c_str(),
                     std::strerror(errno));
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }

    ListenerState& state = Listener();
    std::lock_guard lock(state.mutex);
    state.owner = pid;
    state.socketPath = path;
    state.listenFd = fd;
    state.wakeRead = wake[0];
    state.wakeWrite = wake[1];
    uint64_t generation;
    {
        std::lock_guard deliveryLock(state.deliveryMutex);
        generation = ++state.generation;
        state.listening = true;
    }
    state.thread = new std::thread(ListenLoop, fd, wake[0], std::move(handler), generation);
    return true;
}

void StopMessageListener() {
    ListenerState& state = Listener();
    std::thread* thread = nullptr;
    int wakeWrite = -1;
    std::string path;
    {
        std::lock_guard lock(state.mutex);
        if (state.owner != OwnProcess()) return;
        thread = state.thread;
        state.thread = nullptr;
        wakeWrite = state.wakeWrite.exchange(-1);
        state.listenFd = -1;  // the thread closes these two as it ends
        state.wakeRead = -1;
        path = state.socketPath;
        state.socketPath.clear();
        state.owner = 0;
    }
    ::unlink(path.c_str());
    if (wakeWrite >= 0) {
        ssize_t n;
        do {
            n = ::write(wakeWrite, &kStopByte, 1);
        } while (n < 0 && errno == EINTR);
    }
    if (thread) {
        if (thread->get_id() == std::this_thread::get_id())
            thread->detach();  // stopped from its own handler
        else
            thread->join();
        delete thread;
    }
    if (wakeWrite >= 0) ::close(wakeWrite);
}

namespace {
std::mutex g_deliveryWatchMutex;
std::function<void()> g_deliveryWatch;
}  // namespace

void SetDeliveryRequestWatchForTest(std::function<void()> watch) {
    std::lock_guard lock(g_deliveryWatchMutex);
    g_deliveryWatch = std::move(watch);
}

void DeliverWrittenMessages() {
    ListenerState& state = Listener();
    uint64_t ticket = 0;
    {
        std::lock_guard lock(state.mutex);
        // From the handler itself the listener would wait for its own thread.
        if (state.owner != OwnProcess() || !state.thread ||
            state.thread->get_id() == std::this_thread::get_id())
            return;
        {
            std::lock_guard deliveryLock(state.deliveryMutex);
            if (!state.listening) return;
            ticket = ++state.deliveriesAsked;
        }
        // Written while the listener cannot be stopped, so the pipe is still its own.
        ssize_t n;
        do {
            n = ::write(state.wakeWrite, &kDeliverByte, 1);
        } while (n < 0 && errno == EINTR);
        if (n != 1) return;
    }
    {
        std::lock_guard lock(g_deliveryWatchMutex);
        if (g_deliveryWatch) g_deliveryWatch();
    }
    std::unique_lock lock(state.deliveryMutex);
    state.delivered.wait(lock,
                         [&] { return state.deliveriesServed >= ticket || !state.listening; });
}

namespace {
MessagePacket PacketFor(PacketKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessagePacket packet;
    packet.kind = kind;
    packet.serial = NextSerial();
    packet.hwnd = WindowHandleValue(hwnd);
    packet.message = message;
    packet.wParam = wParam;
    packet.lParam = lParam;
    packet.senderProcess = OwnProcess();
    return packet;
}
}  // namespace

bool PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       const std::function<void()>& beforeSending) {
    bool backlogFull = false;
    int fd = ConnectToProcess(WindowHandleProcess(hwnd), backlogFull);
    if (fd < 0) return false;
    if (beforeSending) beforeSending();
    MessagePacket packet = PacketFor(PacketKind::Post, hwnd, message, wParam, lParam);
    bool sent = SendPacket(fd, packet);
    ::close(fd);
    return sent;
}

LRESULT SendRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                          const std::function<void()>& serveSent,
                          std::optional<std::chrono::milliseconds> timeout) {
    const uint32_t pid = WindowHandleProcess(hwnd);
    const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    auto serve = [&] {
        if (serveSent) serveSent();
    };
    auto waitMs = [&] {
        if (!timeout) return kServeIntervalMs;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        return static_cast<int>(std::clamp<int64_t>(left.count(), 0, kServeIntervalMs));
    };

    int fd = -1;
    for (;;) {
        bool backlogFull = false;
        fd = ConnectToProcess(pid, backlogFull);
        if (fd >= 0) break;
        if (!backlogFull || Clock::now() >= deadline) return 0;
        // The peer is alive but has not accepted yet: keep answering our own messages meanwhile.
        serve();
        ::poll(nullptr, 0, waitMs());
    }

    MessagePacket request = PacketFor(PacketKind::Send, hwnd, message, wParam, lParam);
    if (!SendPacket(fd, request)) {
        ::close(fd);
        return 0;
    }

    uint8_t bytes[kMessagePacketSize];
    size_t have = 0;
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, waitMs()) > 0) {
            ssize_t n = ::recv(fd, bytes + have, sizeof bytes - have, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
            if (n > 0) have += static_cast<size_t>(n);
            if (have == sizeof bytes) {
                ::close(fd);
                MessagePacket reply;
                if (!ParseMessagePacket(bytes, have, reply) || reply.kind != PacketKind::Reply ||
                    reply.serial != request.serial || reply.hwnd != request.hwnd ||
                    reply.senderProcess != pid)
                    return 0;
                return static_cast<LRESULT>(reply.lParam);
            }
        }
        if (Clock::now() >= deadline) break;
        serve();
    }
    ::close(fd);
    return 0;
}

}  // namespace lumen::platform
