// The switch scanner's target on a text box: highlighted at the centre of the box's marker while
// its highlighting is enabled, else at the centre of its text; acting on it clicks the box as a
// whole (word 0). A box without words is passed over.
#pragma once

#include <cstdint>

#include "engine/core/scan_target.h"

class CText;

class CScanTargetText : public CScanTarget {
    DECLARE_DYNAMIC(CScanTargetText)
public:
    CScanTargetText(CText* text, int dx, int dy, int hide, int enabled)
        : CScanTarget(dx, dy, hide, enabled), m_text(text) {}

    int IsEnabled() override;
    POINT GetPoint() override;
    void Activate() override;
    int GetKind() override { return kText; }
    CText* ScannedText() const override { return m_text; }

private:
    CText* m_text;
};

// Targets the text box: its slot, or -1 when all 100 are used (or the box is null).
int16_t AddScanTargetText(int16_t slot, CText* text, int16_t dx, int16_t dy, int16_t hide,
                          int16_t enabled);
