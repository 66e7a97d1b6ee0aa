// The drawings of the Pal Tiles scene, in the look of a picture book: the scene with its kind and
// design buttons, sticker tray and card; the motifs of the card pictures and stickers; the
// buttons. Scene coordinates are screen coordinates (the scene's origin is (0, 0)).
#pragma once

#include <cstdint>

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

struct PalTileRect {
    int16_t left, top, right, bottom;  // right and bottom exclusive
};

// Hot spots of the scene (by spot id).
inline constexpr PalTileRect kPalTileCard{205, 86, 637, 432};          // 9
inline constexpr PalTileRect kPalTilePicturePlace{38, 238, 138, 338};  // 20
inline constexpr PalTileRect kPalTileTray{205, 2, 637, 82};            // 25
PalTileRect KindButtonRect(int kind);                                  // 1-3
PalTileRect DesignButtonRect(int design);                              // 1-8
PalTileRect StickerRect(int index);                                    // 0-25, spots 30-55

inline constexpr int kMotifCount = 15;
enum Motif {
    Star,
    Heart,
    Flower,
    Sun,
    Moon,
    Balloon,
    Fish,
    Apple,
    Tree,
    Ladybug,
    Cloud,
    Ball,
    Bird,
    Cake,
    Present
};
extern const char* const kMotifNames[kMotifCount];

// The motif in the colour, filling a square of the side.
Canvas MotifPicture(Motif motif, uint8_t colour, int side);

// The scene: the kinds' titles and icons on their buttons, the empty design buttons (their names
// are text boxes), the sticker tray with every sticker, the card's paper.
Canvas PalTileBackground(const char* const kindTitles[3], const Motif kindIcons[3],
                         const Motif stickers[26], const uint8_t stickerColours[26]);
// The variant arrows (previous points left).
Canvas VariantArrowPicture(bool previous);
// Print A (the card on a framed sheet) and print B (the card's area as it is).
Canvas PrintButtonPicture(bool sheet, bool pressed);

}  // namespace lumen::tools::sample
