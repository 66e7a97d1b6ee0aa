/*
 * Keeps a palette selected and realised for the length of a scope under WinG: the constructor does
 * this in a desktop DC and in the shared WinG DC, and the destructor restores and releases only
 * the desktop DC.
 */
#include "engine/graphics/realized_palette.h"

#include "engine/graphics/dib_g.h"
#include "engine/graphics/pal_id.h"
#include "platform/win/device_context.h"
#include "platform/win/window.h"

RealizedPaletteScope::RealizedPaletteScope(CPalId* palette) {
    if (!CDibG::UsesWinG() || !palette || !palette->Handle()) return;
    m_desktop = GetDesktopWindow();
    m_dc = GetDC(m_desktop);
    if (m_dc) {
        m_previous = SelectPalette(m_dc, palette->Handle(), FALSE);
        RealizePalette(m_dc);
    }
    if (HDC wing = CDibG::SharedWinGDC()) {
        SelectPalette(wing, palette->Handle(), FALSE);
        RealizePalette(wing);
    }
}

RealizedPaletteScope::~RealizedPaletteScope() {
    // Without WinG, a palette handle or a desktop DC, m_dc is null and the destructor does
    // nothing.
    if (!m_dc) return;
    if (m_previous) SelectPalette(m_dc, m_previous, FALSE);
    ReleaseDC(m_desktop, m_dc);
}
