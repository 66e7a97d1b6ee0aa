/*
 * Finds the first scene object under the pointer among the kinds a mask names. HitTestAt takes the
 * point from PointerClientPoint and tries the finders in a fixed order. Short-circuit || stops at
 * the first finder that hits, and only that finder fills the HitObject. FindText borrows the main
 * view's device context to measure words, then gives it back. The answer reports the mouse button,
 * not whether anything was hit.
 */
#include "engine/ext/hit_test_at.h"

#include "engine/core/engine_core.h"
#include "engine/ext/pointer_api.h"
#include "engine/ext/text.h"
#include "engine/ext/text_list.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "platform/afx/dc.h"
#include "platform/win/device_context.h"

namespace {

bool FindSpot(POINT point, HitObject* hit) {
    CSpotList* spots = g_engine->SpotList();
    if (!spots) return false;
    for (CSpot* spot : spots->Spots())
        if (spot->HitTest(point)) {
            hit->kind = kHitSpot;
            hit->spot = spot;
            return true;
        }
    return false;
}

bool FindStatic(POINT point, HitObject* hit) {
    CStaticList* statics = g_engine->StaticList();
    if (!statics) return false;
    // Walks down from TopIndex through NextBelow until it gives a negative slot.
    for (int slot = statics->TopIndex(); slot >= 0; slot = statics->NextBelow(slot)) {
        CLumStatic* item = statics->GetStatic(slot);
        if (item && item->IsOpaqueAt(point)) {
            hit->kind = kHitStatic;
            hit->staticIndex = slot;
            return true;
        }
    }
    return false;
}

bool FindAnim(POINT point, HitObject* hit) {
    CLumAnimList* anims = g_engine->AnimList();
    if (!anims) return false;
    const auto& list = anims->Anims();
    // Reverse order: the last anim in the list is tried first.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->HitTest(point, true)) {
            hit->kind = kHitAnim;
            hit->anim = *it;
            return true;
        }
    return false;
}

bool FindText(POINT point, HitObject* hit) {
    CTextList* texts = g_engine->TextList();
    if (!texts || texts->Texts().empty()) return false;
    const HWND view = CEngineCore::MainViewWindow();
    const HDC hdc = GetDC(view);
    CDC dc;
    // The window's handle is wrapped in a CDC only for the search.
    dc.Attach(hdc);
    CText* found = nullptr;
    for (CText* text : texts->Texts())
        if (text->IsClickable() && text->WordIndexAt(&dc, point) >= 0) {
            found = text;
            break;
        }
    // Detach comes before ReleaseDC, so the CDC no longer holds the handle when it is returned.
    dc.Detach();
    ReleaseDC(view, hdc);
    if (!found) return false;
    hit->kind = kHitText;
    hit->text = found;
    return true;
}

}  // namespace

int16_t HitTestAt(int16_t mask, HitObject* found) {
    // Starts as kind 0 with nothing set, so found is cleared when nothing is hit.
    HitObject hit;
    bool scanning = false;
    const POINT point = PointerClientPoint(&scanning);
    if (g_engine) {
        (void)((mask & kHitSpot && FindSpot(point, &hit)) ||
               (mask & kHitStatic && FindStatic(point, &hit)) ||
               (mask & kHitAnim && FindAnim(point, &hit)) ||
               (mask & kHitText && FindText(point, &hit)));
    }
    if (found) *found = hit;
    // While scanning, the button state is not read.
    return scanning ? 0 : PrimaryButtonHeld();
}
