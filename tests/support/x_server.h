// A private X server for end-to-end tests of the SDL backend's x11 driver: Xvfb on a display
// number it picks itself, with no window manager unless the test starts one, and a client of it
// that reads the screen and the windows' stacking back from the server and sends the mouse and
// the keyboard through it, as a person's would. A server that cannot start says why; tests fail
// on it, as a machine without Xvfb (or openbox, when asked for) cannot run them.
//
// Three kinds of server:
// - a desktop's: the test's client stays connected, as a desktop session's programs do;
// - a kiosk's: nothing stays connected, as where a session starts straight into the suite. The
//   server resets whenever its last client leaves, as Xorg and Xvfb do: the test's client
//   connects only for each look, so a look must come while the suite is connected (or it resets
//   the server itself). A mark left at the start tells whether the server has reset since;
// - one that refuses the suite: it asks for an authorization key that the suite is not given.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "tests/support/temp_home.h"

namespace lumen::test {

class XServer {
public:
    enum class Kind { Desktop, Kiosk, Refusing };
    // Starts the server with one screen of width x height at 24 bits and waits until it takes
    // clients (see waiting.h for the limit).
    XServer(int width, int height, Kind kind = Kind::Desktop);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty while the server runs; else why it does not.
    const std::string& Error() const { return m_error; }
    // The display's name for DISPLAY (":N").
    const std::string& Name() const { return m_name; }

    // A kiosk's server: whether it has reset since it started or was last marked (a look resets
    // it when nothing else is connected, so this is asked only while something is).
    bool HasReset() const;
    // A kiosk's server once every client has left: waits until it has reset (a look then resets
    // it too), then marks it afresh. False when that does not come within the wait limit.
    bool MarkAfterReset();

    // The whole screen as the server holds it, as RGB; the image is the server object's, and the
    // next look replaces it.
    const lumen::backend::PngImage& Screen() const;
    // Moves the pointer to the screen point and clicks the left button there, through the server's
    // test extension, so the click reaches whatever window lies under the point.
    bool Click(int x, int y) const;
    // Clicks there in a row as a person makes them (a double click, a triple click): each press
    // comes gapMs after the click before, timed by the server (its test extension delays the
    // event), not by the test.
    bool Clicks(int x, int y, int count, int gapMs) const;
    // Takes the keyboard focus from the window titled `title` (at any depth, as in a window
    // manager's frame) and gives it back, then clicks at the screen point, all in one flush: the
    // window learns of the focus change right before the click, as when a window manager gives
    // the focus on a click.
    bool ClickAfterRefocus(const std::string& title, int x, int y) const;
    // The mapped top-level windows, one a line: title, size and place. For failure messages.
    std::string Windows() const;
    // The titles (WM_NAME) of every window on the screen that has one, at any depth, so that a
    // window a window manager put into a frame of its own is found too.
    std::vector<std::string> Titles() const;

    // Starts openbox on the server, as a desktop session has a window manager, with a
    // configuration of its own that binds Alt+Escape as a desktop's does (the active window goes
    // to the bottom and the focus to the next window), and waits until it manages windows.
    // Answers whether it does; Error() says why not.
    bool StartWindowManager();
    // Starts openbox as StartWindowManager does, without waiting for it: as a session's script
    // starts its window manager and the suite together ("openbox & exec doorman").
    bool LaunchWindowManager();
    // Whether a window manager runs and manages windows (it names its check window on the root).
    bool WindowManagerRuns() const;
    // Starts Weston on the server, nested in a window of its own (its X11 backend), as a Wayland
    // desktop, and waits until it takes clients. Answers the path of its socket, for
    // WAYLAND_DISPLAY; empty when it does not run (Error() says why).
    std::string StartCompositor();
    // Ends the compositor, as a Wayland session that ends; the X server runs on.
    void EndCompositor();
    // Ends the server, and the window manager with it, as a session that ends does; the test's
    // own connection is dropped first. Nothing can be looked at afterwards.
    void End();
    // Presses the keys in order and releases them in reverse, through the test extension, so they
    // reach whatever has the keyboard (or the window manager that binds them). Key names as X
    // has them: "Alt_L", "Escape", "Control_L", "x".
    bool Keys(std::initializer_list<const char*> names) const;
    // The titles of the top-level windows from the bottom up: the window manager's stacking
    // (_NET_CLIENT_LIST_STACKING) when one runs, else the server's stacking of the mapped ones.
    std::vector<std::string> Stacking() const;
    // The title of the window that has the keyboard, or of the top-level window around it;
    // empty when no window has it.
    std::string FocusTitle() const;

    // The screen's image in memory shared with the server (the X server's own business).
    struct SharedImage;

private:
    struct Connection;
    // The test's connection: the one kept, or one of its own for a kiosk's server.
    std::unique_ptr<Connection> Look() const;
    bool Mark();
    void Fail(const std::string& why);

    TempFolder m_folder;  // the server's log, the window manager's configuration and log
    pid_t m_pid = 0;
    pid_t m_windowManager = 0;
    pid_t m_compositor = 0;
    std::string m_name;
    std::string m_error;
    Kind m_kind;
    std::unique_ptr<Connection> m_connection;
    // The screen as the kept connection reads it through shared memory, once it has been read.
    mutable std::unique_ptr<SharedImage> m_shared;
    mutable bool m_sharedTried = false;
    mutable lumen::backend::PngImage m_screen;
};

}  // namespace lumen::test
