// An image: the loaded form of one 'SPR' item (sprite_item.h), or a picture made at run time.
// Its pixels are top-down rows of its own stride, index 0 transparent unless the image says
// otherwise; the hotspot is the point of the image placed at an object's position.
//
// Pixel blocks come from the loaded-item list's purging allocator, so the least recently used
// images may lose their pixels when memory runs short; the next use loads them again from the
// archive. Pictures that exist nowhere else (grown by Stamp) are never purged.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/res_item.h"
#include "platform/win/geometry.h"
#include "platform/win/types.h"

class CPaletteItem;

class CSprite : public CResItem {
    DECLARE_DYNAMIC(CSprite)
public:
    explicit CSprite(int32_t resourceId);
    ~CSprite() override;  // off the loaded-item list, pixels freed

    // EnsureLoaded, then the pixels.
    void* GetData() override;
    // Frees the current block and takes this one.
    void SetData(void* data) override;
    // What the loaded-item list's purge calls: FreeBits.
    void FreeData() override;
    int32_t GetTag() override;
    // Reads the item from its archive; false when it is missing, unreadable or damaged.
    bool Load() override;

    // A block from the purging allocator (GlobalAlloc flags), or null.
    static void* AllocBits(UINT flags, size_t size);
    // Copies width bytes of each of height source rows to destination row y + r at column x
    // (top-down rows on both sides); parts outside the destination are left out.
    static void CopyBlock(BYTE* destination, int x, int y, int destinationWidth,
                          int destinationHeight, int destinationStride, const BYTE* source,
                          int width, int height, int sourceStride);
    // The same, skipping source bytes 0.
    static void CopyBlockTransparent(BYTE* destination, int x, int y, int destinationWidth,
                                     int destinationHeight, int destinationStride,
                                     const BYTE* source, int width, int height, int sourceStride);

    // Zeroed pixels of the size (rows padded to 4 bytes) for a picture drawn at run time: they
    // exist nowhere else, so the picture is marked not reloadable and loaded. Throws the
    // framework's CMemoryException when the block cannot be had. Answers 1.
    int CreatePixels(int width, int height);
    // Loads when there are no pixels and none were loaded; true when pixels exist.
    bool EnsureLoaded();
    // Frees the pixels and clears the loaded flag.
    void FreeBits();
    // Draws source into this image with the source's hotspot at (x, y), growing this image when
    // the source does not fit. False when the source has no pixels. Throws the framework's
    // CMemoryException when the grown block cannot be had.
    bool Stamp(CSprite* source, int x, int y);
    // Points are relative to the anchor (the point the hotspot is placed at).
    bool ContainsPoint(POINT point) const;
    bool IntersectsRect(const RECT& rect) const;
    bool IsOpaqueAt(POINT point);
    // Maps every pixel from the from palette's colour to the nearest entry of the to palette.
    void RemapBits(CPaletteItem* from, CPaletteItem* to);
    // A copy of the picture remapped as RemapBits does: an image of its own that the purge never
    // frees and that leaves this one as it is. Null when this one has no pixels or the copy's
    // cannot be had.
    std::unique_ptr<CSprite> RecolouredCopy(CPaletteItem* from, CPaletteItem* to);

    BYTE* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    int Size() const { return m_size; }
    int HotspotX() const { return m_hotspotX; }
    int HotspotY() const { return m_hotspotY; }
    void SetHotspot(int x, int y) {
        m_hotspotX = x;
        m_hotspotY = y;
    }
    bool IsTransparent() const { return m_transparent != 0; }
    void SetTransparent(bool transparent) { m_transparent = transparent ? 1 : 0; }
    bool IsLoaded() const { return m_loaded != 0; }
    bool IsComposed() const { return m_composed != 0; }
    void SetComposed(bool composed) { m_composed = composed ? 1 : 0; }

protected:
    void FreeBlock();
    // The block (already freed of the old one) becomes the loaded pixels of the size.
    void TakePixels(BYTE* block, int width, int height, int stride, size_t size);

    // Members in their fixed order.
    BYTE* m_bits = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_hotspotX = 0;
    int32_t m_hotspotY = 0;
    int32_t m_stride = 0;
    int32_t m_size = 0;
    int32_t m_transparent = 1;
    int32_t m_loaded = 0;
    int32_t m_composed = 0;
};
