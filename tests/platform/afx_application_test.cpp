// A minimal program of the framework: an application with a single-document template whose
// InitInstance makes the document, the frame and the view. The order of their creation, the
// layout, the command route, accelerators, timers, and the end of the program.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/afx/framework.h"
#include "platform/win/virtual_keys.h"
#include "tests/support/windowing.h"

// Rectangles print as their edges in failure messages.
static void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

using lumen::test::WindowingTest;

// One resource id serves the menu and the accelerator table registered below and is handed to the
// single-document template; the first test checks that the frame ends up with both a menu and an
// accelerator table.
constexpr UINT kResource = 700;
// The frame also handles this id, so it shows whether the view is asked before the frame.
constexpr UINT kViewCommand = 40001;
constexpr UINT kFrameCommand = 40002;
constexpr UINT kDocumentCommand = 40003;
constexpr UINT kAppCommand = 40004;

// A function-local static, so the log exists before the first constructor writes to it. Every
// logging method appends one entry before calling its base class, and the tests compare the whole
// sequence.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
// Counts the view's timer ticks. The fixture resets it, like the log, before each test.
int g_viewTicks = 0;

// The menu's File > Exit sends ID_APP_EXIT. Ctrl+D, Ctrl+A and Ctrl+X map to the frame command,
// the application command and Exit. The fixture registers these before each test, so they are in
// place when the template builds the frame.
void RegisterResources() {
    using namespace lumen::platform;
    RegisterMenu(kResource, {{"&File", 0, MF_POPUP, {{"E&xit", ID_APP_EXIT}}}});
    RegisterAcceleratorTable(kResource, {{FVIRTKEY | FCONTROL, 'D', kFrameCommand},
                                         {FVIRTKEY | FCONTROL, 'A', kAppCommand},
                                         {FVIRTKEY | FCONTROL, 'X', ID_APP_EXIT}});
}

// Handles only the document command and passes every other id to CDocument, so the route can carry
// it on to the application.
class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    TestDoc() { Log().push_back("document constructor"); }
    ~TestDoc() override { Log().push_back("document destructor"); }
    BOOL OnNewDocument() override {
        Log().push_back("document OnNewDocument");
        return CDocument::OnNewDocument();
    }
    BOOL OnCommand(UINT id) override {
        if (id != kDocumentCommand) return CDocument::OnCommand(id);
        Log().push_back("document command");
        return TRUE;
    }
};

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    TestFrame() { Log().push_back("frame constructor"); }
    ~TestFrame() override { Log().push_back("frame destructor"); }
    // A WS_POPUP frame at the origin, 1024 x 768, so its client area is the window less only the
    // menu bar: (0, SM_CYMENU)-(1024, 768), as the first test expects.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        Log().push_back("frame PreCreateWindow");
        cs.style = WS_POPUP;
        cs.x = cs.y = 0;
        cs.cx = 1024;
        cs.cy = 768;
        return CFrameWnd::PreCreateWindow(cs);
    }

protected:
    BOOL OnNcCreate(LPCREATESTRUCT cs) override {
        Log().push_back("frame OnNcCreate");
        return CFrameWnd::OnNcCreate(cs);
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        Log().push_back("frame OnCreate");
        return CFrameWnd::OnCreate(cs);
    }
    void OnShowWindow(BOOL show, UINT status) override {
        Log().push_back(show ? "frame shown" : "frame hidden");
        CFrameWnd::OnShowWindow(show, status);
    }
    BOOL OnCommand(UINT id) override {
        // The frame also answers the view's command. The routing test sees only "view command" for
        // that id, which shows the view is asked first.
        if (id != kFrameCommand && id != kViewCommand) return CFrameWnd::OnCommand(id);
        Log().push_back("frame command");
        return TRUE;
    }
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    TestView() { Log().push_back("view constructor"); }
    ~TestView() override { Log().push_back("view destructor"); }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        Log().push_back("view PreCreateWindow");
        return CView::PreCreateWindow(cs);
    }
    void OnInitialUpdate() override {
        Log().push_back("view OnInitialUpdate");
        CView::OnInitialUpdate();
    }

protected:
    // Empty, because no test looks at the view's drawing.
    void OnDraw(CDC*) override {}
    BOOL OnNcCreate(LPCREATESTRUCT cs) override {
        Log().push_back("view OnNcCreate");
        return CView::OnNcCreate(cs);
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        Log().push_back("view OnCreate");
        if (CView::OnCreate(cs) == -1) return -1;
        // Timer 1 fires every 55 ms. OnTimer counts each tick in g_viewTicks, which the Run test
        // checks.
        SetTimer(1, 55, nullptr);
        return 0;
    }
    void OnTimer(UINT_PTR id) override {
        ++g_viewTicks;
        CView::OnTimer(id);
    }
    BOOL OnCommand(UINT id) override {
        if (id != kViewCommand) return CView::OnCommand(id);
        Log().push_back("view command");
        return TRUE;
    }
};

// A view that centres itself, 640 x 480, in the place its frame offers.
class CentredView : public TestView {
    DECLARE_DYNCREATE(CentredView)
protected:
    // Takes the place the frame offers and shrinks it to a centred 640 x 480. For a 1024-wide
    // client area, dx = (1024 - 640) / 2 = 192. A move without a size (SWP_NOSIZE) is left alone,
    // and so is a place where dx or dy comes out negative.
    void OnWindowPosChanging(WINDOWPOS* pos) override {
        TestView::OnWindowPosChanging(pos);
        if (pos->flags & SWP_NOSIZE) return;
        int dx = (pos->cx - 640) / 2, dy = (pos->cy - 480) / 2;
        if (dx < 0 || dy < 0) return;
        pos->x += dx;
        pos->y += dy;
        pos->cx = 640;
        pos->cy = 480;
    }
};

// These let the template create the document, frame and view from the RUNTIME_CLASS values it is
// given.
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(TestView, CView)
IMPLEMENT_DYNCREATE(CentredView, TestView)

class TestApp : public CWinApp {
public:
    // With succeed false, InitInstance fails before it adds any template. The view argument picks
    // the class the template creates for the view.
    explicit TestApp(bool succeed = true, CRuntimeClass* view = RUNTIME_CLASS(TestView))
        : CWinApp("Test App"), m_succeed(succeed), m_view(view) {}
    BOOL InitInstance() override {
        Log().push_back("app InitInstance");
        // Returning FALSE here is what makes AfxWinMain skip Run in the last test.
        if (!m_succeed) return FALSE;
        // Makes the frame show itself, which produces the "frame shown" entry at the end of
        // creation.
        m_nCmdShow = SW_SHOW;
        AddDocTemplate(new CSingleDocTemplate(kResource, RUNTIME_CLASS(TestDoc),
                                              RUNTIME_CLASS(TestFrame), m_view));
        // Creates the document, frame and view through the template, in the order the first test
        // records.
        OnFileNew();
        return TRUE;
    }
    int Run() override {
        Log().push_back("app Run");
        return CWinApp::Run();
    }
    BOOL OnCommand(UINT id) override {
        if (id != kAppCommand) return CWinApp::OnCommand(id);
        Log().push_back("app command");
        return TRUE;
    }

private:
    bool m_succeed;
    CRuntimeClass* m_view;
};

// Registers the resources and clears the shared log and tick count, so entries from one test never
// reach the next.
struct AfxApplication : ::testing::Test {
    void SetUp() override {
        RegisterResources();
        Log().clear();
        g_viewTicks = 0;
    }
};

TEST_F(AfxApplication, InitInstanceMakesTheDocumentFrameAndViewInTheFrameworksOrder) {
    WindowingTest t;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    // Each class logs before it calls its base. "frame OnCreate" therefore comes before "view
    // constructor", which shows the view is made inside the frame's base OnCreate. OnNewDocument
    // runs only once both windows exist.
    std::vector<std::string> expected = {
        "app InitInstance",      "document constructor",   "frame constructor",
        "frame PreCreateWindow", "frame OnNcCreate",       "frame OnCreate",
        "view constructor",      "view PreCreateWindow",   "view OnNcCreate",
        "view OnCreate",         "document OnNewDocument", "view OnInitialUpdate",
        "frame shown",
    };
    EXPECT_EQ(Log(), expected);

    auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(TestView)));
    EXPECT_TRUE(view->GetDocument()->IsKindOf(RUNTIME_CLASS(TestDoc)));
    EXPECT_EQ(view->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(view->GetParent(), frame);
    // The view draws the sunken edge; the frame gave its own up.
    EXPECT_TRUE(view->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_NE(frame->GetMenu(), nullptr);
    EXPECT_NE(frame->m_hAccelTable, nullptr);

    // The view fills the frame's client area, which is the frame less its menu bar.
    CRect client, placed;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    view->GetWindowRect(&placed);
    EXPECT_EQ(placed, client);
    // The frame is a popup at (0, 0) and 1024 x 768, so in screen coordinates its client area
    // starts just below the menu bar.
    EXPECT_EQ(client, CRect(0, GetSystemMetrics(SM_CYMENU), 1024, 768));

    // Destroying the main window takes the view and the document with it and ends the loop.
    Log().clear();
    frame->DestroyWindow();
    // The view goes before the document, and the frame object is destroyed last.
    EXPECT_EQ(Log(), (std::vector<std::string>{"frame hidden", "view destructor",
                                               "document destructor", "frame destructor"}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // PM_NOREMOVE leaves the WM_QUIT posted by the main window's end in the queue; its wParam is
    // the exit code, 0.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(AfxApplication, TheLayoutOffersTheClientAreaToTheViewThroughItsWindowPosition) {
    WindowingTest t;
    TestApp app(true, RUNTIME_CLASS(CentredView));
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // Centred in the client area below the menu bar.
    int menu = GetSystemMetrics(SM_CYMENU);
    CRect placed;
    frame->GetActiveView()->GetWindowRect(&placed);
    // x = (1024 - 640) / 2 = 192. y is the menu height plus half the spare height below it.
    EXPECT_EQ(placed, CRect(CPoint(192, menu + (768 - menu - 480) / 2), CSize(640, 480)));
    // A new frame size lays the view out again.
    frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    frame->GetActiveView()->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(CPoint(80, menu + (600 - menu - 480) / 2), CSize(640, 480)));
    frame->DestroyWindow();
}

TEST_F(AfxApplication, CommandsGoToTheViewThenTheFrameThenTheDocumentsThenTheApplication) {
    WindowingTest t;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CWnd* frame = app.m_pMainWnd;
    struct Case {
        UINT id;
        const char* handler;
    } cases[] = {
        {kViewCommand, "view command"},  // the frame handles it too, but the view comes first
        {kFrameCommand, "frame command"},
        {kDocumentCommand, "document command"},
        {kAppCommand, "app command"},
    };
    for (const Case& c : cases) {
        Log().clear();
        // SendMessage returns 1 only when some handler on the route returned TRUE.
        EXPECT_EQ(frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0), 1);
        EXPECT_EQ(Log(), std::vector<std::string>{c.handler}) << c.id;
    }
    // A command nobody handles gets the default processing.
    Log().clear();
    // 40099 has no handler anywhere on the route, so it returns 0 and leaves the log empty.
    EXPECT_EQ(frame->SendMessage(WM_COMMAND, MAKEWPARAM(40099, 0), 0), 0);
    EXPECT_TRUE(Log().empty());
    // The application's own: Exit closes the main window.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AfxApplication, RunDispatchesKeysTimersAndCommandsUntilTheMainWindowCloses) {
    // Ctrl+D reaches the frame and Ctrl+A the application through the accelerator table; 300 ms of
    // waits pass before quit.
    WindowingTest t("wait 100\nkey D +ctrl\nkey A +ctrl\nwait 200\nquit\n");
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    Log().clear();
    EXPECT_EQ(app.Run(), 0);
    // Closing the main window closes its document, which destroys the frame and then goes.
    std::vector<std::string> expected = {
        "app Run",         "frame command",    "app command",        "frame hidden",
        "view destructor", "frame destructor", "document destructor"};
    EXPECT_EQ(Log(), expected);
    EXPECT_GE(g_viewTicks, 5);  // 300 ms of a 55 ms timer
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AfxApplication, TheFrameGivesTheFocusToTheViewAndBackToWhereItWas) {
    WindowingTest t("wait 10\ndeactivate\nwait 10\nactivate\n");
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CView* view = frame->GetActiveView();
    // The script's first events are still queued; dispatching them activates the program.
    t.DispatchPending();  // the program is activated: the frame passes the focus to its view
    EXPECT_EQ(GetFocus(), view->m_hWnd);

    // A child of the view (a playing movie, say) has the focus when the program loses it.
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 10, 10), view, 5));
    child.SetFocus();
    // At 10 ms the script deactivates the program and the focus goes. At 20 ms it reactivates it,
    // and the frame gives the focus back to the child that had it rather than to the view.
    t.Advance(10);
    t.DispatchPending();
    EXPECT_EQ(GetFocus(), nullptr);
    t.Advance(10);
    t.DispatchPending();
    EXPECT_EQ(GetFocus(), child.m_hWnd);
    child.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(AfxApplication, AfxWinMainRunsTheLoopOnlyWhenInitInstanceSucceeds) {
    struct Case {
        bool succeed;
        std::vector<std::string> log;
    } cases[] = {
        {false, {"app InitInstance"}},
        {true, {"app InitInstance", "app Run"}},
    };
    for (const Case& c : cases) {
        WindowingTest t("wait 100\nquit\n");
        TestApp app(c.succeed);
        // A writable name, since argv is char* rather than const char*.
        char name[] = "Critter";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(AfxWinMain(1, argv), 0);
        std::vector<std::string> calls;
        // Only the application's entries are compared, because a successful start also logs the
        // document, frame and view.
        for (const std::string& entry : Log())
            if (entry.rfind("app ", 0) == 0) calls.push_back(entry);
        EXPECT_EQ(calls, c.log);
        // In both cases the main window is gone when AfxWinMain returns.
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        Log().clear();
    }
}

}  // namespace
