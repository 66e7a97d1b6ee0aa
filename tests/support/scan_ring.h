// Where the switch scanner's ring stands in an activity's scene: scanning switched on with the
// grown-ups' chord, as a person would, then the ring walked over every target the scene scans.
// Header-only: the activity tests that use it link the engine.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/core/engine_core.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "engine/ext/text.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "platform/win/virtual_keys.h"
#include "tests/support/windowing.h"

namespace lumen::test {

// What the target names, as the screen shows it: the anim's or the static's picture, the spot's
// rectangle, the text box; nothing when its object has gone.
inline std::optional<RECT> ScannedObjectRect(CEngineCore& engine, CScanTarget* target) {
    switch (target->GetKind()) {
        case CScanTarget::kAnim:
            if (CLumAnim* anim = target->ScannedAnim()) return anim->PictureRect();
            break;
        case CScanTarget::kSpot: {
            const auto* spot = static_cast<CScanTargetSpot*>(target);
            if (CSpot* found = engine.SpotList()->FindById(spot->SpotId())) return found->Rect();
            break;
        }
        case CScanTarget::kStatic: {
            const int slot = static_cast<CScanTargetStatic*>(target)->StaticSlot();
            if (CLumStatic* item = engine.StaticList()->GetStatic(slot)) return item->PictureRect();
            break;
        }
        case CScanTarget::kText:
            if (CText* text = target->ScannedText()) return text->Rect();
            break;
    }
    return std::nullopt;
}

// Each target's ring is centred on its picture or spot, moved by the target's own offset; a text
// box's ring (on its read-aloud marker or its text) stands within the box.
inline void ExpectScanRingOnEveryTarget(CEngineCore& engine) {
    engine.Settings().switchInput = 1;
    HoldKeys({VK_CONTROL, VK_SHIFT}, true);
    engine.HandleKey('S');
    HoldKeys({VK_CONTROL, VK_SHIFT}, false);
    CScanner* scanner = engine.Scanner();
    ASSERT_TRUE(scanner && scanner->IsActive());
    scanner->Restart();
    std::set<int> visited;
    for (int slot = scanner->Current(); slot >= 0 && visited.insert(slot).second;
         scanner->Advance(), slot = scanner->Current()) {
        CScanTarget* target = scanner->GetTarget(slot);
        const std::optional<RECT> object = ScannedObjectRect(engine, target);
        ASSERT_TRUE(object) << "target " << slot;
        const RECT ring = scanner->HighlightRect();
        const POINT offset = target->Offset();
        const POINT centre{ring.left + (ring.right - ring.left) / 2 - offset.x,
                           ring.top + (ring.bottom - ring.top) / 2 - offset.y};
        const std::string where =
            "target " + std::to_string(slot) + " of kind " + std::to_string(target->GetKind()) +
            ": ring at (" + std::to_string(ring.left) + ", " + std::to_string(ring.top) +
            ") for (" + std::to_string(object->left) + ", " + std::to_string(object->top) + ", " +
            std::to_string(object->right) + ", " + std::to_string(object->bottom) + ")";
        if (target->GetKind() == CScanTarget::kText) {
            EXPECT_TRUE(PtInRect(&*object, centre)) << where;
            continue;
        }
        EXPECT_EQ(centre.x, object->left + (object->right - object->left) / 2) << where;
        EXPECT_EQ(centre.y, object->top + (object->bottom - object->top) / 2) << where;
    }
    EXPECT_FALSE(visited.empty()) << "nothing is scanned";
}

}  // namespace lumen::test
