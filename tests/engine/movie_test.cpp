// Movies: a movie registered by the test on a device of its own is hidden and shown again around
// the grown-ups' dialog, ends playing on the notifications that say so, closes itself when asked
// to, repaints through the device or the movie library (skipped when the library is missing), is
// closed with its window, and keeps its area out of the renderer's blits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/movie.h"
#include "engine/graphics/movie_list.h"
#include "platform/afx/dc.h"
#include "platform/afx/wnd.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"
#include "tests/support/test_movie_device.h"

namespace {

using lumen::test::TestMovieDevice;
using Commands = std::vector<std::string>;

// The movie's place in view coordinates, 80 x 60 pixels from (100, 120); the child window, Attach,
// the dirty-rectangle check and the renderer checks all use it.
constexpr RECT kPlace{100, 120, 180, 180};

// A movie that counts its events.
class CountingMovie : public CMovie {
public:
    // Each event code is appended in the order it arrives, so a test can compare the whole
    // sequence; a playing movie that ends gets event 5 here.
    void OnEvent(int code) override { events.push_back(code); }
    std::vector<int> events;
};

// A drawing module whose adult options dialog runs the test's hook and answers 3, so
// HandleKey('G') returns 3 without entering a scene.
class MovieModule : public lumen::test::DrawingModule {
public:
    void Run() { m_running = 1; }
    int16_t RunAdultOptions() override {
        // The hook is optional; a test sets it to look at the movie while the dialog would be up.
        if (duringOptions) duringOptions();
        return 3;  // back without entering a scene
    }
    std::function<void()> duringOptions;
};

// A running engine (archive 0 holds a palette), a view-sized window that stands for the view,
// and the movie list the engine made.
class MovieTest {
public:
    // Builds the program home in order before InitEngine: the prog directory, the process path
    // prog/Critter, and the archive prog/Critter0.res holding palette item 0.
    MovieTest() : display(lumen::test::DisplayPath::PlainDib) {
        std::filesystem::create_directories(windowing.Home().File("prog"));
        lumen::platform::SetProcessForTest(windowing.Home().File("prog/Critter"), {});
        lumen::tools::ArchiveWriter w;
        w.Add("PAL", 0, lumen::test::PaletteItem(lumen::test::TestColours()));
        lumen::test::WriteArchive(windowing.Home().File("prog/Critter0.res"), w);
        module.InitEngine();
        module.Run();
        // The view is a visible 640 x 480 popup of the recorder class, attached to a CWnd so the
        // movie functions can take it as their window.
        view.Attach(CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                   640, 480, nullptr, nullptr, nullptr, nullptr));
    }
    // The engine is shut down before the view's window is destroyed; Detach hands the handle back
    // for DestroyWindow.
    ~MovieTest() {
        module.Shutdown();
        DestroyWindow(view.Detach());
    }

    // A movie of the view on the device, playing in a child window at kPlace (or in no window).
    CountingMovie* Add(TestMovieDevice& device, bool ownWindow, bool autoClose = false,
                       bool withWindow = true) {
        // With withWindow false the movie gets no child window and plays on the view itself;
        // otherwise a visible child of the view covers exactly kPlace.
        HWND window =
            withWindow
                ? CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_CHILD | WS_VISIBLE,
                                 kPlace.left, kPlace.top, kPlace.right - kPlace.left,
                                 kPlace.bottom - kPlace.top, view.m_hWnd, nullptr, nullptr, nullptr)
                : nullptr;
        // The movie is created with new and handed to the engine's movie list; the test keeps only
        // the raw pointer and never frees it.
        auto* movie = new CountingMovie;
        movie->Attach(device.id, &view, window, kPlace, ownWindow, autoClose);
        // Marked playing so that end notifications, hiding and Stop have something to end.
        movie->SetPlaying(TRUE);
        module.MovieList()->Add(movie);
        // Registration in the view's movie table must succeed, or FindMovie and the notification
        // routing could not find this movie.
        EXPECT_TRUE(AddWindowMovie(&view, movie));
        return movie;
    }

    // Hands the view's pending device notifications to the movies, as the view's procedure does.
    std::vector<CMovie*> DeliverNotifications() {
        // Only MM_MCINOTIFY messages posted to the view are removed; each MovieNotify answer, the
        // movie that took it or null, is kept in order.
        std::vector<CMovie*> answers;
        MSG msg;
        while (PeekMessage(&msg, view.m_hWnd, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE))
            answers.push_back(MovieNotify(&view, msg.message, msg.wParam, msg.lParam));
        return answers;
    }

    lumen::test::WindowingTest windowing;
    lumen::test::DisplayScope display;
    MovieModule module;
    CWnd view;
};

TEST(Movies, TheOptionsChordHidesAShowingMovieForTheDialogAndShowsItAgainInPlace) {
    MovieTest t;
    TestMovieDevice device;
    CountingMovie* movie = t.Add(device, true);
    RECT before;
    GetWindowRect(movie->MovieWindow(), &before);

    // Both flags start at the opposite of the expected values, so the checks below prove the hook
    // ran.
    bool hiddenDuring = false, windowShownDuring = true;
    t.module.duringOptions = [&] {
        hiddenDuring = movie->IsHidden();
        windowShownDuring = IsWindowVisible(movie->MovieWindow());
    };
    // Control and Shift are held while G is handled, and released right after, so no later test
    // sees them held.
    lumen::test::HoldKeys({VK_CONTROL, VK_SHIFT}, true);
    EXPECT_EQ(t.module.HandleKey('G'), 3);
    lumen::test::HoldKeys({VK_CONTROL, VK_SHIFT}, false);

    EXPECT_TRUE(hiddenDuring);
    EXPECT_FALSE(windowShownDuring);
    // Hiding stopped it: the device was told, and so was the movie (event 5).
    EXPECT_EQ(device.commands, (Commands{"set video on", "stop wait", "set video on"}));
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->events, std::vector<int>{5});
    // Once the dialog is gone the movie is no longer hidden, its window is visible again, and the
    // window's screen rectangle is unchanged.
    EXPECT_FALSE(movie->IsHidden());
    EXPECT_TRUE(IsWindowVisible(movie->MovieWindow()));
    RECT after;
    GetWindowRect(movie->MovieWindow(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST(Movies, HidingMarksTheMoviesAreaDirtyAndShowingWithoutHidingDoesNothing) {
    MovieTest t;
    TestMovieDevice device;
    CountingMovie* movie = t.Add(device, true);
    // The dirty list is emptied first so only what Show adds is counted.
    t.module.DirtyList()->RemoveAll();
    movie->Show(1);
    EXPECT_TRUE(t.module.DirtyList()->IsEmpty());
    EXPECT_TRUE(IsWindowVisible(movie->MovieWindow()));
    movie->Show(0);
    // Hiding adds exactly one dirty rectangle, equal to kPlace, so the area the movie covered gets
    // redrawn.
    ASSERT_EQ(t.module.DirtyList()->Rects().size(), 1u);
    EXPECT_TRUE(EqualRect(&t.module.DirtyList()->Rects().front(), &kPlace));
    EXPECT_FALSE(IsWindowVisible(movie->MovieWindow()));
}

TEST(Movies, OnlyTheFinalNotificationsOfAPlayingMovieEndIt) {
    // Each row: notification code, whether the movie is playing when it arrives, and the events it
    // should then get; a movie that is not playing gets none, and neither does an aborted one.
    const struct {
        UINT code;
        bool playing;
        std::vector<int> events;
    } cases[] = {
        {MCI_NOTIFY_SUCCESSFUL, true, {5}}, {MCI_NOTIFY_SUPERSEDED, true, {5}},
        {MCI_NOTIFY_FAILURE, true, {5}},    {MCI_NOTIFY_ABORTED, true, {}},
        {MCI_NOTIFY_SUCCESSFUL, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.playing ? " playing" : ""));
        // A fresh fixture and device per case, so nothing from one code carries into the next.
        MovieTest t;
        TestMovieDevice device;
        CountingMovie* movie = t.Add(device, true);
        movie->SetPlaying(c.playing);
        // The device posts its notification to the view; each case expects that exactly this movie
        // answered it.
        ASSERT_TRUE(device.Finish(t.view.m_hWnd, c.code));
        EXPECT_EQ(t.DeliverNotifications(), std::vector<CMovie*>{movie});
        EXPECT_EQ(movie->events, c.events);
        // An aborted command was replaced by one that goes on playing.
        EXPECT_EQ(movie->IsPlaying(), c.playing && c.events.empty());
        // The movie keeps its device in every case because autoClose is off.
        EXPECT_EQ(movie->DeviceId(), device.id);
    }
}

TEST(Movies, AnAutoCloseMovieClosesItsDeviceWhenItEndsAndThenHasNoRectangle) {
    MovieTest t;
    TestMovieDevice device;
    // The id is copied first, since DeviceId() answers 0 once the movie has closed.
    const MCIDEVICEID id = device.id;
    CountingMovie* movie = t.Add(device, true, /*autoClose=*/true);
    ASSERT_TRUE(device.Finish(t.view.m_hWnd, MCI_NOTIFY_SUCCESSFUL));
    EXPECT_EQ(t.DeliverNotifications(), std::vector<CMovie*>{movie});
    // With autoClose, ending stops and then closes the device, both with the wait flag.
    EXPECT_EQ(device.commands, (Commands{"stop wait", "close wait"}));
    EXPECT_EQ(movie->events, std::vector<int>{5});
    EXPECT_EQ(movie->DeviceId(), 0u);
    EXPECT_EQ(FindMovie(&t.view, id), nullptr);
    EXPECT_EQ(FindMovieWindowSlot(&t.view), -1);
    // The MCI layer itself no longer knows the id.
    EXPECT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, 0), MCIERR_INVALID_DEVICE_ID);
    // A notification for the closed device, or for no device, finds no movie.
    ASSERT_TRUE(device.Finish(t.view.m_hWnd, MCI_NOTIFY_SUCCESSFUL));
    EXPECT_EQ(t.DeliverNotifications(), std::vector<CMovie*>{nullptr});
    // An lParam of 0 names no device.
    EXPECT_EQ(MovieNotify(&t.view, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0), nullptr);

    // The rectangle holds marker values, so the check below proves a failed GetRect leaves it
    // untouched.
    RECT rect{1, 2, 3, 4};
    EXPECT_EQ(movie->GetRect(&rect), MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(movie->GetRect(&rect), 276u);
    const RECT untouched{1, 2, 3, 4};
    EXPECT_TRUE(EqualRect(&rect, &untouched));
    // Without a device, showing and hiding do nothing.
    movie->Show(0);
    EXPECT_FALSE(movie->IsHidden());
}

TEST(Movies, GetRectAnswersThePlacementInViewCoordinates) {
    MovieTest t;
    TestMovieDevice device;
    RECT rect{};
    // GetRect answers 0 and writes kPlace, the rectangle given to Attach.
    EXPECT_EQ(t.Add(device, true)->GetRect(&rect), 0u);
    EXPECT_TRUE(EqualRect(&rect, &kPlace));
}

int g_libraryCalls = 0;
DWORD g_libraryDevice = 0;
HDC g_libraryDc = nullptr;
// Has the shape of the library's export: records the device and the DC handle of each call and
// answers 1; a null DC is recorded as a null handle.
int UpdateMovieHdcForTest(DWORD device, CDC* dc) {
    ++g_libraryCalls;
    g_libraryDevice = device;
    g_libraryDc = dc ? dc->GetSafeHdc() : nullptr;
    return 1;
}

TEST(Movies, AMovieInItsOwnWindowRepaintsThroughTheMovieLibraryOnlyWhenReadyAndPresent) {
    // Each row: device readiness, whether the export is registered, whether the movie is hidden,
    // then the device commands and export calls one WM_PAINT should cause; a hidden movie asks the
    // device nothing.
    const struct {
        const char* name;
        bool ready;
        bool library;
        bool hidden;
        Commands commands;
        int calls;
    } cases[] = {
        {"library missing", true, false, false, {"status item"}, 0},
        {"library present", true, true, false, {"status item"}, 1},
        {"device not ready", false, true, false, {"status item"}, 0},
        {"hidden", true, true, true, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieTest t;
        TestMovieDevice device;
        device.ready = c.ready;
        CountingMovie* movie = t.Add(device, true);
        if (c.hidden) movie->Show(0);
        // Commands from Add and from hiding are cleared, so only the paint's commands are
        // compared.
        device.commands.clear();
        g_libraryCalls = 0;
        if (c.library)
            lumen::platform::RegisterLibraryExport(
                kMovieLibrary, kUpdateMovieHdc, reinterpret_cast<FARPROC>(&UpdateMovieHdcForTest));
        EXPECT_EQ(MovieNotify(&t.view, WM_PAINT, 0, 0), nullptr);
        // The export is unregistered right after the paint, so the next case starts without it.
        lumen::platform::RegisterLibraryExport(kMovieLibrary, kUpdateMovieHdc, nullptr);
        EXPECT_EQ(device.commands, c.commands);
        EXPECT_EQ(g_libraryCalls, c.calls);
        if (c.calls) {
            EXPECT_EQ(g_libraryDevice, device.id);
            EXPECT_NE(g_libraryDc, nullptr);
        }
    }
    // With the export unregistered, loading the movie library by name answers null.
    EXPECT_EQ(LoadLibrary(kMovieLibrary), nullptr);
}

TEST(Movies, AMovieWithoutItsOwnWindowIsUpdatedOntoTheView) {
    MovieTest t;
    TestMovieDevice device;
    t.Add(device, false);
    MovieNotify(&t.view, WM_PAINT, 0, 0);
    // Without its own window the movie is drawn by an update command with an HDC, and the device
    // records a DC.
    EXPECT_EQ(device.commands, Commands{"update wait hdc"});
    EXPECT_NE(device.updatedOn, nullptr);
}

TEST(Movies, DestroyingTheWindowClosesEveryMovieOfIt) {
    MovieTest t;
    TestMovieDevice first, second;
    CountingMovie* a = t.Add(first, true);
    // Two movies on two devices share one view, one with its own window and one without.
    CountingMovie* b = t.Add(second, false);
    EXPECT_EQ(FindMovie(&t.view, second.id), b);
    // WM_DESTROY answers null, stops and closes each movie's device in turn, and frees the view's
    // table slot.
    EXPECT_EQ(MovieNotify(&t.view, WM_DESTROY, 0, 0), nullptr);
    EXPECT_EQ(first.commands, (Commands{"stop wait", "close wait"}));
    EXPECT_EQ(second.commands, (Commands{"stop wait", "close wait"}));
    EXPECT_EQ(a->DeviceId(), 0u);
    EXPECT_EQ(b->DeviceId(), 0u);
    EXPECT_EQ(FindMovieWindowSlot(&t.view), -1);
}

TEST(Movies, FiveWindowsHaveMovieTablesAndASixthIsRefused) {
    MovieTest t;
    // Six windows, each with its own device and movie; the movies have no child window but are
    // marked as having their own.
    std::vector<TestMovieDevice> devices(6);
    CWnd windows[6];
    std::vector<CMovie> movies(6);
    for (int i = 0; i < 6; ++i) {
        movies[size_t(i)].Attach(devices[size_t(i)].id, &windows[i], nullptr, kPlace, TRUE, FALSE);
        // Only the first five registrations succeed (i < 5); the sixth window gets no table.
        EXPECT_EQ(AddWindowMovie(&windows[i], &movies[size_t(i)]), i < 5) << i;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FindMovie(&windows[i], devices[size_t(i)].id), &movies[size_t(i)]);
    EXPECT_EQ(FindMovieWindowSlot(&windows[5]), -1);
    // Device id 0 finds no movie, even on a registered window.
    EXPECT_EQ(FindMovie(&windows[0], 0), nullptr);
    // A movie without a device cannot be registered.
    CMovie closed;
    EXPECT_FALSE(AddWindowMovie(&windows[0], &closed));
}

// Forwards everything to DefWindowProc; it only marks whether Stop put the saved procedure back.
LRESULT MovieWindowProcForTest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(Movies, StoppingPutsTheSavedWindowProcedureBackOnce) {
    MovieTest t;
    TestMovieDevice device;
    CountingMovie* movie = t.Add(device, true);
    HWND window = movie->MovieWindow();
    // The window's own procedure is saved as the movie layer's saved procedure, and the test's
    // procedure is installed in its place.
    const LONG_PTR original = GetWindowLongPtr(window, GWL_WNDPROC);
    SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MovieWindowProcForTest));
    SetSavedMovieWindowProc(reinterpret_cast<WNDPROC>(original));
    // Stop answers 0, restores the saved procedure, clears the saved slot and sends event 5.
    EXPECT_EQ(movie->Stop(), 0u);
    EXPECT_EQ(GetWindowLongPtr(window, GWL_WNDPROC), original);
    EXPECT_EQ(SavedMovieWindowProc(), nullptr);
    EXPECT_EQ(movie->events, std::vector<int>{5});
    // Stopped again: nothing is playing and nothing is put back.
    SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MovieWindowProcForTest));
    // The second Stop still answers 0, but with the saved slot now null it sends no event and
    // leaves the test's procedure installed.
    EXPECT_EQ(movie->Stop(), 0u);
    EXPECT_EQ(GetWindowLongPtr(window, GWL_WNDPROC),
              reinterpret_cast<LONG_PTR>(&MovieWindowProcForTest));
    EXPECT_EQ(movie->events, std::vector<int>{5});
}

TEST(Movies, TheRendererLeavesTheAreaOfAShowingMovieAloneAndRedrawsItOnceHidden) {
    MovieTest t;
    TestMovieDevice device;
    // No own window and no child window: the movie is drawn on the view at kPlace.
    CountingMovie* movie = t.Add(device, false, false, /*withWindow=*/false);
    auto& screen = lumen::backend::TheScreen();
    // Every screen index is preset to 77, so any pixel the renderer did not blit still reads 77.
    std::fill(screen.Indices(), screen.Indices() + size_t(screen.Pitch()) * screen.Height(), 77);
    t.module.AddDirtyRect(nullptr);
    t.module.UpdateScreen(0);
    const uint8_t engine = lumen::test::ScreenIndex(10, 10);
    EXPECT_NE(engine, 77);
    // kPlace is half-open: (179, 179) keeps 77 while (180, 180), just past it, gets the engine's
    // colour.
    EXPECT_EQ(lumen::test::ScreenIndex(kPlace.left, kPlace.top), 77);
    EXPECT_EQ(lumen::test::ScreenIndex(kPlace.right - 1, kPlace.bottom - 1), 77);
    EXPECT_EQ(lumen::test::ScreenIndex(kPlace.right, kPlace.bottom), engine);

    // Hiding marks kPlace dirty, so the next update blits over the area.
    movie->Show(0);
    t.module.UpdateScreen(0);
    EXPECT_EQ(lumen::test::ScreenIndex(kPlace.left, kPlace.top), engine);
}

}  // namespace
