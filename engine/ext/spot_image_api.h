// Which picture a hot spot shows, for activity code that keeps its state in the spots' pictures.
#pragma once

#include <cstdint>

// The item number (id modulo 1000, as a signed 16-bit number) of the picture the spot shows; 2
// when its static has no picture; 0 when it shows none, when its static slot is empty, or when
// the scene has no such spot.
int16_t GetSpotImage(int16_t spotId);
