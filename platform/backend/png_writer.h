// The screen as a PNG file (script screenshots), and a reader for tests that compare pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/screen.h"

namespace lumen::backend {

// Writes the screen to path: on a palette device an 8-bit indexed PNG whose palette is the
// screen's 256 entries (so the indices survive exactly), otherwise 8-bit RGB. A caller that may
// race with drawing holds screen.Mutex(). On failure answers false and says why in *error.
bool WriteScreenPng(const Screen& screen, const std::string& path, std::string* error);

struct PngImage {
    int width = 0, height = 0;
    bool indexed = false;
    // Rows top down, no padding: indexed, one palette index a pixel; otherwise red, green, blue.
    std::vector<uint8_t> pixels;
    std::vector<PaletteColor> palette;  // indexed only
};

// Writes the picture (indexed with up to 256 colours, or RGB) to path; on failure answers false and
// says why in *error.
bool WritePng(const PngImage& image, const std::string& path, std::string* error);

// Reads an indexed PNG as indices and palette (any bit depth), any other as 8-bit RGB (alpha and
// transparency dropped). On failure answers false and says why in *error.
bool ReadPng(const std::string& path, PngImage* image, std::string* error);

}  // namespace lumen::backend
