// Text in a device context: logical fonts (CreateFont), the DC's text colours and background
// mode, drawing (TextOut, ExtTextOut, DrawText) and measuring (GetTextExtentPoint32,
// GetTextMetrics). A logical font whose face name an added font file holds (AddFontResource)
// draws with that raster face, chosen by height and weight and drawn at its own size. Any other
// draws with the platform's one dialog face (a TrueType face of the host, bold when the weight
// asks), sized as the font asks, italic slanted; except that a font asking for raster output
// precision has no face to draw with: its text measures as a font of its size and draws
// nothing, as the platform has no raster fonts of its own. Underline is drawn. Strings are
// Windows-1252. Text is drawn in one colour, never blended.
#pragma once

#include "platform/win/geometry.h"
#include "platform/win/palettes.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;  // < 0: character height, > 0: cell height, 0: the default size
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    CHAR lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_RASTER_PRECIS = 6;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_SWISS = 0x20;

HFONT CreateFontIndirect(const LOGFONT* font);  // null for a null pointer
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Each answers the previous setting (CLR_INVALID or 0 for an unknown DC).
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);  // TRANSPARENT or OPAQUE; anything else fails (0)
COLORREF GetTextColor(HDC dc);
COLORREF GetBkColor(HDC dc);
int GetBkMode(HDC dc);

// The top-left corner of the text's cell at (x, y); OPAQUE mode fills the cell with the
// background colour first. A negative length or a null string draws nothing (FALSE).
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// As TextOut; ETO_OPAQUE fills rect with the background colour (whatever the mode), ETO_CLIPPED
// keeps the text inside rect. advances, when given, holds each character's advance.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const int* advances);

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Formatted text in a rectangle: lines break at "\n" (unless DT_SINGLELINE) and, with
// DT_WORDBREAK, between words that would pass the right edge; "&x" underlines x and "&&" is one
// "&" unless DT_NOPREFIX. DT_VCENTER and DT_BOTTOM place a single line. Clipped to the rectangle
// unless DT_NOCLIP. DT_CALCRECT draws nothing and sets the rectangle's right and bottom to the
// text's extent. A length of -1 means up to the terminating zero. Answers the text's height (0
// on failure).
int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);

// The text's width and the font's height, in one line with no prefix processing.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// The advance of each character from first to last (Windows-1252 codes, last at most 255) into
// widths; a text's extent is the sum of its characters'. FALSE for an unknown DC, no buffer or
// a range that is empty or passes 255.
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, int* widths);

namespace lumen::platform {

// The dialog base units of a font: the average width of the 52 letters and the font's height,
// in pixels (for dialog templates).
SIZE FontBaseUnits(LONG height, LONG weight);

}  // namespace lumen::platform
