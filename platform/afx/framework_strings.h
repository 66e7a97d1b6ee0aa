// The framework's texts: a string of the program's table when it has one, else the framework's
// own wording for its prompts.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace lumen::platform {

// The text of id: the program's string table first, then the framework's built-in prompts; empty
// when neither has it.
std::string FrameworkString(UINT id);

}  // namespace lumen::platform
