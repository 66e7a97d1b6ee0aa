#include "platform/backend/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/input_events.h"
#include "tests/support/waiting.h"

#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/png_writer.h"
#include "platform/backend/screen.h"
#include "platform/backend/sdl/sdl_geometry.h"
#include "platform/backend/sdl/sdl_keys.h"
#include "platform/backend/sdl/sdl_picture.h"
#include "platform/win/virtual_keys.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::backend::ForgetClockChoice;
using lumen::backend::InputEvent;
using lumen::backend::MessageBoxRequest;
using lumen::backend::PaletteColor;
using lumen::backend::PictureRect;
using lumen::backend::PixelRect;
using lumen::backend::PixelSize;
using lumen::backend::RestoredWindowSize;
using lumen::backend::Screen;
using lumen::backend::ScreenPoint;
using lumen::backend::SdlBackend;
using lumen::backend::VirtualClock;
using lumen::backend::VirtualClockForTest;
using lumen::backend::VirtualKeyForSdlKey;
using lumen::backend::WholeScale;
using lumen::backend::WindowToScreenPoint;
using lumen::platform::ClockKind;
using lumen::platform::Settings;

TEST(SdlGeometryTest, PictureRectIsTheLargestWithTheAspectKeptAndCentred) {
    struct Case {
        PixelSize output, logical;
        PixelRect expected;
        int wholeScale;
    };
    const std::vector<Case> cases = {
        {{640, 480}, {640, 480}, {0, 0, 640, 480}, 1},
        {{800, 600}, {640, 480}, {0, 0, 800, 600}, 1},
        {{1366, 768}, {640, 480}, {171, 0, 1024, 768}, 1},    // bars left and right
        {{1920, 1080}, {640, 480}, {240, 0, 1440, 1080}, 2},  // 2, then 1.125
        {{1280, 1024}, {640, 480}, {0, 32, 1280, 960}, 2},    // bars above and below; exactly 2
        {{2560, 1440}, {640, 480}, {320, 0, 1920, 1440}, 3},
        {{800, 500}, {1024, 768}, {66, 0, 667, 500}, 1},  // scaled down
        {{0, 768}, {640, 480}, {0, 0, 0, 0}, 1},
        {{640, 480}, {0, 0}, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        PixelRect got = PictureRect(c.output, c.logical);
        EXPECT_EQ(got, c.expected)
            << c.output.width << "x" << c.output.height << " showing " << c.logical.width << "x"
            << c.logical.height << ": got " << got.x << "," << got.y << " " << got.width << "x"
            << got.height;
        EXPECT_EQ(WholeScale(got, c.logical), c.wholeScale)
            << c.output.width << "x" << c.output.height;
    }
}

// Points on a bar or outside the window are clamped to the nearest screen pixel and reported as
// not inside; the backend then drops button presses there and keeps moves at the edge.
TEST(SdlGeometryTest, WindowToScreenPointCoversBarsHighDpiAndScaledWindows) {
    struct Case {
        const char* what;
        PixelSize window, output, logical;
        int x, y;
        ScreenPoint expected;
    };
    const PixelSize vga{640, 480};
    const std::vector<Case> cases = {
        {"same size", vga, vga, vga, 10, 20, {10, 20, true}},
        {"same size, last pixel", vga, vga, vga, 639, 479, {639, 479, true}},
        {"outside the window", vga, vga, vga, -5, 700, {0, 479, false}},
        {"side bars, first pixel", {1920, 1080}, {1920, 1080}, vga, 240, 0, {0, 0, true}},
        {"side bars, last pixel", {1920, 1080}, {1920, 1080}, vga, 1679, 1079, {639, 479, true}},
        {"side bars, on the left bar", {1920, 1080}, {1920, 1080}, vga, 239, 500, {0, 222, false}},
        {"side bars, on the right bar",
         {1920, 1080},
         {1920, 1080},
         vga,
         1680,
         500,
         {639, 222, false}},
        // 2.25 monitor pixels a screen pixel: pixel 1 runs from 242.25 to 244.5.
        {"fractional, last of a pixel", {1920, 1080}, {1920, 1080}, vga, 242, 2, {0, 0, true}},
        {"fractional, next pixel", {1920, 1080}, {1920, 1080}, vga, 243, 3, {1, 1, true}},
        {"laptop, centre", {1366, 768}, {1366, 768}, vga, 683, 384, {320, 240, true}},
        {"laptop, last pixel", {1366, 768}, {1366, 768}, vga, 1194, 767, {639, 479, true}},
        {"laptop, right bar", {1366, 768}, {1366, 768}, vga, 1195, 767, {639, 479, false}},
        {"top bars, on the top bar", {1280, 1024}, {1280, 1024}, vga, 10, 31, {5, 0, false}},
        {"top bars, first row", {1280, 1024}, {1280, 1024}, vga, 10, 32, {5, 0, true}},
        {"top bars, on the bottom bar", {1280, 1024}, {1280, 1024}, vga, 10, 992, {5, 479, false}},
        {"2x high DPI, origin", {960, 540}, {1920, 1080}, vga, 120, 0, {0, 0, true}},
        {"2x high DPI, centre", {960, 540}, {1920, 1080}, vga, 480, 270, {320, 240, true}},
        {"2x high DPI, just left", {960, 540}, {1920, 1080}, vga, 119, 0, {0, 0, false}},
        {"window scaled down", {800, 600}, {800, 600}, {1024, 768}, 400, 300, {512, 384, true}},
        {"window scaled down, corner",
         {800, 600},
         {800, 600},
         {1024, 768},
         799,
         599,
         {1022, 766, true}},
        {"empty window", {0, 0}, {0, 0}, vga, 5, 5, {0, 0, false}},
    };
    for (const Case& c : cases) {
        ScreenPoint got = WindowToScreenPoint(c.window, c.output, c.logical, c.x, c.y);
        EXPECT_EQ(got, c.expected)
            << c.what << ": got " << got.x << "," << got.y << (got.inside ? " inside" : " outside");
    }
}

TEST(SdlGeometryTest, RestoredWindowIsTheScreenScaledDownOnlyToFitTheDesktop) {
    struct Case {
        PixelSize screen, desktop, expected;
    };
    const std::vector<Case> cases = {
        {{640, 480}, {1024, 768}, {640, 480}},
        {{1024, 768}, {1024, 768}, {1024, 768}},
        {{1920, 1080}, {1366, 728}, {1294, 728}},   // too tall for the desktop
        {{1920, 1080}, {1280, 1024}, {1280, 720}},  // too wide
        {{800, 1200}, {1024, 768}, {512, 768}},
        {{640, 480}, {0, 0}, {640, 480}},  // desktop unknown
    };
    for (const Case& c : cases) {
        PixelSize got = RestoredWindowSize(c.screen, c.desktop);
        EXPECT_EQ(got, c.expected)
            << c.screen.width << "x" << c.screen.height << " on " << c.desktop.width << "x"
            << c.desktop.height << ": got " << got.width << "x" << got.height;
    }
}

TEST(SdlKeysTest, KeysMapToVirtualKeys) {
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scan;
        unsigned vk;
    };
    const std::vector<Case> cases = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_a, SDL_SCANCODE_Q, 'A'},  // French layout: the letter, not the position
        {0x0444, SDL_SCANCODE_A, 'A'},  // Cyrillic layout: no Latin letter, so the position
        {SDLK_1, SDL_SCANCODE_1, '1'},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},  // French top row, unshifted
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {SDLK_END, SDL_SCANCODE_END, VK_END},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        {SDLK_F13, SDL_SCANCODE_F13, 0},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0},
        {SDLK_COMMA, SDL_SCANCODE_M, 0},  // French layout's comma sits where M is elsewhere
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyForSdlKey(c.key, c.scan), c.vk)
            << "keycode 0x" << std::hex << c.key << " scancode " << std::dec << int(c.scan);
    }
}

TEST(SdlCursorTest, APictureBecomesAnArgbSurfaceAndItsHotSpotIsKeptInside) {
    using lumen::backend::ClampHotSpot;
    using lumen::backend::CursorShape;
    using lumen::backend::MakeCursorSurface;
    CursorShape shape;
    shape.kind = CursorShape::Kind::Picture;
    shape.width = 3;
    shape.height = 2;
    shape.argb = {0, 0xFF102030, 0xFFFFFFFF, 0x80000001, 0, 0xFF00FF00};
    SDL_Surface* surface = MakeCursorSurface(shape);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->format->format, uint32_t(SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4,
                        4);
            EXPECT_EQ(pixel, shape.argb[size_t(y * 3 + x)]) << x << "," << y;
        }
    SDL_FreeSurface(surface);

    CursorShape arrow;
    EXPECT_EQ(MakeCursorSurface(arrow), nullptr);
    CursorShape shortOne = shape;
    shortOne.argb.pop_back();
    EXPECT_EQ(MakeCursorSurface(shortOne), nullptr);

    struct Case {
        int hotX, hotY, x, y;
    } cases[] = {{1, 1, 1, 1}, {2, 1, 2, 1}, {3, 2, 2, 1}, {-1, 40, 0, 1}, {65533, -32768, 2, 0}};
    for (const Case& c : cases) {
        shape.hotX = c.hotX;
        shape.hotY = c.hotY;
        int x = -9, y = -9;
        ClampHotSpot(shape, &x, &y);
        EXPECT_EQ(x, c.x) << c.hotX;
        EXPECT_EQ(y, c.y) << c.hotY;
    }
}

// The colours the screen shows, row by row, as 0xRRGGBB.
std::vector<uint32_t> Expected(const Screen& screen) {
    std::vector<uint32_t> colors;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            colors.push_back(screen.ColorAt(x, y));
    return colors;
}

// A 640 x 480 palette screen whose pixel x, y has index `index(x, y)`, `colors` from entry `first`.
template <class Index>
void PaintScreen(Screen& screen, int first, const std::vector<PaletteColor>& colors, Index index) {
    screen.Reset(640, 480, 8);
    screen.SetPaletteEntries(first, int(colors.size()), colors.data());
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            screen.Indices()[y * screen.Pitch() + x] = uint8_t(index(x, y));
}

// SDL's offscreen driver with its software renderer: a real window and renderer, no display.
class SdlBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        // Otherwise SDL backs the window with an OpenGL renderer, which loads (and leaks) a GL
        // driver.
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }

    void SetUp() override {
        Settings().clock = ClockKind::Virtual;
        ForgetClockChoice();
        VirtualClockForTest().Reset();
        m_backend = SdlBackend::Open();
        ASSERT_NE(m_backend, nullptr);
    }

    void TearDown() override {
        m_backend.reset();
        Settings().clock = m_savedClock;
        ForgetClockChoice();
    }

    // Opens the window, shows the screen, and drops whatever input the opening produced.
    void Show(Screen& screen) {
        m_backend->ShowWindow(true);
        ASSERT_NE(m_backend->Renderer(), nullptr);
        m_backend->Present(screen);
        Take();
    }

    // The input waiting now, one line per event.
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        while (std::optional<InputEvent> e = m_backend->PollInput())
            lines.push_back(lumen::test::DescribeInputEvent(*e));
        return lines;
    }

    // The renderer's pixels as 0xRRGGBB.
    std::vector<uint32_t> Read(int x, int y, int width, int height) {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        SDL_Rect rect{x, y, width, height};
        EXPECT_EQ(SDL_RenderReadPixels(m_backend->Renderer(), &rect, SDL_PIXELFORMAT_ARGB8888,
                                       pixels.data(), width * 4),
                  0)
            << SDL_GetError();
        for (uint32_t& p : pixels)
            p &= 0xFFFFFF;
        return pixels;
    }

    PixelSize WindowSize() {
        PixelSize size;
        SDL_GetWindowSize(m_backend->Window(), &size.width, &size.height);
        return size;
    }

    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Button(uint32_t type, uint8_t button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Key(uint32_t type, SDL_Keycode key, SDL_Scancode scan, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scan;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    SDL_Event WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = uint8_t(id);
        e.window.windowID = SDL_GetWindowID(m_backend->Window());
        return e;
    }

    struct InjectCase {
        const char* what;
        SDL_Event event;
        std::vector<std::string> expected;
    };
    void Inject(const std::vector<InjectCase>& cases) {
        for (InjectCase c : cases) {
            ASSERT_EQ(SDL_PushEvent(&c.event), 1) << c.what;
            EXPECT_EQ(Take(), c.expected) << c.what;
        }
    }

    std::unique_ptr<SdlBackend> m_backend;
    ClockKind m_savedClock = Settings().clock;
};

TEST_F(SdlBackendTest, PresentShowsThePaletteScreenAndFollowsPaletteChanges) {
    Screen screen;
    screen.Reset(5, 3, 8);  // an odd width, so row pitches differ from the width
    const PaletteColor colors[3] = {{200, 10, 20}, {30, 180, 40}, {50, 60, 220}};
    screen.SetPaletteEntries(1, 3, colors);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            screen.Indices()[y * screen.Pitch() + x] = uint8_t((x + 2 * y) % 4);
    Show(screen);
    EXPECT_EQ(WindowSize(), (PixelSize{5, 3}));
    EXPECT_EQ(Read(0, 0, 5, 3), Expected(screen));

    const PaletteColor faded = {9, 99, 199};
    screen.SetPaletteEntries(2, 1, &faded);
    m_backend->Present(screen);
    EXPECT_EQ(Read(0, 0, 5, 3), Expected(screen));

    // Pixels written without marking the screen changed are not shown: Present had nothing to do.
    std::vector<uint32_t> shown = Expected(screen);
    screen.Indices()[0] = 3;
    m_backend->Present(screen);
    EXPECT_EQ(Read(0, 0, 5, 3), shown);
}

TEST_F(SdlBackendTest, PresentCopiesATrueColourScreen) {
    Screen screen;
    screen.Reset(3, 2, 32);
    const uint32_t colors[6] = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x7F8081};
    std::copy(std::begin(colors), std::end(colors), screen.Colors());
    Show(screen);
    EXPECT_EQ(Read(0, 0, 3, 2), std::vector<uint32_t>(std::begin(colors), std::end(colors)));
}

TEST_F(SdlBackendTest, SwitchedDisplayIsLetterboxedFullScreenAndTheMouseMapsThroughIt) {
    // Wider than the display's 4:3, so that bars are left above and below.
    Screen screen;
    screen.Reset(640, 400, 8);
    const PaletteColor red = {200, 0, 0};
    screen.SetPaletteEntries(1, 1, &red);
    std::fill_n(screen.Indices(), 640 * 400, uint8_t(1));
    m_backend->SetDisplaySwitched(true);
    Show(screen);
    ASSERT_TRUE(SDL_GetWindowFlags(m_backend->Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    PixelSize output;
    SDL_GetRendererOutputSize(m_backend->Renderer(), &output.width, &output.height);
    ASSERT_EQ(output, (PixelSize{1024, 768})) << "the offscreen driver's desktop";

    // The picture fills the width: 1024 x 640 at 0,64, with black above and below.
    struct Spot {
        int x, y;
        uint32_t color;
    };
    for (Spot s : {Spot{0, 63, 0}, Spot{0, 64, 0xC80000}, Spot{1023, 703, 0xC80000},
                   Spot{1023, 704, 0}, Spot{512, 767, 0}}) {
        EXPECT_EQ(Read(s.x, s.y, 1, 1), std::vector<uint32_t>{s.color}) << s.x << "," << s.y;
    }

    Inject({
        {"move on the bar", Motion(10, 10), {"move 6,0"}},
        {"press on the bar", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), {}},
        {"its release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10), {}},
        {"press on the picture",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 150),
         {"down L 125,53"}},
        {"its release on the bar",
         Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10),
         {"up L 6,0"}},
        {"right press, last pixel",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1023, 703),
         {"down R 639,399"}},
    });

    // Restored: a normal window of the screen's size, redrawn though the screen did not change.
    m_backend->SetDisplaySwitched(false);
    m_backend->Present(screen);
    EXPECT_FALSE(SDL_GetWindowFlags(m_backend->Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(WindowSize(), (PixelSize{640, 400}));
    EXPECT_EQ(Read(0, 0, 1, 1), std::vector<uint32_t>{0xC80000});
    EXPECT_EQ(Read(639, 399, 1, 1), std::vector<uint32_t>{0xC80000});
}

// SDL's software renderer drawing into a surface of a monitor's size: no window, no display.
class SoftwareOutput {
public:
    explicit SoftwareOutput(PixelSize size) {
        m_surface =
            SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
        if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    }
    ~SoftwareOutput() {
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    SoftwareOutput(const SoftwareOutput&) = delete;
    SoftwareOutput& operator=(const SoftwareOutput&) = delete;

    SDL_Renderer* Renderer() const { return m_renderer; }
    // The pixel at x, y as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const auto* row =
            static_cast<const uint8_t*>(m_surface->pixels) + size_t(y) * size_t(m_surface->pitch);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

// Draws `screen` as the backend's picture into `output`, as into a window of `windowFormat`.
void DrawPicture(const Screen& screen, const SoftwareOutput& output,
                 uint32_t windowFormat = SDL_PIXELFORMAT_RGB888) {
    ASSERT_NE(output.Renderer(), nullptr) << SDL_GetError();
    lumen::backend::SdlPicture picture(output.Renderer(), windowFormat);
    ASSERT_TRUE(picture.Remake(screen));
    picture.Convert(screen);
    ASSERT_TRUE(picture.Render());
    SDL_RenderPresent(output.Renderer());
}

// The picture drawn into a monitor of each size by SDL's software renderer: a screen of single
// white columns, one every four, on black. Each column keeps the same share of light however the
// fractional step falls (no column two pixels wide beside one three pixels wide), and where the
// whole-number step is 2 or more, each column keeps a pixel of its full white (no blur over it).
TEST(SdlPictureTest, ThePictureIsCrispAtWholeAndFractionalSizes) {
    struct Case {
        PixelSize output;
        int left, width;  // where the picture lies
        int fullWhite;    // pixels of full white each column keeps at least
    };
    const std::vector<Case> cases = {
        {{1280, 960}, 0, 1280, 2},     // exactly 2: the nearest pixel only
        {{1920, 1080}, 240, 1440, 1},  // 2, then 1.125
        {{2560, 1440}, 320, 1920, 2},  // 3, then 1
        {{1366, 768}, 171, 1024, 0},   // 1.6: the one step is the fractional one
    };
    Screen screen;
    PaintScreen(screen, 1, {{255, 255, 255}}, [](int x, int) { return x % 4 == 1; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.output.width) + "x" + std::to_string(c.output.height));
        SoftwareOutput output(c.output);
        DrawPicture(screen, output);
        // The middle row, in shares of full white.
        const int row = c.output.height / 2;
        auto light = [&](int x) { return double(output.At(x, row) & 0xFF) / 255.0; };
        for (int x = 0; x < c.left; ++x)
            ASSERT_EQ(light(x), 0.0) << "the bar at " << x;
        const double scale = double(c.width) / 640.0;
        for (int column = 1; column < 640; column += 4) {
            // Its light and nothing of the next column's: two screen pixels each side.
            const int from = c.left + int(scale * (column - 2));
            const int to = c.left + int(scale * (column + 3));
            double share = 0;
            int full = 0;
            for (int x = from; x < to; ++x) {
                share += light(x);
                full += output.At(x, row) == 0xFFFFFF;
            }
            ASSERT_NEAR(share, scale, 0.2) << "column " << column;
            ASSERT_GE(full, c.fullWhite) << "column " << column;
        }
    }
}

// The picture is the one the renderer itself makes in two steps (the screen's texture drawn with
// the nearest pixel into a texture of the whole-number size, then smoothed onto the picture's
// place), though it is made while the screen is converted: at each size, every pixel of the
// output within a step of rounding of the renderer's own, on a screen of sharp edges in every
// colour channel.
TEST(SdlPictureTest, ThePictureIsTheOneTheRendererMakesInTwoSteps) {
    Screen screen;
    std::vector<PaletteColor> colors;
    for (int i = 0; i < 256; ++i)
        colors.push_back({uint8_t(i), uint8_t(i * 7), uint8_t(255 - i)});
    PaintScreen(screen, 0, colors, [](int x, int y) { return x * 13 + (y / 3) * 29; });

    // Each size, and pixels in GL's own byte order (red first, as a GL renderer takes them) as
    // well as the window's usual one.
    struct Case {
        PixelSize size;
        uint32_t windowFormat;
    };
    for (const Case& c :
         {Case{{1280, 960}, SDL_PIXELFORMAT_RGB888}, Case{{1920, 1080}, SDL_PIXELFORMAT_RGB888},
          Case{{1366, 768}, SDL_PIXELFORMAT_RGB888}, Case{{800, 600}, SDL_PIXELFORMAT_RGB888},
          Case{{1920, 1080}, SDL_PIXELFORMAT_ABGR8888}}) {
        const PixelSize size = c.size;
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                     SDL_GetPixelFormatName(c.windowFormat));
        SoftwareOutput made(size);
        DrawPicture(screen, made, c.windowFormat);

        SoftwareOutput reference(size);
        SDL_Renderer* renderer = reference.Renderer();
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                 SDL_TEXTUREACCESS_STREAMING, 640, 480);
        ASSERT_NE(texture, nullptr) << SDL_GetError();
        const std::vector<uint32_t> colorsShown = Expected(screen);
        ASSERT_EQ(SDL_UpdateTexture(texture, nullptr, colorsShown.data(), 640 * 4), 0);
        const PixelRect picture = PictureRect(size, {640, 480});
        const int whole = WholeScale(picture, {640, 480});
        SDL_Texture* enlarged = SDL_CreateTexture(
            renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 640 * whole, 480 * whole);
        ASSERT_NE(enlarged, nullptr) << SDL_GetError();
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        ASSERT_EQ(SDL_SetRenderTarget(renderer, enlarged), 0);
        ASSERT_EQ(SDL_RenderCopy(renderer, texture, nullptr, nullptr), 0);
        ASSERT_EQ(SDL_SetRenderTarget(renderer, nullptr), 0);
        SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
        const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
        ASSERT_EQ(SDL_RenderCopy(renderer, enlarged, nullptr, &target), 0);
        SDL_RenderPresent(renderer);
        SDL_DestroyTexture(enlarged);
        SDL_DestroyTexture(texture);

        // SDL's software renderer weighs the two pixels it smooths between in 128ths and rounds
        // down, the picture in 256ths rounded: a few levels apart on the sharpest corners, and
        // about one on the whole. A picture smoothed from the wrong place, or not at all, or all
        // the way from the screen's size, is tens of levels apart.
        int worst = 0, worstX = 0, worstY = 0;
        double total = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const uint32_t a = made.At(x, y), b = reference.At(x, y);
                for (int shift : {0, 8, 16}) {
                    const int apart = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                    total += apart;
                    if (apart > worst) worst = apart, worstX = x, worstY = y;
                }
            }
        }
        EXPECT_LE(worst, 8) << "at " << worstX << "," << worstY;
        EXPECT_LE(total / (3.0 * picture.width * picture.height), 2.0);
    }
}

// The picture is made for the size the window's output has when it is shown: going full screen
// and back, though the screen itself did not change, the window shows the picture made for each
// size, never the last one stretched over it.
TEST_F(SdlBackendTest, ThePictureIsMadeAgainWhenTheOutputChangesSize) {
    Screen screen;
    PaintScreen(screen, 1, {{250, 240, 10}, {10, 20, 230}},
                [](int x, int y) { return 1 + (x + y / 2) % 2; });
    Show(screen);
    EXPECT_EQ(Read(0, 0, 640, 480), Expected(screen));

    m_backend->SetDisplaySwitched(true);
    m_backend->Present(screen);
    SoftwareOutput monitor({1024, 768});
    DrawPicture(screen, monitor);
    std::vector<uint32_t> picture;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            picture.push_back(monitor.At(x, y));
    EXPECT_TRUE(Read(0, 0, 1024, 768) == picture) << "full screen";

    m_backend->SetDisplaySwitched(false);
    m_backend->Present(screen);
    EXPECT_TRUE(Read(0, 0, 640, 480) == Expected(screen)) << "restored";
}

TEST_F(SdlBackendTest, HostEventsBecomeInputEvents) {
    Screen screen;
    screen.Reset(64, 48, 8);
    Show(screen);
    const std::string a = "keydown " + std::to_string('A');
    Inject({
        {"motion", Motion(7, 3), {"move 7,3"}},
        {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 7, 3), {"down L 7,3"}},
        {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 8, 4), {"up L 8,4"}},
        {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2), {"down R 1,2"}},
        {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2), {"down M 1,2"}},
        {"extra button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 2), {}},
        {"key down", Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), {a}},
        {"key repeat", Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, true), {a}},
        {"key up", Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), {"keyup " + std::to_string('A')}},
        {"right shift",
         Key(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT),
         {"keydown " + std::to_string(VK_SHIFT)}},
        {"unused key", Key(SDL_KEYDOWN, SDLK_F13, SDL_SCANCODE_F13), {}},
        {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {"activate"}},
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {"deactivate"}},
        {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), {"close"}},
        {"quit after the close", SDL_Event{SDL_QUIT}, {}},
    });
}

// Ends a WaitForInput that nothing else ends after a generous real-time limit (moving the clock
// past its due time, and waking it), so that a broken wait fails the test instead of hanging it.
class Watchdog {
public:
    Watchdog(SdlBackend& backend, uint64_t dueMs)
        : m_thread([this, &backend, dueMs] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::milliseconds(lumen::test::WaitLimitMs()),
                                   [this] { return m_finished; })) {
                  m_fired = true;
                  VirtualClockForTest().AdvanceTo(dueMs);
                  backend.Wake();
              }
          }) {}
    ~Watchdog() { Finish(); }
    // Whether the watchdog had to end the wait.
    bool Finish() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable()) m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_fired = false;
    std::thread m_thread;
};

TEST_F(SdlBackendTest, WaitForInputEndsOnWakeInputOrDueTime) {
    Screen screen;
    screen.Reset(8, 8, 8);
    Show(screen);
    const uint64_t far = VirtualClock::kStartMs + 3600 * 1000;

    {  // Wake from another thread
        Watchdog watchdog(*m_backend, far);
        std::thread waker([this] { m_backend->Wake(); });
        m_backend->WaitForInput(far);
        waker.join();
        EXPECT_FALSE(watchdog.Finish()) << "Wake from another thread";
    }
    {  // a Wake whose event PollInput took before the wait still ends it
        Watchdog watchdog(*m_backend, far);
        m_backend->Wake();
        m_backend->Wake();  // coalesced with the first: a burst of posts queues one event
        SDL_Event queued[4];
        EXPECT_EQ(SDL_PeepEvents(queued, 4, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 1);
        EXPECT_TRUE(Take().empty());
        m_backend->WaitForInput(far);
        EXPECT_FALSE(watchdog.Finish()) << "Wake before the wait";
    }
    {  // input
        Watchdog watchdog(*m_backend, far);
        SDL_Event key = Key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
        std::thread typist([&] { SDL_PushEvent(&key); });
        m_backend->WaitForInput(0);
        typist.join();
        EXPECT_FALSE(watchdog.Finish()) << "input";
        EXPECT_EQ(Take(), std::vector<std::string>{"keydown " + std::to_string(VK_SPACE)});
    }
    {  // the clock passing the due time with no event at all
        Watchdog watchdog(*m_backend, far);
        std::thread ticker([far] { VirtualClockForTest().AdvanceTo(far); });
        m_backend->WaitForInput(far);
        ticker.join();
        EXPECT_FALSE(watchdog.Finish()) << "due time";
    }
}

// A LUMEN_SCRIPT drives the real window as it drives a headless run: its input comes first, its
// waits pass on the clock, its answers go to boxes and dialogs, and its screenshots are taken.
TEST_F(SdlBackendTest, RunsTheScriptTheEnvironmentNames) {
    lumen::test::TempFolder folder;
    const std::string shot = folder.File("shot.png");
    folder.Write("script",
                 "click 3 4\nwait 100\nkey A\nanswer no\nset 5 1\nscreenshot " + shot + "\n");
    ::setenv("LUMEN_SCRIPT", folder.File("script").c_str(), 1);
    m_backend.reset();
    m_backend = SdlBackend::Open();
    ::unsetenv("LUMEN_SCRIPT");
    ASSERT_NE(m_backend, nullptr);
    Screen screen;
    screen.Reset(8, 8, 8);
    const PaletteColor colors[2] = {{200, 10, 20}, {30, 180, 40}};
    screen.SetPaletteEntries(1, 2, colors);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            screen.Indices()[y * screen.Pitch() + x] = uint8_t((x + y) % 3);
    m_backend->ShowWindow(true);
    m_backend->Present(screen);

    // Scripted input comes ahead of what the host window reports about its opening.
    auto scripted = [this](size_t count) {
        std::vector<std::string> taken = Take();
        taken.resize(std::min(taken.size(), count));
        return taken;
    };
    EXPECT_EQ(scripted(3), (std::vector<std::string>{"move 3,4", "down L 3,4", "up L 3,4"}));
    m_backend->WaitForInput(0);
    EXPECT_EQ(VirtualClockForTest().PeekMs(), VirtualClock::kStartMs + 100);
    const std::string a = std::to_string('A');
    EXPECT_EQ(scripted(2), (std::vector<std::string>{"keydown " + a, "keyup " + a}));

    MessageBoxRequest box;
    box.buttons = {"yes", "no"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(m_backend->ShowMessageBox(box), "no");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no box was shown";
    std::optional<lumen::backend::DialogAction> set = m_backend->NextDialogAction();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->control, 5);
    EXPECT_EQ(set->value, "1");

    m_backend->Present(screen);
    m_backend->WaitForInput(0);
    // The screenshot is the frame the window presented, in its own pixels.
    lumen::backend::PngImage image;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(shot, &image, &error)) << error;
    EXPECT_FALSE(image.indexed);
    ASSERT_EQ((PixelSize{image.width, image.height}), WindowSize());
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 2 < image.pixels.size(); i += 3)
        pixels.push_back(
            uint32_t(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]));
    EXPECT_EQ(pixels, Read(0, 0, image.width, image.height));
    EXPECT_EQ(pixels, Expected(screen));
}

// Without a window manager (the offscreen driver) nothing gives the window the focus, so the
// backend reports its activation once, when it first opens, as a window manager would.
TEST_F(SdlBackendTest, AWindowOpenedWithoutAWindowManagerIsActivatedOnce) {
    Screen screen;
    screen.Reset(4, 4, 8);
    m_backend->ShowWindow(true);
    m_backend->Present(screen);
    EXPECT_EQ(Take(), std::vector<std::string>{"activate"});
    m_backend->ShowWindow(false);
    m_backend->ShowWindow(true);
    m_backend->Present(screen);
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

// Without a display SDL cannot show a box (as under Wayland without zenity): nobody can answer
// it, so it goes as cancelled (Cancel, else what Escape answers, else the default), and one line
// on standard error says what it asked.
TEST_F(SdlBackendTest, MessageBoxWithoutADisplayGoesAsCancelled) {
    struct Case {
        std::vector<std::string> buttons;
        int defaultButton;
        std::string expected;
        std::string label;
    };
    const std::vector<Case> cases = {
        {{"yes", "no", "cancel"}, 1, "cancel", "Cancel"},
        {{"retry", "cancel"}, 7, "cancel", "Cancel"},
        {{"yes", "no"}, 1, "no", "No"},  // no Escape answer: the default
        {{}, 0, "ok", "OK"},
    };
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // No zenity either, which SDL looks for on the PATH.
    const lumen::test::TempFolder noHelpers;
    ::setenv("PATH", noHelpers.Path().c_str(), 1);
    for (const Case& c : cases) {
        MessageBoxRequest request;
        request.caption = "Nursery";
        request.text = "Insert the disc\n or press CANCEL.\n";
        request.buttons = c.buttons;
        request.defaultButton = c.defaultButton;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(m_backend->ShowMessageBox(request), c.expected);
        std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.rfind("lumen: a message box cannot be shown (", 0), 0u) << printed;
        const std::string end =
            "so it is answered " + c.label + ": \"Nursery\": Insert the disc or press CANCEL.\n";
        EXPECT_EQ(printed.substr(printed.size() - std::min(printed.size(), end.size())), end)
            << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
    ::setenv("PATH", path.c_str(), 1);
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

}  // namespace
