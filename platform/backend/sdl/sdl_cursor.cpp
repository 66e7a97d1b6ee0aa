/*
 * Turns a cursor shape into an SDL host cursor: a picture becomes an ARGB surface and a colour
 * cursor at its clamped hot spot, any other kind the system's wait or arrow. Show holds one cursor
 * at a time, and frees the old one only after the new one is set.
 */
#include "platform/backend/sdl/sdl_cursor.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>

namespace lumen::backend {

SDL_Surface* MakeCursorSurface(const CursorShape& shape) {
    // A picture must hold exactly width times height pixels, so a 32 by 32 shape needs 1024, and
    // the copy below stays inside it.
    if (shape.kind != CursorShape::Kind::Picture || shape.width <= 0 || shape.height <= 0 ||
        shape.argb.size() != size_t(shape.width) * size_t(shape.height))
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, shape.width, shape.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    // Copied row by row, because the surface's pitch may exceed width times 4 bytes.
    for (int y = 0; y < shape.height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                    shape.argb.data() + size_t(y) * size_t(shape.width), size_t(shape.width) * 4);
    return surface;
}

// For example, hotX 40 on a 32-wide picture becomes 31.
void ClampHotSpot(const CursorShape& shape, int* x, int* y) {
    *x = std::clamp(shape.hotX, 0, std::max(shape.width - 1, 0));
    *y = std::clamp(shape.hotY, 0, std::max(shape.height - 1, 0));
}

void SdlCursor::Release() {
    if (m_cursor) SDL_FreeCursor(m_cursor);
    m_cursor = nullptr;
    m_made = false;
}

bool SdlCursor::Show(const CursorShape& shape) {
    m_shape = shape;
    SDL_Cursor* cursor = nullptr;
    if (shape.kind == CursorShape::Kind::Picture) {
        SDL_Surface* surface = MakeCursorSurface(shape);
        if (surface) {
            int x = 0, y = 0;
            ClampHotSpot(shape, &x, &y);
            cursor = SDL_CreateColorCursor(surface, x, y);
            SDL_FreeSurface(surface);
        } else {
            // Gives the SDL_GetError below this reason rather than an older one.
            SDL_SetError("the pointer's picture does not fill its size");
        }
    } else {
        cursor =
            SDL_CreateSystemCursor(shape.kind == CursorShape::Kind::Wait ? SDL_SYSTEM_CURSOR_WAIT
                                                                         : SDL_SYSTEM_CURSOR_ARROW);
    }
    m_made = cursor != nullptr;
    if (!cursor) {
        m_error = SDL_GetError();
        return false;
    }
    m_error.clear();
    SDL_SetCursor(cursor);
    if (m_cursor) SDL_FreeCursor(m_cursor);
    m_cursor = cursor;
    return true;
}

}  // namespace lumen::backend
