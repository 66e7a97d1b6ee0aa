// One line of text for a backend input event, so tests compare events as readable tables:
// "move 7,3", "down L 7,3", "up R 1,2", "keydown 88", "activate".
#pragma once

#include <string>

#include "platform/backend/backend.h"

namespace lumen::test {
std::string DescribeInputEvent(const backend::InputEvent& e);
}
