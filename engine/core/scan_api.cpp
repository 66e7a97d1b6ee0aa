/*
 * Forwards each flat scanner call to the engine's scanner, building one target object per add
 * call. With no engine, or no scanner, ClearScanTargets does nothing and every add answers -1
 * without building a target.
 */
#include "engine/core/scan_api.h"

#include "engine/core/engine_core.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"

namespace {

CScanner* Scanner() {
    return g_engine ? g_engine->Scanner() : nullptr;
}

}  // namespace

void ClearScanTargets() {
    if (CScanner* scanner = Scanner()) scanner->RemoveAllTargets();
}

int16_t AddScanTargetStatic(int16_t slot, int16_t staticNumber, int16_t dx, int16_t dy,
                            int16_t hide, int16_t enabled) {
    CScanner* scanner = Scanner();
    if (!scanner) return -1;
    // Callers number statics from 1, but the target holds a 0-based slot, so static number 1
    // becomes slot 0.
    return int16_t(
        scanner->AddTarget(new CScanTargetStatic(staticNumber - 1, dx, dy, hide, enabled), slot));
}

int16_t AddScanTargetSpot(int16_t slot, int16_t spotId, int16_t dx, int16_t dy, int16_t hide,
                          int16_t enabled) {
    CScanner* scanner = Scanner();
    if (!scanner) return -1;
    // The spot id is passed through the engine's resource id resolution before it is stored, and
    // the target later looks the spot up by that resolved id.
    const int32_t id = g_engine->ResolveResourceId(spotId);
    return int16_t(scanner->AddTarget(new CScanTargetSpot(id, dx, dy, hide, enabled), slot));
}

int16_t AddScanTargetAnim(int16_t slot, CLumAnim* anim, int16_t dx, int16_t dy, int16_t hide,
                          int16_t enabled) {
    CScanner* scanner = Scanner();
    // A null animation is refused before any target is built.
    if (!scanner || !anim) return -1;
    return int16_t(scanner->AddTarget(new CScanTargetAnim(anim, dx, dy, hide, enabled), slot));
}
