/*
 * Keeps a group of option pictures, one anim each, with exactly one selected. Create unpacks the
 * entries and selects entry 0. Show draws each entry's image, or image + 1 for the selected one,
 * and Hide shows image 2 on all of them. HitTest moves the selection when another entry is
 * clicked, Select changes it without drawing, and the scan calls register each anim as a scan
 * target.
 */
#include "activities/Glyph/glyph_option_group.h"

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/ext/scan_switching.h"

namespace {
constexpr int16_t kNoImage = 2;
}

// Each entry takes two packed values: the first holds the image in its low 16 bits and the option
// id in its high 16 bits, the second holds x low and y high. 0x00070064, 0x00C80032 gives image
// 100 and option 7 at (50, 200). A count outside 1 to kMaxEntries, or null pairs, gives nullptr.
std::unique_ptr<GlyphOptionGroup> GlyphOptionGroup::Create(int16_t count, const int32_t* pairs) {
    if (count < 1 || count > kMaxEntries || !pairs) return nullptr;
    std::unique_ptr<GlyphOptionGroup> group(new GlyphOptionGroup);
    group->m_count = count;
    for (int16_t i = 0; i < count; ++i) {
        Entry& e = group->m_entries[i];
        const uint32_t first = uint32_t(pairs[2 * i]), second = uint32_t(pairs[2 * i + 1]);
        e.image = int16_t(first & 0xFFFF);
        e.optionId = int16_t(first >> 16);
        e.x = int16_t(second & 0xFFFF);
        e.y = int16_t(second >> 16);
        e.picture = AddAnimAt(e.x, e.y, kNoImage);
    }
    group->m_selectedIndex = 0;
    group->m_selectedId = group->m_entries[0].optionId;
    return group;
}

GlyphOptionGroup::~GlyphOptionGroup() {
    for (int16_t i = 0; i < m_count; ++i) {
        if (m_entries[i].picture) RemoveAnim(m_entries[i].picture);
        m_entries[i].picture = nullptr;
    }
    UpdateScreenWith(0);
}

// Returns 1 only when a different entry's anim is clicked. It shows image + 1 on that entry and
// the plain image on the old one, waits for both, then records the new selection. A click on the
// selected entry or on an unknown anim returns 0.
int16_t GlyphOptionGroup::HitTest(CLumAnim* anim, int16_t) {
    if (!anim) return 0;
    for (int16_t i = 0; i < m_count; ++i) {
        if (m_entries[i].picture != anim) continue;
        if (i == m_selectedIndex) return 0;
        Entry& chosen = m_entries[i];
        Entry& old = m_entries[m_selectedIndex];
        AnimShowImage(chosen.picture, int16_t(chosen.image + 1));
        AnimShowImage(old.picture, old.image);
        WaitTicks(0);
        WaitAnimDone(chosen.picture);
        WaitAnimDone(old.picture);
        m_selectedIndex = i;
        m_selectedId = chosen.optionId;
        return 1;
    }
    return 0;
}

// Only the state changes, and Show must run to draw it. An unknown id returns false and keeps the
// current selection.
bool GlyphOptionGroup::Select(int16_t optionId) {
    for (int16_t i = 0; i < m_count; ++i)
        if (m_entries[i].optionId == optionId) {
            m_selectedIndex = i;
            m_selectedId = optionId;
            return true;
        }
    return false;
}

void GlyphOptionGroup::Show() {
    for (int16_t i = 0; i < m_count; ++i) {
        const Entry& e = m_entries[i];
        AnimShowImage(e.picture, e.optionId == m_selectedId ? int16_t(e.image + 1) : e.image);
    }
    UpdateScreenWith(0);
}

void GlyphOptionGroup::Hide() {
    for (int16_t i = 0; i < m_count; ++i)
        AnimShowImage(m_entries[i].picture, kNoImage);
    UpdateScreenWith(0);
}

void GlyphOptionGroup::AddScanTargets() {
    for (int16_t i = 0; i < m_count; ++i)
        m_entries[i].scanSlot = AddScanTargetAnim(-1, m_entries[i].picture, 0, 0, 1, 1);
}

// Entries with a negative scan slot are skipped.
void GlyphOptionGroup::EnableScanTargets(int16_t flag) {
    for (int16_t i = 0; i < m_count; ++i)
        if (m_entries[i].scanSlot >= 0) EnableScanTarget(m_entries[i].scanSlot, flag);
}

CLumAnim* GlyphOptionGroup::Picture(int16_t index) const {
    return index >= 0 && index < m_count ? m_entries[index].picture : nullptr;
}

int16_t GlyphOptionGroup::ScanSlot(int16_t index) const {
    return index >= 0 && index < m_count ? m_entries[index].scanSlot : int16_t(-1);
}
