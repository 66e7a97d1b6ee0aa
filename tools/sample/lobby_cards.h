// Where the sample menu puts each activity's card: two rows of four on the board, in the order of
// the sample installation's module list. The card archives place them; tests click them.
#pragma once

#include <cstdint>

namespace lumen::tools::sample {

struct MenuCard {
    const char* key;  // the activity's module key
    int16_t x, y;     // the card's top-left corner on the screen
};

inline constexpr int kMenuCardWidth = 76, kMenuCardHeight = 96;

inline constexpr MenuCard kMenuCards[8] = {
    {"Critter", 298, 130}, {"Tales", 381, 130}, {"PalTile", 464, 130}, {"Nibble", 547, 130},
    {"Glyph", 298, 250},   {"Chime", 381, 250}, {"WeeMid", 464, 250},  {"Tally", 547, 250}};

}  // namespace lumen::tools::sample
