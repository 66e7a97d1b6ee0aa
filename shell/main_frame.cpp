/*
 * Runs the engine's full-screen popup frame. Construction picks WinG or plain DIBs before any
 * window exists; PreCreateWindow and LoadFrame size the frame to the screen and strip the move,
 * size and restore items from its system menu. Activation drives the display mode: with the
 * doorman the frame only reports activation and re-places itself, otherwise it switches to 640 by
 * 480 or calls SetDisplayMode(0, 0, 0). m_restoreDisplay is shared with the screensaver branch of
 * OnSysCommand so the two do not both make that call. Exit tells the doorman, closes the main
 * window, then tells the launcher.
 */
#include "shell/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/doorman_messages.h"
#include "engine/core/engine_core.h"
#include "engine/graphics/dib_g.h"
#include "platform/afx/dc.h"
#include "platform/afx/document.h"
#include "platform/afx/framework_ids.h"
#include "platform/afx/menu.h"
#include "platform/afx/win_app.h"
#include "platform/win/device_context.h"
#include "platform/win/display_settings.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/gdi.h"
#include "platform/win/menus.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/text_functions.h"
#include "shell/debug_views.h"
#include "shell/lmf_app.h"
#include "shell/lmf_view.h"
#include "shell/shell_resources.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

CBitmap* g_frameTile = nullptr;

namespace {

// System-menu command id of the topmost toggle; SetTopmost keeps its check mark and OnSysCommand
// reads that mark back.
constexpr UINT kTopmostCommand = 16;

bool IsOff(const char* value) {
    // Case-insensitive, so "off" and "Off" count as well; any other text leaves the switch on.
    return lstrcmpi(value, "OFF") == 0;
}

// A display switch ("WING", "AUTORESIZE") is off when the registry or CORVANE.INI says "OFF".
bool SwitchOff(const char* name) {
    HKEY key = nullptr;
    // Either source can turn a switch off: a registry value other than OFF, or no value at all,
    // still falls through to the INI file, where a missing entry defaults to ON.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char value[MAX_PATH] = {};
        DWORD size = sizeof value;
        LONG result =
            RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        // The key is closed before the result is looked at, so every path closes it.
        RegCloseKey(key);
        if (result == ERROR_SUCCESS && IsOff(value)) return true;
    }
    char value[MAX_PATH] = {};
    GetPrivateProfileString("COMMON", name, "ON", value, sizeof value, "CORVANE.INI");
    return IsOff(value);
}

// Whether the program's arguments hold a switch in either case, anywhere (also inside a word).
bool ArgumentsContain(char letter) {
    const char* arguments = AfxGetApp() ? AfxGetApp()->m_lpCmdLine : nullptr;
    // Without an application object or a command line, no switch is present.
    if (!arguments) return false;
    // Setting or clearing bit 0x20 gives the ASCII lower and upper case, so 'W' yields "/w" and
    // "/W"; because strstr matches anywhere, "/width" also counts as /W.
    char lower[3] = {'/', static_cast<char>(letter | 0x20), 0};
    char upper[3] = {'/', static_cast<char>(letter & ~0x20), 0};
    return std::strstr(arguments, lower) || std::strstr(arguments, upper);
}

// The frame's border allowance, so that it covers the screen without its edges showing.
void BorderAllowance(int& ex, int& ey) {
    const CWinVersion& v = g_engine->WinVersion();
    // Windows 95 and NT 4 or later add the 3-D edge twice; older systems count only the frame and
    // the border.
    if (v.IsWindows95() || (v.IsWindowsNT() && v.Major() >= 4)) {
        ex = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFRAME) +
             GetSystemMetrics(SM_CXBORDER);
        ey = 2 * GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYBORDER) +
             GetSystemMetrics(SM_CYFRAME);
    } else {
        ex = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXBORDER);
        ey = GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYFRAME);
    }
}

using ChangeDisplaySettingsFunction = LONG (*)(DEVMODE*, DWORD);

}  // namespace

CMainFrame::CMainFrame() {
    // WinG is kept only when no switch or argument disables it and the screen is a single 8-bit
    // plane; any other depth falls back to plain DIBs.
    bool useWinG = true;
    if (SwitchOff("WING"))
        useWinG = false;
    else if (ArgumentsContain('W'))
        useWinG = false;
    else {
        // The desktop DC is borrowed only to read its colour depth and is released at once.
        HDC screen = GetDC(nullptr);
        if (GetDeviceCaps(screen, BITSPIXEL) != 8 || GetDeviceCaps(screen, PLANES) != 1)
            useWinG = false;
        ReleaseDC(nullptr, screen);
    }
    // Runs before any window exists; 0 asks for WinG and 1 for plain DIBs.
    CDibG::SetupDisplay("Corvane is profiling your display for optimum performance!",
                        useWinG ? 0 : 1, 0);
}

CMainFrame::~CMainFrame() {
    // The tile is freed and the global cleared before the display is shut down, so no later reader
    // of g_frameTile finds a freed bitmap.
    delete g_frameTile;
    g_frameTile = nullptr;
    CDibG::ShutdownDisplay();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // A popup with no caption, placed at the origin at exactly the screen's size; PlaceOverScreen
    // later pushes its border off the screen.
    cs.style = static_cast<LONG>(WS_POPUP | WS_VISIBLE);
    cs.x = 0;
    cs.y = 0;
    cs.cx = GetSystemMetrics(SM_CXSCREEN);
    cs.cy = GetSystemMetrics(SM_CYSCREEN);
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::LoadFrame(UINT resource, DWORD style, CWnd* parent, CCreateContext* context) {
    if (!CFrameWnd::LoadFrame(resource, style, parent, context)) return FALSE;
    // FALSE fetches the frame's own copy of the system menu; without move, size and restore the
    // user cannot shift or shrink the full-screen frame.
    HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
    DeleteMenu(system, SC_MOVE, MF_BYCOMMAND);
    DeleteMenu(system, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(system, SC_RESTORE, MF_BYCOMMAND);
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A wave buffer's completion that reaches the frame is answered and otherwise ignored.
    if (message == MM_WOM_DONE) return 1;
    if (message == WM_DOORMAN_START_FAILED) {
        // wParam goes to the engine as an int when an engine exists; the message is consumed
        // either way.
        if (g_engine) g_engine->OnModuleStartFailed(int(wParam));
        return 0;
    }
    // The doorman may switch the display after this window was made at the desktop's size (it
    // restores the display when a program ends and switches it again once the next one checks
    // in). When this program is already in front that brings no activation to place the frame,
    // and a frame left at the desktop's size would show the scene off the screen.
    if (message == WM_DISPLAYCHANGE && g_engine && g_engine->IsStartedByDoorman())
        PlaceOverScreen();
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::OnNcCreate(LPCREATESTRUCT create) {
    // Drops the menu bar that LoadFrame attaches from IDR_MAINFRAME, so the popup shows only its
    // client area.
    if (::GetMenu(m_hWnd)) ::SetMenu(m_hWnd, nullptr);
    return CFrameWnd::OnNcCreate(create);
}

int CMainFrame::OnCreate(LPCREATESTRUCT create) {
    if (CFrameWnd::OnCreate(create) == -1) return -1;
    // g_engine must exist by now; the title comes from the engine, not from the string table.
    SetWindowText(g_engine->GetWindowTitle());
    g_frameTile = new CBitmap;
    // A tile that fails to load leaves g_frameTile null, and OnPaint then draws nothing over the
    // black background on screens wider than 640.
    if (!g_frameTile->LoadBitmap(IDB_FRAME_TILE)) {
        delete g_frameTile;
        g_frameTile = nullptr;
    }
    return 0;
}

BOOL CMainFrame::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    ::FillRect(dc->GetSafeHdc(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return TRUE;
}

void CMainFrame::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT r = paint.rcPaint;
    // Screens 640 pixels wide or less get plain black instead of tiles.
    if (GetSystemMetrics(SM_CXSCREEN) <= 640) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        // With a null pen, Rectangle leaves its right and bottom edges unfilled; the +2 carries
        // the fill past the paint rectangle, and the paint DC clips the excess.
        Rectangle(dc, r.left, r.top, r.right + 2, r.bottom + 2);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    } else if (g_frameTile) {
        // Whole tiles from a multiple of 32 at or before the paint rectangle to one at or after
        // it, column by column; the paint DC keeps them inside the paint rectangle.
        int left = (r.left - 31) / 32 * 32, right = (r.right + 31) / 32 * 32;
        // For a paint rectangle from x 40 to 100: left is (40 - 31) / 32 * 32 = 0 and right is 131
        // / 32 * 32 = 128, so tiles start at 0, 32, 64 and 96. Division truncates towards zero, so
        // a left of 0 also gives 0.
        int top = (r.top - 31) / 32 * 32, bottom = (r.bottom + 31) / 32 * 32;
        HDC tiles = CreateCompatibleDC(dc);
        // The old selection is put back before DeleteDC, so the bitmap stays owned by g_frameTile.
        HGDIOBJ old = SelectObject(tiles, g_frameTile->m_hObject);
        for (int x = left; x < right; x += 32)
            for (int y = top; y < bottom; y += 32)
                BitBlt(dc, x, y, std::min(32, right - x), std::min(32, bottom - y), tiles, 0, 0,
                       SRCCOPY);
        SelectObject(tiles, old);
        DeleteDC(tiles);
    }
    EndPaint(m_hWnd, &paint);
}

void CMainFrame::OnLButtonDown(UINT, CPoint point) {
    // The frame only receives clicks where no child view covers it; they go to the engine.
    g_engine->SafeFrameClick(point);
}

void CMainFrame::PlaceOverScreen() {
    int ex = 0, ey = 0;
    BorderAllowance(ex, ey);
    // Grows the frame by the border allowance on each side and moves it up and left by that
    // allowance plus 2, so with ex 6 it spans x from -8 to the screen width plus 4 and no edge
    // shows; the z-order is kept.
    SetWindowPos(nullptr, -ex - 2, -ey - 2, GetSystemMetrics(SM_CXSCREEN) + 2 * ex,
                 GetSystemMetrics(SM_CYSCREEN) + 2 * ey, SWP_NOZORDER);
}

void CMainFrame::OnActivateApp(BOOL active, DWORD threadId) {
    if (active && g_engine->IsRunning()) g_engine->AddDirtyRect(nullptr);
    // Sound follows activation: 1 while the program is active, 0 while it is not.
    g_engine->SoundManager().SetActive(active ? 1 : 0);
    // With the doorman, the display mode is left to the doorman: this frame reports the activation
    // change synchronously and re-places itself over whatever mode is current.
    if (g_engine->IsStartedByDoorman()) {
        if (HWND doorman = g_engine->GetDoormanWindow())
            ::SendMessage(doorman, active ? WM_DOORMAN_APP_ACTIVATED : WM_DOORMAN_APP_DEACTIVATED,
                          1, 0);
        PlaceOverScreen();
    } else {
        const CWinVersion& v = g_engine->WinVersion();
        // Older systems get no display switching on activation.
        if (v.IsWindows95() || (v.IsWindowsNT() && v.Major() >= 4)) {
            // Resizing happens only on activation. A deactivation, or a resize disabled by
            // AUTORESIZE OFF or /R, takes the other branch, so even an activation with resizing
            // off calls SetDisplayMode(0, 0, 0).
            bool resize = active != FALSE;
            if (SwitchOff("AUTORESIZE"))
                resize = false;
            else if (ArgumentsContain('R'))
                resize = false;
            if (resize) {
                // CDS_FULLSCREEN makes the 640 by 480 mode temporary; the frame is then re-placed
                // for the new screen size.
                SetDisplayMode(640, 480, CDS_FULLSCREEN);
                PlaceOverScreen();
            } else {
                // m_restoreDisplay is 0 only right after the screensaver branch has already made
                // this call, so the call is skipped once and the flag is re-armed.
                if (m_restoreDisplay) SetDisplayMode(0, 0, 0);
                m_restoreDisplay = 1;
            }
        }
    }
    CFrameWnd::OnActivateApp(active, threadId);
}

int CMainFrame::SetDisplayMode(int width, int height, DWORD flags) {
    HMODULE user = GetModuleHandle("USER32");
    if (!user) return 0;
    // The function is looked up at run time, so its absence becomes a 0 result; the ANSI name is
    // tried before the plain one.
    FARPROC found = GetProcAddress(user, "ChangeDisplaySettingsA");
    if (!found) found = GetProcAddress(user, "ChangeDisplaySettings");
    if (!found) return 0;
    auto change = reinterpret_cast<ChangeDisplaySettingsFunction>(found);
    DEVMODE* mode = new (std::nothrow) DEVMODE;
    if (!mode) return 0;
    mode->dmSize = 148;
    // Only width and height are flagged, so only the resolution is asked to change.
    mode->dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode->dmPelsWidth = static_cast<DWORD>(width);
    mode->dmPelsHeight = static_cast<DWORD>(height);
    int result = static_cast<int>(change(mode, flags));
    // Any non-zero result is shown in a box and returned; the DEVMODE is freed either way.
    if (result != 0) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Changing video modes not supported or unsupported video mode chosen.\n"
                      "Return value: %d",
                      result);
        ::MessageBox(nullptr, text, "Error", MB_ICONINFORMATION);
    }
    delete mode;
    return result;
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
    // On Win32s every system command except close is swallowed; the low four bits are masked off
    // because the system uses them internally.
    if (g_engine->WinVersion().IsWin32s()) {
        if ((id & 0xFFF0) == SC_CLOSE) CFrameWnd::OnSysCommand(id, lParam);
        return;
    }
    if ((id & 0xFFF0) == kTopmostCommand) {
        HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
        UINT state = GetMenuState(system, kTopmostCommand, MF_BYCOMMAND);
        // GetMenuState returns 0xFFFFFFFF when the menu has no such item, and then nothing
        // happens; otherwise the current check state is inverted.
        if (state != 0xFFFFFFFF) SetTopmost((state & MF_CHECKED) ? 0 : 1);
        return;
    }
    // Before the screensaver starts, the display goes back with SetDisplayMode(0, 0, 0), and
    // m_restoreDisplay is cleared so the next inactive OnActivateApp does not repeat the call.
    if ((id & 0xFFF0) == SC_SCREENSAVE) {
        SetDisplayMode(0, 0, 0);
        m_restoreDisplay = 0;
    }
    CFrameWnd::OnSysCommand(id, lParam);
}

void CMainFrame::SetTopmost(int topmost) {
    ::SetWindowPos(m_hWnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The check mark records the state, and the toggle in OnSysCommand reads it back; the
    // SetWindowPos flags change only the z-order band.
    CheckMenuItem(::GetSystemMenu(m_hWnd, FALSE), kTopmostCommand,
                  MF_BYCOMMAND | (topmost ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CMainFrame::OnCommand(UINT id) {
    switch (id) {
        case ID_APP_EXIT:
            OnExit();
            return TRUE;
        case ID_VIEW_LUMEN:
            SwitchView(0);
            return TRUE;
        case ID_VIEW_F1:
            SwitchView(1);
            return TRUE;
        case ID_VIEW_F2:
            SwitchView(2);
            return TRUE;
        // Both Ctrl+D accelerators land here and are consumed without effect.
        case ID_DEBUG_NOTHING:
            return TRUE;
        default:
            return CFrameWnd::OnCommand(id);
    }
}

void CMainFrame::OnExit() {
    // The doorman hears first, by a post that is not waited for; the main window then closes, and
    // only afterwards is a launcher window, found by its title, told the program exited.
    if (HWND doorman = g_engine->GetDoormanWindow())
        ::PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 1, 0);
    static_cast<CLmfApp*>(AfxGetApp())->CloseMainWindow();
    if (HWND launcher = FindWindow(nullptr, kLauncherTitle))
        ::PostMessage(launcher, WM_COMMAND, ID_LAUNCHER_PROGRAM_EXIT, 0);
}

void CMainFrame::SwitchView(int type) {
    // Out-of-range types and the view already showing are ignored, so m_viewType changes only
    // after a successful swap.
    if (type == m_viewType || type < 0 || type > 2) return;
    CRuntimeClass* viewClass = type == 0   ? RUNTIME_CLASS(CLumenView)
                               : type == 1 ? RUNTIME_CLASS(CLmF1View)
                                           : RUNTIME_CLASS(CLmF2View);
    CView* old = GetActiveView();
    // The old view gives up the first pane id so that CreateView can give that id to the new view;
    // if creation fails, the id is handed back and the old view stays active.
    if (old) old->SetDlgCtrlID(150);
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = GetActiveDocument();
    CView* view = viewClass ? static_cast<CView*>(CreateView(&context)) : nullptr;
    if (!view) {
        if (old) old->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
        return;
    }
    // The new view is activated before the old one is destroyed, and OnInitialUpdate runs only
    // after the old window is gone.
    view->ShowWindow(SW_SHOW);
    SetActiveView(view);
    if (old) old->DestroyWindow();
    view->OnInitialUpdate();
    // RecalcLayout sizes the new view to the frame's client area.
    RecalcLayout();
    m_viewType = type;
}
