// Under WinG, surfaces are made while their palette is realised: selected (not as background) and
// realised in a client DC of the desktop window and in the shared WinG DC, so that WinG's bitmaps
// get an identity colour table. The desktop DC's previous palette comes back at the end of the
// scope, also when the creation throws.
#pragma once

#include "platform/win/types.h"

class CPalId;

class RealizedPaletteScope {
public:
    explicit RealizedPaletteScope(CPalId* palette);
    ~RealizedPaletteScope();
    RealizedPaletteScope(const RealizedPaletteScope&) = delete;
    RealizedPaletteScope& operator=(const RealizedPaletteScope&) = delete;

private:
    HWND m_desktop = nullptr;
    HDC m_dc = nullptr;
    HPALETTE m_previous = nullptr;
};
