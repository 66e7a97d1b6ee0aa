// The flat calls for statics, images, archive items and the background.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/loaded_item_list.h"
#include "engine/core/res_mgr.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "platform/afx/exceptions.h"

namespace {

// The item number of an id that names no image.
constexpr int16_t kNoImage = 2;
// Local item numbers from 990 up are the engine's own per-scene items.
constexpr int kFirstEngineItem = 990;

// A picture made at run time: it has no item in any archive, so it counts as loaded from the
// start and its pixels are never purged (they exist nowhere else).
class CRuntimeImage : public CSprite {
public:
    CRuntimeImage(int32_t id, bool transparent) : CSprite(id) {
        m_loaded = 1;
        m_transparent = transparent ? 1 : 0;
        SetPurgeable(0);
        SetComposed(true);
    }
    // Zeroed pixels of the size, rows padded to 4 bytes; false when they cannot be had.
    bool MakePixels(int width, int height) {
        try {
            CreatePixels(width, height);
        } catch (CMemoryException* e) {
            e->Delete();
            return false;
        }
        m_generated = 1;
        TheLoadedItemList().Touch(this);
        return true;
    }
    bool IsGenerated() const { return m_generated != 0; }

private:
    int32_t m_generated = 0;
};

CImageCache* Cache() {
    return g_engine ? g_engine->ImageCache() : nullptr;
}

int32_t Resolve(int16_t id) {
    return g_engine->ResolveResourceId(id);
}

CSprite* ImageOf(int16_t id, bool load) {
    CImageCache* cache = Cache();
    return cache ? cache->Get(Resolve(id), load ? 1 : 0) : nullptr;
}

CLumStatic* StaticOf(int16_t number) {
    CStaticList* statics = g_engine ? g_engine->StaticList() : nullptr;
    return statics && number > 0 ? statics->GetStatic(number - 1) : nullptr;
}

int64_t Area(const RECT& r) {
    return int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
}

// Whether a picture has the absolute id: a loaded one of the image cache (a picture asked for
// that never loaded is none) or one its archive lists. Nothing is loaded to find out.
bool ImageIdInUse(int32_t id) {
    if (const CSprite* cached = Cache()->Find(id); cached && cached->IsLoaded()) return true;
    CResMgr* archive = g_engine->GetResourceFile(int16_t(id));
    return archive && archive->FindEntry(MakeResTag("SPR"), id);
}

// The absolute id of the highest local item number below the local-id limit (990 at most) that no
// picture has, or -1. Item numbers 1 and 2 never name an image of their own, so the search stops
// above them.
int32_t FreeImageId() {
    const int16_t start = int16_t(std::min<int>(g_engine->LocalIdLimit(), kFirstEngineItem) - 1);
    if (start < 0) return -1;
    const int32_t lowest =
        g_engine->LocalIdLimit() > 0 ? g_engine->ResolveResourceId(0) : g_engine->SecondaryIdBase();
    for (int32_t id = g_engine->ResolveResourceId(start); id >= lowest && id >= 0; --id) {
        if (id % 1000 <= kNoImage) break;
        if (!ImageIdInUse(id)) return id;
    }
    return -1;
}

void RemoveImage(int32_t id) {
    Cache()->SetForce(true);
    Cache()->RemoveRange(id, id);
    Cache()->SetForce(false);
}

// Puts a new run-time image under a free id, ahead of the entry the search left there.
CRuntimeImage* MakeRuntimeImage(bool transparent) {
    if (!Cache()) return nullptr;
    const int32_t id = FreeImageId();
    if (id < 0) return nullptr;
    auto* image = new CRuntimeImage(id, transparent);
    Cache()->Insert(id, image);
    return image;
}

}  // namespace

int16_t AddStaticAt(int16_t imageId, int16_t x, int16_t y, int16_t mode) {
    CStaticList* statics = g_engine ? g_engine->StaticList() : nullptr;
    if (!statics) return 0;
    const POINT origin = g_engine->SceneOrigin();
    const int slot =
        statics->AddStatic(&g_engine->BackgroundSurface(), POINT{origin.x + x, origin.y + y},
                           Resolve(imageId), mode, true);
    return int16_t(slot + 1);
}

void DeleteStatic(int16_t number) {
    if (number <= 0 || !g_engine || !g_engine->StaticList()) return;
    g_engine->StaticList()->RemoveStatic(number - 1, &g_engine->BackgroundSurface());
}

int16_t GetStaticNumber(const CLumStatic* item) {
    return item ? int16_t(item->Slot() + 1) : int16_t(0);
}

void ClearStatics() {
    if (!g_engine) return;
    if (CStaticList* statics = g_engine->StaticList()) statics->RemoveAll();
    g_engine->SetBackgroundImage(g_engine->BackgroundImageId());
}

void GetStaticPos(int16_t number, int16_t* x, int16_t* y) {
    CLumStatic* item = StaticOf(number);
    if (!item) return;
    const POINT origin = g_engine->SceneOrigin();
    const POINT at = item->GetPosition();
    if (x) *x = int16_t(at.x - origin.x);
    if (y) *y = int16_t(at.y - origin.y);
}

int16_t CountStatics() {
    CStaticList* statics = g_engine ? g_engine->StaticList() : nullptr;
    if (!statics) return 0;
    int count = 0;
    for (int slot = statics->BottomIndex(); slot >= 0; slot = statics->NextAbove(slot))
        ++count;
    return int16_t(count);
}

int16_t GetStaticInfo(int16_t n, int16_t* imageId, int16_t* x, int16_t* y) {
    // Where the walk stands: the slot of the static last reported.
    static int walk = -1;
    CStaticList* statics = g_engine ? g_engine->StaticList() : nullptr;
    if (!statics) return 0;
    walk = n == 1 ? statics->BottomIndex() : walk < 0 ? -1 : statics->NextAbove(walk);
    CLumStatic* item = walk >= 0 ? statics->GetStatic(walk) : nullptr;
    if (!item) {
        walk = -1;
        return 0;
    }
    const POINT origin = g_engine->SceneOrigin();
    const POINT at = item->GetPosition();
    if (imageId)
        *imageId =
            item->GetImage() ? int16_t(int16_t(item->GetImage()->ResourceId()) % 1000) : kNoImage;
    if (x) *x = int16_t(at.x - origin.x);
    if (y) *y = int16_t(at.y - origin.y);
    return 1;
}

int16_t FindStaticInRect(const int16_t* rect) {
    CStaticList* statics = g_engine ? g_engine->StaticList() : nullptr;
    if (!statics || !rect) return 0;
    const POINT origin = g_engine->SceneOrigin();
    const RECT wanted{rect[0] + origin.x, rect[1] + origin.y, rect[2] + origin.x,
                      rect[3] + origin.y};
    for (int slot = statics->BottomIndex(); slot >= 0; slot = statics->NextAbove(slot)) {
        CLumStatic* item = statics->GetStatic(slot);
        if (!item || !item->GetImage()) continue;
        const RECT own = item->PictureRect();
        RECT common;
        // A rectangle that only touches a static, or an empty one, covers nothing.
        if (!IntersectRect(&common, &wanted, &own)) continue;
        const int64_t shared = 2 * Area(common);
        if (shared >= Area(wanted) || shared >= Area(own)) return int16_t(slot + 1);
    }
    return 0;
}

int16_t PreloadImage(int16_t imageId) {
    return ImageOf(imageId, true) ? 1 : 0;
}

void FreeImage(int16_t imageId) {
    if (Cache()) RemoveImage(Resolve(imageId));
}

void GetImageSize(int16_t imageId, int16_t* width, int16_t* height) {
    CSprite* image = g_engine ? ImageOf(imageId, true) : nullptr;
    if (width) *width = image ? int16_t(image->Width()) : int16_t(0);
    if (height) *height = image ? int16_t(image->Height()) : int16_t(0);
}

int16_t NewBlankImage(int16_t transparent) {
    if (!g_engine) return -1;
    CSprite* image = MakeRuntimeImage(transparent != 0);
    return image ? int16_t(image->ResourceId() % 1000) : int16_t(-1);
}

int16_t CreateImage(int16_t width, int16_t height, int16_t transparent) {
    if (!g_engine || width <= 0 || height <= 0) return -1;
    CRuntimeImage* image = MakeRuntimeImage(transparent != 0);
    if (!image) return -1;
    if (!image->MakePixels(width, height)) {
        RemoveImage(image->ResourceId());
        return -1;
    }
    return int16_t(image->ResourceId() % 1000);
}

int16_t IsGeneratedImage(int16_t imageId) {
    auto* image = dynamic_cast<CRuntimeImage*>(g_engine ? ImageOf(imageId, true) : nullptr);
    return image && image->IsGenerated() ? 1 : 0;
}

void StampImageAt(int16_t destinationId, int16_t sourceId, int16_t x, int16_t y) {
    if (!g_engine) return;
    CSprite* source = ImageOf(sourceId, true);
    CSprite* destination = ImageOf(destinationId, false);
    if (!source || !destination) return;
    // A successful stamp leaves the destination loaded (its pixels grown as needed).
    if (destination->Stamp(source, x, y)) destination->SetComposed(true);
}

void SetSceneBackground(int16_t imageId) {
    if (!g_engine) return;
    g_engine->SetBackgroundImage(Resolve(imageId));
    if (CStaticList* statics = g_engine->StaticList())
        statics->RedrawAll(&g_engine->BackgroundSurface(), true);
}

namespace {

// The archive and directory entry of an item; null when either is missing.
ResEntry* FindItem(int32_t tag, int16_t id, CResMgr** archive) {
    if (!g_engine) return nullptr;
    const int16_t resolved = g_engine->ResolveResourceId(id);
    *archive = g_engine->GetResourceFile(resolved);
    return *archive ? (*archive)->FindEntry(tag, resolved) : nullptr;
}

}  // namespace

int16_t ItemExists(int32_t tag, int16_t id) {
    CResMgr* archive = nullptr;
    return FindItem(tag, id, &archive) ? 1 : 0;
}

void* ReadItem(int32_t tag, int16_t id, int32_t* size) {
    if (size) *size = 0;
    if (!g_engine) return nullptr;
    // A long read must not starve the sound.
    g_engine->SoundManager().Pump();
    CResMgr* archive = nullptr;
    ResEntry* entry = FindItem(tag, id, &archive);
    if (!entry) return nullptr;
    void* block = std::calloc(size_t(std::max(entry->size, 1)), 1);
    if (!block) return nullptr;
    // The archive repeats a failing read while the insert-CD question says go on; when it gave
    // up, the block stays zero-filled.
    entry->readPosition = 0;
    if (!archive->Read(block, entry, entry->size)) std::memset(block, 0, size_t(entry->size));
    if (size) *size = entry->size;
    return block;
}

bool ReadItemBytes(int32_t tag, int16_t id, std::vector<uint8_t>* bytes) {
    bytes->clear();
    if (!g_engine) return false;
    g_engine->SoundManager().Pump();
    CResMgr* archive = nullptr;
    ResEntry* entry = FindItem(tag, id, &archive);
    if (!entry || entry->size < 0) return false;
    bytes->resize(size_t(entry->size));
    entry->readPosition = 0;
    if (entry->size > 0 && !archive->Read(bytes->data(), entry, entry->size)) {
        bytes->clear();
        return false;
    }
    return true;
}

void FreeItem(void* block) {
    std::free(block);
}

int16_t UnloadAllItems() {
    CLoadedItemList& items = TheLoadedItemList();
    items.Purge(items.GetCount());
    return 1;
}
