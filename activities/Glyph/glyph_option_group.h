// A row or column of two-state pictures of which exactly one is selected, like radio buttons
// drawn as animation objects: the Glyph Mill screen's choices of key case, key order and the case
// of the asked letter. A choice's picture is its image when not selected and image + 1 when it
// is; the activity reads the selected choice's option id after a hit test that changed it.
#pragma once

#include <cstdint>
#include <memory>

class CLumAnim;

class GlyphOptionGroup {
public:
    static constexpr int16_t kMaxEntries = 10;

    // count pairs of 32-bit values: image (low 16 bits) and option id (high), then x (low) and
    // y (high), the scene point of the choice's picture. Each picture is made without a picture;
    // the first choice is selected. Null for a count outside 1..10.
    static std::unique_ptr<GlyphOptionGroup> Create(int16_t count, const int32_t* pairs);
    // Packs two 16-bit values into one pair value.
    static int32_t Pack(int16_t low, int16_t high) {
        return int32_t(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16));
    }

    // Removes the pictures.
    virtual ~GlyphOptionGroup();
    // 1 when anim is the picture of a choice other than the selected one, after selecting it;
    // 0 otherwise, changing nothing.
    virtual int16_t HitTest(CLumAnim* anim, int16_t image);

    // Selects the choice of the option id without drawing it; false when no choice has it.
    bool Select(int16_t optionId);
    // Every picture shows its selected or plain image; Hide shows no pictures.
    void Show();
    void Hide();
    void AddScanTargets();
    void EnableScanTargets(int16_t flag);

    int16_t SelectedId() const { return m_selectedId; }
    int16_t SelectedIndex() const { return m_selectedIndex; }
    int16_t Count() const { return m_count; }
    CLumAnim* Picture(int16_t index) const;
    int16_t ScanSlot(int16_t index) const;

private:
    struct Entry {
        int16_t image = 0;
        int16_t optionId = 0;
        int16_t x = 0, y = 0;
        CLumAnim* picture = nullptr;
        int16_t scanSlot = -1;
    };
    GlyphOptionGroup() = default;

    Entry m_entries[kMaxEntries];
    int16_t m_selectedId = 0;
    int16_t m_selectedIndex = 0;
    int16_t m_count = 0;
};
