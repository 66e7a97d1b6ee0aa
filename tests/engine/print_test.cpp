// Printing a screen area: the job around the page (printer choice, document name, the
// "Printing..." box, one message box per failure), the page rectangle arithmetic, and the picture
// in colour and as line art, rendered back from the PDF the job wrote.
#include "engine/graphics/picture_print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/engine_texts.h"
#include "engine/core/loaded_item_list.h"
#include "engine/graphics/picture_print_dlg.h"
#include "engine/graphics/static_list.h"
#include "platform/win/printing.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/string_table.h"
#include "platform/win/window.h"
#include "tests/engine/drawing_fixture.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::Box;
using lumen::test::BoxesOf;
using lumen::test::DisplayPath;
using lumen::test::DrawingModule;
using lumen::test::DrawingTest;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;

// Palette entries the pictures use: white paper, a red, a near-black, a near-white.
constexpr uint8_t kWhite = 100, kRed = 200, kDark = 201, kPale = 202;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

class PrintModule : public DrawingModule {
public:
    const char* GetProductTitle() override {
        return title.empty() ? DrawingModule::GetProductTitle() : title.c_str();
    }
    std::string title;
};

template <size_t N>
void SetName(std::array<char, N>& field, const char* name) {
    field.fill(0);
    std::strncpy(field.data(), name, N - 1);
}

// A started engine whose scene shows two statics on white: a 40 x 20 red block at (100, 100) and a
// 10 x 10 near-black block at (160, 100). The grown-ups chose the default printer at 50 dpi, so
// that a letter page is 425 x 550 pixels.
struct PrintTest {
    explicit PrintTest(DisplayPath path = DisplayPath::PlainDib, bool monochrome = false)
        : t(path) {
        TheLoadedItemList().RemoveAll();
        fs::create_directories(t.Windowing().Home().File("prog"));
        lumen::platform::SetProcessForTest(t.Windowing().Home().File("prog/Critter"), {});
        std::vector<lumen::tools::Rgb> colours = lumen::test::TestColours();
        colours[kWhite] = {255, 255, 255};
        colours[kRed] = {255, 0, 0};
        colours[kDark] = {10, 10, 10};
        colours[kPale] = {250, 250, 250};
        ArchiveWriter writer;
        writer.Add("PAL", 0, lumen::test::PaletteItem(colours));
        writer.Add("SPR", 10, SpriteItem(Picture(40, 20, [](int, int) { return kRed; })));
        writer.Add("SPR", 11, SpriteItem(Picture(10, 10, [](int, int) { return kDark; })));
        lumen::test::WriteArchive(t.Windowing().Home().File("prog/Critter0.res"), writer);
        lumen::test::WriteBareArchive(t.Windowing().Home().File("prog/Critter2.res"));
        module.InitEngine();
        module.StartEngine();
        module.StaticList()->AddStatic(&module.BackgroundSurface(), POINT{100, 100}, 10, 0, true);
        module.StaticList()->AddStatic(&module.BackgroundSurface(), POINT{160, 100}, 11, 0, true);

        AdultSettings& s = module.Settings();
        SetName(s.printerDriver, "PDF");
        SetName(s.printerDevice, "Lumen PDF");
        SetName(s.printerPort, "FILE:");
        DEVMODE mode;
        mode.dmFields = DM_PRINTQUALITY | (monochrome ? DM_COLOR : 0);
        mode.dmPrintQuality = 50;
        mode.dmColor = DMCOLOR_MONOCHROME;
        auto bytes = lumen::platform::DevModeBytes(mode);
        std::copy(bytes.begin(), bytes.end(), s.printerSettings.begin());
        SetPrintMode(0);
    }
    ~PrintTest() {
        SetPrintMode(0);
        module.Shutdown();
        TheLoadedItemList().RemoveAll();
    }
    std::string PrintFolder() { return t.Windowing().Home().File("print"); }
    std::vector<std::string> Printed() {
        std::vector<std::string> names;
        if (!fs::exists(PrintFolder())) return names;
        for (const auto& e : fs::directory_iterator(PrintFolder()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Boxes() { return BoxesOf(t.Windowing().TraceEvents()); }

    DrawingTest t;
    PrintModule module;
};

// A page rendered back from a PDF at 50 dpi.
struct RenderedPage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    COLORREF At(int x, int y) const {
        const uint8_t* p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
        return RGB(p[0], p[1], p[2]);
    }
};

bool HavePdfToPpm() {
    return std::system("command -v pdftoppm > /dev/null 2>&1") == 0;
}

RenderedPage Render(const std::string& pdf, const std::string& out) {
    RenderedPage page;
    std::string command = "pdftoppm -r 50 -singlefile \"" + pdf + "\" \"" + out + "\"";
    if (std::system(command.c_str()) != 0) return page;
    std::ifstream in(out + ".ppm", std::ios::binary);
    std::string ppm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int max = 0, header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &page.width, &page.height, &max, &header) != 3)
        return RenderedPage{};
    page.rgb.assign(ppm.begin() + header + 1, ppm.end());
    return page;
}

// The printed area: (90, 90)-(190, 140), 100 x 50, fills the 425-pixel page width and is
// 213 pixels tall, from y = 168; source pixel (x, y) lands near page (4.25 (x - 90), 168 +
// 4.26 (y - 90)).
const RECT kArea{90, 90, 190, 140};

TEST(PicturePrint, TheAreaPrintsInColourOrAsLineArtAsModeAndPrinterSay) {
    if (!HavePdfToPpm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    constexpr COLORREF kPaper = RGB(255, 255, 255), kInk = RGB(0, 0, 0);
    struct Probe {
        const char* what;
        int x, y;
    };
    // Red inside, the red block's left and top outlines, the dark block, white picture, paper
    // above the picture.
    const Probe probes[] = {
        {"red block", 130, 253},
        {"red block's left edge", 40, 250},
        {"red block's top edge", 130, 208},
        {"dark block", 320, 234},
        {"white area", 42, 338},
        {"paper", 200, 100},
    };
    const std::vector<COLORREF> colour = {RGB(255, 0, 0),  kPaper, kPaper,
                                          RGB(10, 10, 10), kPaper, kPaper};
    const std::vector<COLORREF> lineArt = {kPaper, kInk, kInk, kInk, kPaper, kPaper};
    // Colour sent to a one-bit printer: the red comes out black.
    const std::vector<COLORREF> colourInBlack = {kInk, kPaper, kPaper, kInk, kPaper, kPaper};
    struct Case {
        const char* what;
        DisplayPath path;
        int mode;
        bool monochrome;
        const std::vector<COLORREF>& expected;
    };
    const Case cases[] = {
        {"automatic, colour printer", DisplayPath::PlainDib, 0, false, colour},
        {"colour, through WinG", DisplayPath::WinG, 1, false, colour},
        {"black and white on a colour printer", DisplayPath::PlainDib, 2, false, lineArt},
        {"automatic on a one-bit printer", DisplayPath::PlainDib, 0, true, lineArt},
        {"colour on a one-bit printer", DisplayPath::WinG, 1, true, colourInBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintTest p(c.path, c.monochrome);
        SetPrintMode(c.mode);
        PrintScreenArea(kArea);
        EXPECT_TRUE(p.Boxes().empty());
        ASSERT_EQ(p.Printed(), std::vector<std::string>{"Critter's Picture.pdf"});
        RenderedPage page =
            Render(p.PrintFolder() + "/Critter's Picture.pdf", p.t.Windowing().Home().File("page"));
        ASSERT_EQ(page.width, 425);
        ASSERT_EQ(page.height, 550);
        for (size_t i = 0; i < std::size(probes); ++i)
            EXPECT_EQ(page.At(probes[i].x, probes[i].y), c.expected[i]) << probes[i].what;
        // The job is over: no box, no printing flag's busy period left.
        EXPECT_EQ(CPrintingDlg::Current(), nullptr);
        EXPECT_EQ(p.module.BusyCount(), 0);
    }
}

TEST(PicturePrint, AnAreaPastTheEdgesPrintsTheSurfaceToItsLastPixelsWithTheFullAreasProportions) {
    if (!HavePdfToPpm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    PrintTest p;
    SetPrintMode(1);
    // In the screen's bottom right corner: the red block over columns 600 to 639 and rows 440 to
    // 459; dark blocks that reach onto the screen only with their first column (639, rows 470 to
    // 479) and their first row (479, columns 620 to 629).
    CStaticList& statics = *p.module.StaticList();
    statics.AddStatic(&p.module.BackgroundSurface(), POINT{600, 440}, 10, 0, true);
    statics.AddStatic(&p.module.BackgroundSurface(), POINT{639, 470}, 11, 0, true);
    statics.AddStatic(&p.module.BackgroundSurface(), POINT{620, 479}, 11, 0, true);
    // 100 x 50 as before, so the page rectangle is (0, 168)-(425, 381); the 40 x 40 pixels that
    // exist, to the last column and row, are stretched over all of it.
    PrintScreenArea(RECT{600, 440, 700, 490});
    RenderedPage page =
        Render(p.PrintFolder() + "/Critter's Picture.pdf", p.t.Windowing().Home().File("page"));
    ASSERT_EQ(page.width, 425);
    EXPECT_EQ(page.At(420, 200), RGB(255, 0, 0));      // the last column's red
    EXPECT_EQ(page.At(420, 350), RGB(10, 10, 10));     // the last column
    EXPECT_EQ(page.At(265, 378), RGB(10, 10, 10));     // the last row
    EXPECT_EQ(page.At(100, 300), RGB(255, 255, 255));  // white picture between them
    EXPECT_EQ(page.At(200, 160), RGB(255, 255, 255));  // above the page rectangle: paper
    EXPECT_EQ(page.At(200, 390), RGB(255, 255, 255));  // below it
}

TEST(PicturePrint, AnAreaWithNothingOfTheSurfaceInItPrintsNoPage) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        PrintTest p;
        SetPrintMode(mode);
        for (const RECT& r :
             {RECT{700, 0, 800, 100}, RECT{0, 480, 100, 500}, RECT{-90, -50, 0, 10}})
            PrintScreenArea(r);
        EXPECT_TRUE(p.Printed().empty());
        EXPECT_TRUE(p.Boxes().empty());
        EXPECT_EQ(p.module.BusyCount(), 0);
    }
}

TEST(PicturePrint, LineArtOutlinesSharpChangesAndFillsDarkAreasOnly) {
    // A page the size of the source, one pixel per pixel: each source pixel's verdict shows.
    PrintTest p;
    SetPrintMode(2);
    CDibG& surface = p.module.WorkSurface();
    // Two equal rows (so only the right-hand neighbour decides): white, red, red, pale, pale,
    // dark, white, white.
    const uint8_t row[] = {kWhite, kRed, kRed, kPale, kPale, kDark, kWhite, kWhite};
    for (int x = 0; x < 8; ++x) {
        surface.SetPixelAt(x, 0, row[x]);
        surface.SetPixelAt(x, 1, row[x]);
    }
    HDC dc = nullptr;
    ASSERT_NE(BeginPrintJob(&dc), nullptr);
    CDC* cdc = CDC::FromHandle(dc);
    PrintLineArt(&surface, cdc, RECT{0, 0, 8, 2}, RECT{0, 0, 8, 2});
    // Black: white before red (sharp change), red before pale (sharp), the dark pixel. White:
    // red before red, pale before pale and before dark (a dark neighbour), the last column,
    // the last row.
    const bool black[] = {true, false, true, false, false, true, false, false};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(GetPixel(dc, x, 0), black[x] ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x;
        EXPECT_EQ(GetPixel(dc, x, 1), RGB(255, 255, 255)) << x;
    }
    EndPrintJob(&dc);
}

TEST(PicturePrint, ThePageRectangleKeepsProportionsAndIsCentred) {
    struct Case {
        const char* what;
        int pageWidth, pageHeight, widthMm, heightMm, dpiX, dpiY, w, h;
        RECT expected;
    };
    const Case cases[] = {
        {"wide picture on a portrait page", 2400, 3300, 203, 279, 300, 300, 200, 100,
         RECT{0, 1050, 2400, 2250}},
        {"tall picture", 2400, 3300, 203, 279, 300, 300, 100, 300, RECT{650, 0, 1750, 3300}},
        {"square picture, finer across than down", 2400, 1650, 203, 279, 300, 150, 100, 100,
         RECT{0, 225, 2400, 1425}},
        {"wide picture on a landscape page", 3300, 2400, 279, 203, 300, 300, 400, 100,
         RECT{0, 787, 3300, 1612}},
        {"odd sizes halve by shifting", 425, 550, 216, 279, 50, 50, 100, 50,
         RECT{0, 168, 425, 381}},
        {"an empty picture prints nothing", 425, 550, 216, 279, 50, 50, 0, 50, RECT{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RECT r = PrintPageRect(c.pageWidth, c.pageHeight, c.widthMm, c.heightMm, c.dpiX, c.dpiY,
                               c.w, c.h);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(PicturePrint, EveryFailureShowsItsTextOnceAndEndsTheJob) {
    struct Case {
        const char* setting;
        UINT text;
    };
    const Case cases[] = {
        {"startdoc", IDS_PRINT_START_DOC}, {"startpage", IDS_PRINT_START_PAGE},
        {"endpage", IDS_PRINT_END_PAGE},   {"enddoc", IDS_PRINT_END_DOC},
        {"createdc", IDS_PRINT_SETUP},     {"nographics", IDS_PRINT_NO_GRAPHICS},
        {"memory", IDS_PRINT_NO_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        PrintTest p;
        ScopedEnv fail("LUMEN_PRINT_FAIL", c.setting);
        for (int mode : {1, 2}) {  // the memory failure in either way of drawing
            if (mode == 2 && std::strcmp(c.setting, "memory") != 0) continue;
            SetPrintMode(mode);
            p.module.SetRenderLock(0);
            PrintScreenArea(kArea);
            EXPECT_EQ(p.Boxes().back(), Box(lumen::platform::LoadStringText(c.text), "ok"));
            EXPECT_FALSE(p.module.RenderLocked());
            EXPECT_EQ(CPrintingDlg::Current(), nullptr);
            EXPECT_EQ(p.module.BusyCount(), 0);
        }
        EXPECT_EQ(p.Boxes().size(), std::strcmp(c.setting, "memory") == 0 ? 2u : 1u);
        EXPECT_TRUE(p.Printed().empty());
    }
}

TEST(PicturePrint, ErrorTextsComeFromTheStringTableOrTheBuiltInCopies) {
    PrintTest p;
    for (int code = 0; code <= 8; ++code) {
        HDC dc = nullptr;
        ShowPrintError(code, &dc);
        UINT id = IDS_PRINT_START_DOC + UINT(code > 7 ? 7 : code);
        EXPECT_EQ(p.Boxes().back(), Box(lumen::platform::LoadStringText(id), "ok")) << code;
    }
    EXPECT_STREQ(PrintErrorText(4),
                 "Invalid printer setup. Check settings in your Windows Control Panel.");
    EXPECT_STREQ(PrintErrorText(-1), "Unknown Error! Unable to print.");
    // The DC given is deleted and cleared.
    HDC dc = nullptr;
    ASSERT_NE(BeginPrintJob(&dc), nullptr);
    ShowPrintError(kPrintErrorUnknown, &dc);
    EXPECT_EQ(dc, nullptr);
    EXPECT_NE(CPrintingDlg::Current(), nullptr);  // the job's end closes the box
    EndPrintJob(&dc);
    EXPECT_EQ(CPrintingDlg::Current(), nullptr);
    EXPECT_TRUE(p.Printed().empty());
}

TEST(PicturePrint, TheJobShowsThePrintingBoxAndNamesTheDocument) {
    struct Case {
        const char* title;
        const char* file;
    };
    // "Pippin and Tasker Nursery Picture" is 33 characters: too long, the key names it.
    const Case cases[] = {
        {"", "Critter's Picture.pdf"},
        {"Critter Kit", "Critter Kit Picture.pdf"},
        {"A Title Of Twenty Four C", "Critter's Picture.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PrintTest p;
        p.module.title = c.title;
        HDC dc = nullptr;
        ASSERT_NE(BeginPrintJob(&dc), nullptr);
        CPrintingDlg* box = CPrintingDlg::Current();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(IsWindowVisible(box->GetSafeHwnd()));
        EXPECT_TRUE(CDC::FromHandle(dc)->m_bPrinting);
        EndPrintJob(&dc);
        EXPECT_EQ(dc, nullptr);
        EXPECT_EQ(CPrintingDlg::Current(), nullptr);
        EXPECT_EQ(p.Printed(), std::vector<std::string>{c.file});
        std::vector<std::string> events = p.t.Windowing().TraceEvents();
        EXPECT_EQ(events.back(),
                  "print " + lumen::backend::TraceQuoted(p.PrintFolder() + "/" + c.file));
    }
}

TEST(PicturePrint, TheStoredPrinterIsFoundOrTheWindowsDefaultServes) {
    struct Case {
        const char* what;
        const char* devices;  // extra lines of [devices]
        const char *device, *port;
        const char* kitchenLpArgs;  // what lp got, or "" when the PDF printer printed
    };
    const Case cases[] = {
        {"the stored queue printer", "Kitchen=DJ,CUPS:kitchen\r\n", "Kitchen", "CUPS:kitchen",
         "-d\nkitchen\n"},
        {"stored names in other case", "Kitchen=DJ,CUPS:kitchen\r\n", "KITCHEN", "cups:KITCHEN",
         "-d\nkitchen\n"},
        {"an unusable entry", "Kitchen=**NONE**\r\n", "Kitchen", "CUPS:kitchen", ""},
        {"a port that is not the entry's", "Kitchen=DJ,CUPS:kitchen\r\n", "Kitchen", "LPT1:", ""},
        {"a driver name too long", "Kitchen=DESKJET500,CUPS:kitchen\r\n", "Kitchen", "CUPS:kitchen",
         ""},
        {"nothing stored", "Kitchen=DJ,CUPS:kitchen\r\n", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintTest p;
        p.t.Windowing().Home().Write(
            "windows/WIN.INI",
            std::string("[windows]\r\ndevice=Lumen PDF,PDF,FILE:\r\n[devices]\r\n"
                        "Lumen PDF=PDF,FILE:\r\n") +
                c.devices);
        lumen::test::TempFolder bin;
        bin.Write("lp", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + bin.File("args") +
                            "\"; done\n");
        fs::permissions(bin.File("lp"), fs::perms::owner_all);
        const char* oldPath = std::getenv("PATH");
        ScopedEnv path("PATH", bin.Path() + ":" + (oldPath ? oldPath : ""));
        AdultSettings& s = p.module.Settings();
        SetName(s.printerDevice, c.device);
        SetName(s.printerPort, c.port);
        SetName(s.printerDriver, "");
        PrintScreenArea(kArea);
        EXPECT_TRUE(p.Boxes().empty());
        ASSERT_EQ(p.Printed(), std::vector<std::string>{"Critter's Picture.pdf"});
        std::string expected = c.kitchenLpArgs;
        if (!expected.empty()) expected += p.PrintFolder() + "/Critter's Picture.pdf\n";
        EXPECT_EQ(bin.Read("args"), expected);
    }
}

TEST(PicturePrint, FindPrinterDeviceRefreshesTheNamesWithinTheirBuffers) {
    PrintTest p;
    p.t.Windowing().Home().Write("windows/WIN.INI", "[devices]\r\nOffice=HPPCL, LPT1:\r\n");
    struct Case {
        const char *device, *port;
        bool found;
        const char *driverAfter, *deviceAfter, *portAfter;
    };
    const Case cases[] = {
        {"office", "lpt1:", true, "HPPCL", "Office", "LPT1:"},
        {"Office", "LPT2:", false, "", "", ""},
        {"Nobody", "LPT1:", false, "", "", ""},
        {"", "LPT1:", false, "", "", ""},
        {"Office", "", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Each buffer is followed by a guard that must stay untouched.
        struct {
            char driver[kPrinterDriverSize];
            char guard1[8];
            char device[kPrinterDeviceSize];
            char guard2[8];
            char port[kPrinterPortSize];
            char guard3[8];
        } b;
        std::memset(&b, '#', sizeof b);
        std::memset(b.driver, 0, sizeof b.driver);
        std::strcpy(b.device, c.device);
        std::strcpy(b.port, c.port);
        EXPECT_EQ(FindPrinterDevice(b.driver, b.device, b.port), c.found ? TRUE : FALSE);
        if (c.found) {
            EXPECT_STREQ(b.driver, c.driverAfter);
            EXPECT_STREQ(b.device, c.deviceAfter);
            EXPECT_STREQ(b.port, c.portAfter);
        }
        EXPECT_EQ(std::string(b.guard1, 8) + std::string(b.guard2, 8) + std::string(b.guard3, 8),
                  std::string(24, '#'));
    }
    // A device name filling its whole buffer, without a terminator, is refused unread past it.
    struct {
        char driver[kPrinterDriverSize] = {};
        char device[kPrinterDeviceSize];
        char port[kPrinterPortSize] = "LPT1:";
    } full;
    std::memset(full.device, 'A', sizeof full.device);
    EXPECT_FALSE(FindPrinterDevice(full.driver, full.device, full.port));
}

TEST(PicturePrint, PrintModesOutsideTheirRangeBecomeAutomatic) {
    for (int mode : {-1, 3, 100}) {
        SetPrintMode(mode);
        EXPECT_EQ(GetPrintMode(), 0) << mode;
    }
    SetPrintMode(2);
    EXPECT_EQ(GetPrintMode(), 2);
    SetPrintMode(0);
}

}  // namespace
