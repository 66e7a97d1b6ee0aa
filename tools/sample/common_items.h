// The items the engine itself takes from every program's archive 0: palette 0, image 1 (the
// switch-scanning highlight), the bottom buttons 100-107 (off and on pictures of Back on the
// first scene, Back, the second button and print) and the grown-ups' About picture 108.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/sample/canvas.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

// The highlight ring; its hotspot is its centre.
Canvas HighlightPicture();

// A button face of the size with its icon drawn by draw (given the canvas and the offset to add
// while pressed, 0 or 2): raised off, visibly pushed in when pressed.
template <typename DrawIcon>
Canvas ButtonPicture(int width, int height, uint8_t face, bool pressed, DrawIcon draw);

// Adds palette 0, image 1, images 100-107 and the About picture; false with the reason in *error.
bool AddCommonItems(ArchiveWriter& archive, std::string* error);

// Adds one picture as a compressed 'SPR' item.
bool AddPicture(ArchiveWriter& archive, uint16_t id, const Canvas& picture, std::string* error);
// Adds a scene's picture of local id at base + id; the reason, naming the local id, in *error.
bool AddScenePicture(ArchiveWriter& archive, uint16_t base, int id, const Canvas& picture,
                     std::string* error);

// The hotspot record that places the highlight (image 1) by its centre, for a scene's 'HT#' list.
HotspotRecord HighlightHotspot();

// Adds the samples as an 'SND' item; false with the reason, naming the id, in *error.
bool AddSoundItem(ArchiveWriter& archive, uint16_t id, const std::vector<uint8_t>& samples,
                  std::string* error);

// Adds a 'SPT' item for the rectangle (right and bottom inclusive) and appends its id to ids, the
// scene's spot list.
bool AddSpotItem(ArchiveWriter& archive, std::vector<uint16_t>& ids, uint16_t id, int16_t left,
                 int16_t top, int16_t right, int16_t bottom, std::string* error);

// A text to be spoken as the sound of the scene's short id.
struct SpokenText {
    uint16_t id;
    std::string text;
};
// Adds every text as a sound at base + its id, spoken by espeak-ng when speak is set (tunes
// otherwise; SpeakAll's scratch files in scratchFolder).
bool AddSpokenSounds(ArchiveWriter& archive, uint16_t base, const std::vector<SpokenText>& texts,
                     bool speak, const std::string& scratchFolder, std::string* error);

template <typename DrawIcon>
Canvas ButtonPicture(int width, int height, uint8_t face, bool pressed, DrawIcon draw) {
    Canvas canvas(width, height);
    // Raised: the face at the top-left over a dark shadow; pushed in: the face two pixels lower
    // and to the right where the shadow was, darker, with its icon moved along.
    const int shift = pressed ? 2 : 0;
    if (!pressed) canvas.RoundRect(2, 2, width - 2, height - 2, 6, Ink, Ink);
    canvas.RoundRect(shift, shift, width - 2, height - 2, 6, pressed ? Darker(face) : face, Ink);
    if (!pressed) canvas.FillRect(5, 2, width - 12, 1, Paper);
    draw(canvas, shift);
    return canvas;
}

}  // namespace lumen::tools::sample
