#include "engine/graphics/picture_print.h"

void PrintSpotArea(int16_t) {}
