/*
 * Exposes the engine's animation list through free functions that accept null and take
 * scene-relative coordinates and raw image ids. Positions are shifted by the scene origin on the
 * way in and shifted back on the way out, and ids pass through the engine's resource-id resolution
 * before use. Most drawing calls append a short instruction program to an animation: the action, a
 * delay, then OpEnd. With no engine, lookups fall back to the raw id, a zero origin and no list,
 * and most calls then do nothing.
 */
#include "engine/core/anim_api.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/graphics/drag_controller.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/sprite.h"
#include "engine/sound/sound_api.h"

namespace {

CLumAnimList* List() {
    return g_engine ? g_engine->AnimList() : nullptr;
}

int16_t Normalise(int16_t id) {
    return g_engine ? g_engine->ResolveResourceId(id) : id;
}

POINT Origin() {
    return g_engine ? g_engine->SceneOrigin() : POINT{0, 0};
}

// The default delay's operand: delays are unsigned 16-bit tick counts.
int32_t DefaultDelay() {
    // The cast wraps any value outside 0 to 65535 into that range, so a delay of -1 becomes 65535
    // ticks.
    return uint16_t(GetAnimDelay());
}

// A preload list's layout: a signed 16-bit record count (0 read as 1), 6 unused bytes, then
// records of 14 bytes with the image id at 0 and the sound id at 10.
constexpr size_t kPreloadHeader = 8;
constexpr size_t kPreloadRecord = 14;

// Little-endian, low byte first: the bytes 0xFE 0xFF give -2.
int16_t ReadInt16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

}  // namespace

CLumAnim* AddAnimAt(int16_t x, int16_t y, int16_t imageId) {
    CLumAnimList* list = List();
    if (!list) return nullptr;
    const POINT origin = Origin();
    // The raw id goes to AnimSetImage, which does its own resolution.
    CLumAnim* anim = list->NewAnim(Normalise(imageId), POINT{origin.x + x, origin.y + y});
    AnimSetImage(anim, imageId);
    return anim;
}

int RemoveAnim(CLumAnim* anim) {
    CLumAnimList* list = List();
    return anim && list ? list->RemoveAnim(anim) : 0;
}

int AnimAddInstr(CLumAnim* anim, int16_t opcode, int32_t operand) {
    return anim ? anim->AddInstr(opcode, operand) : 0;
}

void AnimSetImage(CLumAnim* anim, int16_t imageId) {
    // Adds only the show step, with no delay and no OpEnd, so later calls can extend the same
    // program.
    if (anim) anim->AddInstr(OpShowImage, Normalise(imageId));
}

int AnimShowImage(CLumAnim* anim, int16_t imageId) {
    if (!anim) return 0;
    anim->AddInstr(OpShowImage, Normalise(imageId));
    anim->AddInstr(OpDelay, DefaultDelay());
    return anim->AddInstr(OpEnd, 0);
}

int AnimShowImageAt(CLumAnim* anim, int16_t imageId, int16_t x, int16_t y) {
    if (!anim) return 0;
    const POINT origin = Origin();
    anim->AddInstr(OpShowImage, Normalise(imageId));
    // With the scene origin at (40, 20), x 10 and y 5 move the animation to (50, 25).
    anim->AddInstrXY(OpMoveTo, origin.x + x, origin.y + y);
    anim->AddInstr(OpDelay, DefaultDelay());
    return anim->AddInstr(OpEnd, 0);
}

void AnimMoveBy(CLumAnim* anim, int16_t dx, int16_t dy) {
    if (!anim) return;
    // A relative step, so the origin is not added.
    anim->AddInstrXY(OpMoveBy, dx, dy);
    anim->AddInstr(OpDelay, DefaultDelay());
    anim->AddInstr(OpEnd, 0);
}

void AnimMoveTo(CLumAnim* anim, int16_t x, int16_t y) {
    if (!anim) return;
    const POINT origin = Origin();
    anim->AddInstrXY(OpMoveTo, origin.x + x, origin.y + y);
    anim->AddInstr(OpDelay, DefaultDelay());
    anim->AddInstr(OpEnd, 0);
}

void AnimDelay(CLumAnim* anim, uint16_t n) {
    if (!anim) return;
    anim->AddInstr(OpDelay, n);
    anim->AddInstr(OpEnd, 0);
}

int16_t GetAnimImage(CLumAnim* anim) {
    if (!anim || !anim->GetImage()) return int16_t(CLumAnim::kNoImage);
    // Only the last three digits of the id are reported: 2575 gives 575, and a negative id keeps
    // its sign, so -1575 gives -575.
    return int16_t(int16_t(anim->GetImage()->ResourceId()) % 1000);
}

int16_t GetAnimState(CLumAnim* anim) {
    // kAllAnims asks the whole list for its state; with no list or no animation the answer is 1.
    if (anim == kAllAnims) {
        CLumAnimList* list = List();
        return list ? list->GetState() : int16_t(1);
    }
    return anim ? anim->GetState() : int16_t(1);
}

int16_t GetAnimX(CLumAnim* anim) {
    return anim ? int16_t(anim->GetPosition().x - Origin().x) : int16_t(0);
}

int16_t GetAnimY(CLumAnim* anim) {
    return anim ? int16_t(anim->GetPosition().y - Origin().y) : int16_t(0);
}

void GetAnimPos(CLumAnim* anim, int16_t* x, int16_t* y) {
    if (!anim) return;
    if (x) *x = GetAnimX(anim);
    if (y) *y = GetAnimY(anim);
}

void SetAnimDragBounds(CLumAnim* anim, const int16_t* bounds) {
    if (!anim) return;
    if (!bounds) {
        anim->SetBounds(CLumAnim::kDefaultBounds);
        return;
    }
    const POINT origin = Origin();
    // The four entries are left, top, right and bottom in scene coordinates, each moved by the
    // origin.
    anim->SetBounds(RECT{origin.x + bounds[0], origin.y + bounds[1], origin.x + bounds[2],
                         origin.y + bounds[3]});
}

void AnimPlaceBefore(CLumAnim* a, CLumAnim* b) {
    CLumAnimList* list = List();
    if (a && b && list) list->PlaceBefore(a, b);
}

void AnimToFront(CLumAnim* anim) {
    if (CLumAnimList* list = List(); anim && list) list->MoveToFront(anim);
}

void AnimToBack(CLumAnim* anim) {
    if (CLumAnimList* list = List(); anim && list) list->MoveToBack(anim);
}

int16_t WaitAnimDone(CLumAnim* anim) {
    if (!anim) return 0;
    if (!List()) return 1;
    // kAllAnims is passed on as null; a missing animation returns 0, and a missing list returns 1
    // without waiting.
    g_engine->AnimateUntilEnded(anim == kAllAnims ? nullptr : anim);
    return 1;
}

void PreloadItemList(int16_t id) {
    if (!g_engine) return;
    const int16_t itemId = Normalise(id);
    CResMgr* archive = g_engine->GetResourceFile(itemId);
    ResEntry* entry = archive ? archive->FindEntry(MakeResTag("AN_"), uint16_t(itemId)) : nullptr;
    // Nothing is preloaded for a missing or empty entry, a failed allocation or a failed read.
    if (!entry || entry->size <= 0) return;
    // The sound manager is pumped before the read and again before every sound preload.
    g_engine->SoundManager().Pump();
    const size_t size = size_t(entry->size);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
    if (!block) return;
    entry->readPosition = 0;
    if (!archive->Read(block.get(), entry, entry->size)) return;
    if (size < 2) return;
    int count = ReadInt16(block.get());
    if (count == 0) count = 1;
    // Only whole records inside the item are read.
    const size_t fitting = size < kPreloadHeader ? 0 : (size - kPreloadHeader) / kPreloadRecord;
    // A header count of 0 is read as one record and a negative count as none, and the result is
    // capped at the records that fit: a 36-byte item holds (36 - 8) / 14 = 2, so a count of 5
    // reads 2.
    count = int(std::min<size_t>(size_t(std::max(count, 0)), fitting));
    for (int i = 0; i < count; ++i) {
        const uint8_t* record = block.get() + kPreloadHeader + size_t(i) * kPreloadRecord;
        // An id of 0 in either slot means nothing to preload; images are resolved before the cache
        // lookup, while sounds are passed on as read.
        if (const int16_t image = ReadInt16(record); image != 0)
            if (CImageCache* cache = g_engine->ImageCache()) cache->Get(Normalise(image), 1);
        if (const int16_t sound = ReadInt16(record + 10); sound != 0) {
            g_engine->SoundManager().Pump();
            PreloadSound(sound);
        }
    }
}

int16_t DragAnim(CLumAnim* anim, int16_t spotA, int16_t spotB, int16_t bound,
                 int16_t (*callback)(int16_t x, int16_t y)) {
    CDragController* drag = g_engine ? g_engine->DragController() : nullptr;
    if (!drag || !anim) return 0;
    // Only the two spot ids are resolved; bound and callback pass through unchanged.
    return drag->BeginDragAnim(anim, g_engine->ResolveResourceId(spotA),
                               g_engine->ResolveResourceId(spotB), bound, callback);
}
