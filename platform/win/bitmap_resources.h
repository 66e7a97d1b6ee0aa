// Bitmap resources built into each program: registered in code with their pixels and colours,
// loaded as bitmaps (LoadBitmap) or read as the packed DIB a resource holds (FindResource with
// RT_BITMAP: the 40-byte header, 256 colours, then the rows bottom-up, each 4-byte aligned).
#pragma once

#include <vector>

#include "platform/win/input.h"
#include "platform/win/palettes.h"
#include "platform/win/types.h"

inline const char* const RT_BITMAP = MAKEINTRESOURCE(2);

// A new bitmap compatible with the screen, its colours mapped to the nearest static colours, as
// the platform loads bitmaps without a palette. Null with ERROR_RESOURCE_NAME_NOT_FOUND when the
// program has no bitmap of that id (names other than MAKEINTRESOURCE(id) never match).
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// Only RT_BITMAP resources exist. The data stays valid for the program's life.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

namespace lumen::platform {

// Declares bitmap resource id: width x height pixels, rows from the top, each an index into
// colors (1 to 256 of them). False, and nothing registered, when the sizes do not agree or an
// index has no colour. A later registration of the id replaces it. Safe to call from static
// initialisation.
bool RegisterBitmap(UINT id, int width, int height, const std::vector<BYTE>& pixels,
                    const std::vector<PALETTEENTRY>& colors);

}  // namespace lumen::platform
