/*
 * Builds and runs modal dialogs from templates. DoModal brackets RunModal with the application's
 * EnableModeless calls. RunModal disables the top-level owner and calls CreateFromTemplate, which
 * makes the window, its controls and its font and then sends WM_INITDIALOG. RunModalLoop then
 * applies script steps and pumps messages until EndDialog clears m_continueModal or the window is
 * gone, and a Cleanup object re-enables the owner and destroys the dialog on every return.
 * OnWndMsg routes dialog messages and redraws the self-drawn frame after painting, activation and
 * caption changes, while the DDX helpers move values between members and controls.
 */
#include "platform/afx/dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/dc.h"
#include "platform/afx/win_app.h"
#include "platform/backend/backend.h"
#include "platform/backend/trace.h"
#include "platform/win/control_drawing.h"
#include "platform/win/device_context.h"
#include "platform/win/dialog_templates.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"
#include "platform/win/text_drawing.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

using lumen::platform::Edge;
using lumen::platform::FillSys;

// Controls of a class nobody registered (an edit box, say) show as plain rectangles in the face
// colour, so that the dialog's layout still shows.
LRESULT StandInControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT r;
        ::GetClientRect(hwnd, &r);
        // A new brush is made on each paint, so a changed application face colour shows at the
        // next paint.
        HBRUSH face = ::CreateSolidBrush(CDialog::FaceColor());
        ::SelectObject(dc, face);
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
        ::EndPaint(hwnd, &ps);
        ::DeleteObject(face);
        return 0;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

LPCSTR StandInClass() {
    // The lambda runs once, under C++ rules for function-local statics, so the class is registered
    // at most once and every caller gets the same literal name.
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
    // The framework registers "#32770" only when GetClassInfo finds no class of that name, so an
    // existing registration is kept as it is.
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

// The comparison ignores case, so "BUTTON" and "Button" in a template both count as buttons.
bool IsButtonClass(const std::string& name) {
    return ::strcasecmp(name.c_str(), "button") == 0;
}

// Returns false when GetClassName fails (returns 0). A class name longer than 31 characters is cut
// to fit the zeroed buffer before it is compared.
bool ClassIs(HWND hwnd, const char* name) {
    char buffer[32] = {};
    return ::GetClassName(hwnd, buffer, int(sizeof buffer)) > 0 && ::strcasecmp(buffer, name) == 0;
}

// Offers a message to the windows with a permanent object from its target upwards, as the
// application does, for dialogs shown without one.
BOOL PreTranslateUpwards(MSG* msg) {
    // Windows without a permanent CWnd object are skipped but do not stop the walk. The first
    // object whose PreTranslateMessage returns TRUE ends it.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h))
        if (CWnd* wnd = CWnd::FromHandlePermanent(h))
            if (wnd->PreTranslateMessage(msg)) return TRUE;
    return FALSE;
}

std::string WindowTextOf(HWND hwnd) {
    // The buffer has room for the terminator, and the string is then shrunk to the count
    // GetWindowText copied. For example, "Open" gives length 4, a 5-character buffer, and a result
    // resized to 4. A failed call counts as 0 and yields an empty string.
    std::string text(size_t(::GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(size_t(std::max(0, ::GetWindowText(hwnd, text.data(), int(text.size())))));
    return text;
}

// A whole number in digits (an optional minus sign first), for script values.
bool ParseNumber(const std::string& text, int& value) {
    // With at most 10 characters, the value always fits in long long. The range check below
    // refuses 10-digit values such as "9999999999".
    if (text.empty() || text.size() > 10) return false;
    size_t digits = text[0] == '-' ? 1 : 0;
    // A lone "-", a leading "+" or any non-digit after the sign fails here, so std::stoll is only
    // ever given text it can convert without throwing.
    if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    long long v = std::stoll(text);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = int(v);
    return true;
}

}  // namespace

// A null dialog also yields null, and it is reported the same way as a missing control.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!control) std::fprintf(stderr, "dialog data exchange: no control %d\n", nIDC);
    return control;
}

// Counting starts at nIDC's own place in the group, so members before it are ignored. Non-radio
// controls are skipped without advancing the index. For example, in the group [static, A, B, C]
// starting at A with C checked, saving gives 2. On load, a value matching no index unchecks every
// button.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = pDX->PrepareCtrl(nIDC);
    if (!first) return;
    std::vector<HWND> group = lumen::platform::ControlGroup(first);
    auto from = std::find(group.begin(), group.end(), first);
    // On save, a group with no checked button leaves -1. If several are checked, the last one
    // found wins.
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (auto it = from; it != group.end(); ++it) {
        if (!lumen::platform::IsRadioButton(*it)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(*it, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// Saving stores BM_GETCHECK's raw result. Loading maps any value outside 0..2 to unchecked, so 5
// clears the box.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control) return;
    if (pDX->m_bSaveAndValidate)
        value = int(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, WPARAM(value >= 0 && value <= 2 ? value : 0), 0);
}

// The template id is also stored as m_nIDHelp. CreateFromTemplate looks the template up by it, and
// traces and script messages name the dialog by it.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate),
      m_lpszTemplateName(MAKEINTRESOURCE(static_cast<int>(nIDTemplate))),
      m_pParentWnd(pParentWnd) {}

// Frees the font only if RunModal's cleanup has not already freed it and cleared the handle.
CDialog::~CDialog() {
    if (m_font) ::DeleteObject(m_font);
}

LPCSTR CDialog::WindowClassName() {
    return DialogClass();
}

COLORREF CDialog::FaceColor() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_dialogBkColor : RGB(192, 192, 192);
}

// EnableModeless(TRUE) is called even when RunModal fails and returns -1, so the two calls always
// pair.
int CDialog::DoModal() {
    CWinApp* app = AfxGetApp();
    if (app) app->EnableModeless(FALSE);
    const int result = RunModal();
    if (app) app->EnableModeless(TRUE);
    return result;
}

int CDialog::RunModal() {
    // The owner is the top-level window of the parent given, or of the main window.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? parent->m_hWnd : nullptr;
    // Climbs past every WS_CHILD window, so a control or child view passed as parent yields its
    // top-level window as owner.
    while (owner && (::GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);

    // The owner is enabled again and the dialog destroyed however the loop ends.
    struct Cleanup {
        CDialog* dialog;
        HWND owner;
        bool enableOwner = false;
        // The owner is re-enabled before activation is handed back to it, since a disabled window
        // cannot be activated. The font is freed only after DestroyWindow has removed the controls
        // that used it.
        ~Cleanup() {
            if (enableOwner) ::EnableWindow(owner, TRUE);
            if (owner && dialog->m_hWnd && ::GetActiveWindow() == dialog->m_hWnd)
                ::SetActiveWindow(owner);
            dialog->DestroyWindow();
            if (dialog->m_font) {
                ::DeleteObject(dialog->m_font);
                dialog->m_font = nullptr;
            }
        }
    } cleanup{this, owner};
    // Only an owner that was enabled is disabled and later re-enabled, so a dialog over an already
    // disabled owner (a nested modal) leaves it disabled on exit.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        cleanup.enableOwner = true;
    }

    // Stays -1 when the loop ends without EndDialog, for example when the window is destroyed
    // during dispatch.
    m_nModalResult = -1;
    m_continueModal = true;
    // On failure Cleanup still runs, re-enabling the owner and destroying any half-made window.
    if (!CreateFromTemplate(owner)) {
        m_continueModal = false;
        return -1;
    }
    // OnInitDialog may already have called EndDialog. The dialog is then never shown, no loop
    // runs, and its result is still returned.
    if (m_continueModal) {
        ShowWindow(SW_SHOWNORMAL);
        // IsWindow guards against the remembered control having been destroyed during
        // WM_INITDIALOG.
        if (m_initialFocus && ::IsWindow(m_initialFocus)) ::SetFocus(m_initialFocus);
        UpdateWindow();
        RunModalLoop();
    }
    // The window may already be gone if it was destroyed during the loop. Otherwise it is traced
    // and hidden without activating anything, before Cleanup destroys it.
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
    lumen::platform::RegisterControlClasses();

    // WS_VISIBLE is stripped so the window stays hidden until RunModal shows it. This lets the
    // centring test below tell whether OnInitDialog showed it.
    DWORD style = (t.style & ~(WS_CHILD | WS_VISIBLE));
    // DS_MODALFRAME becomes WS_EX_DLGMODALFRAME, which PaintFrame checks to decide whether to draw
    // a frame.
    DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT place = lumen::platform::DialogUnitsToPixels(t, t.x, t.y, t.cx, t.cy);
    // The template size is the client area. AdjustWindowRectEx grows it by the frame, caption and
    // (when the template names one) menu bar to give the size passed to CreateEx.
    RECT window{0, 0, place.right - place.left, place.bottom - place.top};
    ::AdjustWindowRectEx(&window, style, t.menu != 0, exStyle);
    // The template places the dialog relative to its owner's client area.
    POINT origin{0, 0};
    // With DS_ABSALIGN the template's position is in screen coordinates. Otherwise it is offset by
    // the owner's client origin: an owner client at screen (100, 80) and place.left 20 give x =
    // 120.
    if (owner && !(t.style & DS_ABSALIGN)) ::ClientToScreen(owner, &origin);
    HMENU menu = t.menu ? ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(t.menu)) : nullptr;
    if (!CreateEx(exStyle, DialogClass(), t.caption.c_str(), style, origin.x + place.left,
                  origin.y + place.top, window.right - window.left, window.bottom - window.top,
                  owner, menu, nullptr)) {
        // No window owns the menu yet, so it must be destroyed here or it would leak.
        if (menu) ::DestroyMenu(menu);
        return false;
    }

    // Deleting a previous font keeps a repeated creation from leaking the earlier one.
    if (m_font) ::DeleteObject(m_font);
    // A template with a point size of zero gets a bold font, and any other template gets normal
    // weight.
    m_font = ::CreateFont(lumen::platform::DialogFontHeight(t), 0, 0, 0,
                          t.pointSize ? FW_NORMAL : FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                          t.fontFace.c_str());
    // Reset to IDOK for each creation; a BS_DEFPUSHBUTTON in the items overrides it, with the last
    // one winning.
    m_defaultButton = IDOK;
    m_focus = nullptr;
    HWND firstTabStop = nullptr;
    for (const lumen::platform::DialogItemTemplate& item : t.items) {
        RECT r = lumen::platform::DialogUnitsToPixels(t, item.x, item.y, item.cx, item.cy);
        WNDCLASS registered;
        bool real =
            !item.className.empty() && ::GetClassInfo(nullptr, item.className.c_str(), &registered);
        // WS_CHILD is forced and WS_POPUP removed, so every item becomes a child of the dialog.
        // The id is cut to a WORD to serve as the child id.
        HWND control = ::CreateWindowEx(
            item.exStyle, real ? item.className.c_str() : StandInClass(), item.text.c_str(),
            (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
            m_hWnd, reinterpret_cast<HMENU>(uintptr_t(WORD(item.id))), AfxGetInstanceHandle(),
            nullptr);
        // A control that fails to create is skipped; the rest of the dialog is still built.
        if (!control) continue;
        ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        bool button = IsButtonClass(item.className);
        if (button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) m_defaultButton = item.id;
        if (!firstTabStop && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED))
            firstTabStop = control;
    }

    // The position before WM_INITDIALOG is kept so that a move made by OnInitDialog can be
    // detected.
    CRect before;
    GetWindowRect(&before);
    // WM_INITDIALOG reaches OnInitDialog through OnWndMsg; wParam carries the first enabled tab
    // stop.
    LRESULT setFocus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
    // OnInitDialog may have destroyed the window, in which case creation counts as failed.
    if (!m_hWnd) return false;
    // A nonzero answer focuses the first enabled tab stop, or the dialog itself when there is
    // none. Zero leaves the focus where OnInitDialog put it.
    m_initialFocus = setFocus ? (firstTabStop ? firstTabStop : m_hWnd) : nullptr;
    // A modal dialog that OnInitDialog neither moved nor showed is centred over its owner, as
    // the framework does; DS_CENTER asks for it always.
    CRect after;
    GetWindowRect(&after);
    // The owner is disabled at this point whenever RunModal disabled it. The owner test therefore
    // only skips centring over an owner that stayed enabled.
    bool autoCenter = after.TopLeft() == before.TopLeft() && !IsWindowVisible() &&
                      (!owner || !::IsWindowEnabled(owner)) && CheckAutoCenter();
    if (autoCenter || (t.style & DS_CENTER)) CenterWindow();
    return true;
}

// Script steps are drained before any message is pumped: each applied step restarts the loop,
// which re-checks m_continueModal first. When neither steps nor messages are waiting, WaitMessage
// blocks until a message arrives.
int CDialog::RunModalLoop() {
    // The handle is kept in a local so that destruction during dispatch can be detected even after
    // m_hWnd changes.
    HWND self = m_hWnd;
    while (m_continueModal) {
        if (ApplyScriptedStep()) continue;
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
        // Without an application object, PreTranslateUpwards gives the target and its ancestors
        // the same first look at the message.
        BOOL done = app ? app->PreTranslateMessage(&msg) : PreTranslateUpwards(&msg);
        if (!done) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        // Ends the loop when dispatch destroyed the dialog, even without EndDialog, leaving the
        // result as it was.
        if (!::IsWindow(self)) break;
    }
    return m_nModalResult;
}

BOOL CDialog::ApplyScriptedStep() {
    std::optional<lumen::backend::DialogAction> action =
        lumen::backend::CurrentBackend().NextDialogAction();
    if (!action) return FALSE;
    ApplyScriptedAction(*action);
    return TRUE;
}

// Set steps go to SetControl; any other step names a button to press.
void CDialog::ApplyScriptedAction(const lumen::backend::DialogAction& action) {
    if (action.kind == lumen::backend::DialogAction::Kind::Set) {
        SetControl(action.control, action.value);
        return;
    }
    static const struct {
        const char* word;
        int id;
    } kWords[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                  {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                  {"no", IDNO}};
    int id = 0;
    // Words are matched ignoring case. Failing that, a decimal id from 1 to 0xFFFF is accepted, so
    // "answer 1002" presses id 1002 while "answer 0" and "answer x" are reported and ignored.
    for (const auto& w : kWords)
        if (::strcasecmp(action.word.c_str(), w.word) == 0) id = w.id;
    int number = 0;
    if (!id && ParseNumber(action.word, number) && number > 0 && number <= 0xFFFF) id = number;
    if (!id) {
        std::fprintf(stderr, "dialog %u: \"answer %s\" names no button; ignored\n", m_nIDHelp,
                     action.word.c_str());
        return;
    }
    // A press as a user would make it: a disabled button takes none.
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (control && !::IsWindowEnabled(control)) {
        std::fprintf(stderr, "dialog %u: \"answer %s\": the button is disabled; ignored\n",
                     m_nIDHelp, action.word.c_str());
        return;
    }
    // A real button gets BM_CLICK, so its own notification path produces the BN_CLICKED; any other
    // control gets the WM_COMMAND directly.
    if (control && ClassIs(control, "BUTTON"))
        ::SendMessage(control, BM_CLICK, 0, 0);
    else
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void CDialog::SetControl(int id, const std::string& value) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    auto refuse = [&](const char* why) {
        std::fprintf(stderr, "dialog %u: \"set %d %s\" was ignored: %s\n", m_nIDHelp, id,
                     value.c_str(), why);
    };
    if (!control) return refuse("no such control");
    if (!::IsWindowEnabled(control)) return refuse("the control is disabled");
    int number = 0;
    bool isNumber = ParseNumber(value, number);
    if (ClassIs(control, "BUTTON")) {
        DWORD type = DWORD(::GetWindowLong(control, GWL_STYLE)) & BS_TYPEMASK;
        // Buttons take only 0, 1 or 2. Push buttons, group boxes and owner-drawn buttons hold no
        // check state and are refused.
        if (!isNumber || number < 0 || number > 2) return refuse("a button takes 0, 1 or 2");
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX ||
            type == BS_OWNERDRAW)
            return refuse("a push button has no value; use answer");
        LRESULT now = ::SendMessage(control, BM_GETCHECK, 0, 0);
        bool automatic =
            type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
        // Radio buttons are checked by a click; check boxes are clicked until they show it.
        if (lumen::platform::IsRadioButton(control) && number == 1 && automatic) {
            if (now != BST_CHECKED) ::SendMessage(control, BM_CLICK, 0, 0);
        } else if (automatic && !lumen::platform::IsRadioButton(control)) {
            // A three-state box cycles 0, 1, 2, 0, so going from 0 to 2 takes two clicks. The cap
            // of three ends the loop even when the box never shows the value.
            for (int k = 0; k < 3 && ::SendMessage(control, BM_GETCHECK, 0, 0) != number; ++k)
                ::SendMessage(control, BM_CLICK, 0, 0);
        } else {
            ::SendMessage(control, BM_SETCHECK, WPARAM(number), 0);
        }
    } else if (ClassIs(control, "SCROLLBAR")) {
        if (!isNumber) return refuse("a scroll bar takes a position");
        // SBM_GETRANGE fills both limits. With a range of 0..100, "set 7 150" is refused.
        int lo = 0, hi = 0;
        ::SendMessage(control, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo),
                      reinterpret_cast<LPARAM>(&hi));
        if (number < lo || number > hi) return refuse("the position is outside the range");
        ::SendMessage(control, SBM_SETPOS, WPARAM(number), TRUE);
        // The notifications go to the dialog itself with the control as lParam, so they reach
        // OnHScroll or OnVScroll through OnWndMsg.
        UINT message = (::GetWindowLong(control, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, WORD(number)),
                    reinterpret_cast<LPARAM>(control));
        SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(control));
    } else if (ClassIs(control, "LISTBOX")) {
        // A digit string is always an index, so an item whose text is all digits cannot be chosen
        // by text. A wParam of -1 makes the search cover the whole list.
        LRESULT index = isNumber ? number
                                 : ::SendMessage(control, LB_FINDSTRINGEXACT, WPARAM(-1),
                                                 reinterpret_cast<LPARAM>(value.c_str()));
        // LB_FINDSTRINGEXACT's not-found result (LB_ERR, -1) fails the first test.
        if (index < 0 || index >= ::SendMessage(control, LB_GETCOUNT, 0, 0))
            return refuse("the list has no such item");
        ::SendMessage(control, LB_SETCURSEL, WPARAM(index), 0);
        // LB_SETCURSEL does not notify, so LBN_SELCHANGE is sent by hand, and only for an
        // LBS_NOTIFY list, as a user's choice would be.
        if (::GetWindowLong(control, GWL_STYLE) & LBS_NOTIFY)
            SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(control));
    } else {
        ::SetWindowText(control, value.c_str());
    }
}

void CDialog::TraceEnd() {
    std::string caption = WindowTextOf(m_hWnd);
    // Results other than IDOK and IDCANCEL are traced as numbers; IDYES, for example, shows as 6.
    std::string how = m_nModalResult == IDOK       ? "ok"
                      : m_nModalResult == IDCANCEL ? "cancel"
                                                   : std::to_string(m_nModalResult);
    lumen::backend::Trace("dialog " + std::to_string(m_nIDHelp) + " " +
                          lumen::backend::TraceQuoted(caption) + " -> " + how);
}

// Only records the result; the loop sees the cleared flag at its next check, and the window lives
// on until RunModal's cleanup.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_continueModal = false;
}

// Always answers TRUE, so OnOK always goes on to EndDialog.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::CheckAutoCenter() {
    return TRUE;
}

// Only keyboard messages aimed at the dialog or one of its descendants are offered to
// IsDialogMessage; everything else is left to ordinary dispatch.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    if (!m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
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
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
void CDialog::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}
int CDialog::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return int(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}
LRESULT CDialog::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}
// A null object or one without a window is ignored.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl && pWndCtrl->m_hWnd) ::SetFocus(pWndCtrl->m_hWnd);
}
// A default button of IDOK (1) gives 0x534B0001, DC_HASDEFID in the high word.
DWORD CDialog::GetDefID() const {
    return MAKELONG(WORD(m_defaultButton), DC_HASDEFID);
}
// Going through DM_SETDEFID lets OnWndMsg restyle the old and new push buttons.
void CDialog::SetDefID(UINT nID) {
    SendMessage(DM_SETDEFID, nID, 0);
}

void CDialog::OnDrawItem(int, LPDRAWITEMSTRUCT) {}
void CDialog::OnHScroll(UINT, UINT, CScrollBar*) {}
void CDialog::OnVScroll(UINT, UINT, CScrollBar*) {}

// A 16 by 14 box, 2 pixels inside the frame at the top right. A window 300 wide with a 3-pixel
// frame gives left 279, top 5, right 295 and bottom 19.
RECT CDialog::CloseBox() const {
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    int width = window.right - window.left;
    int edge = ::GetSystemMetrics(SM_CXDLGFRAME);
    return RECT{width - edge - 2 - 16, edge + 2, width - edge - 2, edge + 2 + 14};
}

// Draws three one-pixel rings working inward, then the caption, then the menu bar. Each step moves
// r inward or down, so the next part starts below the one before.
void CDialog::PaintFrame() {
    DWORD style = GetStyle();
    if ((style & WS_CAPTION) != WS_CAPTION && !(GetExStyle() & WS_EX_DLGMODALFRAME)) return;
    HDC dc = ::GetWindowDC(m_hWnd);
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    COLORREF light = ::GetSysColor(COLOR_3DLIGHT), dark = ::GetSysColor(COLOR_3DDKSHADOW);
    COLORREF white = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    Edge(dc, r, light, dark);
    ::InflateRect(&r, -1, -1);
    Edge(dc, r, white, shadow);
    ::InflateRect(&r, -1, -1);
    Edge(dc, r, FaceColor(), FaceColor());
    ::InflateRect(&r, -1, -1);
    if ((style & WS_CAPTION) == WS_CAPTION) {
        int height = ::GetSystemMetrics(SM_CYCAPTION);
        bool active = ::GetActiveWindow() == m_hWnd;
        // The bar is one pixel short of the caption height; the line beneath it is filled with the
        // face colour.
        RECT bar{r.left, r.top, r.right, r.top + height - 1};
        FillSys(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        FillSys(dc, RECT{r.left, bar.bottom, r.right, bar.bottom + 1}, COLOR_BTNFACE);
        RECT text = bar;
        text.left += 4;
        // With a close box, the caption text stops 2 pixels to its left so it never runs under the
        // box.
        if (style & WS_SYSMENU) text.right = CloseBox().left - 2;
        HFONT bold =
            ::CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        lumen::platform::ControlText(
            dc, bold, WindowTextOf(m_hWnd).c_str(), text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true,
            ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        ::DeleteObject(bold);
        if (style & WS_SYSMENU) {
            RECT box = CloseBox();
            FillSys(dc, box, COLOR_BTNFACE);
            lumen::platform::Frame3d(dc, box, lumen::platform::Relief::Raised);
            // The cross: two diagonals, two pixels thick.
            int cx = (box.left + box.right) / 2 - 4, cy = (box.top + box.bottom) / 2 - 4;
            for (int k = 0; k < 7; ++k) {
                lumen::platform::FillColor(dc, RECT{cx + k, cy + k, cx + k + 2, cy + k + 1}, 0);
                lumen::platform::FillColor(dc, RECT{cx + 6 - k, cy + k, cx + 8 - k, cy + k + 1}, 0);
            }
        }
        r.top += height;
    }
    if (HMENU menu = ::GetMenu(m_hWnd)) {
        // The menu bar shows the menu's titles; it does not open.
        int height = ::GetSystemMetrics(SM_CYMENU);
        RECT bar{r.left, r.top, r.right, r.top + height};
        FillSys(dc, bar, COLOR_MENU);
        // Falls back to the platform's default control font when the dialog has none; the previous
        // font is restored afterwards.
        HGDIOBJ old = ::SelectObject(dc, m_font ? m_font : lumen::platform::DefaultControlFont());
        LONG x = bar.left + 6;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char title[128] = {};
            ::GetMenuString(menu, UINT(i), title, int(sizeof title), MF_BYPOSITION);
            RECT measure{0, 0, 0, 0};
            ::DrawText(dc, title, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
            RECT item{x, bar.top, x + measure.right, bar.bottom};
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, ::GetSysColor(COLOR_MENUTEXT));
            ::DrawText(dc, title, -1, &item, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
            // Titles are laid out left to right, starting 6 pixels in with 12 pixels between them;
            // the menus never open.
            x += measure.right + 12;
        }
        if (old) ::SelectObject(dc, old);
    }
    ::ReleaseDC(m_hWnd, dc);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_INITDIALOG:
            *pResult = OnInitDialog();
            return TRUE;
        case DM_GETDEFID:
            *pResult = LRESULT(GetDefID());
            return TRUE;
        case DM_SETDEFID: {
            int id = int(wParam);
            // Setting the current default again does nothing. Only windows that are push buttons
            // are restyled, and TRUE is answered either way.
            if (id != m_defaultButton) {
                HWND old = ::GetDlgItem(m_hWnd, m_defaultButton);
                HWND now = ::GetDlgItem(m_hWnd, id);
                if (old && lumen::platform::IsPushButton(old))
                    ::SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
                if (now && lumen::platform::IsPushButton(now))
                    ::SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
                m_defaultButton = id;
            }
            *pResult = TRUE;
            return TRUE;
        }
        case WM_DRAWITEM:
            OnDrawItem(int(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            *pResult = TRUE;
            return TRUE;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            auto* bar = static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
            if (message == WM_HSCROLL)
                OnHScroll(LOWORD(wParam), HIWORD(wParam), bar);
            else
                OnVScroll(LOWORD(wParam), HIWORD(wParam), bar);
            *pResult = 0;
            return TRUE;
        }
        case WM_PAINT: {
            // The frame is drawn after the client paint so nothing from the normal painting covers
            // it.
            BOOL handled = CWnd::OnWndMsg(message, wParam, lParam, pResult);
            if (!handled) *pResult = DefWindowProc(message, wParam, lParam);
            if (m_hWnd) PaintFrame();
            return TRUE;
        }
        case WM_ACTIVATE:
        case WM_SETTEXT: {
            // The focus leaves with the activation and comes back to the same control.
            bool activating = message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE;
            // On deactivation, the focused control is remembered if it belongs to this dialog.
            if (message == WM_ACTIVATE && !activating) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(m_hWnd, focus)) m_focus = focus;
            }
            HWND self = m_hWnd;
            BOOL handled = CWnd::OnWndMsg(message, wParam, lParam, pResult);
            if (!handled) *pResult = DefWindowProc(message, wParam, lParam);
            // The handling may have destroyed the dialog; it is left alone once that happens.
            if (!::IsWindow(self) || m_hWnd != self) return TRUE;
            if (activating) {
                // Focus returns to the remembered control if it still exists, otherwise to the
                // initial focus, and only if that window is still a child.
                HWND back = m_focus && ::IsWindow(m_focus) ? m_focus : m_initialFocus;
                if (back && ::IsChild(m_hWnd, back)) ::SetFocus(back);
            }
            // WM_SETTEXT lands here too, so a new caption is drawn at once.
            if (::IsWindowVisible(m_hWnd)) PaintFrame();
            return TRUE;
        }
        // The point goes client to screen to window coordinates so it can be compared with
        // CloseBox. With the window at screen x 100 and the client at screen (104, 130), the
        // client point (180, -20) becomes window point (184, 10).
        case WM_LBUTTONUP: {
            // The close box lies outside the client area: the point is negative there.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ClientToScreen(m_hWnd, &p);
            RECT window;
            ::GetWindowRect(m_hWnd, &window);
            p.x -= window.left;
            p.y -= window.top;
            RECT box = CloseBox();
            if ((GetStyle() & WS_SYSMENU) && ::PtInRect(&box, p)) {
                OnClose();
                *pResult = 0;
                return TRUE;
            }
            break;
        }
        default:
            break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CDialog::OnPaint() {
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CDialog::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, FaceColor());
    return TRUE;
}

// Going through WM_COMMAND lets the usual command path reach OnCommand and any override of
// OnCancel. lParam is the Cancel control, or null when there is none.
void CDialog::OnClose() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
}
