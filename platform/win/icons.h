// Icons: the predefined ones and the program's icon resources, declared in code. An icon is only a
// handle until there is drawing to do with it.
#pragma once

#include "platform/win/types.h"

// Predefined icons (LoadIcon with no instance).
inline const char* const IDI_APPLICATION = reinterpret_cast<const char*>(32512);
inline const char* const IDI_HAND = reinterpret_cast<const char*>(32513);
inline const char* const IDI_QUESTION = reinterpret_cast<const char*>(32514);
inline const char* const IDI_EXCLAMATION = reinterpret_cast<const char*>(32515);
inline const char* const IDI_ASTERISK = reinterpret_cast<const char*>(32516);
inline const char* const IDI_WINLOGO = reinterpret_cast<const char*>(32517);

// With no instance: a predefined icon. With one: the program's icon of that resource id
// (MAKEINTRESOURCE(id)); every load of an id answers the same handle. Null, with
// ERROR_RESOURCE_NAME_NOT_FOUND, when there is no such icon.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);

namespace lumen::platform {

// Declares that the program has an icon of resource id. Safe to call from static initialisation.
void RegisterIcon(UINT id);

}  // namespace lumen::platform
