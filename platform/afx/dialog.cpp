#include "platform/afx/dialog.h"

#include <strings.h>
#include <cstdio>
#include <string>

#include "platform/afx/dc.h"
#include "platform/afx/win_app.h"
#include "platform/backend/backend.h"
#include "platform/backend/trace.h"
#include "platform/win/dialog_templates.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// A stand-in that reports clicks (GWL_USERDATA) is a button of some kind; others only show.
constexpr LONG_PTR kClickable = 1;

LRESULT StandInControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT r;
            ::GetClientRect(hwnd, &r);
            HBRUSH face = ::CreateSolidBrush(CDialog::FaceColor());
            ::SelectObject(dc, face);
            ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
            ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
            ::EndPaint(hwnd, &ps);
            ::DeleteObject(face);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!(::GetWindowLongPtr(hwnd, GWL_USERDATA) & kClickable)) break;
            RECT r;
            ::GetClientRect(hwnd, &r);
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (::PtInRect(&r, p))
                ::SendMessage(::GetParent(hwnd), WM_COMMAND,
                              MAKEWPARAM(::GetDlgCtrlID(hwnd), BN_CLICKED),
                              reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

LPCSTR StandInClass() {
    static const char* name = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = StandInControlProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "AfxStandInControl";
        ::RegisterClass(&wc);
        return "AfxStandInControl";
    }();
    return name;
}

// The dialog class of the platform; the framework's procedure serves it.
LPCSTR DialogClass() {
    static const char* name = [] {
        WNDCLASS existing;
        if (!::GetClassInfo(nullptr, "#32770", &existing)) {
            WNDCLASS wc;
            wc.style = CS_DBLCLKS | CS_SAVEBITS;
            wc.lpfnWndProc = AfxWndProc;
            wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
            wc.lpszClassName = "#32770";
            ::RegisterClass(&wc);
        }
        return "#32770";
    }();
    return name;
}

bool IsButtonClass(const std::string& name) {
    return ::strcasecmp(name.c_str(), "button") == 0;
}

// Offers a message to the windows with a permanent object from its target upwards, as the
// application does, for dialogs shown without one.
BOOL PreTranslateUpwards(MSG* msg) {
    for (HWND h = msg->hwnd; h; h = ::GetParent(h))
        if (CWnd* wnd = CWnd::FromHandlePermanent(h))
            if (wnd->PreTranslateMessage(msg)) return TRUE;
    return FALSE;
}

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate),
      m_lpszTemplateName(MAKEINTRESOURCE(static_cast<int>(nIDTemplate))),
      m_pParentWnd(pParentWnd) {}

COLORREF CDialog::FaceColor() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_dialogBkColor : RGB(192, 192, 192);
}

int CDialog::DoModal() {
    // The owner is the top-level window of the parent given, or of the main window.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? parent->m_hWnd : nullptr;
    while (owner && (::GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);

    // The owner is enabled again and the dialog destroyed however the loop ends.
    struct Cleanup {
        CDialog* dialog;
        HWND owner;
        bool enableOwner = false;
        ~Cleanup() {
            if (enableOwner) ::EnableWindow(owner, TRUE);
            if (owner && dialog->m_hWnd && ::GetActiveWindow() == dialog->m_hWnd)
                ::SetActiveWindow(owner);
            dialog->DestroyWindow();
        }
    } cleanup{this, owner};
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        cleanup.enableOwner = true;
    }

    m_nModalResult = -1;
    m_continueModal = true;
    if (!CreateFromTemplate(owner)) {
        m_continueModal = false;
        return -1;
    }
    if (m_continueModal) {
        ShowWindow(SW_SHOWNORMAL);
        if (m_initialFocus && ::IsWindow(m_initialFocus)) ::SetFocus(m_initialFocus);
        UpdateWindow();
        RunModalLoop();
    }
    if (m_hWnd) {
        TraceEnd();
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    return m_nModalResult;
}

bool CDialog::CreateFromTemplate(HWND owner) {
    std::optional<lumen::platform::DialogTemplate> found =
        lumen::platform::FindDialogTemplate(m_nIDHelp);
    if (!found) return false;
    const lumen::platform::DialogTemplate& t = *found;

    DWORD style = (t.style & ~(WS_CHILD | WS_VISIBLE));
    DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT place = lumen::platform::DialogUnitsToPixels(t, t.x, t.y, t.cx, t.cy);
    RECT window{0, 0, place.right - place.left, place.bottom - place.top};
    ::AdjustWindowRectEx(&window, style, t.menu != 0, exStyle);
    // The template places the dialog relative to its owner's client area.
    POINT origin{0, 0};
    if (owner && !(t.style & DS_ABSALIGN)) ::ClientToScreen(owner, &origin);
    HMENU menu = t.menu ? ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(t.menu)) : nullptr;
    if (!CreateEx(exStyle, DialogClass(), t.caption.c_str(), style, origin.x + place.left,
                  origin.y + place.top, window.right - window.left, window.bottom - window.top,
                  owner, menu, nullptr)) {
        if (menu) ::DestroyMenu(menu);
        return false;
    }

    m_defaultButton = IDOK;
    HWND firstTabStop = nullptr;
    for (const lumen::platform::DialogItemTemplate& item : t.items) {
        RECT r = lumen::platform::DialogUnitsToPixels(t, item.x, item.y, item.cx, item.cy);
        WNDCLASS registered;
        bool real =
            !item.className.empty() && ::GetClassInfo(nullptr, item.className.c_str(), &registered);
        HWND control = ::CreateWindowEx(
            item.exStyle, real ? item.className.c_str() : StandInClass(), item.text.c_str(),
            (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
            m_hWnd, reinterpret_cast<HMENU>(uintptr_t(WORD(item.id))), AfxGetInstanceHandle(),
            nullptr);
        if (!control) continue;
        bool button = IsButtonClass(item.className);
        if (!real && button && (item.style & BS_TYPEMASK) != BS_GROUPBOX)
            ::SetWindowLongPtr(control, GWL_USERDATA, kClickable);
        if (button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) m_defaultButton = item.id;
        if (!firstTabStop && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED))
            firstTabStop = control;
    }

    CRect before;
    GetWindowRect(&before);
    LRESULT setFocus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
    if (!m_hWnd) return false;
    m_initialFocus = setFocus ? (firstTabStop ? firstTabStop : m_hWnd) : nullptr;
    // A modal dialog that OnInitDialog neither moved nor showed is centred over its owner, as
    // the framework does; DS_CENTER asks for it always.
    CRect after;
    GetWindowRect(&after);
    bool autoCenter = after.TopLeft() == before.TopLeft() && !IsWindowVisible() &&
                      (!owner || !::IsWindowEnabled(owner)) && CheckAutoCenter();
    if (autoCenter || (t.style & DS_CENTER)) CenterWindow();
    return true;
}

int CDialog::RunModalLoop() {
    HWND self = m_hWnd;
    while (m_continueModal) {
        if (std::optional<lumen::backend::DialogAction> action =
                lumen::backend::CurrentBackend().NextDialogAction()) {
            ApplyScriptedAction(*action);
            continue;
        }
        MSG msg;
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The program is ending: the dialog gives up, and the loop outside sees the quit.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            EndDialog(-1);
            break;
        }
        CWinApp* app = AfxGetApp();
        BOOL done = app ? app->PreTranslateMessage(&msg) : PreTranslateUpwards(&msg);
        if (!done) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        if (!::IsWindow(self)) break;
    }
    return m_nModalResult;
}

void CDialog::ApplyScriptedAction(const lumen::backend::DialogAction& action) {
    if (action.kind == lumen::backend::DialogAction::Kind::Set) {
        std::fprintf(stderr,
                     "dialog %u: \"set %d %s\" was ignored: this dialog's controls hold no "
                     "values yet\n",
                     m_nIDHelp, action.control, action.value.c_str());
        return;
    }
    static const struct {
        const char* word;
        int id;
    } kWords[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                  {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                  {"no", IDNO}};
    int id = 0;
    for (const auto& w : kWords)
        if (::strcasecmp(action.word.c_str(), w.word) == 0) id = w.id;
    if (!id && !action.word.empty() && action.word.size() <= 5 &&
        action.word.find_first_not_of("0123456789") == std::string::npos) {
        int value = std::stoi(action.word);
        if (value > 0 && value <= 0xFFFF) id = value;
    }
    if (!id) {
        std::fprintf(stderr, "dialog %u: \"answer %s\" names no button; ignored\n", m_nIDHelp,
                     action.word.c_str());
        return;
    }
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, id)));
}

void CDialog::TraceEnd() {
    std::string caption(size_t(GetWindowTextLength()) + 1, '\0');
    caption.resize(size_t(GetWindowText(caption.data(), int(caption.size()))));
    std::string how = m_nModalResult == IDOK       ? "ok"
                      : m_nModalResult == IDCANCEL ? "cancel"
                                                   : std::to_string(m_nModalResult);
    lumen::backend::Trace("dialog " + std::to_string(m_nIDHelp) + " " +
                          lumen::backend::TraceQuoted(caption) + " -> " + how);
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_continueModal = false;
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

BOOL CDialog::CheckAutoCenter() {
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    if (!m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        int id = pMsg->wParam == VK_ESCAPE ? IDCANCEL : m_defaultButton;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, id)));
        return TRUE;
    }
    ::TranslateMessage(pMsg);
    ::DispatchMessage(pMsg);
    return TRUE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Commands (not system commands) the dialog does not handle go to the application.
    if (nCode != CN_COMMAND || nID >= 0xF000) return FALSE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDialog::OnCommand(UINT nID) {
    switch (nID) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return CWnd::OnCommand(nID);
    }
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_INITDIALOG) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialog::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, FaceColor());
    return TRUE;
}

void CDialog::OnClose() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
}
