/*
 * Holds the stored tables of palette and picture pieces and maps a layout index to them. Palettes
 * are shared between indexes through PaletteTable. kPictures has one picture for each index from 0
 * to 14. The point functions turn stored points into scene points. NibbleLayoutAfter moves among a
 * level's five layouts, and NibbleIsSpecialLayout picks out the pictures with sounds of their own.
 */
#include "activities/Nibble/nibble_layouts.h"

#include <iterator>

namespace {

using P = NibbleStoredPiece;

// The four-piece palette shared by the level-one layouts 0 to 4.
constexpr P kPaletteLevel1[] = {{43, 30, 30}, {47, 150, 50}, {45, 50, 150}, {48, 80, 200}};
// Ten-piece palettes for the level-two and level-three layouts; PaletteTable decides which indexes
// share each one.
constexpr P kPalette5[] = {{44, 30, 30},   {58, 110, 30}, {47, 150, 30}, {53, 30, 100},
                           {54, 140, 100}, {56, 80, 145}, {57, 30, 200}, {51, 90, 180},
                           {49, 120, 200}, {46, 80, 220}};
constexpr P kPalette6[] = {{44, 30, 30},  {58, 110, 30},  {47, 150, 30}, {50, 160, 60},
                           {53, 30, 100}, {54, 140, 100}, {56, 80, 145}, {57, 30, 230},
                           {46, 80, 220}, {49, 120, 200}};
constexpr P kPalette7[] = {{44, 30, 30},   {58, 110, 30}, {47, 150, 30}, {53, 30, 100},
                           {54, 140, 100}, {56, 80, 145}, {51, 90, 180}, {57, 30, 230},
                           {46, 80, 220},  {49, 120, 200}};
constexpr P kPalette10[] = {{44, 30, 30},   {47, 150, 30}, {50, 160, 60},  {53, 30, 100},
                            {54, 140, 100}, {56, 80, 145}, {58, 110, 180}, {57, 30, 230},
                            {46, 80, 220},  {49, 120, 200}};
constexpr P kPalette11[] = {{44, 30, 30},  {58, 110, 30},  {47, 150, 30}, {53, 30, 100},
                            {56, 80, 145}, {55, 140, 170}, {51, 90, 180}, {57, 30, 230},
                            {46, 80, 220}, {49, 120, 200}};
// Thirteen entries, matching kNibblePaletteMax; this palette is given to index 15 and to any index
// PaletteTable does not list.
constexpr P kPaletteFull[] = {{44, 30, 30},   {58, 110, 30},  {47, 150, 30}, {50, 160, 60},
                              {53, 30, 100},  {54, 140, 100}, {52, 40, 140}, {56, 80, 145},
                              {55, 140, 170}, {51, 90, 180},  {57, 30, 230}, {46, 80, 220},
                              {49, 120, 200}};

// Each entry is a slot's piece and its stored point, in the order Question mode asks for them.
constexpr P kPicture0[] = {{48, 303, 108}, {43, 313, 163}, {45, 341, 198}};
constexpr P kPicture1[] = {{45, 340, 108}, {43, 313, 163}, {47, 344, 197}};
constexpr P kPicture2[] = {{48, 303, 144}, {45, 313, 199}, {45, 365, 199}};
constexpr P kPicture3[] = {{48, 303, 108}, {43, 313, 163}, {47, 319, 179}, {45, 356, 198}};
constexpr P kPicture4[] = {{43, 303, 137}, {47, 313, 228}, {47, 379, 228}, {45, 393, 172}};
constexpr P kPicture5[] = {{53, 320, 182}, {57, 324, 186}, {57, 347, 186}, {57, 370, 186},
                           {54, 320, 210}, {54, 347, 210}, {54, 374, 210}};
constexpr P kPicture6[] = {{44, 323, 159}, {57, 326, 161}, {56, 349, 145}, {46, 323, 214},
                           {46, 350, 214}, {54, 354, 167}, {50, 323, 131}};
constexpr P kPicture7[] = {{49, 319, 146}, {47, 342, 154}, {53, 320, 229},
                           {54, 320, 183}, {54, 347, 183}, {54, 374, 183}};
constexpr P kPicture8[] = {{44, 313, 174}, {54, 348, 128}, {51, 367, 201}, {46, 296, 146},
                           {47, 313, 229}, {47, 352, 229}, {58, 326, 164}, {56, 344, 114}};
constexpr P kPicture9[] = {{49, 322, 120}, {56, 346, 143}, {53, 323, 157}, {57, 351, 162},
                           {54, 351, 185}, {46, 319, 231}, {46, 347, 231}, {46, 375, 231}};
constexpr P kPicture10[] = {{54, 311, 164}, {54, 383, 164}, {46, 343, 137}, {44, 329, 164},
                            {54, 332, 218}, {54, 362, 218}, {56, 327, 260}, {56, 358, 260},
                            {44, 329, 83},  {57, 333, 87},  {57, 361, 87},  {56, 342, 70},
                            {58, 347, 106}};
// Nineteen slots, the largest picture, still within kNibblePictureMax of 20.
constexpr P kPicture11[] = {{53, 263, 203}, {55, 218, 220}, {46, 443, 142}, {46, 443, 169},
                            {46, 349, 240}, {46, 401, 240}, {56, 268, 190}, {56, 300, 190},
                            {49, 425, 106}, {57, 450, 116}, {44, 335, 186}, {44, 389, 186},
                            {58, 221, 212}, {58, 241, 212}, {47, 348, 199}, {51, 347, 160},
                            {51, 377, 160}, {51, 407, 160}, {47, 402, 199}};
constexpr P kPicture12[] = {{44, 328, 136}, {53, 319, 190}, {46, 341, 109}, {56, 341, 96},
                            {54, 321, 217}, {54, 371, 217}, {58, 331, 182}, {58, 360, 182},
                            {47, 341, 150}, {57, 325, 194}, {57, 367, 194}};
constexpr P kPicture13[] = {{44, 290, 128}, {44, 373, 182}, {46, 303, 141}, {56, 360, 169},
                            {54, 395, 137}, {44, 319, 182}, {47, 329, 237}, {47, 359, 237},
                            {47, 389, 237}, {56, 391, 124}, {51, 427, 226}, {46, 391, 209},
                            {53, 272, 101}};
constexpr P kPicture14[] = {{46, 290, 175}, {44, 308, 202}, {46, 404, 175}, {57, 409, 179},
                            {46, 366, 175}, {44, 362, 202}, {57, 381, 214}, {54, 325, 211},
                            {46, 328, 175}, {57, 294, 179}};

struct Table {
    const P* pieces;
    int count;
};
// Taking the count from the array's size keeps each Table's count equal to its table's length.
template <size_t N>
constexpr Table Of(const P (&pieces)[N]) {
    return {pieces, int(N)};
}

constexpr Table kPictures[15] = {Of(kPicture0),  Of(kPicture1),  Of(kPicture2),  Of(kPicture3),
                                 Of(kPicture4),  Of(kPicture5),  Of(kPicture6),  Of(kPicture7),
                                 Of(kPicture8),  Of(kPicture9),  Of(kPicture10), Of(kPicture11),
                                 Of(kPicture12), Of(kPicture13), Of(kPicture14)};

// Indexes 0 to 4 share the level-one palette; negative indexes and 15 fall to the default, the
// full palette.
Table PaletteTable(int16_t index) {
    if (index >= 0 && index <= 4) return Of(kPaletteLevel1);
    switch (index) {
        case 5:
            return Of(kPalette5);
        case 6:
        case 9:
        case 14:
            return Of(kPalette6);
        case 7:
        case 8:
        case 12:
        case 13:
            return Of(kPalette7);
        case 10:
            return Of(kPalette10);
        case 11:
            return Of(kPalette11);
        default:
            return Of(kPaletteFull);
    }
}

}  // namespace

int NibblePaletteLayout(int16_t index, const NibbleStoredPiece** pieces) {
    const Table t = PaletteTable(index);
    if (pieces) *pieces = t.pieces;
    return t.count;
}

int NibblePictureLayout(int16_t index, const NibbleStoredPiece** pieces) {
    // Index 15, the Explore full-palette layout, lands here, so that layout has no picture slots
    // at all.
    if (index < 0 || index >= int16_t(std::size(kPictures))) {
        if (pieces) *pieces = nullptr;
        return 0;
    }
    if (pieces) *pieces = kPictures[index].pieces;
    return kPictures[index].count;
}

// Example: stored (80, 200) gives (50 × 1.1 → 55, + 70) = 125 and (170 × 1.5 = 255, + 80) = 335,
// so the scene point is (125, 335).
void NibblePalettePoint(int16_t x, int16_t y, int16_t* sceneX, int16_t* sceneY) {
    // Worked out in floating point and cut towards zero, as the layouts were drawn.
    *sceneX = int16_t(int((x - 30) * 1.1) + 70);
    *sceneY = int16_t(int((y - 30) * 1.5) + 80);
}

// Example: stored (303, 108) becomes scene (389, 208).
void NibblePicturePoint(int16_t x, int16_t y, int16_t* sceneX, int16_t* sceneY) {
    *sceneX = int16_t(x + 86);
    *sceneY = int16_t(y + 100);
}

// Two subtractions bring 0 to 14 down to a position of 0 to 4, and the position then moves on by
// one, wrapping from 4 to 0. Example: index 9 at offset 1 gives 9 → 4, which wraps to 0, so the
// result is 5. Index 15 gives 5, and index -1 gives -1; both wrap to position 0. That is why a
// start at -1 leads to the level's first layout.
int16_t NibbleLayoutAfter(int16_t index, int16_t levelOffset, bool explore) {
    int16_t position = index;
    if (position > 4) position = int16_t(position - 5);
    if (position > 4) position = int16_t(position - 5);
    position = position < 4 ? int16_t(position + 1) : int16_t(0);
    if (levelOffset == 2 && explore) return kNibbleExploreFullPalette;
    return int16_t(position + 5 * levelOffset);
}

bool NibbleIsSpecialLayout(int16_t index) {
    switch (index) {
        case 0:
        case 2:
        case 3:
        case 6:
        case 7:
        case 14:
            return true;
        default:
            return false;
    }
}
