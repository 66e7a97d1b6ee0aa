// The engine's text fonts by number: each is a raster face of the engine's font file
// (CRVNFNT1.FON, added at start-up), asked for by face name, height, width and weight.
#pragma once

#include "platform/win/types.h"

// The font of the table's number, or null for a number the table does not name (above 36 among
// them). The caller deletes it.
HFONT CreateFontByNumber(int number);
// Whether the table names the number.
bool IsFontNumber(int number);
