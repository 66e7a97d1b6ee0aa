/*
 * Formats a backend input event as one short line of text, so that tests can compare event
 * sequences.
 */
#include "tests/support/input_events.h"

namespace lumen::test {

std::string DescribeInputEvent(const backend::InputEvent& e) {
    using Kind = backend::InputEvent::Kind;
    const std::string at = " " + std::to_string(e.x) + "," + std::to_string(e.y);
    // Button 0 is written L, 1 is R, and any other number is M; only the button kinds use it.
    const std::string button = e.button == 0 ? " L" : e.button == 1 ? " R" : " M";
    switch (e.kind) {
        case Kind::MouseMove:
            return "move" + at;
        case Kind::ButtonDown:
            return "down" + button + at;
        case Kind::ButtonUp:
            return "up" + button + at;
        case Kind::KeyDown:
            return "keydown " + std::to_string(e.vk);
        case Kind::KeyUp:
            return "keyup " + std::to_string(e.vk);
        case Kind::Activate:
            return "activate";
        case Kind::Deactivate:
            return "deactivate";
        case Kind::Close:
            return "close";
    }
    // Reached only for a kind value outside the listed cases.
    return "?";
}

}  // namespace lumen::test
