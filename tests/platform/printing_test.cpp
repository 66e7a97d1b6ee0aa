/*
 * Drives printing through the GDI calls. A DC made for the PDF driver collects a document between
 * StartDoc and EndDoc and leaves one PDF per document in the home's print folder, handing it to lp
 * when the printer's port names a system queue. The tests check page sizes against the DEVMODE,
 * unique file names, refused call orders, and the LUMEN_PRINT_FAIL settings that make single calls
 * fail. They also cover printer lookup in WIN.INI and the byte layouts of DEVMODE and DEVNAMES
 * blocks. Each test gets its own TempHome, and ScopedEnv and FakeLp change the environment only
 * for their scope.
 */
#include "platform/win/printing.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/last_error.h"
#include "platform/win/palettes.h"
#include "platform/win/profile.h"
#include "platform/win/shapes.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // m_old is filled only when the variable exists and m_had records that, so a variable that was
    // set to an empty value is put back rather than removed.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        m_had = std::getenv(name) != nullptr;
        ::setenv(name, value.c_str(), 1);
    }
    // Restores the earlier state exactly: the old value if there was one, otherwise no variable at
    // all.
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

// The finished documents in the home's print folder, by file name (hidden files too).
std::vector<std::string> PrintFolderFiles(const TempHome& home) {
    std::vector<std::string> names;
    // No print folder yet means nothing was printed; returning early keeps directory_iterator from
    // throwing on a missing path.
    if (!fs::exists(home.File("print"))) return names;
    for (const auto& e : fs::directory_iterator(home.File("print")))
        names.push_back(e.path().filename().string());
    // Sorted so comparisons do not depend on directory order; in byte order "Doc (2).pdf" comes
    // before "Doc.pdf" because a space sorts before a dot.
    std::sort(names.begin(), names.end());
    return names;
}

// The page sizes (in points) of a PDF, in page order, read from the MediaBox entries cairo writes
// on each page object.
std::vector<std::pair<double, double>> PdfPageSizes(const std::string& pdf) {
    std::vector<std::pair<double, double>> sizes;
    // The word boundary after Page keeps the /Pages tree object out, and the lazy [\s\S]*? takes
    // the first MediaBox after each page object; the two groups are width and height in points.
    std::regex box(R"(/Type /Page\b[^s][\s\S]*?/MediaBox \[\s*0 0 ([0-9.]+) ([0-9.]+)\s*\])");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
         ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

// A DEVMODE asking for a small page so that rasters stay small: 50 dpi letter (425 x 550).
DEVMODE SmallPage() {
    DEVMODE mode;
    // Only the print quality is marked as set, so the paper stays letter: 8.5 x 11 inches at 50
    // dpi gives 425 x 550 pixels.
    mode.dmFields = DM_PRINTQUALITY;
    mode.dmPrintQuality = 50;
    return mode;
}

HDC DefaultPrinterDc(const DEVMODE& mode = SmallPage()) {
    // Driver "PDF", device "Lumen PDF", port "FILE:", the same printer EnsureDefaultPrinter writes
    // into a fresh profile.
    return CreateDC("PDF", "Lumen PDF", "FILE:", &mode);
}

void FillColour(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Prints a document of `pages` pages, each with a red square at (10, 10)-(60, 60).
int PrintDocument(HDC dc, const char* name, int pages) {
    DOCINFO info;
    info.lpszDocName = name;
    // The calls are checked in order and the first failure returns SP_ERROR at once, so a failing
    // document is neither ended nor aborted here; on success the result is EndDoc's, which the
    // tests expect to be 1.
    if (StartDoc(dc, &info) <= 0) return SP_ERROR;
    for (int i = 0; i < pages; ++i) {
        if (StartPage(dc) <= 0) return SP_ERROR;
        FillColour(dc, RECT{10, 10, 60, 60}, RGB(255, 0, 0));
        if (EndPage(dc) <= 0) return SP_ERROR;
    }
    return EndDoc(dc);
}

TEST(PrintingTest, TwoPagesMakeOnePdfWithTwoPagesAndATraceLine) {
    TempHome home;
    ScopedEnv trace("LUMEN_TRACE", home.File("trace"));
    HDC dc = DefaultPrinterDc();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(PrintDocument(dc, "Critter's Picture", 2), 1);
    DeleteDC(dc);

    // The document name becomes the file name, with its apostrophe and spaces kept.
    ASSERT_EQ(PrintFolderFiles(home), std::vector<std::string>{"Critter's Picture.pdf"});
    std::string file = home.File("print/Critter's Picture.pdf");
    std::string pdf = ReadFile(file);
    // rfind from position 0 only looks at the very start, so the file must begin with the PDF
    // signature.
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // 425 x 550 pixels at 50 dpi: 612 x 792 points.
    std::vector<std::pair<double, double>> sizes = PdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u);
    for (auto [w, h] : sizes) {
        // Compared within one point, as the sizes come from decimal text.
        EXPECT_NEAR(w, 612, 1);
        EXPECT_NEAR(h, 792, 1);
    }
    std::string traced = ReadFile(home.File("trace"));
    // The trace holds a print event with the file's full path in quotes, ending the line.
    EXPECT_NE(traced.find(" print \"" + file + "\"\n"), std::string::npos) << traced;
}

TEST(PrintingTest, NothingIsEverOverwritten) {
    TempHome home;
    // An existing file with the document's name must survive the prints below.
    home.Write("print/Doc.pdf", "kept");
    for (int i = 0; i < 3; ++i) {
        HDC dc = DefaultPrinterDc();
        // Each print of "Doc" takes the next free numbered name, so the three prints make Doc (2),
        // Doc (3) and Doc (4).
        ASSERT_EQ(PrintDocument(dc, "Doc", 1), 1);
        DeleteDC(dc);
    }
    // A document without pages writes nothing; a name that is no file name is made one.
    HDC dc = DefaultPrinterDc();
    // With no pages EndDoc still succeeds, but no file is made.
    EXPECT_EQ(PrintDocument(dc, "Doc", 0), 1);
    // Each character that cannot stand in a file name is replaced: the ".", "." and "/" of
    // "../a/b" and its second "/" become "_", giving "___a_b.pdf" with no folder part.
    EXPECT_EQ(PrintDocument(dc, "../a/b", 1), 1);
    DeleteDC(dc);
    EXPECT_EQ(PrintFolderFiles(home),
              (std::vector<std::string>{"Doc (2).pdf", "Doc (3).pdf", "Doc (4).pdf", "Doc.pdf",
                                        "___a_b.pdf"}));
    // The earlier file's content is unchanged.
    EXPECT_EQ(ReadFile(home.File("print/Doc.pdf")), "kept");
}

TEST(PrintingTest, EachFailureSettingFailsItsCall) {
    struct Case {
        const char* setting;
        const char* failing;  // the call that must fail
    };
    // Each setting names one stage; the checks below follow the order of a print job, so only the
    // first call that fails is recorded.
    const Case cases[] = {
        {"createdc", "CreateDC"}, {"startdoc", "StartDoc"}, {"startpage", "StartPage"},
        {"endpage", "EndPage"},   {"enddoc", "EndDoc"},     {"nographics", "RASTERCAPS"},
        {"memory", "drawing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        TempHome home;
        // Set before the DC is made, since "createdc" must already make CreateDC fail.
        ScopedEnv fail("LUMEN_PRINT_FAIL", c.setting);
        std::string failed;
        DOCINFO info;
        info.lpszDocName = "Doc";
        HDC dc = DefaultPrinterDc();
        if (!dc) {
            failed = "CreateDC";
        } else if ((GetDeviceCaps(dc, RASTERCAPS) & (RC_BITBLT | RC_STRETCHDIB)) == 0) {
            failed = "RASTERCAPS";
        } else if (StartDoc(dc, &info) == SP_ERROR) {
            failed = "StartDoc";
        } else if (StartPage(dc) == SP_ERROR) {
            failed = "StartPage";
        } else {
            RECT r{0, 0, 10, 10};
            // Cleared first so the memory error read below can only come from FillRect.
            SetLastError(0);
            if (!FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))) {
                EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
                failed = "drawing";
            } else if (EndPage(dc) == SP_ERROR) {
                failed = "EndPage";
            } else if (EndDoc(dc) == SP_ERROR) {
                failed = "EndDoc";
            }
        }
        EXPECT_EQ(failed, c.failing);
        // CreateDC may have failed, so only a real DC is deleted.
        if (dc) DeleteDC(dc);
        // A failed job leaves nothing in the print folder, not even its partial file.
        if (failed != "drawing") {
            EXPECT_TRUE(PrintFolderFiles(home).empty());
        }
    }
}

// A setting that names no printer call fails none, and says so once, as the other variables do.
TEST(PrintingTest, AnUnknownFailureSettingIsReportedOnce) {
    TempHome home;
    // A misspelt stage name that matches no call.
    ScopedEnv fail("LUMEN_PRINT_FAIL", "startdok");
    ::testing::internal::CaptureStderr();
    // Two DCs in a row, yet the warning below must appear only once for the process.
    for (int i = 0; i < 2; ++i) {
        HDC dc = DefaultPrinterDc();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(PrintDocument(dc, "Doc", 1), 1);
        DeleteDC(dc);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lumen: LUMEN_PRINT_FAIL=\"startdok\" is not understood; no printer call fails\n");
    // Both documents print normally, as Doc.pdf and Doc (2).pdf.
    EXPECT_EQ(PrintFolderFiles(home).size(), 2u);
}

TEST(PrintingTest, CallsOutOfOrderAreRefused) {
    TempHome home;
    HDC dc = DefaultPrinterDc();
    ASSERT_NE(dc, nullptr);
    DOCINFO info;
    info.lpszDocName = "Doc";
    // Before StartDoc, every page and document call is refused, AbortDoc included.
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc), SP_ERROR);
    ASSERT_GT(StartDoc(dc, &info), 0);
    // Inside a document a second StartDoc is refused, as is EndPage before any StartPage.
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    ASSERT_EQ(StartPage(dc), 1);
    // With a page open, another StartPage and EndDoc are refused; EndPage must come first.
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    // The screen's DC is no printer.
    HDC screen = GetDC(nullptr);
    // A DC that is not a printer's refuses StartDoc.
    EXPECT_EQ(StartDoc(screen, &info), SP_ERROR);
    ReleaseDC(nullptr, screen);
    // Deleting the DC abandons the document: nothing is left behind.
    DeleteDC(dc);
    EXPECT_TRUE(PrintFolderFiles(home).empty());

    dc = DefaultPrinterDc();
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_EQ(StartPage(dc), 1);
    // AbortDoc succeeds even with a page still open.
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_GT(StartDoc(dc, &info), 0);  // a new document may start after an abort
    EXPECT_EQ(AbortDoc(dc), 1);
    DeleteDC(dc);
    // Neither the deleted document nor the aborted ones left a file.
    EXPECT_TRUE(PrintFolderFiles(home).empty());
}

TEST(PrintingTest, TheDevModeChoosesPaperResolutionOrientationAndColour) {
    struct Case {
        const char* what;
        DWORD fields;
        short orientation, paper, quality, yResolution, color;
        int width, height, widthMm, heightMm, dpiX, dpiY, bits;
        double pageWidth, pageHeight;  // points
    };
    // With dmFields 0, the orientation, paper, quality and colour given are all ignored, so the
    // first case is letter at 300 dpi: 8.5 x 11 inches give 2550 x 3300 pixels, 216 x 279 mm and
    // 612 x 792 points.
    const Case cases[] = {
        {"no fields: letter at 300 dpi", 0, DMORIENT_LANDSCAPE, DMPAPER_A4, 75, 0,
         DMCOLOR_MONOCHROME, 2550, 3300, 216, 279, 300, 300, 24, 612, 792},
        {"A4 landscape at 100 dpi", DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY,
         DMORIENT_LANDSCAPE, DMPAPER_A4, 100, 0, 0, 1169, 827, 297, 210, 100, 100, 24, 841.9,
         595.3},
        {"draft, other y resolution, monochrome", DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR, 0, 0,
         DMRES_DRAFT, 150, DMCOLOR_MONOCHROME, 638, 1650, 216, 279, 75, 150, 1, 612, 792},
        {"out of range resolutions are clamped", DM_PRINTQUALITY | DM_YRESOLUTION, 0, 0, 30000, 1,
         0, 2550, 550, 216, 279, 300, 50, 24, 612, 792},
    };
    // A4 landscape swaps its sides: 297 x 210 mm at 100 dpi is 1169 x 827 pixels. DMRES_DRAFT
    // gives 75 dpi across, so 8.5 inches are 637.5 pixels, rounded to 638, while dmYResolution 150
    // gives 1650 rows and DMCOLOR_MONOCHROME 1 bit per pixel. Quality 30000 and y resolution 1 end
    // up as 300 and 50 dpi.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        DEVMODE mode;
        // Every field is filled, even those dmFields leaves out, so any use of an unmarked field
        // would show.
        mode.dmFields = c.fields;
        mode.dmOrientation = c.orientation;
        mode.dmPaperSize = c.paper;
        mode.dmPrintQuality = c.quality;
        mode.dmYResolution = c.yResolution;
        mode.dmColor = c.color;
        HDC dc = DefaultPrinterDc(mode);
        ASSERT_NE(dc, nullptr);
        // Whatever the DEVMODE, the DC reports a raster printer with one plane, StretchDIB support
        // and no palette.
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.widthMm);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.heightMm);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpiX);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpiY);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
        EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB);
        EXPECT_FALSE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
        // The page's far corner can be drawn on, the pixel past it cannot.
        EXPECT_NE(SetPixel(dc, c.width - 1, c.height - 1, RGB(0, 0, 0)), CLR_INVALID);
        EXPECT_EQ(GetPixel(dc, c.width, c.height - 1), CLR_INVALID);
        ASSERT_EQ(PrintDocument(dc, "Page", 1), 1);
        DeleteDC(dc);
        std::vector<std::pair<double, double>> sizes =
            PdfPageSizes(ReadFile(home.File("print/Page.pdf")));
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_NEAR(sizes[0].first, c.pageWidth, 1);
        EXPECT_NEAR(sizes[0].second, c.pageHeight, 1);
    }
}

TEST(PrintingTest, APrinterIsFoundByNameAndDriver) {
    TempHome home;
    // A profile with a default device and three [devices] entries: one empty, and one whose port
    // follows a space.
    home.Write("windows/WIN.INI",
               "[windows]\r\ndevice=Office,HPPCL,LPT1:\r\n[devices]\r\nOffice=HPPCL,LPT1:,LPT2:\r\n"
               "Broken=\r\nQueue=PDF, CUPS:kitchen\r\n");
    struct Case {
        const char *driver, *device;
        bool found;
    };
    // Device names match regardless of case; a null or empty driver matches any entry and a
    // different one fails. A null, empty or empty-entry device finds nothing, and "Lumen PDF" is
    // not in this profile.
    const Case cases[] = {
        {"HPPCL", "Office", true},     {nullptr, "office", true},  {"", "Queue", true},
        {"PDF", "Office", false},      {"HPPCL", "", false},       {"HPPCL", nullptr, false},
        {"HPPCL", "Lumen PDF", false}, {nullptr, "Broken", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(null)") + " " +
                     (c.device ? c.device : "(null)"));
        DEVMODE mode = SmallPage();
        // The port is null, so only the driver and device choose the printer.
        HDC dc = CreateDC(c.driver, c.device, nullptr, &mode);
        EXPECT_EQ(dc != nullptr, c.found);
        if (dc) {
            EXPECT_TRUE(DeleteDC(dc));
        }
    }
    // A profile that names printers keeps them as they are; the queue's port names its queue.
    std::vector<lumen::platform::PrinterEntry> printers = lumen::platform::ListPrinters();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].port, "LPT1:");
    EXPECT_EQ(printers[1].port, "CUPS:kitchen");
    // "CUPS:" followed by a name gives that name as the queue; an empty name or another kind of
    // port gives none.
    EXPECT_EQ(lumen::platform::SystemQueueOfPort(printers[1].port), "kitchen");
    EXPECT_EQ(lumen::platform::SystemQueueOfPort("CUPS:"), std::nullopt);
    EXPECT_EQ(lumen::platform::SystemQueueOfPort("LPT1:"), std::nullopt);
}

TEST(PrintingTest, AFreshHomeGetsADefaultPrinter) {
    TempHome home;
    // With no printers in the profile, the PDF printer is written both as the [windows] device
    // line and as a [devices] entry.
    lumen::platform::EnsureDefaultPrinter();
    char device[100];
    GetProfileString("windows", "device", "", device, sizeof device);
    EXPECT_STREQ(device, "Lumen PDF,PDF,FILE:");
    char entry[100];
    GetProfileString("devices", "Lumen PDF", "", entry, sizeof entry);
    EXPECT_STREQ(entry, "PDF,FILE:");

    // A home with printers but no default gets the first as its default.
    TempHome other;
    // The profile calls from here on act on this newer home, as the expected "Desk" line shows.
    other.Write("windows/WIN.INI", "[devices]\r\nDesk=DJ,CUPS:desk\r\n");
    lumen::platform::EnsureDefaultPrinter();
    GetProfileString("windows", "device", "", device, sizeof device);
    // The device line is the entry's name followed by its driver and port.
    EXPECT_STREQ(device, "Desk,DJ,CUPS:desk");
    // No PDF printer is added beside the one already listed.
    EXPECT_EQ(lumen::platform::ListPrinters().size(), 1u);
}

// A stand-in for lp in a folder put first on PATH: it records its arguments and exits with the
// given status.
class FakeLp {
public:
    // m_folder is declared before m_path, so it is built first and its path can lead PATH here; on
    // destruction PATH is restored before the folder goes.
    explicit FakeLp(int status)
        : m_path("PATH", m_folder.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {
        // The script appends each argument on its own line to "args", copies its own SigBlk and
        // SigIgn lines into "signals", then exits with the given status.
        m_folder.Write("lp", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" +
                                 m_folder.File("args") + "\"; done\n" +
                                 // Read by the shell itself: a command it started would find it
                                 // with every signal blocked, as it blocks them to start one.
                                 "while read l; do case $l in SigBlk:*|SigIgn:*) echo \"$l\";; "
                                 "esac; done < /proc/$$/status > \"" +
                                 m_folder.File("signals") + "\"\nexit " + std::to_string(status) +
                                 "\n");
        ::chmod(m_folder.File("lp").c_str(), 0755);
    }
    std::string Args() const { return m_folder.Read("args"); }
    // How lp found its signals: none blocked, none ignored, whatever the printing thread had.
    std::string Signals() const { return m_folder.Read("signals"); }

private:
    TempFolder m_folder;
    ScopedEnv m_path;
};

TEST(PrintingTest, ASystemQueueGetsTheDocumentThroughLp) {
    // Status 0 is an lp that succeeds; with 1 the document's result must be SP_ERROR.
    for (int status : {0, 1}) {
        SCOPED_TRACE(status);
        TempHome home;
        home.Write("windows/WIN.INI", "[devices]\r\nKitchen=PDF,CUPS:kitchen\r\n");
        FakeLp lp(status);
        DEVMODE mode = SmallPage();
        HDC dc = CreateDC(nullptr, "Kitchen", nullptr, &mode);
        ASSERT_NE(dc, nullptr);
        {
            // The suite's handling of signals is its own: lp inherits none of it.
            sigset_t blocked, old;
            // SIGTERM is blocked and SIGPIPE ignored in this thread just for the print, then both
            // are put back, so the check below shows that lp starts without them.
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGTERM);
            ::pthread_sigmask(SIG_BLOCK, &blocked, &old);
            void (*pipe)(int) = ::signal(SIGPIPE, SIG_IGN);
            EXPECT_EQ(PrintDocument(dc, "Doc", 1), status == 0 ? 1 : SP_ERROR);
            ::signal(SIGPIPE, pipe);
            ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        }
        DeleteDC(dc);
        // All-zero masks: nothing blocked, nothing ignored.
        EXPECT_EQ(lp.Signals(), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
        // The PDF is kept either way; lp was given its queue and the file.
        EXPECT_EQ(PrintFolderFiles(home), std::vector<std::string>{"Doc.pdf"});
        // lp is given "-d", the queue name and the PDF's full path, one per line in the record.
        EXPECT_EQ(lp.Args(), "-d\nkitchen\n" + home.File("print/Doc.pdf") + "\n");
    }
}

TEST(PrintingTest, AMissingLpFailsTheDocument) {
    TempHome home;
    home.Write("windows/WIN.INI", "[devices]\r\nKitchen=PDF,CUPS:kitchen\r\n");
    TempFolder empty;
    // PATH holds only an empty folder, so no lp can be found.
    ScopedEnv path("PATH", empty.Path());
    DEVMODE mode = SmallPage();
    HDC dc = CreateDC(nullptr, "Kitchen", nullptr, &mode);
    EXPECT_EQ(PrintDocument(dc, "Doc", 1), SP_ERROR);
    DeleteDC(dc);
}

TEST(PrintingTest, WhatIsDrawnIsWhatThePdfShows) {
    // Needs pdftoppm to turn the PDF back into pixels; without it the test is skipped.
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    TempHome home;
    HDC dc = DefaultPrinterDc();
    DOCINFO info;
    info.lpszDocName = "Look";
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_EQ(StartPage(dc), 1);
    // A 2 x 2 DIB stretched over (100, 100)-(300, 300): red, green on top; blue, white below.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[4];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 2;
    // A negative height makes the rows top-down, so the first row in memory is the upper one.
    dib.header.biHeight = -2;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biClrUsed = 4;
    // RGBQUAD is blue, green, red, reserved: entry 0 is red, 1 green, 2 blue, 3 white.
    dib.colours[0] = RGBQUAD{0, 0, 255, 0};
    dib.colours[1] = RGBQUAD{0, 255, 0, 0};
    dib.colours[2] = RGBQUAD{255, 0, 0, 0};
    dib.colours[3] = RGBQUAD{255, 255, 255, 0};
    // Each 8-bit row is two indices padded to four bytes: the upper row is 0, 1 (red, green), the
    // lower 2, 3 (blue, white).
    const uint8_t pixels[8] = {0, 1, 0, 0, 2, 3, 0, 0};
    // The 2 x 2 image is scaled to 200 x 200 at (100, 100); StretchDIBits returns the number of
    // source scan lines, 2.
    ASSERT_EQ(StretchDIBits(dc, 100, 100, 200, 200, 0, 0, 2, 2, pixels,
                            reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY),
              2);
    ASSERT_EQ(EndPage(dc), 1);
    ASSERT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);

    std::string out = home.File("look");
    std::string command =
        "pdftoppm -r 50 -singlefile \"" + home.File("print/Look.pdf") + "\" \"" + out + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string ppm = ReadFile(out + ".ppm");
    int width = 0, height = 0, max = 0, header = 0;
    // %n stores the offset just past the maximum value; one whitespace byte follows before the
    // pixel data, hence the + 1 below.
    ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &header), 3);
    ASSERT_EQ(width, 425);
    ASSERT_EQ(height, 550);
    auto at = [&](int x, int y) {
        const auto* p =
            reinterpret_cast<const unsigned char*>(ppm.data() + header + 1 + (y * width + x) * 3);
        return RGB(p[0], p[1], p[2]);
    };
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // Each quadrant's centre, 50 pixels inside it, must show its colour, and points outside the
    // image on either side stay white paper.
    const Probe probes[] = {{150, 150, RGB(255, 0, 0)},   {250, 150, RGB(0, 255, 0)},
                            {150, 250, RGB(0, 0, 255)},   {250, 250, RGB(255, 255, 255)},
                            {50, 50, RGB(255, 255, 255)}, {350, 350, RGB(255, 255, 255)}};
    for (const Probe& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(PrintingTest, DevModeBytesRoundTripFieldByField) {
    // Every byte different, so a field read from the wrong place or in the wrong order shows.
    uint8_t bytes[lumen::platform::kDevModeBytes];
    // Byte i is i * 7 + 1 modulo 256: 1, 8, 15 and so on.
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    // Bytes to DEVMODE and back must give the same block.
    DEVMODE mode = lumen::platform::DevModeFromBytes(bytes);
    std::array<uint8_t, lumen::platform::kDevModeBytes> back = lumen::platform::DevModeBytes(mode);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes));

    struct Field {
        const char* name;
        size_t offset;
        uint32_t value;
        int size;
    };
    // Reads size bytes at an offset as a little-endian number, starting from the last byte as the
    // most significant.
    auto le = [&](size_t at, int size) {
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | bytes[at + size_t(i)];
        return v;
    };
    // Each field must hold the little-endian value of its bytes at its offset; signed fields are
    // compared as unsigned values of the same width.
    const Field fields[] = {
        {"dmSpecVersion", 32, mode.dmSpecVersion, 2},
        {"dmSize", 36, mode.dmSize, 2},
        {"dmFields", 40, mode.dmFields, 4},
        {"dmOrientation", 44, uint16_t(mode.dmOrientation), 2},
        {"dmPaperSize", 46, uint16_t(mode.dmPaperSize), 2},
        {"dmCopies", 54, uint16_t(mode.dmCopies), 2},
        {"dmPrintQuality", 58, uint16_t(mode.dmPrintQuality), 2},
        {"dmColor", 60, uint16_t(mode.dmColor), 2},
        {"dmYResolution", 64, uint16_t(mode.dmYResolution), 2},
        {"dmCollate", 68, uint16_t(mode.dmCollate), 2},
        {"dmFormName[0]", 70, uint8_t(mode.dmFormName[0]), 1},
        {"dmLogPixels", 102, mode.dmLogPixels, 2},
        {"dmBitsPerPel", 104, mode.dmBitsPerPel, 4},
        {"dmDisplayFrequency", 120, mode.dmDisplayFrequency, 4},
        {"dmReserved2", 144, mode.dmReserved2, 4},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.value, le(f.offset, f.size)) << f.name;
    // The device and form names are compared as raw 32 bytes, not as strings up to a NUL.
    EXPECT_EQ(std::string(mode.dmDeviceName, 32), std::string(reinterpret_cast<char*>(bytes), 32));
    EXPECT_EQ(std::string(mode.dmFormName, 32),
              std::string(reinterpret_cast<char*>(bytes) + 70, 32));
}

TEST(PrintingTest, DevNamesRoundTripAndRefuseDamagedBlocks) {
    // The last argument 1 comes back as DN_DEFAULTPRN in flags.
    std::vector<uint8_t> block = lumen::platform::MakeDevNames("PDF", "Lumen PDF", "FILE:", 1);
    std::optional<lumen::platform::DevNamesText> names =
        lumen::platform::ReadDevNames(block.data(), block.size());
    ASSERT_TRUE(names);
    EXPECT_EQ(names->driver, "PDF");
    EXPECT_EQ(names->device, "Lumen PDF");
    EXPECT_EQ(names->port, "FILE:");
    EXPECT_EQ(names->flags, DN_DEFAULTPRN);

    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        size_t size;  // bytes of the block offered
    };
    // DEVNAMES begins with four 16-bit words (three name offsets and the flags), 8 bytes in all.
    // Byte 2 moves the device offset past the block, byte 4 points the port offset into those 8
    // bytes, size - 1 drops the final NUL, and 7 bytes cannot hold the record.
    const Case cases[] = {
        {"an offset past the block", 2, 200, block.size()},
        {"an offset inside the record", 4, 3, block.size()},
        {"the last name without its NUL", 0, block[0], block.size() - 1},
        {"a block shorter than the record", 0, block[0], 7},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = block;
        damaged[c.at] = c.value;
        // ReadDevNames must return an empty optional for each damaged block.
        EXPECT_FALSE(lumen::platform::ReadDevNames(damaged.data(), c.size)) << c.what;
    }
}

}  // namespace
