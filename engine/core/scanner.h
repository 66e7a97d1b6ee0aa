// Single-switch scanning: a highlight walks the scene's scan targets at a fixed pace and one switch
// (a key or a click) acts on the highlighted one.
#pragma once

#include <cstdint>

#include "engine/graphics/slot_list.h"
#include "platform/win/geometry.h"
#include "platform/win/types.h"

class AdultSettings;
class CLumAnim;
class CDibG;
class CDirtyRectList;
class CScanTarget;
class CSprite;
class CText;

class CScanner {
public:
    static constexpr int kCapacity = 100;

    CScanner();
    // Deletes the targets and the remap table.
    ~CScanner();
    CScanner(const CScanner&) = delete;
    CScanner& operator=(const CScanner&) = delete;

    // Switches scanning on (hiding the mouse pointer, the walk restarting) or off (the pointer
    // back, the highlight erased). Ignored while a target acts.
    void SetActive(bool on);
    bool IsActive() const { return m_active != 0; }
    // Scanning is on and no target is acting: only then is the switch taken.
    bool IsShown() const { return m_shown != 0; }
    // Switch input, the pace (scan rate * 150 ms, 500 ms for rate 0) and automatic progression
    // from the grown-ups' settings; the walk restarts.
    void ApplySettings(const AdultSettings& settings);
    // The picture drawn with its hotspot on the highlight point, moved by (dx, dy).
    void SetHighlight(CSprite* image, int dx, int dy);

    // Takes ownership of the target. Slot -1 lists it after the others: its slot, or -1 when the
    // table is full (the target is then deleted). A slot that holds a target gets the new one in
    // its place in the walk, the old one deleted. Any other slot (free or out of range) is
    // refused like a full table.
    int AddTarget(CScanTarget* target, int slot);
    // Deletes the target of the slot (nothing for a free slot); the walk restarts. Safe from
    // inside a target's own callback: the acting target lives until the callback returns.
    void RemoveTarget(int slot);
    void RemoveAllTargets();
    // Removes every target that scans the anim or the text box (it is being deleted).
    void RemoveAnimTargets(CLumAnim* anim);
    void RemoveTextTargets(CText* text);
    CScanTarget* GetTarget(int slot) const;

    // One move of the highlight when the interval has passed since the last one (the engine's
    // tick calls this; nothing while the engine is busy).
    void Step();
    // The switch: the highlighted target acts as if clicked, then the walk restarts.
    void Activate();
    // Draws the highlight where it meets the dirty rectangles.
    void DrawHighlight(CDibG* surface, CDirtyRectList* dirty);
    // Marks the highlight's rectangle for the next render.
    void InvalidateHighlight();
    // The highlight goes to the first enabled target of the walk; the first move waits 3 s more.
    void Restart();
    // The highlight goes to the next enabled target; past the last, to none (and with automatic
    // progression, back to the first).
    void Advance();

    // The time between two steps, in milliseconds.
    int Interval() const { return m_interval; }
    void SetInterval(int ms) { m_interval = ms; }
    bool AutomaticProgression() const { return m_automatic != 0; }
    // The slot of the highlighted target, -1 for none.
    int Current() const { return m_current; }
    // Where the highlight is drawn; empty without a picture or a highlighted target.
    RECT HighlightRect() const;

private:
    // Removes every target for which scans(target) holds.
    template <class Scans>
    void RemoveTargetsWhere(Scans scans);
    // Deletes a target that has left the table, or keeps it until its Activate returns.
    void Dispose(CScanTarget* target);
    // The first enabled target at or after the slot along the walk, -1 when none.
    int FirstEnabledFrom(int slot) const;

    // Members in their fixed order.
    CSlotList m_targets;
    int32_t m_active = 0;
    int32_t m_inActivation = 0;
    int32_t m_current = -1;
    int32_t m_interval = 15;
    uint32_t m_lastStep = 0;
    BYTE* m_remap = nullptr;
    CSprite* m_image = nullptr;
    int32_t m_highlightX = 0, m_highlightY = 0;
    int32_t m_automatic = 1;
    int32_t m_shown = 0;
    // The target whose Activate is running, and whether it was removed meanwhile.
    CScanTarget* m_acting = nullptr;
    int32_t m_actingRemoved = 0;
};
