// The pointer over the SDL window: the system's arrow or hourglass, or a colour picture made into
// an SDL colour cursor with its hot spot. One host cursor is held at a time.
#pragma once

#include <string>

#include "platform/backend/backend.h"

struct SDL_Cursor;
struct SDL_Surface;

namespace lumen::backend {

// A picture shape as a 32-bit ARGB surface of its own pixels (free it with SDL_FreeSurface); null
// for a shape that is no picture or whose pixels do not fill its size.
SDL_Surface* MakeCursorSurface(const CursorShape& shape);
// The hot spot moved inside the picture, where SDL wants it.
void ClampHotSpot(const CursorShape& shape, int* x, int* y);

class SdlCursor {
public:
    SdlCursor() = default;
    ~SdlCursor() { Release(); }
    SdlCursor(const SdlCursor&) = delete;
    SdlCursor& operator=(const SdlCursor&) = delete;

    // Makes the shape a host cursor and shows it; the one shown before is freed. When SDL cannot
    // make it (a video driver without pointers) the pointer stays as it was: false, and Error()
    // says why.
    bool Show(const CursorShape& shape);
    // Frees the host cursor; SDL's video must still be up.
    void Release();

    // The shape last asked for, whether SDL made a host cursor of it, and SDL's reason if not.
    const CursorShape& Shape() const { return m_shape; }
    bool Made() const { return m_made; }
    const std::string& Error() const { return m_error; }

private:
    SDL_Cursor* m_cursor = nullptr;
    CursorShape m_shape;
    bool m_made = false;
    std::string m_error;
};

}  // namespace lumen::backend
