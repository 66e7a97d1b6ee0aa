// The shell of an engine program in-process: the engine's fences and exit exception, the view's
// place on the switched display, and a program on the SDL backend.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>

#include "engine/core/activity_module.h"
#include "engine/core/doorman_messages.h"
#include "engine/core/engine_texts.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/movie.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/screen.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/trace.h"
#include "platform/win/device_context.h"
#include "platform/win/display_settings.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/input.h"
#include "platform/win/process.h"
#include "platform/win/string_table.h"
#include "shell/debug_views.h"
#include "shell/lmf_app.h"
#include "shell/main_frame.h"
#include "shell/mono_device.h"
#include "shell/shell_resources.h"
#include "tests/support/bare_archive.h"
#include "tests/support/test_movie_device.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::WindowingTest;

SceneTable g_scene;

// A Critter Kit module object whose start can be made to fail.
class TestModule : public CActivityModule {
public:
    TestModule() : CActivityModule("Critter", "Critter Kit", 2, &g_scene) {}
    ~TestModule() override { g_scene = SceneTable(); }
    std::function<void()> onStart;
    void OnStart() override {
        if (onStart) onStart();
    }
    // The engine's own cursors, which only the lobby fills.
    void SetCursors(HCURSOR normal, HCURSOR busy) {
        m_normalCursor = normal;
        m_busyCursor = busy;
    }
};

int g_doormanEnded = 0;
LRESULT DoormanProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DOORMAN_PROGRAM_ENDED && wParam == 1 && lParam == 1) ++g_doormanEnded;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window of the doorman's class in this process, which the module object finds.
HWND MakeDoormanWindow() {
    static bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = DoormanProc;
        wc.lpszClassName = kDoormanClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    g_doormanEnded = 0;
    return CreateWindowEx(0, kDoormanClass, "Pippin and Tasker Nursery", WS_POPUP, 0, 0, 10, 10,
                          nullptr, nullptr, nullptr, nullptr);
}

// The program in the test's home, beside an archive 0 with nothing to show: start-up looks there
// first and, without one anywhere, asks for the CD again and again.
void PlaceProgram(WindowingTest& t, const std::vector<std::string>& arguments) {
    for (const char* name : {"nursery/Critter0.res", "nursery/Critter2.res"})
        t.Home().Write(name, lumen::test::BareArchiveBytes());
    lumen::platform::SetProcessForTest(t.Home().File("nursery/Critter"), arguments);
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

TEST(EngineFences, AFrameworkExceptionIsReportedAndEndsTheProgramTellingTheDoormanOnce) {
    struct Case {
        std::function<void()> fail;
        UINT text;
    } cases[] = {
        {[] { AfxThrowMemoryException(); }, IDS_OUT_OF_MEMORY},
        {[] { AfxThrowResourceException(); }, IDS_UNHANDLED},
        {[] { AfxThrowFileException(CFileException::fileNotFound); }, IDS_UNHANDLED},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        PlaceProgram(t, {"/LM"});
        MakeDoormanWindow();
        int code = 0;
        {
            TestModule module;
            ASSERT_NE(module.GetDoormanWindow(), nullptr);
            module.onStart = c.fail;  // the first paint starts the engine
            CLmfApp app;
            ASSERT_TRUE(app.InitInstance());
            code = app.Run();
            EXPECT_TRUE(module.RenderLocked());
            // The window went with the exception: the view's destruction shut the engine down.
            EXPECT_EQ(app.m_pMainWnd, nullptr);
            EXPECT_FALSE(module.IsRunning());
        }
        Pump();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(g_doormanEnded, 1);
        std::string expected =
            "msgbox \"Pippin and Tasker Nursery\" " +
            lumen::backend::TraceQuoted(lumen::platform::LoadStringText(c.text)) + " -> ok";
        std::vector<std::string> events = t.TraceEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), expected), 1) << expected;
    }
}

// The program started and shown: the desktop is not switched ("/R"), so the frame covers the
// whole 1024 x 768 screen and the 640 x 480 view sits in its middle.
struct RunningProgram {
    explicit RunningProgram(const std::string& script) : t(script) {
        PlaceProgram(t, {"/R"});
        app.m_lpCmdLine = const_cast<LPSTR>("/R");
        EXPECT_TRUE(app.InitInstance());
        Pump();  // the first paint starts the engine
        EXPECT_TRUE(module.IsRunning());
    }
    ~RunningProgram() {
        module.SetBusyCount(0);
        module.SetCursors(nullptr, nullptr);
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    }
    HWND View() const {
        return static_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView()->GetSafeHwnd();
    }
    WindowingTest t;
    TestModule module;
    CLmfApp app;
};

// A scan target that counts its activations.
class CountingTarget : public CScanTarget {
public:
    explicit CountingTarget(int* count) : CScanTarget(0, 0, 0, 1), m_count(count) {}
    POINT GetPoint() override { return POINT{5, 5}; }
    void Activate() override { ++*m_count; }
    int GetKind() override { return kSpot; }

private:
    int* m_count;
};

TEST(MainFrame, AClickOutsideTheViewActsOnTheScanTargetOnlyWhileScanningAndNotBusy) {
    const struct {
        const char* what;
        bool scanning;
        int busy, activations;
    } cases[] = {{"scanning", true, 0, 1}, {"not scanning", false, 0, 0}, {"busy", true, 1, 0}};
    for (const auto& c : cases) {
        RunningProgram program("wait 5000\nclick 10 10\n");
        ASSERT_EQ(::WindowFromPoint(POINT{10, 10}), program.app.m_pMainWnd->GetSafeHwnd());
        int activations = 0;
        CScanner* scanner = program.module.Scanner();
        ASSERT_NE(scanner, nullptr);
        ASSERT_GE(scanner->AddTarget(new CountingTarget(&activations), -1), 0);
        scanner->SetActive(c.scanning);
        program.module.SetBusyCount(c.busy);
        program.t.Advance(5000);
        Pump();
        EXPECT_EQ(activations, c.activations) << c.what;
        scanner->SetActive(false);
    }
}

int g_sceneTicks = 0;

TEST(MainView, ATimerMessageOfAnyIdIsAnEngineTick) {
    for (UINT_PTR id : {UINT_PTR(1), UINT_PTR(7)}) {
        RunningProgram program("");
        g_sceneTicks = 0;
        g_scene.onTick = [] { ++g_sceneTicks; };
        program.t.Advance(20);  // the engine's tick count has grown
        ::SendMessage(program.View(), WM_TIMER, id, 0);
        EXPECT_EQ(g_sceneTicks, 1) << id;
    }
}

// A click on a child window of the view (a playing movie would be one) reaches the engine through
// the view's parent notification, at the view's point; the child's creation is no click.
TEST(MainView, AClickOnAChildWindowOfTheViewIsAClickOfTheView) {
    RunningProgram program("wait 100\nclick 302 204\n");
    HWND child = CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_CHILD | WS_VISIBLE, 100, 50,
                                20, 20, program.View(), nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(program.module.LastClick().x, 0);
    EXPECT_EQ(program.module.LastClick().y, 0);
    program.t.Advance(100);
    Pump();
    POINT expected{302, 204};
    ::ScreenToClient(program.View(), &expected);
    ASSERT_EQ(::ChildWindowFromPoint(program.View(), expected), child);
    EXPECT_EQ(program.module.LastClick().x, expected.x);
    EXPECT_EQ(program.module.LastClick().y, expected.y);
}

// The View menu's F1 and F2 commands put a debug view of their size in the engine view's place
// (the engine shuts down with its view); a click released in it brings a new engine view, and
// the engine starts again on its first paint.
TEST(DebugViews, EachReplacesTheEngineViewUntilAClickIsReleasedInIt) {
    const struct {
        UINT command;
        CRuntimeClass* kind;
        int type;
        int size;
    } cases[] = {{ID_VIEW_F1, RUNTIME_CLASS(CLmF1View), 1, 100},
                 {ID_VIEW_F2, RUNTIME_CLASS(CLmF2View), 2, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        RunningProgram program("");
        auto* frame = static_cast<CMainFrame*>(program.app.m_pMainWnd);
        ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, c.command, 0);
        Pump();
        CView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsKindOf(c.kind));
        EXPECT_EQ(frame->ViewType(), c.type);
        EXPECT_FALSE(program.module.IsRunning());
        RECT client;
        ::GetClientRect(view->GetSafeHwnd(), &client);
        EXPECT_EQ(client.right, c.size);
        EXPECT_EQ(client.bottom, c.size);
        // The same command again changes nothing.
        ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, c.command, 0);
        EXPECT_EQ(frame->GetActiveView(), view);

        const HWND debugView = view->GetSafeHwnd();
        ::SendMessage(debugView, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
        EXPECT_EQ(frame->GetActiveView(), view);
        ::SendMessage(debugView, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
        Pump();
        EXPECT_FALSE(::IsWindow(debugView));
        ASSERT_NE(frame->GetActiveView(), nullptr);
        EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CLumenView)));
        EXPECT_EQ(frame->ViewType(), 0);
        EXPECT_TRUE(program.module.IsRunning());
    }
}

// A real click of the script, in the middle of the screen where the 100 x 100 view is centred,
// brings the engine view back.
TEST(DebugViews, AClickOfTheMouseInTheSmallViewBringsTheEngineViewBack) {
    RunningProgram program("wait 100\nclick 512 384\n");
    auto* frame = static_cast<CMainFrame*>(program.app.m_pMainWnd);
    ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, ID_VIEW_F1, 0);
    Pump();
    ASSERT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CLmF1View)));
    program.t.Advance(100);
    Pump();
    EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CLumenView)));
    EXPECT_EQ(frame->ViewType(), 0);
    EXPECT_TRUE(program.module.IsRunning());
}

// The view's window procedure hands its messages to the movies: a device's final notification
// ends the playing movie, a paint repaints it (skipped here: no movie library), and the view's
// destruction closes it.
TEST(MainView, TheViewsMessagesReachAMovieOfTheView) {
    RunningProgram program("");
    lumen::test::TestMovieDevice device;
    CWnd* view = CWnd::FromHandlePermanent(program.View());
    ASSERT_NE(view, nullptr);
    CMovie movie;
    movie.Attach(device.id, view, nullptr, RECT{10, 10, 50, 50}, TRUE, FALSE);
    movie.SetPlaying(TRUE);
    ASSERT_TRUE(AddWindowMovie(view, &movie));

    ASSERT_TRUE(device.Finish(program.View(), MCI_NOTIFY_SUCCESSFUL));
    Pump();
    EXPECT_FALSE(movie.IsPlaying());
    ::InvalidateRect(program.View(), nullptr, FALSE);
    ::UpdateWindow(program.View());
    EXPECT_EQ(device.commands, (std::vector<std::string>{"status item"}));

    program.app.m_pMainWnd->DestroyWindow();
    EXPECT_EQ(device.commands,
              (std::vector<std::string>{"status item", "stop wait", "close wait"}));
    EXPECT_EQ(movie.DeviceId(), 0u);
}

// No monochrome trace device on this machine: it stays closed, and the program starts, runs and
// ends as ever.
TEST(MonoDevice, WithoutTheDeviceTheProgramStartsAndEndsNormally) {
    {
        RunningProgram program("");
        EXPECT_EQ(TheMonoDevice().IsOpen(), 0);
        EXPECT_TRUE(program.module.IsRunning());
        program.app.m_pMainWnd->DestroyWindow();
        EXPECT_FALSE(program.module.IsRunning());
    }
    EXPECT_EQ(TheMonoDevice().IsOpen(), 0);
}

TEST(MainView, TheCursorIsTheEnginesOwnOrTheSystemsAndTheWaitingOneWhileBusy) {
    RunningProgram program("");
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), wait = LoadCursor(nullptr, IDC_WAIT);
    // Stand-ins for the engine's own normal and busy cursors.
    const HCURSOR normal = LoadCursor(nullptr, IDC_CROSS), busy = LoadCursor(nullptr, IDC_IBEAM);
    const struct {
        int busy;
        bool own;
        HCURSOR shown;
    } cases[] = {{0, false, arrow}, {1, false, wait}, {0, true, normal}, {2, true, busy}};
    for (const auto& c : cases) {
        program.module.SetCursors(c.own ? normal : nullptr, c.own ? busy : nullptr);
        program.module.SetBusyCount(c.busy);
        SetCursor(nullptr);
        const HWND view = program.View();
        EXPECT_EQ(::SendMessage(view, WM_SETCURSOR, reinterpret_cast<WPARAM>(view),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(GetCursor(), c.shown) << c.busy << " " << c.own;
    }
}

// The engine view covers the switched 640 x 480 screen exactly.
void ExpectViewFillsTheSwitchedScreen(CLmfApp& app) {
    CView* view = static_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView();
    ASSERT_NE(view, nullptr);
    RECT client;
    ::GetClientRect(view->GetSafeHwnd(), &client);
    POINT origin{0, 0};
    ::ClientToScreen(view->GetSafeHwnd(), &origin);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
}

TEST(MainView, FillsTheSwitchedScreenExactly) {
    WindowingTest t;
    PlaceProgram(t, {});
    TestModule module;
    CLmfApp app;
    ASSERT_TRUE(app.InitInstance());
    Pump();  // activation switches the display to 640 x 480 and places the frame
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    ExpectViewFillsTheSwitchedScreen(app);
    EXPECT_TRUE(module.IsRunning());  // the first paint started the engine
    app.m_pMainWnd->DestroyWindow();
}

// Started by the doorman while it had the display restored: the frame is made at the desktop's
// size, and the doorman switches the display once the program is in front, which brings no
// activation. The frame follows the switch, so the scene is not drawn off the screen.
TEST(MainView, FollowsADisplaySwitchMadeAfterTheProgramCameToTheFront) {
    WindowingTest t;
    PlaceProgram(t, {"/LM"});
    TestModule module;
    CLmfApp app;
    ASSERT_TRUE(app.InitInstance());
    Pump();
    ASSERT_NE(GetSystemMetrics(SM_CXSCREEN), 640);  // a program of the doorman switches nothing
    DEVMODE mode{};
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    ASSERT_EQ(ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    Pump();
    ExpectViewFillsTheSwitchedScreen(app);
    app.m_pMainWnd->DestroyWindow();
}

TEST(ProgramOnSdl, AWindowOpensAClickAndAKeyReachTheProgramAndTheFrameIsShown) {
    // SDL's software renderer on its offscreen driver: no display and no GL driver needed.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    WindowingTest t;
    auto& settings = lumen::platform::Settings();
    settings.screenWidth = 640;
    settings.screenHeight = 480;
    lumen::backend::TheScreen().Reset(640, 480, 8);
    std::unique_ptr<lumen::backend::SdlBackend> sdl = lumen::backend::SdlBackend::Open();
    if (!sdl) GTEST_SKIP() << "no SDL video driver here";
    lumen::backend::SdlBackend* backend = sdl.get();
    lumen::backend::SetBackendForTest(std::move(sdl));
    PlaceProgram(t, {});
    {
        TestModule module;
        CLmfApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(backend->Window(), nullptr);
        for (int i = 0; i < 5; ++i)
            Pump();

        // A red mark in the view, presented through the palette, read back from the renderer.
        HWND view = static_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView()->GetSafeHwnd();
        HDC dc = GetDC(view);
        RECT mark{10, 20, 30, 40};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &mark, red);
        DeleteObject(red);
        ReleaseDC(view, dc);
        backend->Present(lumen::backend::TheScreen());
        std::vector<uint32_t> shown(640 * 480);
        ASSERT_EQ(SDL_RenderReadPixels(backend->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       shown.data(), 640 * 4),
                  0);
        POINT corner{10, 20};
        ::ClientToScreen(view, &corner);
        EXPECT_EQ(shown[size_t(corner.y + 5) * 640 + size_t(corner.x + 5)] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(shown[size_t(300) * 640 + 300] & 0xFFFFFF, 0x000000u);

        // A click reaches the engine at its view point.
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(backend->Window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = 123;
        e.button.y = 45;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        for (int i = 0; i < 5; ++i)
            Pump();
        POINT expected{123, 45};  // the window shows the screen at scale 1
        ::ScreenToClient(view, &expected);
        EXPECT_EQ(module.LastClick().x, expected.x);
        EXPECT_EQ(module.LastClick().y, expected.y);

        // Ctrl+X reaches the frame's accelerators: Exit closes the program.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(backend->Window());
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = SDLK_LCTRL;
        key.key.keysym.scancode = SDL_SCANCODE_LCTRL;
        SDL_PushEvent(&key);
        key.key.keysym.sym = SDLK_x;
        key.key.keysym.scancode = SDL_SCANCODE_X;
        SDL_PushEvent(&key);
        EXPECT_EQ(app.Run(), 0);  // the loop ends when the main window has gone
    }
    lumen::backend::SetBackendForTest(nullptr);
}

}  // namespace

namespace {

TEST(MainFrame, TheWinGDecisionFollowsRegistryIniArgumentsAndDisplay) {
    struct Case {
        const char* name;
        std::string registry, ini, arguments;
        int bits, planes;
        bool useWinG;
    } cases[] = {
        {"8-bit display", "", "", "", 8, 1, true},
        {"registry off", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"WING\"=\"Off\"\n",
         "", "", 8, 1, false},
        {"ini off", "", "[COMMON]\nWING=off\n", "", 8, 1, false},
        {"/w inside a word", "", "", "x/wy", 8, 1, false},
        {"two planes", "", "", "", 8, 2, false},
        {"16 bits", "", "", "", 16, 1, false},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        lumen::test::TempHome& home = t.Home();
        if (!c.registry.empty()) home.Write("registry.reg", c.registry);
        if (!c.ini.empty()) home.Write("windows/CORVANE.INI", c.ini);
        lumen::platform::Settings().screenPlanes = c.planes;
        lumen::backend::TheScreen().Reset(1024, 768, c.bits);
        PlaceProgram(t, {});
        TestModule module;
        CLmfApp app;
        app.m_lpCmdLine = const_cast<LPSTR>(c.arguments.c_str());
        ASSERT_TRUE(app.InitInstance()) << c.name;
        EXPECT_EQ(CDibG::UsesWinG(), c.useWinG) << c.name;
        app.m_pMainWnd->DestroyWindow();
        lumen::platform::Settings().screenPlanes = 1;
    }
}

TEST(MainFrame, AScreenSaverRestoresTheDisplaySoTheNextDeactivationLeavesItAlone) {
    WindowingTest t("wait 10\ndeactivate\nwait 10\nactivate\nwait 10\ndeactivate\n");
    PlaceProgram(t, {});
    TestModule module;
    CLmfApp app;
    ASSERT_TRUE(app.InitInstance());
    Pump();  // activated: switched
    app.m_pMainWnd->SendMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    for (int i = 0; i < 3; ++i) {
        t.Advance(10);
        Pump();
    }
    std::vector<std::string> display;
    for (const std::string& e : t.TraceEvents())
        if (e.rfind("display", 0) == 0) display.push_back(e);
    // Switched, restored by the screen saver, nothing on the next deactivation, switched on
    // activation, restored on the deactivation after that.
    EXPECT_EQ(display, (std::vector<std::string>{"display 640x480", "display restore",
                                                 "display 640x480", "display restore"}));
    app.m_pMainWnd->DestroyWindow();
}

TEST(MainFrame, WithoutTheDisplayChangeFunctionNothingIsSwitchedOrShown) {
    WindowingTest t;
    lumen::platform::HideLibraryForTest("USER32", "ChangeDisplaySettingsA");
    PlaceProgram(t, {});
    {
        TestModule module;
        CLmfApp app;
        ASSERT_TRUE(app.InitInstance());
        Pump();
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
        app.m_pMainWnd->DestroyWindow();
    }
    lumen::platform::RestoreLibrariesForTest();
    for (const std::string& e : t.TraceEvents()) {
        EXPECT_NE(e.rfind("display", 0), 0u) << e;
        EXPECT_NE(e.rfind("msgbox", 0), 0u) << e;
    }
}

}  // namespace
