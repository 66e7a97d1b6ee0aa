#include "lobby/runtime/picture_ops.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"

namespace {

// The picture with its pixels, or null.
CSprite* Loaded(int16_t id) {
    if (!g_engine || !g_engine->ImageCache()) return nullptr;
    CSprite* image = g_engine->ImageCache()->Get(g_engine->ResolveResourceId(id), 1);
    return image && image->Bits() ? image : nullptr;
}

size_t BlockSize(const CSprite* image) {
    return size_t(image->Height()) * size_t(image->Stride());
}

// Runs the steps of a dissolve over the target's pixel block: each changed byte becomes the
// source's byte at the same position or, without a source, transparent. The pictures are looked
// up again after every wait, since the ticks it runs may purge or free them; the source first, so
// that loading it cannot take the target's pixels away (and should loading the target take the
// source's, that step copies nothing rather than read freed pixels).
void Dissolve(int16_t targetId, const int16_t* sourceId, ShortPoint point, int16_t n,
              uint32_t delay) {
    const int steps = std::max<int>(n, 1);
    std::vector<int16_t> order(size_t(steps), 0);
    for (int i = 0; i < steps; ++i)
        order[size_t(i)] = int16_t(i);
    for (int i = 0; i + 1 < steps; ++i)
        std::swap(order[size_t(i)], order[size_t(i + GetRandom(int16_t(steps - i)))]);

    for (int16_t k : order) {
        WaitTicks(delay);
        CSprite* source = sourceId ? Loaded(*sourceId) : nullptr;
        CSprite* target = Loaded(targetId);
        if (!target) return;
        const size_t sourceSize = source && source->Bits() ? BlockSize(source) : 0;
        for (int at : DissolveStepPositions(int(BlockSize(target)), steps, k)) {
            if (!sourceId)
                target->Bits()[at] = PaletteIndex(0);
            else if (size_t(at) < sourceSize)
                target->Bits()[at] = source->Bits()[at];
        }
        MarkSceneRectDirty(ShortRect{0, 0, int16_t(target->Width()), int16_t(target->Height())} +
                           point);
    }
    WaitTicks(0);
}

}  // namespace

void MarkSceneRectDirty(const ShortRect& rect) {
    if (!g_engine || rect.IsEmpty()) return;
    const POINT origin = g_engine->SceneOrigin();
    const RECT dirty{origin.x + rect.left, origin.y + rect.top, origin.x + rect.right,
                     origin.y + rect.bottom};
    g_engine->AddDirtyRect(&dirty);
}

uint8_t PaletteIndex(int16_t colour) {
    return colour == 0 ? 0 : uint8_t((colour & 0xFF) + 10);
}

uint8_t GetPixel(int16_t id, ShortPoint point) {
    CSprite* image = Loaded(id);
    if (!image || point.x < 0 || point.y < 0 || point.x >= image->Width() ||
        point.y >= image->Height())
        return 0;
    return image->Bits()[size_t(point.x) + size_t(image->Stride()) * size_t(point.y)];
}

bool IsTransparentAt(int16_t id, ShortPoint point) {
    return GetPixel(id, point) == 0;
}

ShortRect ImageRect(int16_t id) {
    int16_t width = 0, height = 0;
    GetImageSize(id, &width, &height);
    return {0, 0, width, height};
}

void FillImage(int16_t id, int16_t colour, bool map) {
    if (CSprite* image = Loaded(id))
        std::memset(image->Bits(), map ? PaletteIndex(colour) : uint8_t(colour), BlockSize(image));
}

void CopyRect(int16_t sourceId, const ShortRect& source, int16_t targetId, ShortPoint point,
              int16_t mode) {
    CSprite* from = Loaded(sourceId);
    CSprite* to = Loaded(targetId);
    if (!from || !to) return;
    // Clip in int: the rectangle and the point may lie anywhere in 16 bits.
    int left = source.left, top = source.top, right = source.right, bottom = source.bottom;
    int x = point.x, y = point.y;
    // One axis: [low, high) of the source lands at at..; keep what lies inside both pictures.
    const auto cut = [](int& low, int& high, int& at, int limit, int targetLimit) {
        if (low < 0) {
            at -= low;
            low = 0;
        }
        if (at < 0) {
            low -= at;
            at = 0;
        }
        high = std::min({high, limit, low + targetLimit - at});
    };
    cut(left, right, x, from->Width(), to->Width());
    cut(top, bottom, y, from->Height(), to->Height());
    if (right <= left || bottom <= top) return;
    const BYTE* start = from->Bits() + size_t(top) * size_t(from->Stride()) + size_t(left);
    const auto copy = mode == 1 ? CSprite::CopyBlockTransparent : CSprite::CopyBlock;
    copy(to->Bits(), x, y, to->Width(), to->Height(), to->Stride(), start, right - left,
         bottom - top, from->Stride());
}

bool ImagesEqual(int16_t a, int16_t b) {
    CSprite* first = Loaded(a);
    if (!first) return false;
    const int width = first->Width(), height = first->Height();
    const BYTE* bits = first->Bits();
    // Looking up the second may purge the first one's pixels; keep a copy.
    std::vector<BYTE> copy(bits, bits + BlockSize(first));
    CSprite* second = Loaded(b);
    return second && second->Width() == width && second->Height() == height &&
           std::equal(copy.begin(), copy.end(), second->Bits());
}

std::vector<int> DissolveStepPositions(int size, int n, int k) {
    n = std::max(n, 1);
    std::vector<int> positions;
    const int per = size / n;
    int at = k;
    for (int i = 0; i < per; ++i, at += n)
        positions.push_back(at);
    if (at < size) positions.push_back(at);
    return positions;
}

void DissolveOut(int16_t id, ShortPoint point, int16_t n, uint32_t delay) {
    Dissolve(id, nullptr, point, n, delay);
}

void DissolveIn(int16_t sourceId, int16_t targetId, ShortPoint point, int16_t n, uint32_t delay) {
    Dissolve(targetId, &sourceId, point, n, delay);
}
