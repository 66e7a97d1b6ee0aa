// The engine's image cache: one image object per resource id, made on first use and kept until
// its id range is removed; the pixels are loaded on demand (and may be purged and loaded again).
// A scene's 'HT#' item (whole 6-byte records of three signed 16-bit values: image id, hotspot x,
// hotspot y) gives images their hotspots.
#pragma once

#include <cstdint>

#include "engine/core/hash_table.h"

class CSprite;

class CImageCache : public CHashTable {
public:
    CImageCache() = default;
    ~CImageCache() override;  // every image deleted

    // The image of an absolute id, made when absent; with load (low 16 bits not 0) its pixels are
    // loaded, and an image that cannot load answers null (the object stays cached). Item 2 of any
    // scene is never an image (null); item 1 of every scene is image 1.
    CSprite* Get(int32_t id, int32_t load);
    // The image of an absolute id when the cache holds one, without making or loading it.
    CSprite* Find(int32_t id) const;
    void Insert(int32_t id, CSprite* image);
    // Reads the 'HT#' item of the scene (id = sceneBase) and sets the hotspots of the images it
    // names, without loading their pixels. A missing item is normal.
    void LoadHotspots(int32_t sceneBase);
    // Deletes the image when it is reloadable or the force flag is set.
    bool FreeValue(void* object) override;
    // Every image deleted (force flag set meanwhile) and the buckets freed.
    void Destroy();

    // The engine sets it around the removal of a scene's or an image's range.
    void SetForce(bool force) { m_force = force ? 1 : 0; }
    bool Force() const { return m_force != 0; }

private:
    int32_t m_force = 0;
};
