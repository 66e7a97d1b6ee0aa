// Single-switch scanning: a highlight walks the scene's scan targets and one switch (a key or a
// click) acts on the highlighted one.
#pragma once

#include <cstdint>

class AdultSettings;
class CLumAnim;
class CDibG;
class CDirtyRectList;
class CSprite;

class CScanner {
public:
    CScanner() = default;
    ~CScanner();
    CScanner(const CScanner&) = delete;
    CScanner& operator=(const CScanner&) = delete;

    void SetActive(bool on);
    bool IsActive() const { return m_active != 0; }
    bool IsShown() const { return m_shown != 0; }
    void ApplySettings(const AdultSettings& settings);
    void SetHighlight(CSprite* image, int dx, int dy);
    void RemoveAllTargets();
    // Removes every target that scans the anim (the anim is being deleted).
    void RemoveAnimTargets(CLumAnim* anim);
    void Step();
    void Activate();
    void DrawHighlight(CDibG* surface, CDirtyRectList* dirty);
    // The time between two steps, in milliseconds.
    int Interval() const { return m_interval; }
    void SetInterval(int ms) { m_interval = ms; }

private:
    int m_active = 0;
    int m_shown = 0;
    int m_interval = 500;
};
