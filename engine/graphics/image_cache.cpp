#include "engine/graphics/image_cache.h"

#include <cstdlib>
#include <memory>

#include "engine/core/engine_core.h"
#include "engine/core/loaded_item_list.h"
#include "engine/core/res_mgr.h"
#include "engine/graphics/sprite.h"
#include "platform/afx/exceptions.h"

namespace {

constexpr size_t kHotspotRecord = 6;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

int16_t Short(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

}  // namespace

CImageCache::~CImageCache() {
    Destroy();
}

CSprite* CImageCache::Get(int32_t id, int32_t load) {
    // Long runs of loading must not starve the sound.
    if (g_engine) g_engine->SoundManager().Pump();
    if (!m_buckets || id < 0) return nullptr;
    if (id % 1000 == 2) return nullptr;
    if (id % 1000 == 1) id = 1;
    CSprite* image = Find(id);
    if (!image) {
        image = new CSprite(id);
        Insert(id, image);
    }
    if ((load & 0xFFFF) && !image->IsLoaded() && !image->Load()) return nullptr;
    // Images with pixels are the ones the purge may take; an image asked for without its pixels
    // is only moved when it is listed already.
    if (image->Bits())
        TheLoadedItemList().Touch(image);
    else
        TheLoadedItemList().MoveToTail(image);
    return image;
}

CSprite* CImageCache::Find(int32_t id) const {
    if (!m_buckets || id < 0) return nullptr;
    for (Node* node = m_buckets[BucketOf(id)]; node; node = node->next)
        if (node->key == id) return static_cast<CSprite*>(node->value);
    return nullptr;
}

void CImageCache::Insert(int32_t id, CSprite* image) {
    if (!InsertAtHead(id, image)) {
        // No node: the image cannot be found again, so it does not stay.
        delete image;
        AfxThrowMemoryException();
    }
}

void CImageCache::LoadHotspots(int32_t sceneBase) {
    if (!g_engine) return;
    CResMgr* archive = g_engine->GetResourceFile(int16_t(sceneBase));
    if (!archive) return;
    ResEntry* entry = archive->FindEntry(MakeResTag("HT#"), sceneBase);
    if (!entry || entry->size <= 0) return;
    std::unique_ptr<uint8_t, FreeDeleter> item(
        static_cast<uint8_t*>(std::malloc(size_t(entry->size))));
    if (!item) return;
    entry->readPosition = 0;
    if (!archive->Read(item.get(), entry, entry->size)) return;
    // Only whole records count; a trailing part of one is left out.
    const size_t records = size_t(entry->size) / kHotspotRecord;
    for (size_t r = 0; r < records; ++r) {
        const uint8_t* record = item.get() + r * kHotspotRecord;
        const int32_t id = g_engine->ResolveResourceId(Short(record));
        if (CSprite* image = Get(id, 0)) image->SetHotspot(Short(record + 2), Short(record + 4));
    }
}

bool CImageCache::FreeValue(void* object) {
    auto* image = static_cast<CSprite*>(object);
    if (!image->IsPurgeable() && !m_force) return false;
    delete image;
    return true;
}

void CImageCache::Destroy() {
    m_force = 1;
    CHashTable::Destroy();
    m_force = 0;
}
