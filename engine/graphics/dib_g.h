// The engine's drawing surface: an 8-bit, 256-colour device-independent bitmap in memory with its
// own header, colour table, row table and palette link. The engine composes pictures into
// surfaces and then copies them to the screen or a printer.
//
// Two display paths exist, chosen once per process by SetupDisplay before any surface is made:
// WinG (surfaces are WinG bitmaps, selected one at a time into one shared WinG DC and blitted with
// WinG's blits) and plain DIBs (surfaces are locked global blocks drawn with StretchDIBits). The
// process-wide display state records the choice, the row orientation (WinG may ask for top-down
// rows) and the palette the colour searches use.
//
// Every pixel access goes through the row table (image row 0 is the top row whatever the rows'
// order in memory), so callers never see the orientation.
#pragma once

#include <cstdint>

#include "platform/afx/object.h"
#include "platform/win/dib_format.h"
#include "platform/win/geometry.h"
#include "platform/win/palettes.h"
#include "platform/win/types.h"
#include "platform/win/wing.h"

class CDC;
class CPalId;
class CSprite;

// A complete 8-bit BITMAPINFO: the header followed directly by 256 colour entries.
struct DibInfo256 {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];

    BITMAPINFO* AsInfo() { return reinterpret_cast<BITMAPINFO*>(this); }
    const BITMAPINFO* AsInfo() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

class CDibG : public CObject {
    DECLARE_DYNAMIC(CDibG)
public:
    // Row orientations.
    static constexpr int kBottomUp = 1;
    static constexpr int kTopDown = 2;
    // Kinds of Load and LoadInto.
    static constexpr int kBmpFile = 1;
    static constexpr int kPcxFile = 2;
    static constexpr int kBmpResource = 4;

    CDibG();
    ~CDibG() override;  // frees the bits as FreeBits does
    CDibG(const CDibG&) = delete;
    CDibG& operator=(const CDibG&) = delete;

    // Width and height positive, bits and row table present.
    virtual BOOL IsValid();
    virtual BOOL IsOk();
    virtual BOOL IsSelected();
    // Under WinG the palette is selected and realised (desktop DC and shared WinG DC) while the
    // surface is made. Answers CreateSurface's result.
    virtual int CreateRealized(int width, int height, CPalId* palette);
    virtual int Create(int width, int height, CPalId* palette);
    virtual void CopyAll(CDibG* other);
    virtual void CopyAllFrom(CDibG* other);
    // kind kBmpFile, kPcxFile or kBmpResource; other kinds do nothing. For a surface that is not
    // created yet (see the loaders below).
    virtual void Load(LPCSTR name, CPalId* palette, int kind);
    // Frees pixels and row table; the header, stride and palette link stay.
    virtual void FreeBits();
    // Into the existing pixel block; the picture must have the surface's size.
    virtual void LoadInto(LPCSTR name, CPalId* palette, int kind);
    // The surface's own WinG DC: made when on and WinG is loaded, deleted when off.
    virtual void SetWinGDC(BOOL on);
    // Nothing when other is this or the sizes differ; else creates this surface when needed and
    // copies other's pixels and colour table.
    virtual void AssignSameSize(CDibG* other);
    // Creates this surface from other's size and palette when not created; copies the pixels
    // when the sizes are equal (an invalid surface then throws the memory exception); copies the
    // colour table when asked.
    virtual void CopyFrom(CDibG* other, BOOL copyColourTable);
    virtual void FlipRows();
    virtual void FillNearestColour(const RGBQUAD* colour);
    virtual void FillIndex(BYTE index);
    // (0, 0, width - 1, height - 1): right and bottom inclusive.
    virtual RECT GetBounds();
    virtual SIZE GetSize();
    virtual int GetWidth();
    virtual int GetHeight();  // always positive
    virtual int GetStride();
    virtual BITMAPINFO* GetHeader();
    virtual BYTE* GetBits();
    virtual int32_t* GetRowTable();
    virtual int GetImageSize();
    virtual CPalId* GetPalette();
    // Pixel access through the row table; x and y must lie inside the surface.
    virtual BYTE GetPixelAt(int x, int y);
    virtual BYTE GetPixel(POINT point);
    virtual BYTE* PixelAddressAt(int x, int y);
    virtual BYTE* PixelAddress(POINT point);
    virtual BYTE* RowAddress(int y);
    virtual int PixelOffsetAt(int x, int y);
    virtual int PixelOffset(POINT point);
    virtual int RowOffset(int y);
    virtual int RowOffsetOf(int y);
    virtual BYTE* RowAddressOf(int y);
    virtual void SetPixelAt(int x, int y, BYTE index);
    virtual void SetPixel(POINT point, BYTE index);
    // Searches of the shared palette (the one last given to SetSharedPalette), entries 1-255.
    virtual BYTE ExactColourIndex(const RGBQUAD* colour);
    virtual BYTE NearestColourIndex(const RGBQUAD* colour);
    // Rectangle copies from another surface (or this one); the transparent form skips source
    // index 0. Callers clip; parts outside either surface are left out all the same.
    virtual void CopyRect(CDibG* source, POINT sourcePoint, POINT destinationPoint, SIZE size);
    virtual void CopyRectTransparent(CDibG* source, POINT sourcePoint, POINT destinationPoint,
                                     SIZE size);
    // Nearest-pixel scaling in 16.16 fixed point; the destination is clipped to this surface,
    // the source rectangle must lie inside the source surface (else nothing is drawn).
    virtual void ScaledCopy(CDibG* source, const RECT& destination, const RECT& sourceRect);
    virtual void EmptyHookA(int, int, int, int, int);
    virtual void EmptyHookB(int, int, int, int, int);
    // Under WinG only: entries (red, green, blue, flags) into the WinG bitmap's colour table.
    virtual void SetColourTable(int first, int count, const PALETTEENTRY* entries);
    virtual void SelectIntoWinGDC();
    virtual int Blit(CDC* dc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                     int ySource, int widthSource, int heightSource, DWORD rop);
    virtual int BlitRect(CDC* dc, const RECT& destination, const RECT& source, DWORD rop);
    virtual int BlitAll(CDC* dc, const RECT& destination, DWORD rop);
    virtual int BlitAt(CDC* dc, int x, int y);
    virtual int BlitAtPoint(CDC* dc, POINT point);
    // Answers the result of the blit call (StretchDIBits, WinGBitBlt or WinGStretchBlt).
    virtual int BlitToDC(CDC* dc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                         int ySource, int widthSource, int heightSource, DWORD rop);
    // StretchDIBits through the shared header, for DCs that WinG cannot blit to (printers).
    virtual int PrintBlit(CDC* dc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                          int ySource, int widthSource, int heightSource, DWORD rop);
    virtual int Draw(CDC* dc, POINT destination, POINT source, SIZE size);
    virtual int DrawStretched(CDC* dc, POINT destination, SIZE destinationSize, POINT source,
                              SIZE sourceSize);
    virtual int PrintInto(CDC* dc, const RECT& destination, DWORD rop);
    virtual int PrintStretch(CDC* dc, int xDest, int yDest, int widthDest, int heightDest,
                             int xSource, int ySource, int widthSource, int heightSource,
                             DWORD rop);
    virtual int CreateSurfaceOf(int width, int height, CPalId* palette);
    // Answers the height; a created surface answers 1 and keeps its size.
    virtual int CreateSurface(int width, int height, CPalId* palette);
    virtual BOOL IsCreated();
    // Loaders. Each throws the framework's CResourceException when its source cannot be opened
    // or read or is not an 8-bit uncompressed picture; when the palette has no palette yet it is
    // built from the picture's colours.
    virtual void LoadBmpResource(LPCSTR name, CPalId* palette);
    virtual void LoadBmpFile(LPCSTR path, CPalId* palette);
    // A PCX image of size bytes in memory; palette768 (256 red, green, blue triples) or null.
    virtual void LoadPcxData(const BYTE* data, size_t size, const BYTE* palette768,
                             CPalId* palette);
    virtual void LoadPcxFile(LPCSTR path, CPalId* palette);
    virtual void LoadBmpResourceInto(LPCSTR name, CPalId* palette);
    virtual void LoadBmpFileInto(LPCSTR path, CPalId* palette);
    virtual void LoadPcxFileInto(LPCSTR path, CPalId* palette);
    virtual int SetWidth(int width);  // answers the stride
    virtual void SetHeight(int height);
    virtual BYTE* AllocBits();
    virtual int BuildRowTable();
    virtual void SetPalette(CPalId* palette);
    // height x stride bytes from source, whose rows run in orientation (kBottomUp, kTopDown).
    virtual void CopyBits(const BYTE* source, int orientation);
    [[noreturn]] virtual void ThrowMemoryError();
    [[noreturn]] virtual void ThrowResourceError();

    // Images (top-down rows of their own stride, index 0 transparent unless the image says
    // otherwise). The image's top-left corner goes to point, or point minus the hotspot. An image
    // that has no pixels and cannot load beeps once and draws nothing.
    void DrawImage(CSprite* image, POINT point, BOOL atHotspot);
    void DrawImageClipped(CSprite* image, POINT point, const RECT& clip, BOOL atHotspot);
    // Writes table[source index] for each drawn pixel.
    void DrawImageRemapped(CSprite* image, POINT point, const RECT& clip, const BYTE* table,
                           BOOL atHotspot);

    // The WinG entry points, in lookup order; null until LoadWinG found all ten.
    struct WinGEntries {
        WinGCreateDCProc createDC = nullptr;
        WinGCreateBitmapProc createBitmap = nullptr;
        WinGGetDIBPointerProc getDIBPointer = nullptr;
        WinGRecommendDIBFormatProc recommendDIBFormat = nullptr;
        WinGGetDIBColorTableProc getDIBColorTable = nullptr;
        WinGSetDIBColorTableProc setDIBColorTable = nullptr;
        WinGBitBltProc bitBlt = nullptr;
        WinGStretchBltProc stretchBlt = nullptr;
        WinGCreateHalftoneBrushProc createHalftoneBrush = nullptr;
        WinGCreateHalftonePaletteProc createHalftonePalette = nullptr;
    };

    // The process-wide display state. SetupDisplay runs once, from the main frame, before any
    // surface exists: wingOff 1 keeps WinG unused; orientationOverride 1 or 2 forces the rows'
    // order under WinG (0: as WinG recommends).
    static void SetupDisplay(const char* profileMessage, int wingOff, int orientationOverride);
    // Loads the WinG library and its ten entry points once; later calls answer the first result.
    static BOOL LoadWinG(const char* profileMessage);
    // Deletes the shared WinG DC and frees the library; the state is as before SetupDisplay.
    static void ShutdownDisplay();
    // The colours the searches and printing use; under WinG also realised in the shared WinG DC.
    static void SetSharedPalette(CPalId* palette);

    static bool UsesWinG() { return s_useWinG != 0; }
    static int RowOrientation() { return s_rowOrientation; }
    static UINT DibUsage() { return s_dibUsage; }
    // Printing sends colour tables for a moment, since printers have no palette.
    static void SetDibUsage(UINT usage) { s_dibUsage = usage; }
    static bool IsPaletteDisplay() { return s_paletteDisplay != 0; }
    static HDC SharedWinGDC() { return s_wingDC; }
    static CDibG* SelectedSurface() { return s_selectedSurface; }
    static const DibInfo256& SharedRgbInfo() { return s_rgbInfo; }
    static const WinGEntries& WinG() { return s_wing; }

protected:
    void DrawImageRows(CSprite* image, POINT point, const RECT* clip, const BYTE* table,
                       BOOL atHotspot);
    void CopyRectRows(CDibG* source, POINT sourcePoint, POINT destinationPoint, SIZE size,
                      bool transparent);
    void PrepareForPicture(int width, int height, CPalId* palette, bool into);
    void TakePictureColours(const RGBQUAD* quads);
    void LoadBmpResourceData(LPCSTR name, CPalId* palette, bool into);
    void LoadBmpFileData(LPCSTR path, CPalId* palette, bool into);
    void LoadPcxFileData(LPCSTR path, CPalId* palette, bool into);
    void DecodePcx(const BYTE* data, size_t size, const BYTE* palette768, CPalId* palette,
                   bool into);
    int StretchFromSharedHeader(CDC* dc, int xDest, int yDest, int widthDest, int heightDest,
                                int xSource, int ySource, int widthSource, int heightSource,
                                bool mirrorTopDown);

    // Members in their fixed order.
    DibInfo256 m_info{};
    HBITMAP m_wingBitmap = nullptr;
    int32_t m_stride = 0;
    BYTE* m_bits = nullptr;
    int32_t* m_rowTable = nullptr;
    int32_t m_created = 0;
    int32_t m_selected = 0;
    HDC m_ownWinGDC = nullptr;
    CPalId* m_palette = nullptr;

private:
    static void ResetSharedHeaders();

    static int s_useWinG;
    static int s_rowOrientation;
    static UINT s_dibUsage;
    static int s_paletteDisplay;
    static int s_wingLoadAttempted;
    static int s_wingLoaded;
    static HMODULE s_wingLibrary;
    static HDC s_wingDC;
    static HBITMAP s_initialBitmap;
    static CDibG* s_selectedSurface;
    static DibInfo256 s_rgbInfo;
    static DibInfo256 s_indexInfo;

    static WinGEntries s_wing;
};
