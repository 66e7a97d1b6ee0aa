#include "engine/core/scanner.h"

#include "engine/core/adult_settings.h"
#include "engine/core/engine_core.h"
#include "engine/core/scan_target.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/sprite.h"
#include "platform/win/input.h"
#include "platform/win/timing.h"

namespace {

// Milliseconds per step of the grown-ups' scan rate, and the pace of rate 0.
constexpr int kRateStep = 150;
constexpr int kDefaultInterval = 500;
// After a restart the first move waits this much longer, unless the pace is already slow.
constexpr uint32_t kRestartPause = 3000;
constexpr int kSlowInterval = 2000;

}  // namespace

// New targets go on top of the slot list, so walking from the bottom upwards visits them in the
// order in which they were added.

CScanner::CScanner() {
    m_targets.Init(kCapacity);
}

CScanner::~CScanner() {
    for (int slot = m_targets.BottomIndex(); slot >= 0; slot = m_targets.NextAbove(slot))
        delete GetTarget(slot);
    // A target removed while it acted, when the program ends inside its action.
    if (m_actingRemoved) delete m_acting;
    m_targets.Free();
    delete[] m_remap;
}

CScanTarget* CScanner::GetTarget(int slot) const {
    return static_cast<CScanTarget*>(m_targets.GetAt(slot));
}

void CScanner::SetActive(bool on) {
    if (m_inActivation) return;
    if (on) {
        if (!m_active) ShowCursor(FALSE);
        m_lastStep = timeGetTime();
        Restart();
    } else if (m_active) {
        ShowCursor(TRUE);
        InvalidateHighlight();
    }
    m_active = m_shown = on ? 1 : 0;
}

void CScanner::ApplySettings(const AdultSettings& settings) {
    SetActive(settings.switchInput != 0);
    // A rate below 1 (0, or a damaged preferences file) gets the default pace.
    m_interval = settings.scanRate > 0 ? settings.scanRate * kRateStep : kDefaultInterval;
    m_automatic = settings.automaticProgression;
    Restart();
}

void CScanner::SetHighlight(CSprite* image, int dx, int dy) {
    InvalidateHighlight();
    m_image = image;
    m_highlightX = dx;
    m_highlightY = dy;
    InvalidateHighlight();
}

int CScanner::AddTarget(CScanTarget* target, int slot) {
    if (!target) return -1;
    if (slot == -1) {
        slot = m_targets.AllocSlot(target);
        if (slot < 0) delete target;
        return slot;
    }
    CScanTarget* old = GetTarget(slot);
    if (!old) {
        delete target;
        return -1;
    }
    m_targets.SetAt(slot, target);
    Dispose(old);
    return slot;
}

void CScanner::RemoveTarget(int slot) {
    CScanTarget* target = GetTarget(slot);
    if (!target) return;
    // Nothing is drawn for the table while it changes. From inside a target's callback scanning
    // stays as it is: SetActive is refused there, and the highlight is not shown anyway.
    const bool wasActive = m_active != 0;
    if (wasActive) {
        m_active = 0;
        InvalidateHighlight();
    }
    if (m_current == slot) m_current = -1;
    m_targets.FreeSlot(slot);
    Dispose(target);
    if (wasActive) m_active = 1;
    Restart();
}

void CScanner::RemoveAllTargets() {
    for (int slot = m_targets.BottomIndex(); slot >= 0; slot = m_targets.BottomIndex())
        RemoveTarget(slot);
    Restart();
}

template <class Scans>
void CScanner::RemoveTargetsWhere(Scans scans) {
    for (int slot = m_targets.BottomIndex(); slot >= 0;) {
        const int next = m_targets.NextAbove(slot);
        if (scans(GetTarget(slot))) RemoveTarget(slot);
        slot = next;
    }
}

void CScanner::RemoveAnimTargets(CLumAnim* anim) {
    if (anim) RemoveTargetsWhere([anim](CScanTarget* t) { return t->ScannedAnim() == anim; });
}

void CScanner::RemoveTextTargets(CText* text) {
    if (text) RemoveTargetsWhere([text](CScanTarget* t) { return t->ScannedText() == text; });
}

void CScanner::Dispose(CScanTarget* target) {
    if (target == m_acting)
        m_actingRemoved = 1;
    else
        delete target;
}

int CScanner::FirstEnabledFrom(int slot) const {
    for (; slot >= 0; slot = m_targets.NextAbove(slot))
        if (GetTarget(slot)->IsEnabled()) return slot;
    return -1;
}

void CScanner::Restart() {
    InvalidateHighlight();
    m_current = FirstEnabledFrom(m_targets.BottomIndex());
    InvalidateHighlight();
    m_lastStep = timeGetTime();
    if (m_interval < kSlowInterval) m_lastStep += kRestartPause;
}

void CScanner::Advance() {
    InvalidateHighlight();
    if (m_current == -1) {
        if (m_automatic) Restart();
    } else {
        m_current = FirstEnabledFrom(m_targets.NextAbove(m_current));
        if (m_current == -1 && m_automatic) Restart();
    }
    InvalidateHighlight();
}

void CScanner::Step() {
    if (!m_active || (g_engine && g_engine->BusyCount() > 0)) return;
    const uint32_t now = timeGetTime();
    if (!(m_lastStep < now) || now - m_lastStep <= uint32_t(m_interval)) return;
    Advance();
    if (g_engine) g_engine->UpdateScreen();
    m_lastStep = timeGetTime();
}

void CScanner::Activate() {
    // Off, or a target is acting already (a callback that waits lets switch presses through).
    if (!m_active || !m_shown) return;
    if (CScanTarget* target = GetTarget(m_current)) {
        if (g_engine) g_engine->SetLastClick(target->GetPoint());
        m_shown = 0;
        if (target->HidesHighlight()) {
            InvalidateHighlight();
            if (g_engine) g_engine->UpdateScreen();
        }
        m_inActivation = 1;
        m_acting = target;
        target->Activate();
        m_acting = nullptr;
        m_inActivation = 0;
        m_shown = 1;
        if (m_actingRemoved) {
            m_actingRemoved = 0;
            delete target;
        }
    }
    Restart();
}

RECT CScanner::HighlightRect() const {
    CScanTarget* target = GetTarget(m_current);
    if (!m_image || !target) return RECT{};
    const POINT point = target->GetPoint();
    const int left = point.x + m_highlightX - m_image->HotspotX();
    const int top = point.y + m_highlightY - m_image->HotspotY();
    return RECT{left, top, left + m_image->Width(), top + m_image->Height()};
}

void CScanner::InvalidateHighlight() {
    const RECT rect = HighlightRect();
    if (!IsRectEmpty(&rect) && g_engine) g_engine->AddDirtyRect(&rect);
}

void CScanner::DrawHighlight(CDibG* surface, CDirtyRectList* dirty) {
    if (!m_active || !m_shown || !m_image || !surface || !dirty) return;
    const RECT rect = HighlightRect();
    if (IsRectEmpty(&rect)) return;
    const RECT clip = dirty->GetIntersection(&rect);
    if (IsRectEmpty(&clip)) return;
    const POINT at{rect.left + m_image->HotspotX(), rect.top + m_image->HotspotY()};
    if (m_remap)
        surface->DrawImageRemapped(m_image, at, clip, m_remap, TRUE);
    else
        surface->DrawImageClipped(m_image, at, clip, TRUE);
}
