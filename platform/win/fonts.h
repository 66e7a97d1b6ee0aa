// Font files added to the system's fonts for the life of the program. Only the bookkeeping
// exists so far: a file is checked and counted per path; drawing text with it comes later.
#pragma once

#include <string_view>

#include "platform/win/types.h"

namespace lumen::platform {

// How many times the file at this Windows path has been added and not yet removed.
int FontResourceCount(std::string_view fileName);

}  // namespace lumen::platform

// Adds the fonts of a font file; answers the number of fonts added (one per file for now), 0
// when the file does not exist. Each call counts: the file stays added until it has been
// removed as often.
int AddFontResource(LPCSTR fileName);

// Takes back one AddFontResource of the file; FALSE when it is not added.
BOOL RemoveFontResource(LPCSTR fileName);
