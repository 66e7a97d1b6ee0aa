/*
 * Checks how separate processes see each other's windows and exchange messages. Each process
 * publishes its window records to a ".windows" file and listens on a ".sock" Unix socket, both
 * named by its pid in the runtime folder, and tests read and reach them from the parent and from
 * forked children. Child forks a process joined to the test by a socket pair wrapped in Channel:
 * single bytes such as 'r' (ready), 'q' (quit) and '?' (count) step the two sides along, and
 * fixed-size structs carry reports back. Every test and every child runs under an alarm, so a hang
 * ends in a signal. Hand-made peers and raw clients speak the fixed 44-byte little-endian packet
 * format directly, to check what the listener and SendRemoteMessage turn away.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/trace.h"
#include "platform/win/config_home.h"
#include "platform/win/interprocess.h"
#include "platform/win/message_packet.h"
#include "platform/win/message_queue.h"
#include "platform/win/window_handle.h"
#include "tests/support/temp_home.h"
#include "tests/support/waiting.h"

namespace {

using lumen::platform::IncomingMessage;
using lumen::platform::MakeWindowHandle;
using lumen::platform::MessagePacket;
using lumen::platform::PacketKind;
using lumen::platform::ReplyFunction;
using lumen::platform::WindowRecord;
namespace fs = std::filesystem;

// Every wait in these tests ends: a hung test or child is killed by its alarm instead.
unsigned BoundSeconds() {
    // Integer division drops the remainder, so a limit of 2500 ms gives an alarm of 2 seconds.
    return static_cast<unsigned>(lumen::test::WaitLimitMs() / 1000);
}
constexpr UINT kUser = 0x0400;  // the first message number free for programs

// The process id as the 32-bit value that records and packets carry.
uint32_t Self() {
    return static_cast<uint32_t>(::getpid());
}

// For pid 1234 and ".sock" this gives "<runtime folder>/1234.sock". Each process's two files sit
// under its own id.
std::string RunFile(uint32_t pid, const char* suffix) {
    return lumen::platform::RuntimeFolderHostPath() + "/" + std::to_string(pid) + suffix;
}

// Reads the whole file as binary. A path that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file with exactly the bytes of contents, embedded NULs included, as the
// damaged-record cases need.
void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// Puts every field of a record on one line, so lists of records compare, and print on failure, as
// strings.
std::string Describe(const WindowRecord& w) {
    std::ostringstream s;
    s << std::hex << lumen::platform::WindowHandleValue(w.hwnd) << std::dec << " pid "
      << w.processId << " thread " << w.threadId << (w.visible ? " visible " : " hidden ") << "["
      << w.className << "] [" << w.title << "]";
    return s.str();
}

std::vector<std::string> Describe(const std::vector<WindowRecord>& records) {
    std::vector<std::string> out;
    for (const WindowRecord& w : records)
        out.push_back(Describe(w));
    return out;
}

// One end of a socket pair between the test and a forked child: single bytes to step each other
// along, and fixed-size reports.
class Channel {
public:
    explicit Channel(int fd = -1) : m_fd(fd) {}
    ~Channel() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Channel(const Channel&) = delete;
    // Swapping hands this side's old descriptor to other, whose destructor closes it. A default
    // Channel holds -1 and closes nothing.
    Channel& operator=(Channel&& other) {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    // False when the other side has gone (never a SIGPIPE).
    bool Write(const void* data, size_t size) {
        // A short send counts as failure, just as an error does.
        return ::send(m_fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }
    // False when the other side has gone.
    bool Read(void* data, size_t size) {
        auto* bytes = static_cast<char*>(data);
        // A stream socket may return fewer bytes than asked for, so the read repeats until size is
        // reached. End of stream (0) or an error (-1) gives false.
        for (size_t have = 0; have < size;) {
            ssize_t n = ::read(m_fd, bytes + have, size - have);
            if (n <= 0) return false;
            have += static_cast<size_t>(n);
        }
        return true;
    }
    void Tell(char c) { Write(&c, 1); }
    // Gives 0 once the other side has gone, a byte no exchange here waits for, so checks such as
    // Hear() != 'q' fail rather than block.
    char Hear() {
        char c = 0;
        return Read(&c, 1) ? c : 0;
    }

private:
    int m_fd;
};

// A forked child running body; its exit code is body's answer.
class Child {
public:
    // Forks at once. The body runs only in the child, and the parent keeps the other end of the
    // socket pair as Talk().
    explicit Child(const std::function<int(Channel&)>& body) {
        int fds[2];
        // SOCK_CLOEXEC keeps both ends out of any program either process might exec. Without a
        // pair nothing here can proceed, so it aborts.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            ::alarm(BoundSeconds());
            // Stays 99 when body throws, so an exception shows up as that exit code.
            int code = 99;
            {
                // The inner scope closes the child's end before _exit, which runs no destructors
                // and no atexit handlers.
                Channel channel(fds[1]);
                try {
                    code = body(channel);
                } catch (...) {
                }
            }
            ::_exit(code);
        }
        ::close(fds[1]);
        // The parent closed the child's end first, so once the child dies a Hear here sees end of
        // stream instead of waiting on a copy of its own.
        m_channel = Channel(fds[0]);
    }
    // A child not reaped through Wait is killed and reaped here, including a zombie left by
    // KillUnreaped, so none outlives this object.
    ~Child() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    uint32_t Pid() const { return static_cast<uint32_t>(m_pid); }
    Channel& Talk() { return m_channel; }

    // The exit code, or 128 + the signal that ended it.
    int Wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        // A child ended by SIGKILL (9) gives 128 + 9 = 137, so any result below 128 means a normal
        // exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Kills the child and waits until it is dead, but leaves it unreaped (a zombie).
    void KillUnreaped() {
        ::kill(m_pid, SIGKILL);
        // WNOWAIT returns once the child is dead but leaves its status uncollected, so its pid
        // stays taken while its files are checked.
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    Channel m_channel;
};

// What a child's listener received, passed back to the test as is.
struct Report {
    // Written and read as raw bytes through Channel. Parent and child are the same forked program,
    // so the layout, padding included, matches on both ends.
    uint64_t hwnd;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    uint32_t wantsReply;
    uint32_t senderProcess;
};

// wantsReply becomes 1 or 0 so that the field has a fixed size.
Report ToReport(const IncomingMessage& m) {
    return {lumen::platform::WindowHandleValue(m.hwnd),
            m.message,
            m.wParam,
            m.lParam,
            m.wantsReply ? 1u : 0u,
            m.senderProcess};
}

// The part of a message queue that this layer meets: the listener thread stores sent messages,
// the waiting thread answers them when it is given the chance.
class SentQueue {
public:
    // Called on the listener thread, and wakes any Take waiting on m_ready.
    void Push(const IncomingMessage& m, ReplyFunction reply) {
        std::lock_guard lock(m_mutex);
        m_items.push_back({m, std::move(reply)});
        m_ready.notify_all();
    }
    // Answers everything waiting; returns how many.
    int Serve(const std::function<LRESULT(const IncomingMessage&)>& answer) {
        // Items are moved out under the lock and answered after it is released, so the listener
        // can keep pushing while replies go out. m_seen is touched only by the serving thread.
        std::deque<Item> items;
        {
            std::lock_guard lock(m_mutex);
            items.swap(m_items);
        }
        for (Item& item : items) {
            m_seen.push_back(item.message);
            item.reply(answer(item.message));
        }
        return static_cast<int>(items.size());
    }
    // Blocks until something arrives (bounded by the alarm) and takes the oldest.
    std::pair<IncomingMessage, ReplyFunction> Take() {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wake-ups. There is no timeout here; only the alarm
        // ends a wait that never sees an item.
        m_ready.wait(lock, [&] { return !m_items.empty(); });
        Item item = std::move(m_items.front());
        m_items.pop_front();
        return {item.message, std::move(item.reply)};
    }
    const std::vector<IncomingMessage>& Seen() const { return m_seen; }

private:
    struct Item {
        IncomingMessage message;
        ReplyFunction reply;
    };
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Item> m_items;
    std::vector<IncomingMessage> m_seen;
};

class Interprocess : public ::testing::Test {
protected:
    // The alarm bounds the whole test, and TearDown cancels it.
    void SetUp() override {
        ::alarm(BoundSeconds());
        // Start from no listener thread, whatever earlier tests left: a child forked while one
        // runs would not own its memory, and the listener of this process is replaced anyway.
        lumen::platform::StopMessageListener();
    }
    // Leaves no listener and no published records behind, even after a failed assertion.
    void TearDown() override {
        lumen::platform::StopMessageListener();
        lumen::platform::UnpublishWindows();
        ::alarm(0);
    }
    // A temporary home for each test, holding the runtime folder and the trace file used here.
    lumen::test::TempHome m_home;
};

// ---- Window records ---------------------------------------------------------------------------

TEST_F(Interprocess, RecordsOfTwoProcessesAreSeenByBothAndGoAtExit) {
    // Newlines, quotes, a backslash, control bytes, UTF-8 and 5000 extra characters must all
    // survive the record file unchanged.
    const std::string oddTitle =
        "two\nlines \"quoted\" back\\slash\r\t\x01\x7f caf\xc3\xa9 " + std::string(5000, 'x');
    const std::vector<WindowRecord> parentWindows = {
        {MakeWindowHandle(Self(), 1), "CorvaneDoorman", "Doorman", Self(), 11, true},
        {MakeWindowHandle(Self(), 2), "Odd \"class\"\n", oddTitle, Self(), 12, false},
    };
    lumen::platform::PublishWindows(parentWindows);

    Child child([&](Channel& talk) {
        const std::vector<WindowRecord> own = {
            {MakeWindowHandle(Self(), 1), "Lobby", "", Self(), 21, true}};
        lumen::platform::PublishWindows(own);
        std::vector<WindowRecord> expected = parentWindows;
        // Records come back ordered by process id, so the child's record goes last or first
        // depending on whether its id is above its parent's.
        expected.insert(getppid() < getpid() ? expected.end() : expected.begin(), own[0]);
        // Sends 'r' when the child reads both processes' records exactly, and 'f' otherwise, which
        // fails the parent's check.
        talk.Tell(Describe(lumen::platform::PublishedWindows()) == Describe(expected) ? 'r' : 'f');
        if (talk.Hear() != 'q') return 2;
        std::exit(0);  // a normal exit removes the record file
    });
    ASSERT_EQ(child.Talk().Hear(), 'r') << "the child does not see both processes' records";

    std::vector<WindowRecord> expected = parentWindows;
    const WindowRecord childWindow{
        MakeWindowHandle(child.Pid(), 1), "Lobby", "", child.Pid(), 21, true};
    // The same ordering, seen from the parent's side.
    expected.insert(child.Pid() > Self() ? expected.end() : expected.begin(), childWindow);
    EXPECT_EQ(Describe(lumen::platform::PublishedWindows()), Describe(expected));

    child.Talk().Tell('q');
    // Only how it ended matters here: a leak checker may still change the code of a forked
    // child's exit, over threads of the parent that the child never had.
    ASSERT_LT(child.Wait(), 128) << "the child did not exit normally";
    // After the normal exit the child's record file is gone, and only the parent's records remain.
    EXPECT_FALSE(fs::exists(RunFile(child.Pid(), ".windows")));
    EXPECT_EQ(Describe(lumen::platform::PublishedWindows()), Describe(parentWindows));

    // Publishing an empty list removes this process's own file.
    lumen::platform::PublishWindows({});
    EXPECT_FALSE(fs::exists(RunFile(Self(), ".windows")));
}

TEST_F(Interprocess, AKilledProcessIsNeverAnsweredAndItsFilesArePruned) {
    // Publishes a record and opens a socket, then blocks until it is killed, so both of its files
    // stay behind.
    Child child([](Channel& talk) {
        lumen::platform::PublishWindows(
            {{MakeWindowHandle(Self(), 1), "CorvaneActivity", "Critter", Self(), 1, true}});
        if (!lumen::platform::StartMessageListener([](const IncomingMessage&, ReplyFunction) {}))
            return 1;
        talk.Tell('r');
        talk.Hear();  // until killed
        return 0;
    });
    ASSERT_EQ(child.Talk().Hear(), 'r');
    ASSERT_EQ(lumen::platform::PublishedWindows().size(), 1u);

    // Not yet reaped: a zombie is as dead as a process can be.
    child.KillUnreaped();
    // The zombie's record is no longer listed, and reading the records has removed both of its
    // files.
    EXPECT_TRUE(lumen::platform::PublishedWindows().empty());
    EXPECT_FALSE(fs::exists(RunFile(child.Pid(), ".windows")));
    EXPECT_FALSE(fs::exists(RunFile(child.Pid(), ".sock")));
}

TEST_F(Interprocess, ARecordWhoseProcessIdWasReusedIsIgnored) {
    // The listener makes this process's ".sock" file, which must outlive the rejected record.
    ASSERT_TRUE(
        lumen::platform::StartMessageListener([](const IncomingMessage&, ReplyFunction) {}));
    lumen::platform::PublishWindows(
        {{MakeWindowHandle(Self(), 1), "CorvaneDoorman", "Doorman", Self(), 1, true}});
    ASSERT_EQ(lumen::platform::PublishedWindows().size(), 1u);

    // The same file as an earlier process with this id would have left it: another start time.
    const std::string path = RunFile(Self(), ".windows");
    std::string text = ReadFile(path);
    // Finds the end of the line that starts with "process ". Inserting "7" before its newline
    // changes the value at its end, so the record no longer matches this process.
    const size_t lineEnd = text.find('\n', text.find("\nprocess ") + 1);
    ASSERT_NE(lineEnd, std::string::npos);
    text.insert(lineEnd, "7");
    WriteFile(path, text);

    // The mismatching record is dropped and its file deleted.
    EXPECT_TRUE(lumen::platform::PublishedWindows().empty());
    EXPECT_FALSE(fs::exists(path));
    // This process lives on under that id: its socket is its own and stays.
    EXPECT_TRUE(fs::exists(RunFile(Self(), ".sock")));
}

TEST_F(Interprocess, DamagedRecordFilesAreSkipped) {
    // A live process's good record, which every damaged file beside it must leave readable.
    Child child([](Channel& talk) {
        lumen::platform::PublishWindows(
            {{MakeWindowHandle(Self(), 1), "Lobby", "Lobby", Self(), 2, true}});
        talk.Tell('r');
        talk.Hear();
        return 0;
    });
    ASSERT_EQ(child.Talk().Hear(), 'r');
    // The list that every damaged file of this process must leave unchanged: the child's one
    // record.
    const std::vector<std::string> good = Describe(lumen::platform::PublishedWindows());
    ASSERT_EQ(good.size(), 1u);

    // This process's own header lines, so that only the damage differs from a good file.
    lumen::platform::PublishWindows({{MakeWindowHandle(Self(), 1), "C", "T", Self(), 1, true}});
    const std::string path = RunFile(Self(), ".windows");
    const std::string own = ReadFile(path);
    // head runs up to and including the newline before the first window line, so it holds the
    // header lines as this process wrote them.
    const std::string head = own.substr(0, own.find("\nwindow ") + 1);
    // From "process " onward, used to rebuild that line around another id.
    const std::string process = head.substr(head.find("process "));
    char hwnd[32], other[32], zero[32];
    // Handles as 16 hex digits, with the process id in the high 32 bits and the window index in
    // the low ones. hwnd is index 1 of this process, other is index 1 of the next id, and zero is
    // index 0.
    std::snprintf(hwnd, sizeof hwnd, "%016llx", (unsigned long long)(uint64_t(Self()) << 32 | 1));
    std::snprintf(other, sizeof other, "%016llx",
                  (unsigned long long)(uint64_t(Self() + 1) << 32 | 1));
    std::snprintf(zero, sizeof zero, "%016llx", (unsigned long long)(uint64_t(Self()) << 32));
    // A window line for hwnd with thread 1 and visible 1, to which the cases add a quoted class
    // and title.
    const std::string window = std::string("window ") + hwnd + " 1 1 ";

    // Each case is a whole file for this process. The process-id case keeps the rest of the
    // process line from the first space after the 8-character "process ". The binary case is 20
    // bytes including its NUL, and the huge title is 2 << 20 = 2 MiB.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another format", "REGEDIT4\n"},
        {"no process line", "lumen-windows 1\n"},
        {"no final newline", head + window + "\"C\" \"T\""},
        {"another process's id", "lumen-windows 1\nprocess " + std::to_string(Self() + 1) +
                                     process.substr(process.find(' ', 8))},
        {"open quote", head + window + "\"C\" \"T\n"},
        {"unknown escape", head + window + "\"C\" \"\\q\"\n"},
        {"short hex escape", head + window + "\"C\" \"\\x4\"\n"},
        {"window of another process", head + "window " + other + " 1 1 \"C\" \"T\"\n"},
        {"window index 0", head + "window " + zero + " 1 1 \"C\" \"T\"\n"},
        {"visible 2", head + "window " + hwnd + " 1 2 \"C\" \"T\"\n"},
        {"negative thread", head + "window " + hwnd + " -1 1 \"C\" \"T\"\n"},
        {"extra field", head + window + "\"C\" \"T\" 5\n"},
        {"double blank", head + "window  " + hwnd + " 1 1 \"C\" \"T\"\n"},
        {"raw newline in title", head + window + "\"C\" \"T\nU\"\n"},
        {"binary", std::string("lumen-windows 1\n\0\xff\xfe\n", 20)},
        {"huge title", head + window + "\"C\" \"" + std::string(2 << 20, 'x') + "\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.text);
        // Written over this process's own file before each read, and the child's record must still
        // come back alone.
        EXPECT_EQ(Describe(lumen::platform::PublishedWindows()), good);
    }

    // Not regular files: never opened in a way that could block or follow a link.
    fs::remove(path);
    // A FIFO with no writer would block an ordinary open for reading, and the symlink leads to an
    // endless device. Either must still leave the good list.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(Describe(lumen::platform::PublishedWindows()), good);
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
    EXPECT_EQ(Describe(lumen::platform::PublishedWindows()), good);
}

// ---- Messages ---------------------------------------------------------------------------------

TEST_F(Interprocess, PostAndSendReachAnotherProcess) {
    Child child([](Channel& talk) {
        bool started = lumen::platform::StartMessageListener(
            [&talk](const IncomingMessage& m, ReplyFunction reply) {
                Report report = ToReport(m);
                talk.Write(&report, sizeof report);
                // Answers wParam * 2 + lParam, so the send below gives 20 * 2 + (-3) = 37.
                reply(static_cast<LRESULT>(m.wParam) * 2 + m.lParam);
            });
        if (!started) return 1;
        talk.Tell('r');
        if (talk.Hear() != 'q') return 2;
        const std::string socket = RunFile(Self(), ".sock");
        lumen::platform::StopMessageListener();
        // Exit code 3 means stopping the listener left the socket file behind.
        return fs::exists(socket) ? 3 : 0;
    });
    ASSERT_EQ(child.Talk().Hear(), 'r');

    struct stat socketStat {};
    // The socket file exists under the child's id, is a socket, and lets only its owner read and
    // write (0600).
    ASSERT_EQ(::stat(RunFile(child.Pid(), ".sock").c_str(), &socketStat), 0);
    EXPECT_TRUE(S_ISSOCK(socketStat.st_mode));
    EXPECT_EQ(socketStat.st_mode & 0777, 0600u);

    const HWND target = MakeWindowHandle(child.Pid(), 3);
    // All 64 bits of wParam and a negative lParam must arrive unchanged, and a post asks for no
    // reply.
    ASSERT_TRUE(lumen::platform::PostRemoteMessage(target, kUser + 1, 0xFFFFFFFF00000001u, -5));
    Report got{};
    ASSERT_TRUE(child.Talk().Read(&got, sizeof got));
    EXPECT_EQ(got.hwnd, lumen::platform::WindowHandleValue(target));
    EXPECT_EQ(got.message, kUser + 1);
    EXPECT_EQ(got.wParam, 0xFFFFFFFF00000001u);
    EXPECT_EQ(got.lParam, -5);
    EXPECT_EQ(got.wantsReply, 0u);
    EXPECT_EQ(got.senderProcess, Self());

    EXPECT_EQ(lumen::platform::SendRemoteMessage(target, kUser + 2, 20, -3, nullptr), 37);
    ASSERT_TRUE(child.Talk().Read(&got, sizeof got));
    EXPECT_EQ(got.message, kUser + 2);
    EXPECT_EQ(got.wantsReply, 1u);
    EXPECT_EQ(got.senderProcess, Self());

    child.Talk().Tell('q');
    EXPECT_EQ(child.Wait(), 0);
}

// What the target of a traced message had been handed when the message's trace line was written.
Channel* g_target = nullptr;
// Stays -1 until the watch sees a post or send line.
int g_hadAtTrace = -1;

// Asks the target how many messages it has had, counting every one written to it so far.
int TargetHas(Channel& target) {
    // Stays -1 if the child gives no answer.
    int count = -1;
    target.Tell('?');
    target.Read(&count, sizeof count);
    return count;
}

// Called by the trace watch for each event written. Only lines starting "post " or "send " ask the
// child, at the moment the line is written.
void AskTargetAtTrace(std::string_view event) {
    if (event.rfind("post ", 0) == 0 || event.rfind("send ", 0) == 0)
        g_hadAtTrace = TargetHas(*g_target);
}

// A message to another program is traced before it leaves, so that no reaction of the target can
// come before it in the trace; a post that cannot reach its target is not traced.
TEST_F(Interprocess, AMessageIsTracedBeforeItLeavesAndAFailedPostNotAtAll) {
    Child child([](Channel& talk) {
        std::atomic<int> had{0};
        if (!lumen::platform::StartMessageListener(
                [&had](const IncomingMessage&, ReplyFunction reply) {
                    ++had;
                    reply(7);
                }))
            return 1;
        lumen::platform::PublishWindows(
            {{MakeWindowHandle(Self(), 3), "Lobby", "Target", Self(), 1, true}});
        talk.Tell('r');
        // For each '?', the child first takes in whatever has been written to its socket and then
        // reports its count, so a message sent before its trace line would already be counted. Any
        // other byte ends the loop.
        for (char c = talk.Hear(); c == '?'; c = talk.Hear()) {
            lumen::platform::DeliverWrittenMessages();
            const int count = had;
            talk.Write(&count, sizeof count);
        }
        return 0;
    });
    ASSERT_EQ(child.Talk().Hear(), 'r');
    const std::string trace = m_home.File("trace");
    ::setenv("LUMEN_TRACE", trace.c_str(), 1);
    g_target = &child.Talk();
    lumen::backend::SetTraceWatchForTest(AskTargetAtTrace);
    const HWND target = MakeWindowHandle(child.Pid(), 3);

    struct Case {
        bool send;
        const char* line;
    } cases[] = {{false, "post 0x401 1 2 \"Target\""}, {true, "send 0x402 3 4 \"Target\""}};
    // How many messages the target has had before the current case.
    int had = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g_hadAtTrace = -1;
        if (c.send)
            EXPECT_EQ(SendMessage(target, kUser + 2, 3, 4), 7);
        else
            EXPECT_TRUE(PostMessage(target, kUser + 1, 1, 2));
        // The watch must have seen the count from before the message.
        EXPECT_EQ(g_hadAtTrace, had) << "the target had the message before it was traced";
        // After the call the message has arrived, so the count is one higher.
        EXPECT_EQ(TargetHas(child.Talk()), ++had);
        const std::string last = ReadFile(trace);
        EXPECT_NE(last.find(c.line), std::string::npos) << last;
    }

    child.Talk().Tell('q');
    EXPECT_EQ(child.Wait(), 0);
    const std::string before = ReadFile(trace);
    // With the child gone the post fails, and the trace file must be byte for byte as before.
    EXPECT_FALSE(PostMessage(target, kUser + 1, 5, 6));
    EXPECT_EQ(ReadFile(trace), before);
    // Clears the watch and the variable so neither reaches later tests.
    lumen::backend::SetTraceWatchForTest(nullptr);
    ::unsetenv("LUMEN_TRACE");
}

TEST_F(Interprocess, ASendIsAnsweredWhileTheTargetSendsBack) {
    const uint32_t parent = Self();
    constexpr UINT kAsk = kUser + 10, kAskBack = kUser + 11;
    // The child answers kAsk only after asking the parent something, while the parent is still
    // waiting for that answer: the parent must serve the child's send from inside its own.
    Child child([parent](Channel& talk) {
        SentQueue queue;
        if (!lumen::platform::StartMessageListener(
                [&queue](const IncomingMessage& m, ReplyFunction reply) {
                    queue.Push(m, std::move(reply));
                }))
            return 1;
        talk.Tell('r');
        auto [ask, reply] = queue.Take();
        if (ask.message != kAsk || ask.senderProcess != parent) return 2;
        LRESULT back = lumen::platform::SendRemoteMessage(
            MakeWindowHandle(parent, 1), kAskBack, ask.wParam + 1, 0,
            [&queue] { queue.Serve([](const IncomingMessage&) { return LRESULT(-1); }); });
        // Answers kAsk only once its own send to the parent has returned.
        reply(back * 10);
        return talk.Hear() == 'q' ? 0 : 3;
    });

    SentQueue queue;
    ASSERT_TRUE(lumen::platform::StartMessageListener(
        [&queue](const IncomingMessage& m, ReplyFunction reply) {
            queue.Push(m, std::move(reply));
        }));
    ASSERT_EQ(child.Talk().Hear(), 'r');

    // While it waits, the parent's serve callback answers the child's kAskBack with wParam + 100.
    // The child passed 4 + 1 = 5, so it gets 105 back and replies 105 * 10 = 1050.
    LRESULT result =
        lumen::platform::SendRemoteMessage(MakeWindowHandle(child.Pid(), 1), kAsk, 4, 0, [&queue] {
            queue.Serve([](const IncomingMessage& m) { return LRESULT(m.wParam + 100); });
        });
    EXPECT_EQ(result, (4 + 1 + 100) * 10);
    // Exactly one message was served inside the wait: the child's send, which asked for a reply.
    ASSERT_EQ(queue.Seen().size(), 1u);
    EXPECT_EQ(queue.Seen()[0].message, kAskBack);
    EXPECT_EQ(queue.Seen()[0].senderProcess, child.Pid());
    EXPECT_TRUE(queue.Seen()[0].wantsReply);

    child.Talk().Tell('q');
    EXPECT_EQ(child.Wait(), 0);
}

// A program's posts are handed over in the order it made them, and all of them once a delivery
// made after its end has returned, however far the listener had come by itself: here it is held
// in the handler of the first one while the others arrive.
TEST_F(Interprocess, PostsArriveInTheirOrderAndAllByADeliveryAfterTheSendersEnd) {
    constexpr int kPosts = 12;
    const HWND target = MakeWindowHandle(Self(), 3);
    Child child([target](Channel& talk) {
        // Waits for 'g' so that the parent's listener is running before the first post.
        if (talk.Hear() != 'g') return 1;
        for (int i = 0; i < kPosts; ++i)
            if (!lumen::platform::PostRemoteMessage(target, kUser, WPARAM(i), 0)) return 2;
        return 0;
    });

    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::vector<WPARAM> got;
    // Records each wParam, then blocks until released, so the first post holds the listener while
    // the others arrive.
    ASSERT_TRUE(lumen::platform::StartMessageListener([&](const IncomingMessage& m, ReplyFunction) {
        std::unique_lock lock(mutex);
        got.push_back(m.wParam);
        changed.wait(lock, [&] { return released; });
    }));
    child.Talk().Tell('g');
    // The child has written all twelve and exited before anything is released.
    ASSERT_EQ(child.Wait(), 0);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();

    // Must not return before all twelve have been handed over in order, 0 to 11, although their
    // sender has ended.
    lumen::platform::DeliverWrittenMessages();
    std::vector<WPARAM> expected;
    for (int i = 0; i < kPosts; ++i)
        expected.push_back(WPARAM(i));
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, expected);
}

TEST_F(Interprocess, UnreachablePeersFailAtOnce) {
    // A process that listened, then died without cleaning up: its socket file is left behind.
    Child dead([](Channel& talk) {
        // Returning leads to _exit, which runs no cleanup, so the socket file stays behind.
        lumen::platform::StartMessageListener([](const IncomingMessage&, ReplyFunction) {});
        talk.Tell('r');
        return 0;
    });
    ASSERT_EQ(dead.Talk().Hear(), 'r');
    ASSERT_EQ(dead.Wait(), 0);
    const std::string socket = RunFile(dead.Pid(), ".sock");
    ASSERT_TRUE(fs::exists(socket));

    // Counts messages that reach this process's own listener in the last case, and must stay 0.
    int handled = 0;
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"socket of a dead process", [] {}},
        {"no socket", [&] { fs::remove(socket); }},
        {"a plain file", [&] { WriteFile(socket, "not a socket"); }},
        // A live listener answering under another process's name is not that process.
        {"another process's listener",
         [&] {
             fs::remove(socket);
             lumen::platform::StartMessageListener(
                 [&handled](const IncomingMessage&, ReplyFunction reply) {
                     ++handled;
                     reply(1);
                 });
             // This process's live socket now sits under the dead child's name, so a listener
             // answers there, but it belongs to another process.
             fs::rename(RunFile(Self(), ".sock"), socket);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const HWND target = MakeWindowHandle(dead.Pid(), 1);
        int serves = 0;
        // Each case must fail at once both ways: the post gives false, the send gives 0, and the
        // serve callback never runs.
        EXPECT_FALSE(lumen::platform::PostRemoteMessage(target, kUser, 1, 2));
        EXPECT_EQ(lumen::platform::SendRemoteMessage(target, kUser, 1, 2, [&] { ++serves; }), 0);
        EXPECT_EQ(serves, 0) << "waited for a peer that cannot answer";
    }
    // Stops the listener started by the last case before its handled count is checked.
    lumen::platform::StopMessageListener();
    EXPECT_EQ(handled, 0);
}

// A peer speaking the socket protocol by hand, to misbehave in ways the listener never would.
enum class PeerFault { None, Close, Exit, HalfReply, WrongSerial, EchoRequest, Silent };

// Acts as a listener by hand inside a child. It binds the child's own socket path, accepts one
// connection, reads one whole packet and answers, or not, as fault says. The reply starts as the
// request with kind Reply, lParam 99 and this process as sender.
int RawPeer(Channel& talk, PeerFault fault) {
    const std::string path = RunFile(Self(), ".sock");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0)
        return 1;
    // Sends 'r' only once listen has succeeded, so the parent's connect finds the socket in place.
    talk.Tell('r');
    int fd = ::accept(listener, nullptr, nullptr);
    uint8_t request[lumen::platform::kMessagePacketSize];
    Channel connection(fd);
    MessagePacket packet;
    // Reads exactly one packet's size. A short or unparsable packet exits with 2.
    if (!connection.Read(request, sizeof request) ||
        !lumen::platform::ParseMessagePacket(request, sizeof request, packet))
        return 2;
    MessagePacket reply = packet;
    reply.kind = PacketKind::Reply;
    reply.lParam = 99;
    reply.senderProcess = Self();
    switch (fault) {
        case PeerFault::None:
            break;
        // Returning closes the connection through its Channel without writing anything.
        case PeerFault::Close:
            return 0;
        // _exit drops every descriptor at once, without returning.
        case PeerFault::Exit:
            ::_exit(0);
        case PeerFault::HalfReply: {
            // Only the first 20 bytes of the answer go out before the connection closes.
            auto bytes = lumen::platform::EncodeMessagePacket(reply);
            connection.Write(bytes.data(), 20);
            return 0;
        }
        case PeerFault::WrongSerial:
            // The serial no longer matches the request's.
            reply.serial += 1;
            break;
        case PeerFault::EchoRequest:
            // Sends the request itself back, its kind still Send.
            reply = packet;
            break;
        case PeerFault::Silent:
            // Writes nothing and keeps the connection open until the parent sends 'q', which is
            // after the parent's timeout.
            talk.Hear();
            return 0;
    }
    auto bytes = lumen::platform::EncodeMessagePacket(reply);
    connection.Write(bytes.data(), bytes.size());
    // Keeps the connection open until told to stop, so the answer is read before anything closes.
    talk.Hear();
    return 0;
}

TEST_F(Interprocess, APeerThatFailsMidAnswerGivesZero) {
    struct Case {
        const char* what;
        PeerFault fault;
        LRESULT expected;
    } cases[] = {
        {"a proper answer", PeerFault::None, 99},
        {"closes without answering", PeerFault::Close, 0},
        {"dies without answering", PeerFault::Exit, 0},
        {"closes halfway through the answer", PeerFault::HalfReply, 0},
        {"answers another request", PeerFault::WrongSerial, 0},
        {"answers with a request", PeerFault::EchoRequest, 0},
        {"never answers (timeout)", PeerFault::Silent, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Child peer([&c](Channel& talk) { return RawPeer(talk, c.fault); });
        ASSERT_EQ(peer.Talk().Hear(), 'r');
        std::optional<std::chrono::milliseconds> timeout;
        // Only the silent peer gets a short 20 ms timeout; the other cases use SendRemoteMessage's
        // default.
        if (c.fault == PeerFault::Silent) timeout = std::chrono::milliseconds(20);
        EXPECT_EQ(lumen::platform::SendRemoteMessage(MakeWindowHandle(peer.Pid(), 1), kUser, 1, 2,
                                                     nullptr, timeout),
                  c.expected);
        // Peers that have already returned have closed their end, and the byte is then lost, which
        // Tell ignores.
        peer.Talk().Tell('q');
        EXPECT_EQ(peer.Wait(), 0);
    }
}

// Connects to this process's own listener and writes bytes as a peer would.
class RawClient {
public:
    // Connects to this process's own listener socket. Connected reports whether that worked.
    RawClient() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = RunFile(Self(), ".sock");
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    void Write(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // After SHUT_WR the listener reads end of stream, so it stops waiting for the rest of a short
    // packet.
    void EndWriting() { ::shutdown(m_fd, SHUT_WR); }
    // True when the listener closed the connection without a word.
    bool ClosedByPeer() {
        char c;
        // read gives 0 only on an orderly close with no bytes sent back. An error gives -1 and
        // counts as false.
        return ::read(m_fd, &c, 1) == 0;
    }

private:
    int m_fd;
    bool m_connected = false;
};

class Recorder {
public:
    void Add(const IncomingMessage& m) {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(m);
        m_changed.notify_all();
    }
    std::vector<IncomingMessage> WaitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        // Returns every message so far once there are at least count, so any extra message shows
        // in the size.
        m_changed.wait(lock, [&] { return m_messages.size() >= count; });
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<IncomingMessage> m_messages;
};

MessagePacket GoodPost(UINT message) {
    // A post that passes every check: window 1 of this process, serial 1 and this process as
    // sender. Fields not set keep their default values.
    MessagePacket p;
    p.kind = PacketKind::Post;
    p.serial = 1;
    p.hwnd = lumen::platform::WindowHandleValue(MakeWindowHandle(Self(), 1));
    p.message = message;
    p.senderProcess = Self();
    return p;
}

TEST_F(Interprocess, MalformedAndForeignPacketsAreDropped) {
    Recorder recorder;
    ASSERT_TRUE(lumen::platform::StartMessageListener(
        [&recorder](const IncomingMessage& m, ReplyFunction reply) {
            recorder.Add(m);
            reply(0);
        }));

    // Starts from a good send and applies one change, so each case differs from an accepted packet
    // in a single field.
    auto with = [](std::function<void(MessagePacket&)> change) {
        MessagePacket p = GoodPost(kUser + 1);
        p.kind = PacketKind::Send;
        change(p);
        return lumen::platform::EncodeMessagePacket(p);
    };
    std::vector<uint8_t> badVersion = with([](MessagePacket&) {});
    // Byte 4 is the low byte of the version, which is 1 in a good packet, as the layout test
    // shows.
    badVersion[4] = 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool endWriting;  // needed where the listener would otherwise wait for more
    } cases[] = {
        {"garbage", std::vector<uint8_t>(lumen::platform::kMessagePacketSize, 0xAB), false},
        {"truncated", std::vector<uint8_t>(20, 'L'), true},
        {"another version", badVersion, false},
        {"a reply", with([](MessagePacket& p) { p.kind = PacketKind::Reply; }), false},
        {"window of another process", with([](MessagePacket& p) {
             p.hwnd = lumen::platform::WindowHandleValue(MakeWindowHandle(Self() + 1, 1));
         }),
         false},
        {"window index 0", with([](MessagePacket& p) {
             p.hwnd = lumen::platform::WindowHandleValue(MakeWindowHandle(Self(), 0));
         }),
         false},
        {"false sender", with([](MessagePacket& p) { p.senderProcess = Self() + 1; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client;
        ASSERT_TRUE(client.Connected());
        client.Write(c.bytes);
        if (c.endWriting) client.EndWriting();
        // The listener must close the connection without answering and without calling the
        // handler.
        EXPECT_TRUE(client.ClosedByPeer());
    }

    // A good post afterwards must be the first and only message recorded, which shows that none of
    // the bad ones got through.
    RawClient good;
    good.Write(lumen::platform::EncodeMessagePacket(GoodPost(kUser + 2)));
    auto received = recorder.WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, kUser + 2);
}

TEST_F(Interprocess, ASendWhoseSenderHasGoneIsDropped) {
    constexpr UINT kHold = kUser + 1, kGone = kUser + 2, kLast = kUser + 3;
    Recorder recorder;
    std::mutex holdMutex;
    std::condition_variable holdChanged;
    bool holding = true, held = false;
    ASSERT_TRUE(
        lumen::platform::StartMessageListener([&](const IncomingMessage& m, ReplyFunction reply) {
            recorder.Add(m);
            if (m.message == kHold) {
                // Keeps the listener busy so the next sender can give up before it is read.
                std::unique_lock lock(holdMutex);
                held = true;
                holdChanged.notify_all();
                holdChanged.wait(lock, [&] { return !holding; });
            }
            reply(0);
        }));

    RawClient hold;
    // The first post occupies the handler until holding is cleared.
    hold.Write(lumen::platform::EncodeMessagePacket(GoodPost(kHold)));
    {
        std::unique_lock lock(holdMutex);
        holdChanged.wait(lock, [&] { return held; });
    }
    {
        // The scoped client writes a send and closes before the busy listener has read it, so no
        // one is left to reply to.
        RawClient gone;
        MessagePacket send = GoodPost(kGone);
        send.kind = PacketKind::Send;
        gone.Write(lumen::platform::EncodeMessagePacket(send));
    }
    {
        std::lock_guard lock(holdMutex);
        holding = false;
        holdChanged.notify_all();
    }
    // The listener reads whatever is waiting before it accepts anew, so once a post made after
    // the first one has come, the abandoned send has been dealt with.
    RawClient last;
    last.Write(lumen::platform::EncodeMessagePacket(GoodPost(kLast)));
    recorder.WaitFor(2);
    RawClient after;
    // A further post. The three messages recorded must be kHold and two kLast, with kGone never
    // among them.
    after.Write(lumen::platform::EncodeMessagePacket(GoodPost(kLast)));
    auto received = recorder.WaitFor(3);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].message, kHold);
    EXPECT_EQ(received[1].message, kLast);
    EXPECT_EQ(received[2].message, kLast);
}

TEST_F(Interprocess, AnotherUsersMessageIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    Recorder recorder;
    ASSERT_TRUE(lumen::platform::StartMessageListener(
        [&recorder](const IncomingMessage& m, ReplyFunction) { recorder.Add(m); }));
    // Open the way so that only the listener's own check stands between the two users.
    for (fs::path folder = lumen::platform::RuntimeFolderHostPath();
         folder.string().size() >= m_home.UserRuntimeFolder().size(); folder = folder.parent_path())
        ::chmod(folder.c_str(), 0711);
    ::chmod(RunFile(Self(), ".sock").c_str(), 0666);
    // Only the number is captured, because the child switches user before it connects.
    const uint32_t listener = Self();

    Child stranger([listener](Channel&) {
        // Switches to another group and user id before connecting, and exits with 1 if it cannot.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 1;
        MessagePacket p = GoodPost(kUser + 1);
        p.hwnd = lumen::platform::WindowHandleValue(MakeWindowHandle(listener, 1));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = RunFile(listener, ".sock");
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 2;
        // The listener may close before the packet is even written: that is a refusal too.
        auto bytes = lumen::platform::EncodeMessagePacket(p);
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char c;
        // Returns 0 when the listener ends the connection without a reply, by close or by reset,
        // and 4 if any byte comes back.
        return ::read(fd, &c, 1) <= 0 ? 0 : 4;  // closed (or reset) without a word
    });
    EXPECT_EQ(stranger.Wait(), 0);

    // A post from this process's own user still gets through and is the only message recorded.
    RawClient own;
    own.Write(lumen::platform::EncodeMessagePacket(GoodPost(kUser + 2)));
    auto received = recorder.WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, kUser + 2);
}

// ---- Packets ----------------------------------------------------------------------------------

TEST(MessagePacket, HasTheFixedLittleEndianLayout) {
    MessagePacket p;
    p.kind = PacketKind::Send;
    p.serial = 0x01020304;
    p.hwnd = 0x1112131415161718;
    p.message = 0x21222324;
    p.wParam = 0x3132333435363738;
    p.lParam = -2;
    p.senderProcess = 0x41424344;
    // 44 bytes in all: "LMSG", then version 1 and kind 2 (Send) as 16-bit words, then serial,
    // handle, message, wParam, lParam and sender, each little-endian. lParam -2 is FE followed by
    // seven FF bytes.
    const std::vector<uint8_t> expected = {
        'L',  'M',  'S',  'G',  1,    0,    2,    0,    0x04, 0x03, 0x02, 0x01, 0x18, 0x17, 0x16,
        0x15, 0x14, 0x13, 0x12, 0x11, 0x24, 0x23, 0x22, 0x21, 0x38, 0x37, 0x36, 0x35, 0x34, 0x33,
        0x32, 0x31, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0x43, 0x42, 0x41};
    EXPECT_EQ(lumen::platform::EncodeMessagePacket(p), expected);

    MessagePacket back;
    // Parsing the same bytes gives back every field.
    ASSERT_TRUE(lumen::platform::ParseMessagePacket(expected.data(), expected.size(), back));
    EXPECT_EQ(back.kind, p.kind);
    EXPECT_EQ(back.serial, p.serial);
    EXPECT_EQ(back.hwnd, p.hwnd);
    EXPECT_EQ(back.message, p.message);
    EXPECT_EQ(back.wParam, p.wParam);
    EXPECT_EQ(back.lParam, p.lParam);
    EXPECT_EQ(back.senderProcess, p.senderProcess);
}

TEST(MessagePacket, MalformedPacketsAreRefused) {
    MessagePacket reply;
    reply.kind = PacketKind::Reply;
    // A reply with every other field at its default, which parses as good.
    const std::vector<uint8_t> good = lumen::platform::EncodeMessagePacket(reply);
    auto changed = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    // One byte more than a packet. Any length other than the exact size is refused.
    std::vector<uint8_t> oversize = good;
    oversize.push_back(0);
    // Kind bytes 0 and 4 are refused, and a set high byte turns version or kind into a 16-bit
    // value such as 257.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"oversize", oversize},
        {"bad magic", changed(0, 'X')},
        {"bad version", changed(4, 2)},
        {"version high byte", changed(5, 1)},
        {"kind 0", changed(6, 0)},
        {"kind 4", changed(6, 4)},
        {"kind high byte", changed(7, 1)},
    };
    MessagePacket out;
    // The unchanged packet parses, so each refusal below comes from its one change.
    ASSERT_TRUE(lumen::platform::ParseMessagePacket(good.data(), good.size(), out));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(lumen::platform::ParseMessagePacket(c.bytes.data(), c.bytes.size(), out));
    }
    // A null buffer is refused even with the right size.
    EXPECT_FALSE(lumen::platform::ParseMessagePacket(nullptr, good.size(), out));
}

}  // namespace
