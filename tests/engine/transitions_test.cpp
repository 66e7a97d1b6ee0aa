// Screen transitions on a 640 x 480 work surface drawn through WinG, whose two blits are watched:
// every strip the picture gives the screen (where it lands, what part of the picture it is, at
// what time of the virtual clock) and the screen after each, so the slides' and pushes' moves of
// the screen show too. A display that takes longer per strip than the pace allows is one whose
// blits move the clock on.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/dib_surface.h"
#include "engine/graphics/dirty_rect_list.h"
#include "platform/backend/clock.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/palettes.h"
#include "tests/engine/drawing_fixture.h"

namespace {

using lumen::backend::VirtualClockForTest;
using lumen::test::DisplayPath;

constexpr int kWidth = 640, kHeight = 480;
// The animated area: the work surface less its last two columns and rows.
constexpr int W = kWidth - 2, H = kHeight - 2;

// left, top, right, bottom
using Rect = std::array<int, 4>;

struct Blit {
    Rect destination;
    Rect source;
    uint64_t at;  // the virtual clock's time when it came
};

// What the watched blits do besides drawing: note the blit, then let the test look at the screen,
// then take slowMs of the clock (a slow display).
struct Watch {
    bool on = false;
    std::vector<Blit> blits;
    std::function<void(const Blit&)> after;
    std::function<uint64_t(size_t index)> slowMs;
} g_watch;

void Watched(int x, int y, int width, int height, int xSource, int ySource, int widthSource,
             int heightSource, const std::function<BOOL()>& draw) {
    if (!g_watch.on) {
        draw();
        return;
    }
    const Blit blit{Rect{x, y, x + width, y + height},
                    Rect{xSource, ySource, xSource + widthSource, ySource + heightSource},
                    VirtualClockForTest().PeekMs()};
    g_watch.blits.push_back(blit);
    draw();
    if (g_watch.after) g_watch.after(blit);
    if (g_watch.slowMs) VirtualClockForTest().Advance(g_watch.slowMs(g_watch.blits.size() - 1));
}

BOOL WatchedBitBlt(HDC d, int x, int y, int w, int h, HDC s, int xs, int ys) {
    BOOL result = FALSE;
    Watched(x, y, w, h, xs, ys, w, h,
            [&] { return result = WinGBitBlt(d, x, y, w, h, s, xs, ys); });
    return result;
}
BOOL WatchedStretchBlt(HDC d, int x, int y, int w, int h, HDC s, int xs, int ys, int ws, int hs) {
    BOOL result = FALSE;
    Watched(x, y, w, h, xs, ys, ws, hs,
            [&] { return result = WinGStretchBlt(d, x, y, w, h, s, xs, ys, ws, hs); });
    return result;
}

// The watched blits take WinG's place before the display is set up.
struct WatchedWinG {
    WatchedWinG() {
        lumen::platform::RegisterLibraryExport("WING32", "WinGBitBlt",
                                               reinterpret_cast<FARPROC>(&WatchedBitBlt));
        lumen::platform::RegisterLibraryExport("WING32", "WinGStretchBlt",
                                               reinterpret_cast<FARPROC>(&WatchedStretchBlt));
        g_watch = Watch();
    }
    ~WatchedWinG() {
        lumen::platform::RegisterLibraryExport("WING32", "WinGBitBlt",
                                               reinterpret_cast<FARPROC>(&WinGBitBlt));
        lumen::platform::RegisterLibraryExport("WING32", "WinGStretchBlt",
                                               reinterpret_cast<FARPROC>(&WinGStretchBlt));
        g_watch = Watch();
    }
};

// The pictures: distinct wherever they are moved by less than their period, and never equal to
// each other.
uint8_t NewPixel(int x, int y) {
    return uint8_t(1 + (x * 7 + y * 3) % 120);
}
uint8_t OldPixel(int x, int y) {
    return uint8_t(130 + (x * 5 + y * 11) % 120);
}

enum Side { kLeft, kTop, kRight, kBottom };

class TransitionModule : public lumen::test::DrawingModule {
public:
    TransitionModule() {
        m_dirtyList = new CDirtyRectList;
        m_dirtyList->SetScreenSize(kWidth, kHeight);
    }
    // The saved screen copy that the dissolve starts from, holding the old picture.
    void SaveScreenCopy(CPalId* palette) {
        m_dissolveSurface = new CDibSurface;
        m_dissolveSurface->Create(m_workSurface.GetWidth(), m_workSurface.GetHeight(), palette);
        Paint(*m_dissolveSurface, OldPixel);
    }
    CDibSurface* ScreenCopy() { return m_dissolveSurface; }
    static void Paint(CDibG& surface, uint8_t (*pixel)(int, int)) {
        for (int y = 0; y < surface.GetHeight(); ++y)
            for (int x = 0; x < surface.GetWidth(); ++x)
                surface.SetPixelAt(x, y, pixel(x, y));
    }
};

class Transitions : public ::testing::Test {
protected:
    Transitions() {
        lumen::platform::ResetSystemPaletteForTest();
        lumen::test::MakeTestPalette(m_palette);
        m_window = CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                  kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        m_windowing.DispatchPending();
        m_dc = std::make_unique<lumen::test::PaletteWindowDC>(m_window, &m_palette);
        MakePictures(kWidth, kHeight);
    }
    ~Transitions() override { lumen::platform::ResetSystemPaletteForTest(); }

    // A work surface of this size with the new picture, and the old one, as the screen shows
    // them.
    void MakePictures(int width, int height) {
        m_width = width;
        m_height = height;
        for (CDibG* surface :
             {static_cast<CDibG*>(&m_module.WorkSurface()), static_cast<CDibG*>(&m_old)}) {
            surface->FreeBits();
            surface->Create(width, height, &m_palette);
        }
        TransitionModule::Paint(m_module.WorkSurface(), NewPixel);
        m_module.WorkSurface().BlitAtPoint(m_dc->Dc(), POINT{0, 0});
        newPicture = Screen();
        TransitionModule::Paint(m_old, OldPixel);
        m_old.BlitAtPoint(m_dc->Dc(), POINT{0, 0});
        oldPicture = Screen();
    }

    // Puts the old picture on the screen and plays the transition with the blits watched; the
    // screen afterwards is kept.
    int Play(int code) {
        m_old.BlitAtPoint(m_dc->Dc(), POINT{0, 0});
        g_watch.on = true;
        const int answer = m_module.PlayTransition(m_dc->Dc(), &m_module.WorkSurface(), code);
        g_watch.on = false;
        after = Screen();
        return answer;
    }

    // The screen's corner that the work surface covers, row by row.
    std::vector<uint8_t> Screen() const {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                pixels.push_back(lumen::test::ScreenIndex(x, y));
        return pixels;
    }
    // Screen columns [x, x + width) show columns [fromX, fromX + width) of a picture, in the
    // rows of the animated area, or in every row.
    ::testing::AssertionResult Shows(const std::vector<uint8_t>& screen, int x, int width,
                                     const std::vector<uint8_t>& picture, int fromX,
                                     bool everyRow = false) const {
        for (int y = 0; y < (everyRow ? m_height : m_height - 2); ++y)
            for (int i = 0; i < width; ++i)
                if (screen[size_t(y * m_width + x + i)] != picture[size_t(y * m_width + fromX + i)])
                    return ::testing::AssertionFailure()
                           << "column " << x + i << " row " << y << " is not column " << fromX + i;
        return ::testing::AssertionSuccess();
    }

    // The strips the transition drew, without its final blit of the whole surface, which it
    // checks, and which leaves the whole picture on the screen.
    std::vector<Blit> Strips() {
        std::vector<Blit> strips = g_watch.blits;
        EXPECT_FALSE(strips.empty());
        if (strips.empty()) return strips;
        const Rect whole{0, 0, m_width, m_height};
        EXPECT_EQ(strips.back().destination, whole);
        EXPECT_EQ(strips.back().source, whole);
        EXPECT_TRUE(after == newPicture);
        strips.pop_back();
        return strips;
    }
    // Milliseconds from the first strip.
    static uint64_t Since(const std::vector<Blit>& strips, size_t k) {
        return strips[k].at - strips[0].at;
    }

    WatchedWinG m_watched;
    lumen::test::WindowingTest m_windowing;
    lumen::test::DisplayScope m_display{DisplayPath::WinG};
    CPalId m_palette;
    HWND m_window = nullptr;
    std::unique_ptr<lumen::test::PaletteWindowDC> m_dc;
    TransitionModule m_module;
    CDibSurface m_old;
    int m_width = 0, m_height = 0;
    // The pictures as the screen shows them.
    std::vector<uint8_t> newPicture, oldPicture, after;
};

// The wipes give the screen one 8-pixel strip of the picture after another from one edge of the
// animated area, 12 ms apart; the last whole strip that fits ends 6 pixels short of the far edge,
// and the columns and rows beyond the area come only with the final blit of the whole surface.
TEST_F(Transitions, WipesRevealTheAreaStripByStripAtTheirPace) {
    ASSERT_TRUE(CDibG::UsesWinG());
    struct Case {
        int code;
        int firstLeft, move;  // the first strip's left edge; how far each next one is
    } cases[] = {{2, 0, 8}, {3, W - 8, -8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        g_watch = Watch();
        EXPECT_EQ(Play(c.code), 1);
        const std::vector<Blit> strips = Strips();
        ASSERT_EQ(strips.size(), 79u);
        for (size_t k = 0; k < strips.size(); ++k) {
            const int left = c.firstLeft + c.move * int(k);
            EXPECT_EQ(strips[k].destination, (Rect{left, 0, left + 8, H})) << k;
            EXPECT_EQ(strips[k].source, strips[k].destination) << k;
            EXPECT_EQ(Since(strips, k), 12 * k) << k;
        }
    }
}

// The box opening starts with a 26 x 19 box in the middle of the area and adds a ring of four
// strips around it every 20 ms, top, left, right and bottom, each ring one step further out,
// while the ring's top is inside the area: the twelfth ring's top is row 1, a thirteenth would
// begin above the screen. The box closing starts at the area's border and works inwards.
TEST_F(Transitions, BoxesOpenFromTheMiddleOrCloseFromTheBorderRingByRing) {
    ASSERT_TRUE(CDibG::UsesWinG());
    const int dx = W / 24, dy = H / 24;
    ASSERT_EQ(dx, 26);
    ASSERT_EQ(dy, 19);
    for (int code : {1, 7}) {
        SCOPED_TRACE(code);
        g_watch = Watch();
        EXPECT_EQ(Play(code), 1);
        const std::vector<Blit> strips = Strips();
        ASSERT_EQ(strips.size(), 1u + 12 * 4);
        Rect box{306, 229, 306 + 26, 229 + 19};
        EXPECT_EQ(strips[0].destination, box);
        for (size_t ring = 0; ring < 12; ++ring) {
            const int l = box[kLeft], t = box[kTop], r = box[kRight], b = box[kBottom];
            const Rect expected[] = {{l - dx, t - dy, r + dx, t},
                                     {l - dx, t, l, b},
                                     {r, t, r + dx, b},
                                     {l - dx, b, r + dx, b + dy}};
            for (size_t side = 0; side < 4; ++side) {
                const size_t k = 1 + 4 * ring + side;
                EXPECT_EQ(strips[k].destination, expected[side]) << ring << " " << side;
                EXPECT_EQ(strips[k].source, strips[k].destination);
                EXPECT_EQ(Since(strips, k), 20 * ring) << ring;
            }
            box = Rect{l - dx, t - dy, r + dx, b + dy};
        }
        EXPECT_EQ(box[kTop], 1);
    }

    g_watch = Watch();
    EXPECT_EQ(Play(8), 1);
    const std::vector<Blit> strips = Strips();
    ASSERT_EQ(strips.size(), 12u * 4);
    // The first ring: the left strip reaches down to the area's bottom, the right one stops
    // above the bottom strip.
    const Rect first[] = {
        {0, 0, W, dy}, {0, dy, dx, H}, {W - dx, dy, W, H - dy}, {0, H - dy, W, H}};
    for (size_t side = 0; side < 4; ++side)
        EXPECT_EQ(strips[side].destination, first[side]) << side;
    // Each next ring lies just inside the one before.
    for (size_t k = 4; k < strips.size(); k += 4) {
        const Rect &top = strips[k - 4].destination, &left = strips[k - 3].destination;
        const Rect &right = strips[k - 2].destination, &bottom = strips[k - 1].destination;
        const Rect nextTop{left[kRight], top[kBottom], right[kLeft], top[kBottom] + dy};
        const Rect nextBottom{left[kRight], bottom[kTop] - dy, right[kLeft], bottom[kTop]};
        const Rect expected[] = {
            nextTop,
            {left[kRight], nextTop[kBottom], left[kRight] + dx, nextBottom[kTop]},
            {right[kLeft] - dx, nextTop[kBottom], right[kLeft], nextBottom[kTop]},
            nextBottom};
        for (size_t side = 0; side < 4; ++side) {
            EXPECT_EQ(strips[k + side].destination, expected[side]) << k / 4 << " " << side;
            EXPECT_EQ(strips[k + side].source, strips[k + side].destination);
            EXPECT_EQ(Since(strips, k + side), 20 * (k / 4)) << k / 4;
        }
    }
    // The last ring's top strip ends above its bottom strip; the next ring's would not.
    EXPECT_EQ(strips[44].destination, (Rect{286, 209, 352, 228}));
    EXPECT_EQ(strips[47].destination, (Rect{286, 250, 352, 269}));
}

// The slides bring the picture in 2 pixels at a time without waiting: the part already showing
// moves on across the screen, over the old picture, and the next 2 columns of the picture come
// in at the edge. The pushes move the whole screen 8 pixels every 12 ms and draw the next 8
// columns of the picture where the screen left room, so the old picture leaves through the far
// edge. The two columns beyond the area keep the old picture until the final blit.
TEST_F(Transitions, SlidesAndPushesMoveTheScreenAndBringThePictureInAtTheEdge) {
    ASSERT_TRUE(CDibG::UsesWinG());
    // The moves are the same on any surface; a small one keeps them cheap.
    MakePictures(160, 120);
    const int W = 158, H = 118;
    struct Case {
        int code;
        int width;      // of each strip
        size_t count;   // of strips
        uint64_t pace;  // ms from one strip to the next
        bool fromLeft;  // the picture comes in at the left edge
        bool pushes;    // the old picture is pushed out, not covered
    } cases[] = {
        {-1, 2, 79, 0, true, false},
        {-2, 2, 79, 0, false, false},
        {9, 8, 19, 12, true, true},
        {10, 8, 19, 12, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        g_watch = Watch();
        // The screen after the first, a middle and the last strip.
        int looked = 0;
        g_watch.after = [&](const Blit&) {
            const int n = int(g_watch.blits.size());
            if (n != 1 && n != int(c.count) / 2 && n != int(c.count)) return;
            const std::vector<uint8_t> screen = Screen();
            const int shown = c.width * n;
            if (c.fromLeft) {
                EXPECT_TRUE(Shows(screen, 0, shown, newPicture, W - shown)) << n;
                EXPECT_TRUE(Shows(screen, shown, W - shown, oldPicture, c.pushes ? 0 : shown)) << n;
            } else {
                EXPECT_TRUE(Shows(screen, W - shown, shown, newPicture, 0)) << n;
                EXPECT_TRUE(Shows(screen, 0, W - shown, oldPicture, c.pushes ? shown : 0)) << n;
            }
            EXPECT_TRUE(Shows(screen, W, 2, oldPicture, W, true)) << n;
            ++looked;
        };
        EXPECT_EQ(Play(c.code), 1);
        EXPECT_EQ(looked, 3);
        const std::vector<Blit> strips = Strips();
        ASSERT_EQ(strips.size(), c.count);
        for (size_t k = 0; k < strips.size(); ++k) {
            const int n = int(k) + 1, w = c.width;
            const Rect destination = c.fromLeft ? Rect{0, 0, w, H} : Rect{W - w, 0, W, H};
            const Rect source = c.fromLeft ? Rect{W - n * w, 0, W - (n - 1) * w, H}
                                           : Rect{(n - 1) * w, 0, n * w, H};
            EXPECT_EQ(strips[k].destination, destination) << k;
            EXPECT_EQ(strips[k].source, source) << k;
            EXPECT_EQ(Since(strips, k), c.pace * k) << k;
        }
    }
}

// A display slower than the pace: a strip that did not have to wait for its time is behind
// schedule, and the strips after it are 2 pixels wider (a box's rings 2 pixels thicker each way);
// the first strip never counts as behind. One late strip widens the rest once; a display that is
// always late widens every strip from the third on.
TEST_F(Transitions, StripsBehindScheduleWidenTheNextOnes) {
    ASSERT_TRUE(CDibG::UsesWinG());
    const auto always = [](uint64_t ms) { return [ms](size_t) { return ms; }; };
    // For the boxes, the display is slow with the last strip of each ring.
    const auto ringsLate = [](size_t lastOfRing) {
        return [lastOfRing](size_t k) { return uint64_t(k % 4 == lastOfRing && k > 0 ? 25 : 0); };
    };
    struct Case {
        const char* what;
        int code;
        std::function<uint64_t(size_t)> slowMs;
        std::vector<int> widths;  // of the first strips (boxes: the height of each ring's top)
    } cases[] = {
        {"a wipe, always late", 2, always(15), {8, 8, 10, 12, 14, 16}},
        {"a wipe with one late strip",
         2,
         [](size_t k) { return uint64_t(k == 3 ? 20 : 0); },
         {8, 8, 8, 8, 8, 10, 10, 10}},
        {"a push, always late", 9, always(15), {8, 8, 10, 12, 14}},
        {"a box opening, always late", 1, ringsLate(0), {19, 19, 21, 23}},
        {"a box closing, always late", 8, ringsLate(3), {19, 19, 21, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_watch = Watch();
        g_watch.slowMs = c.slowMs;
        EXPECT_EQ(Play(c.code), 1);
        const std::vector<Blit> strips = Strips();
        const bool box = c.code == 1 || c.code == 8;
        std::vector<int> widths;
        for (size_t k = c.code == 1 ? 1 : 0; k < strips.size() && widths.size() < c.widths.size();
             k += box ? 4 : 1) {
            const Rect& r = strips[k].destination;
            widths.push_back(box ? r[kBottom] - r[kTop] : r[kRight] - r[kLeft]);
        }
        EXPECT_EQ(widths, c.widths);
    }
}

// Without a saved screen copy the dissolve draws nothing and answers 0, as do the codes without
// a transition; code 5 draws nothing and answers 1. With one, over a 100 x 10 rectangle: 10 steps
// of 100 more pixels of the new picture each, the rectangle blitted after each at least 30 ms
// after the one before; the saved copy holds the new picture afterwards.
TEST_F(Transitions, TheDissolveShowsTheNewPictureAHundredPixelsAStep) {
    ASSERT_TRUE(CDibG::UsesWinG());
    for (int code : {0, 6, 11, -3, 4, 5}) {
        SCOPED_TRACE(code);
        g_watch = Watch();
        EXPECT_EQ(Play(code), code == 5 ? 1 : 0);
        EXPECT_TRUE(g_watch.blits.empty());
        EXPECT_TRUE(after == oldPicture);
    }

    m_module.SaveScreenCopy(&m_palette);
    const Rect d{200, 100, 300, 110};
    const RECT dirty{d[kLeft], d[kTop], d[kRight], d[kBottom]};
    m_module.DirtyList()->Add(&dirty);
    g_watch = Watch();
    std::vector<int> newPixels;
    g_watch.after = [&](const Blit& blit) {
        if (blit.destination != d) return;
        int count = 0;
        for (int y = d[kTop]; y < d[kBottom]; ++y)
            for (int x = d[kLeft]; x < d[kRight]; ++x) {
                const size_t i = size_t(y * m_width + x);
                const uint8_t shown = lumen::test::ScreenIndex(x, y);
                count += shown == newPicture[i];
                EXPECT_TRUE(shown == newPicture[i] || shown == oldPicture[i]);
            }
        newPixels.push_back(count);
    };
    EXPECT_EQ(Play(4), 1);
    EXPECT_EQ(newPixels, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    const std::vector<Blit> steps = Strips();
    ASSERT_EQ(steps.size(), 10u);
    for (size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].source, d);
        EXPECT_EQ(Since(steps, k), 30 * k) << k;
    }
    ASSERT_NE(m_module.ScreenCopy(), nullptr);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{250, 105}, std::pair{639, 479}})
        EXPECT_EQ(m_module.ScreenCopy()->GetPixelAt(x, y), NewPixel(x, y));
}

}  // namespace
