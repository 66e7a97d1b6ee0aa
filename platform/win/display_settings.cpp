#include "platform/win/display_settings.h"

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/backend/backend.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/screen.h"
#include "platform/backend/trace.h"
#include "platform/win/config_home.h"
#include "platform/win/file_watch.h"
#include "platform/win/message_queue.h"
#include "platform/win/runtime_files.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {
namespace {

// The shared mode lives in the runtime folder: "W H" while switched, no file while restored.
std::string ModeFile() {
    return RuntimeFolderHostPath() + "/display";
}

SIZE DesktopSize() {
    return SIZE{Settings().screenWidth, Settings().screenHeight};
}

bool ReadSharedMode() {
    std::optional<std::string> text = ReadSmallFile(ModeFile());
    return text && SwitchedModeInText(*text);
}

// This program's own ChangeDisplaySettings switched the display last.
std::atomic<bool> g_switchedHere{false};

// Back to the desktop's mode: no file at the name. True when something stood there.
bool ClearMode() {
    struct stat st {};
    const bool there = ::lstat(ModeFile().c_str(), &st) == 0;
    ClearRuntimeName(ModeFile());
    return there;
}

SIZE SizeFor(bool switched) {
    return switched ? SIZE{640, 480} : DesktopSize();
}

// What this program last learnt of the shared mode; a new configuration home is read afresh.
struct Followed {
    std::mutex mutex;
    bool known = false;
    bool switched = false;
    unsigned generation = 0;
    std::chrono::steady_clock::time_point lastCheck;
    // Tells when another program may have switched the display, so the file is read only then.
    std::unique_ptr<FileWatch> watch;
    unsigned watchGeneration = 0;
    // The watch saw the file change: it is read at the next look.
    bool stale = false;
    // A message of another program or the end of a wait came: the watch is asked at the next
    // look (set from the thread that receives other programs' messages, too).
    std::atomic<bool> askWatch{false};
};

Followed& State() {
    static Followed* f = new Followed;
    return *f;
}

// The watch of the configuration home in force; f.mutex held.
void WatchFor(Followed& f) {
    if (f.watch && f.watchGeneration == ConfigGeneration()) return;
    f.watch = std::make_unique<FileWatch>(RuntimeFolderHostPath(), "display");
    f.watchGeneration = ConfigGeneration();
    f.stale = false;
}

// Makes this program's screen the given size, tells the backend and the program's windows.
void Apply(SIZE size) {
    lumen::backend::Screen& screen = lumen::backend::TheScreen();
    bool changed;
    {
        std::lock_guard lock(screen.Mutex());
        changed = screen.Width() != size.cx || screen.Height() != size.cy;
        if (changed) screen.Reset(size.cx, size.cy, screen.BitsPerPixel());
    }
    if (!changed) return;
    SIZE desktop = DesktopSize();
    lumen::backend::CurrentBackend().SetDisplaySwitched(size.cx != desktop.cx ||
                                                        size.cy != desktop.cy);
    for (HWND top : OwnTopLevelWindows())
        SendMessage(top, WM_DISPLAYCHANGE, static_cast<WPARAM>(screen.BitsPerPixel()),
                    MAKELPARAM(size.cx, size.cy));
    InvalidateRect(nullptr, nullptr, TRUE);
}

}  // namespace

bool SwitchedModeInText(std::string_view text) {
    // Up to a NUL, as a C string.
    const std::string line(text.substr(0, text.find('\0')));
    int w = 0, h = 0;
    return std::sscanf(line.c_str(), "%d %d", &w, &h) == 2 && w == 640 && h == 480;
}

SIZE CurrentDisplaySize() {
    Followed& f = State();
    std::lock_guard lock(f.mutex);
    if (!f.known || f.generation != ConfigGeneration()) {
        f.switched = ReadSharedMode();
        f.generation = ConfigGeneration();
        f.known = true;
    }
    return SizeFor(f.switched);
}

bool DisplayIsSwitched() {
    SIZE now = CurrentDisplaySize(), desktop = DesktopSize();
    return now.cx != desktop.cx || now.cy != desktop.cy;
}

void FollowDisplayMode() {
    Followed& f = State();
    SIZE size;
    {
        std::lock_guard lock(f.mutex);
        WatchFor(f);
        // Another program may switch the display at any time. A message it sends after the
        // switch must find the new mode here, as on a system where the switch is seen by every
        // program at once: when such a message or the end of a wait has come the watch is asked
        // (a read), and the file is read only when the watch saw it change. A switch made while
        // this program is busy, and followed by no message, is seen before it next waits. The
        // watch is not asked on every look: the message pump looks several times a tick.
        // Without a watch, the file is read every 100 ms.
        bool look = f.stale || !f.known || f.generation != ConfigGeneration();
        if (!look && f.watch->Watching()) {
            look = f.askWatch.exchange(false) && f.watch->Changed();
        } else if (!look) {
            look = std::chrono::steady_clock::now() - f.lastCheck >= std::chrono::milliseconds(100);
        }
        if (look) {
            f.lastCheck = std::chrono::steady_clock::now();
            f.switched = ReadSharedMode();
            f.generation = ConfigGeneration();
            f.known = true;
            f.stale = false;
        }
        size = SizeFor(f.switched);
    }
    Apply(size);
}

bool DisplayModeMayHaveChanged() {
    Followed& f = State();
    std::lock_guard lock(f.mutex);
    WatchFor(f);
    if (!f.watch->Watching() || !f.watch->Changed()) return f.stale;
    f.stale = true;
    return true;
}

void NoteOutsideNews() {
    State().askWatch.store(true);
}

bool DisplaySwitchedByThisProgram() {
    return g_switchedHere.load();
}

void RestoreSharedDisplayMode() {
    if (ClearMode()) lumen::backend::Trace("display restore");
    Followed& f = State();
    std::lock_guard lock(f.mutex);
    f.stale = true;
}

}  // namespace lumen::platform

using namespace lumen::platform;

LONG ChangeDisplaySettings(DEVMODE* mode, DWORD flags) {
    SIZE desktop = DesktopSize();
    SIZE wanted = desktop;
    if (mode && (mode->dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT)) &&
        (mode->dmPelsWidth || mode->dmPelsHeight)) {
        wanted = SIZE{static_cast<LONG>(mode->dmPelsWidth), static_cast<LONG>(mode->dmPelsHeight)};
        if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel &&
            static_cast<int>(mode->dmBitsPerPel) != Settings().screenBits)
            return DISP_CHANGE_BADMODE;
    }
    bool switchTo640 = wanted.cx == 640 && wanted.cy == 480 && mode && mode->dmPelsWidth;
    bool restore = !switchTo640;
    if (restore && !(wanted.cx == desktop.cx && wanted.cy == desktop.cy))
        return DISP_CHANGE_BADMODE;
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;

    std::string file = ModeFile();
    g_switchedHere.store(!restore);
    if (restore) {
        ClearMode();
        lumen::backend::Trace("display restore");
    } else {
        WriteRuntimeFile(file, "640 480\n");
        lumen::backend::Trace("display 640x480");
    }
    {
        Followed& f = State();
        std::lock_guard lock(f.mutex);
        f.switched = !restore;
        f.generation = ConfigGeneration();
        f.known = true;
        f.lastCheck = std::chrono::steady_clock::now();
    }
    Apply(wanted);
    return DISP_CHANGE_SUCCESSFUL;
}
