/*
 * Shows a modeless box built from a dialog template that is registered during static
 * initialisation, and keeps at most one instance in s_current. BeginPrintJob calls Open to create
 * the box over the main window, and EndPrintJob calls Close to destroy it. Create builds the
 * window and its controls by hand instead of running a dialog loop, then sends WM_INITDIALOG so
 * that OnInitDialog centres the box.
 */
#include "engine/graphics/picture_print_dlg.h"

#include <optional>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/win/dialog_templates.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

namespace {

CPrintingDlg* s_current = nullptr;

// The template as the engine's resources hold it.
[[maybe_unused]] const bool kTemplateDeclared = [] {
    // Runs once during static initialisation, so the template and its icon are registered before
    // any Create looks them up; sizes and positions are in dialog units.
    lumen::platform::DialogTemplate t;
    t.style = DS_MODALFRAME | WS_POPUP | WS_VISIBLE | DS_SETFONT;
    t.cx = 81;
    t.cy = 36;
    t.fontFace = "MS Sans Serif";
    t.pointSize = 14;
    t.items = {
        {"STATIC", std::to_string(IDI_PRINTING), -1, 12, 10, 18, 15,
         WS_CHILD | WS_VISIBLE | SS_ICON},
        {"STATIC", "Printing...", int(IDC_PRINTING_TEXT), 37, 14, 30, 8,
         WS_CHILD | WS_VISIBLE | SS_LEFT},
    };
    lumen::platform::RegisterDialogTemplate(IDD_PRINTING, t);
    lumen::platform::RegisterIcon(IDI_PRINTING);
    return true;
}();

}  // namespace

CPrintingDlg::CPrintingDlg() : CDialog(IDD_PRINTING) {}

CPrintingDlg* CPrintingDlg::Current() {
    return s_current;
}

void CPrintingDlg::Open() {
    // A second Open while a box is up does nothing; if the window cannot be made, the box is
    // deleted and s_current stays null.
    if (s_current) return;
    auto* dialog = new CPrintingDlg;
    if (!dialog->Create(AfxGetMainWnd())) {
        delete dialog;
        return;
    }
    s_current = dialog;
}

void CPrintingDlg::Close() {
    CPrintingDlg* dialog = s_current;
    // s_current is cleared before the teardown, so Current() answers null while the window is
    // destroyed and a repeated Close does nothing.
    s_current = nullptr;
    if (!dialog) return;
    dialog->DestroyWindow();
    delete dialog;
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        if (CView* view = frame->GetActiveView()) view->SetFocus();
}

BOOL CPrintingDlg::Create(CWnd* pParentWnd) {
    std::optional<lumen::platform::DialogTemplate> found =
        lumen::platform::FindDialogTemplate(IDD_PRINTING);
    if (!found) return FALSE;
    const lumen::platform::DialogTemplate& t = *found;
    HWND owner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // The window is made hidden and not as a child. It is shown only after its controls exist and
    // WM_INITDIALOG has run, and only if the template has WS_VISIBLE; DS_MODALFRAME becomes the
    // extended modal-frame style.
    DWORD style = t.style & ~(WS_CHILD | WS_VISIBLE);
    DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT place = lumen::platform::DialogUnitsToPixels(t, t.x, t.y, t.cx, t.cy);
    // The template gives the client size, and AdjustWindowRectEx grows it to the outer size that
    // CreateEx expects.
    RECT window{0, 0, place.right - place.left, place.bottom - place.top};
    ::AdjustWindowRectEx(&window, style, FALSE, exStyle);
    if (!CreateEx(exStyle, CDialog::WindowClassName(), t.caption.c_str(), style, place.left, place.top,
                  window.right - window.left, window.bottom - window.top, owner, nullptr))
        return FALSE;
    // Controls of classes the program has not registered are left out: the box still shows.
    for (const lumen::platform::DialogItemTemplate& item : t.items) {
        WNDCLASS registered;
        if (!::GetClassInfo(nullptr, item.className.c_str(), &registered)) continue;
        // The WORD cast turns an id of -1 into 0xFFFF.
        RECT r = lumen::platform::DialogUnitsToPixels(t, item.x, item.y, item.cx, item.cy);
        ::CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(),
                         item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         m_hWnd, reinterpret_cast<HMENU>(uintptr_t(WORD(item.id))),
                         AfxGetInstanceHandle(), nullptr);
    }
    SendMessage(WM_INITDIALOG, 0, 0);
    if (t.style & WS_VISIBLE) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
    }
    return TRUE;
}

BOOL CPrintingDlg::OnInitDialog() {
    CenterWindow();
    SetFocus();
    // FALSE tells the caller that the focus has already been set here.
    return FALSE;
}
