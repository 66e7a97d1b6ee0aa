#include "engine/core/scanner.h"

CScanner::~CScanner() = default;

void CScanner::SetActive(bool on) {
    m_active = m_shown = on ? 1 : 0;
}

void CScanner::ApplySettings(const AdultSettings&) {}
void CScanner::SetHighlight(CSprite*, int, int) {}
void CScanner::RemoveAllTargets() {}
void CScanner::RemoveAnimTargets(CLumAnim*) {}
void CScanner::Step() {}
void CScanner::Activate() {}
void CScanner::DrawHighlight(CDibG*, CDirtyRectList*) {}
