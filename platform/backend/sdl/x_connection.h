// A connection of the program's own to the X server that DISPLAY names, made before SDL's video
// starts and held until SDL holds its own. An X server resets when its last client leaves (Xorg
// and Xvfb do so by default) and hangs up on a client that connects meanwhile; a kiosk session
// whose only client is the suite would otherwise see the suite's first connections come and go
// and the next one refused. The connection also tells what the server answered when it refuses.
#pragma once

#include <string>

struct xcb_connection_t;

namespace lumen::backend {

class XConnection {
public:
    enum class Outcome {
        Held,     // connected; held until Release() or the end of the object
        Refused,  // the server refused the connection and said why, or DISPLAY names none
        Failed,   // the connection failed before the server said anything (hung up)
    };

    XConnection() = default;
    ~XConnection() { Release(); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Connects to the display (the form of DISPLAY), dropping a connection held before.
    Outcome Connect(const std::string& display);
    // What the server answered when it refused, as it said it, or why the connection failed.
    const std::string& Answer() const { return m_answer; }
    void Release();

private:
    xcb_connection_t* m_connection = nullptr;
    std::string m_answer;
};

}  // namespace lumen::backend
