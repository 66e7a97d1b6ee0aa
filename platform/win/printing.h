// Printers: their device contexts, documents and pages.
//
// The printers are the entries of the "devices" section of WIN.INI ("name=driver,port"), the
// default one is "windows"/"device" ("name,driver,port"). CreateDC with a printer's driver, name
// and port (and optionally a DEVMODE) gives a DC that draws on a page raster the size of the
// paper at the printer's resolution; StartDoc, StartPage, EndPage and EndDoc make a document of
// it. A finished document is a PDF in the configuration home's print/ folder, one page per
// StartPage/EndPage, under a name no earlier document has (nothing is ever overwritten); the trace
// gets `print "<file>"`. A printer whose port is "CUPS:<queue>" also hands the PDF to
// `lp -d <queue> <file>`, and EndDoc fails when that does.
//
// LUMEN_PRINT_FAIL names one call that then fails, so that callers' error paths can be tried:
//   createdc   CreateDC of a printer answers null
//   nographics the printer's RASTERCAPS has neither RC_BITBLT nor RC_STRETCHDIB
//   startdoc, startpage, endpage, enddoc   that call answers SP_ERROR
//   memory     drawing on a printer's page fails with ERROR_NOT_ENOUGH_MEMORY
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/display_settings.h"
#include "platform/win/print_dialog.h"
#include "platform/win/types.h"

// GetDeviceCaps(TECHNOLOGY) of a printer.
constexpr int DT_RASPRINTER = 2;

// The DEVMODE fields printers read (dmFields bits).
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A4 = 9;
constexpr short DMRES_DRAFT = -1;
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

constexpr WORD DN_DEFAULTPRN = 0x0001;

constexpr int SP_ERROR = -1;

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCSTR lpszDocName = nullptr;
    LPCSTR lpszOutput = nullptr;
    LPCSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};

// The printer DC functions. CreateDC, DeleteDC and GetDeviceCaps (device_context.h) serve
// printers too. Each answers a positive number, or SP_ERROR for a DC that is not a printer's, a
// call out of order (a page outside a document, a document inside another) or a failure.
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);  // the page starts white
int EndPage(HDC dc);
int EndDoc(HDC dc);  // writes the PDF (a document without pages writes none)
int AbortDoc(HDC dc);

namespace lumen::platform {

// The DEVMODE as its 148 bytes are stored (little-endian, field by field, as the platform lays
// them out).
constexpr size_t kDevModeBytes = 148;
std::array<uint8_t, kDevModeBytes> DevModeBytes(const DEVMODE& mode);
DEVMODE DevModeFromBytes(const uint8_t* bytes);  // kDevModeBytes bytes

// A DEVNAMES block: the record, then the driver, device and port names, each ended by NUL.
std::vector<uint8_t> MakeDevNames(const std::string& driver, const std::string& device,
                                  const std::string& port, WORD flags);
struct DevNamesText {
    std::string driver, device, port;
    WORD flags = 0;
};
// None when an offset lies outside the block or a name runs past its end.
std::optional<DevNamesText> ReadDevNames(const uint8_t* block, size_t size);

// One entry of the "devices" section.
struct PrinterEntry {
    std::string name, driver, port;
};
// Writes the default printer ("Lumen PDF=PDF,FILE:" and "windows"/"device") when WIN.INI names
// no printer yet.
void EnsureDefaultPrinter();
// The "devices" entries (after EnsureDefaultPrinter), in file order; entries without a port are
// left out.
std::vector<PrinterEntry> ListPrinters();
// The system printer queue of a port ("CUPS:<queue>"), if it names one.
std::optional<std::string> SystemQueueOfPort(const std::string& port);

// For device_context.cpp: a printer DC (null when no such printer is configured), its
// capabilities (none for a DC that is not a printer's), and letting it go (before DeleteDC
// removes the DC; an open document is abandoned).
HDC CreatePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode);
std::optional<int> PrinterDeviceCaps(HDC dc, int index);
void ReleasePrinterDc(HDC dc);
// For gdi_canvas.cpp: whether drawing on printer pages is refused (LUMEN_PRINT_FAIL=memory).
bool PrinterDrawingRefused();

}  // namespace lumen::platform
