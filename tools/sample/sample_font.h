// The sample installation's font file, CRVNFNT1.FON: the twelve faces the engine's text boxes ask
// for, each rasterised at its cell height from a DejaVu face of the host through FreeType (the
// Windows-1252 characters 0x20..0xFF), with character 0x1F drawn as the read-aloud marker, a
// small speaker.
#pragma once

#include <string>
#include <vector>

#include "tools/font/font_file_writer.h"

namespace lumen::tools::sample {

// Nothing (an empty list), with the reason in *error, when a DejaVu face is missing.
std::vector<FontFace> SampleFontFaces(std::string* error);

bool WriteSampleFontFile(const std::string& hostPath, std::string* error);

}  // namespace lumen::tools::sample
