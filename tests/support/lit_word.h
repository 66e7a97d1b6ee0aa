// Which single word of a text box is lit: the box's picture compared with the box rendered again
// with each word lit in turn. For tests and probe programs that follow read-aloud.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ext/text.h"

namespace lumen::test {

class LitWord {
public:
    // The renderings are made now, with the box's text, size and layout and the default font.
    explicit LitWord(const CText* box) : m_box(box) {
        const RECT r = box->Rect();
        for (int word = 0; word <= box->CountWords(); ++word) {
            CText copy(box->Text().c_str(), r.right - r.left, r.bottom - r.top, r.left, r.top,
                       box->LayoutFlags());
            copy.SetHighlight(word, word);
            m_pictures.push_back(Bits(copy));
        }
    }
    // The lit word's number; 0 for none; -1 when no rendering matches.
    int operator()() const {
        const std::vector<uint8_t> now = Bits(*m_box);
        for (size_t word = 0; word < m_pictures.size(); ++word)
            if (m_pictures[word] == now) return int(word);
        return -1;
    }

private:
    static std::vector<uint8_t> Bits(const CText& box) {
        const CSprite& p = box.Picture();
        if (!p.Bits()) return {};
        return std::vector<uint8_t>(p.Bits(), p.Bits() + size_t(p.Stride()) * size_t(p.Height()));
    }

    const CText* m_box;
    std::vector<std::vector<uint8_t>> m_pictures;
};

}  // namespace lumen::test
