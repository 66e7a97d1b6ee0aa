/*
 * Makes a text box a switch-scanning target, supplying the scanner with its enablement, highlight
 * point and activation. AddScanTargetText adds such a target to the engine scanner.
 */
#include "engine/ext/scan_target_text.h"

#include "engine/core/engine_core.h"
#include "engine/core/scanner.h"
#include "engine/core/scene_table.h"
#include "engine/ext/text.h"

IMPLEMENT_DYNAMIC(CScanTargetText, CScanTarget)

int CScanTargetText::IsEnabled() {
    return m_enabled && m_text && m_text->CountWords() > 0 ? 1 : 0;
}

POINT CScanTargetText::GetPoint() {
    if (!m_text) return POINT{0, 0};
    const RECT& r = m_text->HighlightEnabled() ? m_text->MarkerRect() : m_text->TextBounds();
    const POINT at = m_text->Position();
    // The point is the centre of the chosen rectangle plus the box position and the offsets,
    // halving by shift. A rectangle from x 10 to 31 gives 10 + 10 = 20 before the box's x and the
    // offset are added.
    return POINT{at.x + r.left + ((r.right - r.left) >> 1) + m_offsetX,
                 at.y + r.top + ((r.bottom - r.top) >> 1) + m_offsetY};
}

void CScanTargetText::Activate() {
    SceneTable* table = g_engine ? g_engine->CurrentSceneTable() : nullptr;
    if (!m_text || !table || !table->onTextClick || m_text->CountWords() == 0) return;
    table->onTextClick(m_text, 0);
}

int16_t AddScanTargetText(int16_t slot, CText* text, int16_t dx, int16_t dy, int16_t hide,
                          int16_t enabled) {
    CScanner* scanner = g_engine ? g_engine->Scanner() : nullptr;
    if (!scanner || !text) return -1;
    return int16_t(scanner->AddTarget(new CScanTargetText(text, dx, dy, hide, enabled), slot));
}
