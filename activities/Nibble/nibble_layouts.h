// Which pieces lie where: the palette of loose pieces on the left and the picture's piece slots on
// the right, sixteen layouts chosen by one layout index that steps through five layouts a level.
// The tables hold the points as they were laid out; the scene places pieces at the converted
// points.
#pragma once

#include <cstdint>

constexpr int kNibblePaletteMax = 13;
constexpr int kNibblePictureMax = 20;
constexpr int16_t kNibbleExploreFullPalette = 15;

struct NibbleStoredPiece {
    int16_t piece;  // image id 43-58
    int16_t x, y;   // as stored in the table
};

// The layout's palette or picture pieces in entry order (the order Question mode asks in); any
// index outside 0-14 gives the full palette and the empty picture of index 15.
int NibblePaletteLayout(int16_t index, const NibbleStoredPiece** pieces);
int NibblePictureLayout(int16_t index, const NibbleStoredPiece** pieces);

// Scene points of stored points: the palette's are spread out over the left of the screen, the
// picture's shifted onto the right.
void NibblePalettePoint(int16_t x, int16_t y, int16_t* sceneX, int16_t* sceneY);
void NibblePicturePoint(int16_t x, int16_t y, int16_t* sceneX, int16_t* sceneY);

// The layout index after index at level offset (0-2), in Explore or not: the next of the five
// positions, on the level's five layouts; Explore at level 3 always has the full palette alone.
int16_t NibbleLayoutAfter(int16_t index, int16_t levelOffset, bool explore);

// Pictures greeted and closed with sounds of their own.
bool NibbleIsSpecialLayout(int16_t index);
