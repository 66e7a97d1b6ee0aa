// Inside the platform: what the host shows for a pointer handle.
#pragma once

#include "platform/backend/backend.h"

namespace lumen::platform {

// The pointer shape of a handle: a picture for one CreateIconIndirect made, the system's
// hourglass for the wait pointers, else the arrow.
backend::CursorShape CursorShapeOf(const void* handle);
// Forgets an icon or pointer CreateIconIndirect made; false for any other handle.
bool DestroyMadeIcon(const void* handle);

}  // namespace lumen::platform
