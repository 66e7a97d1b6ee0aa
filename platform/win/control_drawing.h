// The Windows 95 look shared by the dialog controls and dialog frames: 3-D edges, button faces,
// focus rectangles, and the per-window state each control class keeps. Internal to platform/win.
#pragma once

#include <map>
#include <mutex>

#include "platform/win/geometry.h"
#include "platform/win/messages.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

namespace lumen::platform {

// One rectangle in a system colour.
void FillSys(HDC dc, const RECT& rect, int colorIndex);
void FillColor(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel frame: top and left edges in one colour, bottom and right in the other.
void Edge(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
enum class Relief { Raised, Sunken, Pushed };
// A button's two-pixel 3-D frame (Pushed: the flat frame of a pressed push button); answers the
// rectangle inside it.
RECT Frame3d(HDC dc, const RECT& rect, Relief relief);
// The dotted rectangle of the focus.
void FocusDots(HDC dc, const RECT& rect);
// Text in the control's font: disabled text is grey with a white shadow, as Windows 95 draws it.
void ControlText(HDC dc, HFONT font, const char* text, RECT rect, unsigned format, bool enabled,
                 COLORREF color);

// State kept per window of a control class; dropped at WM_NCDESTROY.
template <class T>
class PerWindow {
public:
    T& Of(HWND hwnd) {
        std::lock_guard lock(m_mutex);
        return m_states[hwnd];
    }
    void Forget(HWND hwnd) {
        std::lock_guard lock(m_mutex);
        m_states.erase(hwnd);
    }

private:
    std::mutex m_mutex;
    std::map<HWND, T> m_states;
};

// The dialog font for controls that were given none.
HFONT DefaultControlFont();

// The window procedures of the control classes.
WNDPROC ButtonClassProc();
WNDPROC StaticClassProc();
WNDPROC ScrollBarClassProc();
WNDPROC ListBoxClassProc();

}  // namespace lumen::platform
