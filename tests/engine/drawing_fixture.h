// Shared ground of the drawing tests: a headless 1024 x 768 x 8 screen on the virtual clock, the
// display state set up for one display path, an engine module whose archives the test writes,
// small generated pictures and palettes, and a look at the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/pal_id.h"
#include "platform/afx/dc.h"
#include "platform/backend/screen.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/gdi.h"
#include "platform/win/global_memory.h"
#include "platform/win/window.h"
#include "tests/engine/archive_files.h"
#include "tests/engine/engine_module.h"
#include "tests/support/windowing.h"
#include "tools/archive/image_items.h"

namespace lumen::test {

enum class DisplayPath { WinG, PlainDib };

inline const char* PathName(DisplayPath path) {
    return path == DisplayPath::WinG ? "WinG" : "plain DIB";
}

// The process-wide display state for one display path, set up as the main frame does and shut
// down afterwards.
class DisplayScope {
public:
    explicit DisplayScope(DisplayPath path) {
        CDibG::ShutdownDisplay();
        CDibG::SetupDisplay(nullptr, path == DisplayPath::WinG ? 0 : 1, 0);
    }
    ~DisplayScope() {
        CDibG::ShutdownDisplay();
        platform::RestoreLibrariesForTest();
    }
};

// A colour for entry i of the test palettes: distinct for every i, none a static colour.
inline tools::Rgb TestColour(int i) {
    return tools::Rgb{uint8_t(i), uint8_t(255 - i), uint8_t((i * 37 + 11) & 0xFF)};
}

inline std::vector<tools::Rgb> TestColours(int count = 256) {
    std::vector<tools::Rgb> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(TestColour(i));
    return colours;
}

// A picture whose pixel (x, y) is value(x, y).
inline tools::IndexedPicture Picture(int width, int height,
                                     const std::function<uint8_t(int, int)>& value) {
    tools::IndexedPicture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[size_t(y) * size_t(width) + size_t(x)] = value(x, y);
    return p;
}

inline std::vector<uint8_t> SpriteItem(const tools::IndexedPicture& picture,
                                       tools::SpriteForm form = tools::SpriteForm::Plain) {
    return *tools::MakeSpriteItem(picture, form);
}

inline std::vector<uint8_t> PaletteItem(const std::vector<tools::Rgb>& colours) {
    return *tools::MakePaletteItem(colours);
}

// An identity palette of the test colours.
inline void MakeTestPalette(CPalId& palette) {
    RGBQUAD quads[256];
    for (int i = 0; i < 256; ++i) {
        const tools::Rgb c = TestColour(i);
        quads[i] = RGBQUAD{c.blue, c.green, c.red, 0};
    }
    palette.CreateFromQuads(quads);
}

inline uint8_t ScreenIndex(int x, int y) {
    auto& screen = backend::TheScreen();
    return screen.Indices()[size_t(y) * size_t(screen.Pitch()) + size_t(x)];
}

// The test module with the scene and gamma a test sets.
class DrawingModule : public ArchiveTestModule {
public:
    double GetGamma(int) override { return gamma; }
    void SetCurrentScene(int scene) { m_currentScene = scene; }
    double gamma = 1.0;
};

// A headless screen, display state for the path, and an activity module whose archives are the
// test's. Each test starts from the static colours in the system palette.
class DrawingTest {
public:
    explicit DrawingTest(DisplayPath path = DisplayPath::PlainDib,
                         const std::string& script = std::string())
        : m_windowing(script), m_display(path) {
        platform::ResetSystemPaletteForTest();
        // The archives lie in the test's home; their drive must exist for them to open.
        m_module.SetResourcePath(platform::HostToWindowsPath(m_windowing.Home().Path()) + "\\");
    }
    ~DrawingTest() {
        platform::FailGlobalAllocAt(0);
        platform::SetGlobalMemoryLimit(0);
        platform::ResetSystemPaletteForTest();
    }

    WindowingTest& Windowing() { return m_windowing; }
    DrawingModule& Module() { return m_module; }

    // Writes the archive for the digit into the test's home and opens it as that digit's
    // archive manager.
    void OpenArchive(int digit, const tools::ArchiveWriter& writer) {
        const std::string path = WriteArchive(
            m_windowing.Home().File("Critter" + std::to_string(digit) + ".res"), writer);
        ASSERT_TRUE(m_module.GetResourceFile(int16_t(digit * 1000))->Open(path.c_str()));
    }

    // A visible window at the screen's top-left corner.
    HWND MakeWindow(int width, int height) {
        HWND hwnd = CreateWindowEx(0, RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                   height, nullptr, nullptr, nullptr, nullptr);
        m_windowing.DispatchPending();
        return hwnd;
    }

private:
    WindowingTest m_windowing;
    DisplayScope m_display;
    DrawingModule m_module;
};

// A DC of a window, with the palette selected and realised in the foreground as the engine's
// view has it when it presents.
class PaletteWindowDC {
public:
    PaletteWindowDC(HWND hwnd, CPalId* palette) : m_hwnd(hwnd), m_hdc(GetDC(hwnd)) {
        if (palette && palette->Handle()) {
            SelectPalette(m_hdc, palette->Handle(), FALSE);
            RealizePalette(m_hdc);
        }
        m_dc.Attach(m_hdc);
    }
    ~PaletteWindowDC() {
        m_dc.Detach();
        ReleaseDC(m_hwnd, m_hdc);
    }
    CDC* Dc() { return &m_dc; }

private:
    HWND m_hwnd;
    HDC m_hdc;
    CDC m_dc;
};

}  // namespace lumen::test
