/*
 * Holds an image's pixel block and the state that lets the loaded-item list purge and reload it.
 * Load decodes the 'SPR' item, inflating compressed rows, into a block from the purging allocator.
 * EnsureLoaded brings purged pixels back on demand, and FreeData is what a purge calls. Stamp
 * composes one image into another, growing the target and marking it not purgeable, since the
 * result cannot be reloaded. RemapBits and RecolouredCopy translate pixels between palettes
 * through a cached table. Blocks are locked GlobalAlloc memory, freed through the handle recovered
 * from the pointer.
 */
#include "engine/graphics/sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/engine_core.h"
#include "engine/core/loaded_item_list.h"
#include "engine/core/res_mgr.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/pixel_rows.h"
#include "engine/graphics/sprite_item.h"
#include "platform/afx/exceptions.h"
#include "platform/win/dib_format.h"
#include "platform/win/global_memory.h"

IMPLEMENT_DYNAMIC(CSprite, CResItem)

namespace {

// Lets unique_ptr give calloc memory back with free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

void FreeLockedBlock(void* memory) {
    if (!memory) return;
    // The locked pointer is mapped back to its block handle; a pointer without a handle is left
    // alone.
    if (HGLOBAL block = GlobalHandle(memory)) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

// Keeps an image's pixels from being purged while another block is allocated, so that pixels a
// caller is about to read survive the allocator's purge.
class PurgeShield {
public:
    // The flag is saved and cleared for the shield's lifetime and restored by the destructor, also
    // when an exception leaves the scope.
    explicit PurgeShield(CSprite* image) : m_image(image), m_flag(image->IsPurgeable()) {
        m_image->SetPurgeable(0);
    }
    ~PurgeShield() { m_image->SetPurgeable(m_flag); }

private:
    CSprite* m_image;
    int m_flag;
};

}  // namespace

CSprite::CSprite(int32_t resourceId) : CResItem(resourceId) {
    // A new image starts purgeable, since its pixels can be read again from the archive.
    SetPurgeable(1);
}

CSprite::~CSprite() {
    // The image comes off the loaded-item list first, so a later purge cannot reach it once
    // deleted.
    if (auto position = TheLoadedItemList().Find(this)) TheLoadedItemList().RemoveAt(*position);
    FreeBlock();
}

void* CSprite::GetData() {
    EnsureLoaded();
    return m_bits;
}

void CSprite::SetData(void* data) {
    FreeBlock();
    m_bits = static_cast<BYTE*>(data);
}

void CSprite::FreeData() {
    FreeBits();
}

int32_t CSprite::GetTag() {
    return MakeResTag("SPR");
}

void CSprite::FreeBlock() {
    FreeLockedBlock(m_bits);
    m_bits = nullptr;
}

bool CSprite::Load() {
    ItemBytes item = ReadItemBytes();
    if (!item.data) return false;

    SpriteItemLayout layout;
    if (!ReadSpriteItem(item.data.get(), item.size, &layout)) return false;
    const uint8_t* rows = layout.payload;
    Buffer inflated;
    // Compressed rows are inflated into a zeroed buffer of the unpacked size, and the raw item is
    // freed before the pixel block is allocated below.
    if (layout.compressed) {
        inflated.reset(static_cast<uint8_t*>(std::calloc(layout.size, 1)));
        if (!inflated || !InflateSpriteRows(layout, inflated.get())) return false;
        item.data.reset();
        rows = inflated.get();
    }

    // A loaded image can be reloaded, so it is marked purgeable again before its new block is
    // allocated.
    FreeBlock();
    SetPurgeable(1);
    auto* block = static_cast<BYTE*>(AllocBits(GMEM_MOVEABLE | GMEM_ZEROINIT, layout.size));
    // A failed allocation throws instead of returning false.
    if (!block) AfxThrowMemoryException();
    TakePixels(block, layout.width, layout.height, layout.stride, layout.size);
    TheLoadedItemList().Touch(this);
    // A loaded image always draws with index 0 transparent.
    m_transparent = 1;
    std::memcpy(m_bits, rows, layout.size);
    return true;
}

int CSprite::CreatePixels(int width, int height) {
    // Example: width 10 gives (80 + 31) / 32 * 4 = 12 bytes a row; a width that is a multiple of 4
    // is kept as it is.
    const int stride = width % 4 == 0 ? width : ((width * 8 + 31) / 32) * 4;
    SetPurgeable(0);
    if (width < 0 || height < 0) AfxThrowMemoryException();
    const size_t size = size_t(height) * size_t(stride);
    if (size > lumen::platform::kMaxBitmapBytes) AfxThrowMemoryException();
    auto* block = static_cast<BYTE*>(AllocBits(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!block) AfxThrowMemoryException();
    // The old pixels are freed only once the new block exists, so a throw leaves them in place.
    if (m_bits) FreeBits();
    TakePixels(block, width, height, stride, size);
    return 1;
}

void CSprite::TakePixels(BYTE* block, int width, int height, int stride, size_t size) {
    m_bits = block;
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_size = int32_t(size);
    m_loaded = 1;
}

void* CSprite::AllocBits(UINT flags, size_t size) {
    return TheLoadedItemList().AllocWithPurge(flags, size);
}

void CSprite::CopyBlock(BYTE* destination, int x, int y, int destinationWidth,
                        int destinationHeight, int destinationStride, const BYTE* source, int width,
                        int height, int sourceStride) {
    (void)destinationWidth;
    if (!destination || !source || x < 0 || y < 0) return;
    // Width is clipped by the destination's stride, not its width, and height by its height; a
    // result of zero or less copies nothing.
    width = std::min(width, destinationStride - x);
    height = std::min(height, destinationHeight - y);
    for (int r = 0; r < height && width > 0; ++r)
        std::memmove(destination + size_t(y + r) * size_t(destinationStride) + size_t(x),
                     source + size_t(r) * size_t(sourceStride), size_t(width));
}

void CSprite::CopyBlockTransparent(BYTE* destination, int x, int y, int destinationWidth,
                                   int destinationHeight, int destinationStride, const BYTE* source,
                                   int width, int height, int sourceStride) {
    (void)destinationWidth;
    if (!destination || !source || x < 0 || y < 0) return;
    width = std::min(width, destinationStride - x);
    height = std::min(height, destinationHeight - y);
    if (width <= 0 || height <= 0) return;
    CopyOpaqueRows(destination + size_t(y) * size_t(destinationStride) + size_t(x),
                   destinationStride, source, sourceStride, width, height);
}

bool CSprite::EnsureLoaded() {
    // Load runs only for an image that never had pixels or was purged (FreeBits clears m_loaded).
    // Its result is ignored: the pixel pointer decides.
    if (!m_bits && !m_loaded) Load();
    return m_bits && m_stride != 0;
}

void CSprite::FreeBits() {
    FreeBlock();
    m_loaded = 0;
}

bool CSprite::Stamp(CSprite* source, int x, int y) {
    if (!source) return false;
    // The source's hotspot lands at (x, y), so its top-left corner is at (x - hotspotX, y -
    // hotspotY).
    x -= source->m_hotspotX;
    y -= source->m_hotspotY;
    if (!source->EnsureLoaded()) return false;
    // A purged image of an archive comes back before it is drawn into.
    if (source != this) EnsureLoaded();
    auto copy = [&](BYTE* to, int at, int top, int w, int h, int stride, const CSprite* from) {
        if (from->m_transparent)
            CopyBlockTransparent(to, at, top, w, h, stride, from->m_bits, from->m_width,
                                 from->m_height, from->m_stride);
        else
            CopyBlock(to, at, top, w, h, stride, from->m_bits, from->m_width, from->m_height,
                      from->m_stride);
    };

    // When the source fits within the existing rows and stride, it is drawn in place.
    if (m_bits && x >= 0 && y >= 0 && int64_t(x) + source->m_width <= m_stride &&
        int64_t(y) + source->m_height <= m_height) {
        // Drawing into the row padding widens the image to its stride. Example: width 10, stride
        // 12, a 2-wide source at x 9 ends at 11 > 10, so the width becomes 12.
        if (m_width < x + source->m_width) m_width = m_stride;
        copy(m_bits, x, y, m_width, m_height, m_stride, source);
        return true;
    }

    // The union of this image (1 x 1 when empty) and the source's rectangle.
    const bool empty = m_width <= 0 || m_height <= 0;
    const int64_t mineRight = empty ? 1 : m_width, mineBottom = empty ? 1 : m_height;
    // Example: a 20 x 10 image and a 5 x 5 source at (-3, 8) give left -3, top 0, right 20, bottom
    // 13, a 23 x 13 picture.
    const int64_t left = std::min<int64_t>(0, x), top = std::min<int64_t>(0, y);
    const int64_t right = std::max<int64_t>(mineRight, int64_t(x) + source->m_width);
    const int64_t bottom = std::max<int64_t>(mineBottom, int64_t(y) + source->m_height);
    // Each side and the byte size are bounded before allocating; a picture too large throws.
    if (right - left > lumen::platform::kMaxBitmapSide ||
        bottom - top > lumen::platform::kMaxBitmapSide)
        AfxThrowMemoryException();
    const int width = int(right - left), height = int(bottom - top);
    const int stride = SpriteStride(width);
    const size_t size = size_t(height) * size_t(stride);
    if (size > lumen::platform::kMaxBitmapBytes) AfxThrowMemoryException();
    // The grown picture exists nowhere else, so the purge must never free it.
    SetPurgeable(0);
    BYTE* block;
    {
        // The source is shielded so the purge that may run during allocation cannot free the
        // pixels about to be copied.
        PurgeShield keepSource(source);
        block = static_cast<BYTE*>(AllocBits(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    }
    if (!block) AfxThrowMemoryException();
    // The old pixels go in first, moved right and down by as much as the source reached past the
    // left or top edge; the source is drawn over them.
    if (m_bits)
        CopyBlock(block, std::max(-x, 0), std::max(-y, 0), width, height, stride, m_bits, m_width,
                  m_height, m_stride);
    copy(block, std::max(x, 0), std::max(y, 0), width, height, stride, source);
    // The old block is freed only after both copies, which read it.
    FreeBlock();
    TakePixels(block, width, height, stride, size);
    TheLoadedItemList().Touch(this);
    if (source != this) TheLoadedItemList().Touch(source);
    return true;
}

bool CSprite::ContainsPoint(POINT point) const {
    // Anchor point (0, 0) is pixel (hotspotX, hotspotY).
    const int64_t px = int64_t(point.x) + m_hotspotX, py = int64_t(point.y) + m_hotspotY;
    return px >= 0 && px < m_width && py >= 0 && py < m_height;
}

bool CSprite::IntersectsRect(const RECT& rect) const {
    const RECT mine{m_hotspotX, m_hotspotY, m_hotspotX + m_width, m_hotspotY + m_height};
    RECT common;
    return IntersectRect(&common, &mine, &rect) != FALSE;
}

bool CSprite::IsOpaqueAt(POINT point) {
    // This may load the pixels. A point off the image, or on index 0, is not opaque.
    if (!EnsureLoaded()) return false;
    const int64_t px = int64_t(point.x) + m_hotspotX, py = int64_t(point.y) + m_hotspotY;
    if (px < 0 || px >= m_width || py < 0 || py >= m_height) return false;
    return m_bits[py * m_stride + px] != 0;
}

void CSprite::RemapBits(CPaletteItem* from, CPaletteItem* to) {
    if (!m_bits || !from || !to || !to->GetPalId()->Handle()) return;
    // The pictures of a set (a scene's buttons, say) are remapped between the same two palettes
    // one after another: the last table serves again while both palettes' colours are the same.
    struct Mapping {
        PALETTEENTRY from[256];
        PALETTEENTRY to[256];
        BYTE table[256];
        bool made;
    };
    static Mapping last = {};
    Mapping now = {};
    from->GetEntries(0, 256, now.from);
    GetPaletteEntries(to->GetPalId()->Handle(), 0, 256, now.to);
    // The table is rebuilt only when either palette's 256 entries differ from the cached ones.
    if (!last.made || std::memcmp(last.from, now.from, sizeof now.from) != 0 ||
        std::memcmp(last.to, now.to, sizeof now.to) != 0) {
        for (int i = 0; i < 256; ++i) {
            const UINT index = GetNearestPaletteIndex(
                to->GetPalId()->Handle(),
                PALETTERGB(now.from[i].peRed, now.from[i].peGreen, now.from[i].peBlue));
            // An index the lookup cannot give keeps the pixel's own value.
            now.table[i] = index == CLR_INVALID ? BYTE(i) : BYTE(index);
        }
        now.made = true;
        last = now;
    }
    const BYTE* table = last.table;
    const size_t bytes = size_t(m_height) * size_t(m_stride);
    // Every byte of every row is mapped, padding included.
    for (size_t i = 0; i < bytes; ++i)
        m_bits[i] = table[m_bits[i]];
}

std::unique_ptr<CSprite> CSprite::RecolouredCopy(CPaletteItem* from, CPaletteItem* to) {
    if (!EnsureLoaded()) return nullptr;
    const size_t bytes = size_t(m_height) * size_t(m_stride);
    BYTE* block;
    {
        PurgeShield keepThis(this);
        // This image is shielded so its pixels survive a purge while the copy's block is
        // allocated.
        block = static_cast<BYTE*>(AllocBits(GMEM_MOVEABLE, bytes));
    }
    if (!block) return nullptr;
    std::memcpy(block, m_bits, bytes);
    auto copy = std::make_unique<CSprite>(m_resourceId);
    // The remapped pixels could not be reloaded, so the copy is never purgeable.
    copy->SetPurgeable(0);
    copy->m_bits = block;
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_hotspotX = m_hotspotX;
    copy->m_hotspotY = m_hotspotY;
    copy->m_stride = m_stride;
    copy->m_size = int32_t(bytes);
    copy->m_transparent = m_transparent;
    copy->m_loaded = 1;
    copy->m_composed = 1;
    // Only the copy is remapped; this image keeps its pixels.
    copy->RemapBits(from, to);
    return copy;
}
