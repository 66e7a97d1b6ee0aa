// Icons: the predefined ones and the program's icon resources, declared in code. An icon is only a
// handle until there is drawing to do with it; an icon declared with a picture draws it.
#pragma once

#include <vector>

#include "platform/win/geometry.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

// Predefined icons (LoadIcon with no instance).
inline const char* const IDI_APPLICATION = reinterpret_cast<const char*>(32512);
inline const char* const IDI_HAND = reinterpret_cast<const char*>(32513);
inline const char* const IDI_QUESTION = reinterpret_cast<const char*>(32514);
inline const char* const IDI_EXCLAMATION = reinterpret_cast<const char*>(32515);
inline const char* const IDI_ASTERISK = reinterpret_cast<const char*>(32516);
inline const char* const IDI_WINLOGO = reinterpret_cast<const char*>(32517);

// What CreateIconIndirect makes an icon or a pointer of: the hot spot (a pointer's; an icon's is
// its centre), a monochrome mask (a set bit lets the screen show through) and the picture, a
// bitmap of the screen's format of the mask's size.
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// With no instance: a predefined icon. With one: the program's icon of that resource id
// (MAKEINTRESOURCE(id)); every load of an id answers the same handle. Null, with
// ERROR_RESOURCE_NAME_NOT_FOUND, when there is no such icon.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// An icon or pointer (fIcon clear) of its own copy of the bitmaps' pixels, in the colours they
// show now; it can be used as a pointer (SetCursor) either way. Null, with
// ERROR_INVALID_PARAMETER, without both bitmaps, or for a mask that is not monochrome or not of the
// picture's size. Destroy it with DestroyIcon or DestroyCursor.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// Draws the icon's picture with its top-left at (x, y), leaving its transparent pixels alone. An
// icon without a picture draws nothing. FALSE for a handle that is no icon.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

namespace lumen::platform {

// The pixel of an icon picture through which what lies below shows.
constexpr BYTE kIconTransparent = 0xFF;

// Declares that the program has an icon of resource id. Safe to call from static initialisation.
void RegisterIcon(UINT id);
// Declares icon id with its picture: width x height pixels, rows from the top, each an index into
// colors (at most 255 of them) or kIconTransparent. False, and nothing registered, when the sizes
// do not agree or an index has no colour. A later registration of the id replaces it.
bool RegisterIcon(UINT id, int width, int height, const std::vector<BYTE>& pixels,
                  const std::vector<COLORREF>& colors);
// The size of the icon's picture; false for an icon without one.
bool IconPictureSize(HICON icon, SIZE* size);

}  // namespace lumen::platform
