/*
 * Wraps the engine scanner for activity code: enabling single targets, asking whether scanning is
 * on, and a suspend and resume pair. That pair shares g_scanSuspended, so resume acts only after a
 * suspend that actually switched scanning off.
 */
#include "engine/ext/scan_switching.h"

#include "engine/core/engine_core.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"

namespace {

// Set while SuspendScanning holds scanning off.
int g_scanSuspended = 0;

CScanner* Scanner() {
    return g_engine ? g_engine->Scanner() : nullptr;
}

void Notify(int16_t code) {
    // Notify is called only after Scanner() has found a scanner, which needs g_engine, so the
    // engine is not checked again here.
    SceneTable* table = g_engine->CurrentSceneTable();
    if (table && table->onScanModeChange) table->onScanModeChange(code);
}

}  // namespace

void EnableScanTarget(int16_t slot, int16_t enabled) {
    if (CScanner* scanner = Scanner())
        if (CScanTarget* target = scanner->GetTarget(slot)) target->SetEnabled(enabled);
}

int16_t IsScanning() {
    CScanner* scanner = Scanner();
    return scanner && scanner->IsActive() ? 1 : 0;
}

void SuspendScanning() {
    CScanner* scanner = Scanner();
    if (!scanner || !g_engine->Settings().switchInput || g_engine->ScanToggleLocked() ||
        !scanner->IsActive())
        return;
    scanner->SetActive(false);
    g_scanSuspended = 1;
    Notify(3);
}

void ResumeScanning() {
    CScanner* scanner = Scanner();
    if (!scanner || !g_scanSuspended) return;
    scanner->SetActive(true);
    g_scanSuspended = 0;
    Notify(2);
}
