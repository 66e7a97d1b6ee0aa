// Printing a picture area: the print job around one page (the printer the grown-ups chose, else
// the Windows default; the "Printing..." box while it runs; one message box for any failure), and
// the two ways of putting a rectangle of the work surface onto the page: in colour, or as black
// line art for colouring in on printers without colour or when the grown-ups asked for it.
#pragma once

#include <functional>
#include <string>

#include "platform/win/geometry.h"
#include "platform/win/types.h"

class CDC;
class CDibG;

// Print modes: 0 automatic (colour when the printer has more than two colours), 1 colour,
// 2 black and white. Other values become 0.
void SetPrintMode(int mode);
int GetPrintMode();
BOOL UseMonoPrinting(CDC* dc);

// The sizes of the printer names in the grown-ups' settings, terminator included.
constexpr size_t kPrinterDriverSize = 13;
constexpr size_t kPrinterDeviceSize = 32;
constexpr size_t kPrinterPortSize = 32;

// Finds device (with port) among the Windows profile's printers and refreshes driver, device and
// port from the entry. The buffers are kPrinterDriverSize, kPrinterDeviceSize and
// kPrinterPortSize bytes; nothing is written past them, and nothing at all unless the answer is
// TRUE.
BOOL FindPrinterDevice(char* driver, char* device, char* port);
// The Windows default printer, "device,driver,port" in the profile's [windows] "device" (blanks
// after a comma skipped); false when a part is missing.
bool DefaultPrinterOfProfile(std::string* device, std::string* driver, std::string* port);

// Opens the printer, starts the document and its page and shows the "Printing..." box. Answers
// the printer DC (also left in *dc), or null after showing the error.
HDC BeginPrintJob(HDC* dc);
// Ends page and document and deletes the DC (showing the error when one of them fails); closes
// the "Printing..." box in every case.
void EndPrintJob(HDC* dc);
// One page printed: begins the job (nothing more when it cannot begin: the error has been
// shown), keeps the engine busy and its printing flag up while draw puts the page on the
// printer, shows the memory or unknown error for a framework exception draw lets out (the DC is
// then gone), and ends the job.
void RunPrintJob(const std::function<void(HDC dc)>& draw);
// Print error codes and the message box that reports them; the DC, when there is one, is deleted
// and cleared.
enum PrintError {
    kPrintErrorStartDoc = 0,
    kPrintErrorStartPage = 1,
    kPrintErrorEndPage = 2,
    kPrintErrorEndDoc = 3,
    kPrintErrorSetup = 4,
    kPrintErrorNoGraphics = 5,
    kPrintErrorMemory = 6,
    kPrintErrorUnknown = 7,
};
void ShowPrintError(int code, HDC* dc);
// The text of a code (the engine's string, else the built-in copy); codes outside 0..7 are 7.
const char* PrintErrorText(int code);

// Recomposes the work surface from a freshly redrawn background and statics (the window is left
// alone), then prints the source rectangle onto the page rectangle in colour or as line art.
void PrintPicture(CDibG* surface, CDC* dc, const RECT& page, const RECT& source);
// Both answer 1. A drawing call the printer refuses for lack of memory throws the framework's
// memory exception; any other refusal a resource exception.
int PrintColour(CDibG* surface, CDC* dc, const RECT& page, const RECT& source);
int PrintLineArt(CDibG* surface, CDC* dc, const RECT& page, const RECT& source);

// Where a picture of w x h lands on a page: as wide or as tall as the page, proportions kept
// (on paper, with the printer's resolutions), centred.
RECT PrintPageRect(int pageWidth, int pageHeight, int pageWidthMm, int pageHeightMm, int dpiX,
                   int dpiY, int w, int h);

// Prints a screen rectangle on one page: the job, the busy period and the printing flag around
// the picture.
void PrintScreenArea(const RECT& r);
// Prints the rectangle of a hot spot of the current scene (its id scene-relative or absolute);
// nothing when the scene has no such spot.
void PrintSpotArea(int16_t spotId);
