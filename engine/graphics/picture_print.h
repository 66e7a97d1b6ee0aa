// Printing the picture of one hot spot's area of the scene.
#pragma once

#include <cstdint>

void PrintSpotArea(int16_t spotId);
