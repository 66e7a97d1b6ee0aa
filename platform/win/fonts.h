// Font files added to the system's fonts for the life of the program: each file's raster faces
// are listed from their headers when it is first added, and logical fonts then find them by face
// name, height and weight; a face's characters are unpacked when a font first finds it. A file
// counts per path: it stays added until it has been removed as often.
#pragma once

#include <memory>
#include <string_view>

#include "platform/win/raster_font_file.h"
#include "platform/win/types.h"

namespace lumen::platform {

// How many times the file at this Windows path has been added and not yet removed.
int FontResourceCount(std::string_view fileName);

// The added face that a logical font of this face name (any letter case), height (> 0 the cell,
// < 0 the character height, 0 any) and weight (0 normal) draws with: among the faces of that
// name, the height nearest to it from below, else the nearest above; then the nearest weight,
// then the italic flag. When no added file holds a whole face of that name, a font that takes the
// nearest face of any name (as the platform's font mapper gives one for a raster font) gets it
// by the same rule, and stderr says once which face was missing and which is used; any other gets
// null. The face comes with its characters; one whose characters turn out damaged is named on
// stderr, as a damaged file is when it is added, and counts as not added from then on. The GDI
// lock held.
std::shared_ptr<const RasterFace> FindAddedFace(std::string_view name, LONG height, LONG weight,
                                                bool italic, bool nearestOfAnyName);

}  // namespace lumen::platform

// Adds the faces of a raster font file; answers their number, 0 when the file does not exist or
// is not a raster font file, or a face's header is damaged (the reason is written to stderr).
int AddFontResource(LPCSTR fileName);

// Takes back one AddFontResource of the file; FALSE when it is not added.
BOOL RemoveFontResource(LPCSTR fileName);
