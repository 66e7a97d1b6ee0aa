/*
 * Turns a printer DC into a PDF file and, for some ports, a print job. CreatePrinterDc finds the
 * printer, derives page size and resolution from the DEVMODE and gives the DC a white 32-bit page
 * raster that drawing goes to like any bitmap. A document then runs StartDoc, StartPage and
 * EndPage for each page, then EndDoc or AbortDoc, tracked by JobState: EndPage copies the raster
 * into the PdfDocument, and EndDoc finishes it under a unique name in the print folder and hands
 * it to lp when the port names a system queue. Printers are kept per DC in a map under
 * PrintersLock; where the GDI lock is also held, PrintersLock is taken first. LUMEN_PRINT_FAIL
 * makes one named call fail.
 */
#include "platform/win/printing.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/backend/trace.h"
#include "platform/win/config_home.h"
#include "platform/win/device_context.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/host_start.h"
#include "platform/win/last_error.h"
#include "platform/win/printing_pdf.h"

namespace lumen::platform {
namespace {

// Resolution limits: enough for a sharp page, small enough that a page raster stays far below
// the bitmap size limit.
constexpr int kMinDpi = 50;
// Example: 8.5 x 11 inch paper (2159 x 2794 tenths of a millimetre) at 300 dpi is 2550 x 3300
// pixels.
constexpr int kMaxDpi = 300;
constexpr int kDefaultDpi = 300;

// Whether LUMEN_PRINT_FAIL names call. A setting that names no call is reported on standard
// error, once for each such value, as the other LUMEN_ variables are.
bool FailureSet(const char* call) {
    const char* setting = std::getenv("LUMEN_PRINT_FAIL");
    if (!setting || !*setting) return false;
    if (::strcasecmp(setting, call) == 0) return true;
    // A value naming a known call other than this one is no error and is not reported.
    static constexpr const char* kCalls[] = {"createdc", "nographics", "startdoc", "startpage",
                                             "endpage",  "enddoc",     "memory"};
    for (const char* known : kCalls)
        if (::strcasecmp(setting, known) == 0) return false;
    static std::mutex mutex;
    static std::string reported;
    std::lock_guard lock(mutex);
    // reported holds the last value reported, so a wrong setting is written once rather than on
    // every printer call.
    if (reported != setting) {
        reported = setting;
        std::fprintf(stderr,
                     "lumen: LUMEN_PRINT_FAIL=\"%s\" is not understood; no printer call fails\n",
                     setting);
    }
    return false;
}

// Idle: no document; InDocument: between pages; InPage: between StartPage and EndPage. Each call
// checks the state it needs and refuses with ERROR_INVALID_HANDLE otherwise.
enum class JobState { Idle, InDocument, InPage };

struct Printer {
    PrinterEntry entry;
    DEVMODE mode;
    // The page: size in pixels and tenths of a millimetre, resolution.
    int width = 0, height = 0;
    int widthTenths = 0, heightTenths = 0;
    int dpiX = kDefaultDpi, dpiY = kDefaultDpi;
    bool monochrome = false;
    JobState state = JobState::Idle;
    std::string documentName;
    std::string partialPath;
    std::unique_ptr<PdfDocument> pdf;
};

std::mutex& PrintersLock() {
    static std::mutex lock;
    return lock;
}

std::map<HDC, Printer>& Printers() {
    static std::map<HDC, Printer> printers;
    return printers;
}

Printer* FindPrinter(HDC dc) {
    auto it = Printers().find(dc);
    return it == Printers().end() ? nullptr : &it->second;
}

// The named DMRES levels map to 75, 150 and 300 dpi; a positive value is taken as dpi itself; any
// other value gives the default.
int DpiOfQuality(short quality) {
    switch (quality) {
        case DMRES_DRAFT:
            return 75;
        case DMRES_LOW:
            return 150;
        case DMRES_MEDIUM:
        case DMRES_HIGH:
            return 300;
        default:
            return quality > 0 ? quality : kDefaultDpi;
    }
}

// The page the DEVMODE asks for; the fields count only when dmFields names them.
void ApplyMode(Printer& p) {
    const DEVMODE& m = p.mode;
    bool a4 = (m.dmFields & DM_PAPERSIZE) && m.dmPaperSize == DMPAPER_A4;
    p.widthTenths = a4 ? 2100 : 2159;
    p.heightTenths = a4 ? 2970 : 2794;
    if ((m.dmFields & DM_ORIENTATION) && m.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(p.widthTenths, p.heightTenths);
    p.dpiX = (m.dmFields & DM_PRINTQUALITY) ? DpiOfQuality(m.dmPrintQuality) : kDefaultDpi;
    // The vertical resolution follows the horizontal one unless a positive dmYResolution is given;
    // both are then clamped, so a quality of 600 prints at 300.
    p.dpiY = (m.dmFields & DM_YRESOLUTION) && m.dmYResolution > 0 ? m.dmYResolution : p.dpiX;
    p.dpiX = std::clamp(p.dpiX, kMinDpi, kMaxDpi);
    p.dpiY = std::clamp(p.dpiY, kMinDpi, kMaxDpi);
    // Tenths of a millimetre to pixels, rounded: A4 at 300 dpi gives (2100*300+127)/254 = 2480 by
    // (2970*300+127)/254 = 3508.
    p.width = (p.widthTenths * p.dpiX + 127) / 254;
    p.height = (p.heightTenths * p.dpiY + 127) / 254;
    p.monochrome = (m.dmFields & DM_COLOR) && m.dmColor == DMCOLOR_MONOCHROME;
}

std::optional<PrinterEntry> FindEntry(LPCSTR driver, LPCSTR device) {
    // The device name must match, ignoring case; an empty or null driver matches any printer of
    // that name, and the first match in ListPrinters wins.
    if (!device || !*device) return std::nullopt;
    for (const PrinterEntry& e : ListPrinters())
        if (::strcasecmp(e.name.c_str(), device) == 0 &&
            (!driver || !*driver || ::strcasecmp(e.driver.c_str(), driver) == 0))
            return e;
    return std::nullopt;
}

// The page raster of a printer DC (the lock held).
GdiBitmap* PageOf(HDC dc) {
    GdiDc* d = FindGdi<GdiDc>(dc);
    return d ? FindGdi<GdiBitmap>(d->bitmap) : nullptr;
}

// Every page starts white.
void ClearPage(HDC dc) {
    auto lock = LockGdi();
    if (GdiBitmap* page = PageOf(dc))
        for (int y = 0; y < page->height; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(page->Row(y)), page->width, 0xFFFFFFu);
}

// A file name from a document name: letters, digits and a few marks kept, the rest '_'.
std::string FileStem(const std::string& documentName) {
    std::string stem;
    for (unsigned char c : documentName) {
        // At most 100 bytes are kept; each byte outside the kept set becomes one '_', so a
        // two-byte UTF-8 letter gives two.
        if (stem.size() >= 100) break;
        bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    c == ' ' || c == '-' || c == '_' || c == '\'' || c == '(' || c == ')';
        stem += kept ? char(c) : '_';
    }
    // A name left with only spaces and underscores, or empty, becomes "Document": "***" gives
    // "___" and so "Document".
    if (stem.find_first_not_of(" ._") == std::string::npos) stem = "Document";
    return stem;
}

// Moves the finished file to "<stem>.pdf", "<stem> (2).pdf", ... in the print folder, taking the
// first name no file has: link() never replaces an existing file, whoever made it meanwhile.
std::optional<std::string> PlaceDocument(const std::string& partial, const std::string& stem) {
    std::string folder = PrintFolderHostPath();
    for (int n = 1; n < 100000; ++n) {
        std::string name =
            folder + "/" + stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".pdf";
        if (::link(partial.c_str(), name.c_str()) == 0) {
            ::unlink(partial.c_str());
            return name;
        }
        // Any error other than an existing name ends the search; the partial file is removed in
        // every case, so a failed placement leaves nothing behind.
        if (errno != EEXIST) break;
    }
    ::unlink(partial.c_str());
    return std::nullopt;
}

// lp -d <queue> <file>, without a shell; true when it ran and succeeded. lp's "request id is
// ..." is not ours to show.
bool SendToQueue(const std::string& queue, const std::string& file) {
    const std::string lp = FindOnPath("lp");
    if (lp.empty()) return false;
    int error = 0;
    // A pid of 0 means the program could not be started.
    const pid_t pid = pid_t(StartHostProgram({lp, {"-d", queue, file}, true}, &error));
    if (pid == 0) return false;
    int status = 0;
    pid_t done;
    // waitpid is repeated when a signal interrupts it; success needs a normal exit with status 0.
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void AbandonDocument(Printer& p) {
    if (p.pdf) p.pdf->Abandon();
    p.pdf.reset();
    p.state = JobState::Idle;
}

int Refuse() {
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
}

}  // namespace

// The failure check, the default printer, the lookup and the page allocation all run before any
// lock is taken; a bitmap that cannot be made answers ERROR_NOT_ENOUGH_MEMORY.
HDC CreatePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR, const void* devMode) {
    if (FailureSet("createdc")) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    EnsureDefaultPrinter();
    std::optional<PrinterEntry> entry = FindEntry(driver, device);
    if (!entry) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    Printer p;
    p.entry = *entry;
    if (devMode) p.mode = *static_cast<const DEVMODE*>(devMode);
    ApplyMode(p);
    std::optional<GdiBitmap> page = MakeBitmap(p.width, p.height, 32, true);
    if (!page) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard printers(PrintersLock());
    auto gdi = LockGdi();
    GdiDc dc;
    dc.kind = DcKind::Printer;
    dc.bitmap = reinterpret_cast<HBITMAP>(AddGdiObject(std::move(*page)));
    HDC handle = reinterpret_cast<HDC>(AddGdiObject(dc));
    // The page is selected into the DC so drawing on the DC lands on it.
    FindGdi<GdiBitmap>(dc.bitmap)->selectedInto = handle;
    Printers().emplace(handle, std::move(p));
    ClearPage(handle);
    return handle;
}

std::optional<int> PrinterDeviceCaps(HDC dc, int index) {
    std::lock_guard printers(PrintersLock());
    const Printer* p = FindPrinter(dc);
    if (!p) return std::nullopt;
    switch (index) {
        case TECHNOLOGY:
            return DT_RASPRINTER;
        case HORZRES:
            return p->width;
        case VERTRES:
            return p->height;
        case HORZSIZE:
            // Millimetres rounded to nearest: 2159 tenths gives 216.
            return (p->widthTenths + 5) / 10;
        case VERTSIZE:
            return (p->heightTenths + 5) / 10;
        case LOGPIXELSX:
            return p->dpiX;
        case LOGPIXELSY:
            return p->dpiY;
        case BITSPIXEL:
            return p->monochrome ? 1 : 24;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return p->monochrome ? 2 : -1;
        case RASTERCAPS:
            // With LUMEN_PRINT_FAIL=nographics the printer reports no raster capabilities.
            if (FailureSet("nographics")) return 0;
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_STRETCHDIB;
        case COLORRES:
            return p->monochrome ? 1 : 24;
        default:
            return 0;
    }
}

void ReleasePrinterDc(HDC dc) {
    std::lock_guard printers(PrintersLock());
    Printer* p = FindPrinter(dc);
    if (!p) return;
    // An open document is abandoned before the printer's entry is dropped; the page raster is then
    // deleted from the GDI objects and the DC left with no bitmap, while the DC object itself
    // remains.
    AbandonDocument(*p);
    Printers().erase(dc);
    auto gdi = LockGdi();
    if (GdiDc* d = FindGdi<GdiDc>(dc)) {
        Gdi().objects.erase(reinterpret_cast<uintptr_t>(d->bitmap));
        d->bitmap = nullptr;
    }
}

bool PrinterDrawingRefused() {
    return FailureSet("memory");
}

}  // namespace lumen::platform

using namespace lumen::platform;

int StartDoc(HDC dc, const DOCINFO* info) {
    std::lock_guard printers(PrintersLock());
    Printer* p = FindPrinter(dc);
    if (!p || !info || p->state != JobState::Idle) return Refuse();
    if (FailureSet("startdoc")) return SP_ERROR;
    // One counter for all printer DCs, used under PrintersLock; its value is the job number
    // answered and, with the process id, names the partial file, and it counts up even when that
    // file then fails to open.
    static int counter = 0;
    ++counter;
    p->documentName = info->lpszDocName ? info->lpszDocName : "";
    p->partialPath = PrintFolderHostPath() + "/" + PartialPrintFileName(::getpid(), counter);
    p->pdf = MakePdfDocument();
    if (!p->pdf || !p->pdf->Open(p->partialPath)) {
        p->pdf.reset();
        SetLastError(ERROR_WRITE_FAULT);
        return SP_ERROR;
    }
    p->state = JobState::InDocument;
    return counter;
}

int StartPage(HDC dc) {
    {
        std::lock_guard printers(PrintersLock());
        Printer* p = FindPrinter(dc);
        if (!p || p->state != JobState::InDocument) return Refuse();
        if (FailureSet("startpage")) return SP_ERROR;
        // The state changes under PrintersLock, which is released before ClearPage takes the GDI
        // lock.
        p->state = JobState::InPage;
    }
    ClearPage(dc);
    return 1;
}

int EndPage(HDC dc) {
    std::lock_guard printers(PrintersLock());
    Printer* p = FindPrinter(dc);
    if (!p || p->state != JobState::InPage) return Refuse();
    if (FailureSet("endpage")) return SP_ERROR;
    auto gdi = LockGdi();
    GdiBitmap* page = PageOf(dc);
    // The whole raster goes to the PDF from row 0 with its stride; on failure the state stays
    // InPage.
    if (!page ||
        !p->pdf->AddPage(reinterpret_cast<const uint32_t*>(page->Row(0)), page->width, page->height,
                         size_t(page->stride), p->dpiX, p->dpiY, p->monochrome)) {
        SetLastError(ERROR_WRITE_FAULT);
        return SP_ERROR;
    }
    p->state = JobState::InDocument;
    return 1;
}

int EndDoc(HDC dc) {
    std::lock_guard printers(PrintersLock());
    Printer* p = FindPrinter(dc);
    if (!p || p->state != JobState::InDocument) return Refuse();
    if (FailureSet("enddoc")) {
        AbandonDocument(*p);
        return SP_ERROR;
    }
    // The document is taken out and the state set to Idle before finishing, so whatever happens
    // after this the DC can start a new document.
    std::unique_ptr<PdfDocument> pdf = std::move(p->pdf);
    p->state = JobState::Idle;
    int pages = pdf->Pages();
    if (!pdf->Finish()) {
        SetLastError(ERROR_WRITE_FAULT);
        return SP_ERROR;
    }
    // A document with no pages leaves no file and prints nothing, yet succeeds.
    if (pages == 0) {
        ::unlink(p->partialPath.c_str());
        return 1;
    }
    std::optional<std::string> file = PlaceDocument(p->partialPath, FileStem(p->documentName));
    if (!file) {
        SetLastError(ERROR_WRITE_FAULT);
        return SP_ERROR;
    }
    lumen::backend::Trace("print " + lumen::backend::TraceQuoted(*file));
    // Only a port that names a system queue sends the file to lp; the file stays in the print
    // folder either way.
    if (std::optional<std::string> queue = SystemQueueOfPort(p->entry.port))
        if (!SendToQueue(*queue, *file)) {
            SetLastError(ERROR_WRITE_FAULT);
            return SP_ERROR;
        }
    return 1;
}

int AbortDoc(HDC dc) {
    std::lock_guard printers(PrintersLock());
    Printer* p = FindPrinter(dc);
    // Refused when no document is open; from InDocument or InPage the document is dropped.
    if (!p || p->state == JobState::Idle) return Refuse();
    AbandonDocument(*p);
    return 1;
}
