// Identity palettes: GDI palettes whose first and last reserved entries are the system's static
// colours and whose middle entries are flagged PC_RESERVED, so that 8-bit surfaces reach a
// palette display without colour translation and the picture can fade by animating the palette.
// On a display without a palette the colours are used as given, without flags.
#pragma once

#include "platform/afx/gdi_objects.h"
#include "platform/win/dib_format.h"
#include "platform/win/palettes.h"
#include "platform/win/types.h"

// A colour as three bytes in a given order (the layouts of the builders below).
struct ColourTriple {
    BYTE first = 0, second = 0, third = 0;
};

class CPalId : public CPalette {
    DECLARE_DYNAMIC(CPalId)
public:
    // The kinds of LoadFromFile.
    static constexpr int kBmpFile = 1;
    static constexpr int kPcxFile = 2;

    CPalId() = default;
    ~CPalId() override = default;  // the palette handle goes with CPalette

    // Identity palettes from 256 colours in three layouts: red, green, blue triples; RGBQUADs;
    // blue, green, red triples. A palette held before is deleted first. FALSE when GDI refuses.
    virtual BOOL CreateFromRGB(const ColourTriple* rgb);
    virtual BOOL CreateFromQuads(const RGBQUAD* quads);
    virtual BOOL CreateIdentity(const ColourTriple* bgr);
    // kBmpFile: the colour table of a BMP file; kPcxFile: the palette at the end of a PCX file.
    virtual void LoadFromFile(LPCSTR path, int kind);
    // From the current system palette.
    virtual BOOL CreateFromSystemPalette();
    virtual BOOL SetFromRGB(const ColourTriple* rgb);
    virtual BOOL SetFromQuads(const RGBQUAD* quads);
    virtual BOOL SetIdentity(const ColourTriple* bgr);
    virtual void LoadFile(LPCSTR path, int kind);
    virtual BOOL SetFromSystemPalette();
    virtual void DeletePalette();
    virtual void Release();
    // When created: the 256 entries as blue, green, red, 0.
    virtual void GetColourTable(RGBQUAD* quads);
    virtual BOOL IsCreated();
    virtual BOOL HasPalette();
    virtual BOOL IsReady();
    // Both throw the framework's CResourceException when the file cannot be opened or read.
    virtual void LoadBmpPalette(LPCSTR path);
    virtual void LoadPcxPalette(LPCSTR path);
    [[noreturn]] virtual void ThrowMemoryError();
    [[noreturn]] virtual void ThrowResourceError();

    HPALETTE Handle() const { return static_cast<HPALETTE>(m_hObject); }

protected:
    // Applies the identity treatment to 256 entries (flags 0 on entry) and attaches the palette.
    BOOL BuildFrom(PALETTEENTRY* entries);

    int32_t m_created = 0;
};

// Makes the system palette be rebuilt, in entry order, from the next palette realised: a black
// PC_NOCOLLAPSE palette is realised on the screen and put away again.
void ClearSystemPalette();
