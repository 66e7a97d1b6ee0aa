// CDialog::DoModal: a dialog made from its template, answered by a script, traced when it ends,
// keeping the rest of the program's windows and timers running meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/framework.h"
#include "tests/support/windowing.h"

namespace {

using lumen::platform::DialogItemTemplate;
using lumen::platform::DialogTemplate;
using lumen::test::WindowingTest;

constexpr UINT kAbout = 900;
constexpr int kMore = 7;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// An About box as the programs have one: an icon, two texts, an OK button, and a second button
// that is the default one here.
void RegisterAbout() {
    DialogTemplate about;
    about.style = kDialogStyle;
    about.cx = 217;
    about.cy = 55;
    about.caption = "About Test";
    about.fontFace = "MS Sans Serif";
    about.pointSize = 8;
    about.items = {
        {"STATIC", "130", -1, 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 0},
        {"STATIC", "Test Version 1.0", -1, 40, 10, 119, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
        {"STATIC", "Lumen Framework", -1, 40, 25, 119, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
        {"BUTTON", "OK", IDOK, 178, 7, 32, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
         0},
        {"BUTTON", "More", kMore, 178, 26, 32, 14,
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    };
    lumen::platform::RegisterDialogTemplate(kAbout, about);
}

class AboutDlg : public CDialog {
public:
    explicit AboutDlg(CWnd* parent = nullptr) : CDialog(kAbout, parent) {}
    bool ownerEnabledWhileOpen = true;
    std::function<void()> onInit = [] {};

protected:
    BOOL OnInitDialog() override {
        if (CWnd* owner = GetParent()) ownerEnabledWhileOpen = owner->IsWindowEnabled();
        onInit();
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(UINT id) override {
        if (id != UINT(kMore)) return CDialog::OnCommand(id);
        EndDialog(kMore);
        return TRUE;
    }
};

std::vector<std::string> DialogEvents(const WindowingTest& t) {
    std::vector<std::string> events;
    for (const std::string& event : t.TraceEvents())
        if (event.rfind("dialog ", 0) == 0) events.push_back(event);
    return events;
}

TEST(AfxDialog, DoModalEndsAsTheScriptAnswersAndTracesHow) {
    RegisterAbout();
    struct Case {
        const char* script;
        int result;
        const char* how;
    } cases[] = {
        {"answer ok\n", IDOK, "ok"},
        {"answer cancel\n", IDCANCEL, "cancel"},
        {"answer 1\n", IDOK, "ok"},
        {"answer 7\n", kMore, "7"},
        // A press the dialog does not act on leaves it open for the next answer.
        {"answer 5\nanswer yes\nanswer cancel\n", IDCANCEL, "cancel"},
        {"wait 50\nanswer ok\n", IDOK, "ok"},
        {"key escape\n", IDCANCEL, "cancel"},
        {"key enter\n", kMore, "7"},  // the default push button
    };
    for (const Case& c : cases) {
        WindowingTest t(c.script);
        AboutDlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.result) << c.script;
        EXPECT_EQ(DialogEvents(t),
                  std::vector<std::string>{std::string("dialog 900 \"About Test\" -> ") + c.how})
            << c.script;
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_EQ(FindWindow(nullptr, "About Test"), nullptr);
    }
}

TEST(AfxDialog, TheCloseBoxCancels) {
    RegisterAbout();
    WindowingTest t;
    AboutDlg dialog;
    dialog.onInit = [&dialog] { dialog.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(DialogEvents(t), std::vector<std::string>{"dialog 900 \"About Test\" -> cancel"});
}

TEST(AfxDialog, AClickOnAStandInButtonPressesIt) {
    RegisterAbout();
    // Without an owner the dialog is centred on the 1024 x 768 screen; its client area starts
    // inside its frame and caption.
    DialogTemplate about = *lumen::platform::FindDialogTemplate(kAbout);
    RECT window = lumen::platform::DialogUnitsToPixels(about, 0, 0, about.cx, about.cy);
    AdjustWindowRectEx(&window, kDialogStyle, FALSE, WS_EX_DLGMODALFRAME);
    int left = (1024 - (window.right - window.left)) / 2 - window.left;
    int top = (768 - (window.bottom - window.top)) / 2 - window.top;
    RECT ok = lumen::platform::DialogUnitsToPixels(about, 178, 7, 32, 14);
    int x = left + (ok.left + ok.right) / 2, y = top + (ok.top + ok.bottom) / 2;
    WindowingTest t("click " + std::to_string(x) + " " + std::to_string(y) + "\n");
    AboutDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The program's main window, with a timer running.
class TickingWnd : public CWnd {
public:
    int ticks = 0;
    int clicks = 0;

protected:
    void OnTimer(UINT_PTR) override { ++ticks; }
    void OnLButtonDown(UINT, CPoint) override { ++clicks; }
};

// An application with its main window, shown and active.
struct Program {
    explicit Program(WindowingTest& t) {
        EXPECT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                  nullptr, nullptr));
        app.m_pMainWnd = &main;
        t.DispatchPending();  // the program is activated, the main window with it
    }
    ~Program() { app.m_pMainWnd = nullptr; }
    CWinApp app{"Test App"};
    TickingWnd main;
};

TEST(AfxDialog, TheOwnerIsDisabledButItsTimersKeepFiringWhileTheDialogIsOpen) {
    RegisterAbout();
    // A click on the owner (outside the centred dialog) while the dialog is open goes nowhere.
    WindowingTest t("wait 100\nclick 5 5\nwait 200\nanswer ok\nclick 5 5\n");
    Program program(t);
    TickingWnd& main = program.main;
    main.SetTimer(1, 55, nullptr);

    AboutDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_GE(main.ticks, 5);
    EXPECT_EQ(main.clicks, 0);
    t.DispatchPending();
    EXPECT_EQ(main.clicks, 1);  // enabled again
    EXPECT_FALSE(dialog.ownerEnabledWhileOpen);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_EQ(GetActiveWindow(), main.m_hWnd);
}

// A control the dialog makes at run time and attaches to an object of its own (not subclassed,
// so the object never sees the control's destruction), with the focus in it.
class Watcher : public CButton {
public:
    int seen = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        ++seen;
        return CButton::PreTranslateMessage(pMsg);
    }
};

class WatchedControlDlg : public AboutDlg {
public:
    std::unique_ptr<Watcher> control = std::make_unique<Watcher>();
    HWND controlWindow = nullptr;

protected:
    BOOL OnInitDialog() override {
        AboutDlg::OnInitDialog();
        controlWindow =
            CreateWindowEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0,
                           20, 20, m_hWnd, reinterpret_cast<HMENU>(20), nullptr, nullptr);
        control->Attach(controlWindow);
        ::SetFocus(controlWindow);
        return FALSE;
    }
};

TEST(AfxDialog, AControlGoneWithItsDialogGetsNoMessageAndItsObjectIsForgotten) {
    RegisterAbout();
    // The key's press ends the dialog; its release was queued for the control.
    WindowingTest t("wait 100\nkey enter\n");
    Program program(t);
    WatchedControlDlg dialog;
    EXPECT_EQ(dialog.DoModal(), kMore);
    ASSERT_FALSE(IsWindow(dialog.controlWindow));
    EXPECT_EQ(dialog.control->seen, 1);
    auto pump = [&program] {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!program.app.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
    };
    pump();
    EXPECT_EQ(dialog.control->seen, 1) << "nothing reaches a control that is gone";
    // The object goes as the dialog's objects do; the framework no longer answers it.
    dialog.control.reset();
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.controlWindow), nullptr);
    pump();
}

TEST(AfxDialog, ADialogThatCannotBeMadeOrIsCutShortAnswersMinusOne) {
    RegisterAbout();
    {
        WindowingTest t;
        CDialog missing(901);
        EXPECT_EQ(missing.DoModal(), -1);
        EXPECT_TRUE(DialogEvents(t).empty());
    }
    {
        // The program is told to end while the dialog is open: the quit is kept for the loop
        // outside.
        WindowingTest t;
        AboutDlg dialog;
        dialog.onInit = [] { PostQuitMessage(3); };
        EXPECT_EQ(dialog.DoModal(), -1);
        EXPECT_EQ(DialogEvents(t), std::vector<std::string>{"dialog 900 \"About Test\" -> -1"});
        MSG msg;
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(msg.wParam, 3u);
    }
}

}  // namespace
