// A display that hangs up on its first connections, as an X server does on a client that comes
// while it resets, and then passes every connection on to a real server: DISPLAY for a program
// that must try again. It listens on a display number of its own (the abstract socket a local
// X client tries first, with the number's lock file taken so that no X server picks it).
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace lumen::test {

class HangingUpDisplay {
public:
    // Hangs up on the first hangUps connections; passes later ones on to the display named.
    HangingUpDisplay(const std::string& server, int hangUps);
    ~HangingUpDisplay();
    HangingUpDisplay(const HangingUpDisplay&) = delete;
    HangingUpDisplay& operator=(const HangingUpDisplay&) = delete;

    // Empty while it runs; else why it does not.
    const std::string& Error() const { return m_error; }
    // Its name for DISPLAY (":N").
    const std::string& Name() const { return m_name; }
    // How many connections it has hung up on so far.
    int HungUp() const { return m_hungUp.load(); }

private:
    void Serve(int hangUps);

    std::string m_server;  // the real server's socket
    std::string m_name;
    std::string m_lockFile;
    std::string m_error;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_hungUp{0};
    std::thread m_thread;
};

}  // namespace lumen::test
