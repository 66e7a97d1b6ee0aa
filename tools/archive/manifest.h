// The builder's manifest: one item a line, "TAG ID FLAGS SOURCE", separated by blanks; SOURCE is
// the rest of the line (it may hold blanks) and is relative to the manifest's folder. Blank lines
// and lines whose first non-blank character is '#' are skipped ('#' inside a line belongs to it,
// as in the tag "SP#"). ID is decimal, 0-65535; FLAGS decimal or 0x hexadecimal, 0-65535.
// An 'SPR' or 'PAL' item whose source ends in ".png" is converted from that indexed PNG (its
// indexes or its palette), and an 'SND' item whose source ends in ".wav" from that WAV file (its
// sound as 8-bit mono samples at 11025 Hz); every other source is taken byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::tools {

struct ManifestItem {
    std::string tag;
    uint16_t id = 0;
    uint16_t flags = 0;
    std::string source;
    int line = 0;
};

// False when a line cannot be understood; each such line is described in *errors as
// "name:line: why" and the others are still returned.
bool ParseManifest(std::string_view text, const std::string& name, std::vector<ManifestItem>* items,
                   std::vector<std::string>* errors);

// Reads the manifest and its sources and writes the archive; false with the reasons in *errors.
bool BuildArchiveFromManifest(const std::string& manifestPath, const std::string& archivePath,
                              std::vector<std::string>* errors);

}  // namespace lumen::tools
