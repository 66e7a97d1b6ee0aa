// A program of the sample installation run with an engine font file that a test damaged: where
// the file's faces lie, the damage one face takes, and the screen and standard error of a run.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/backend/png_writer.h"

namespace lumen::test {

// Where face `index` (from 0) of a font file's bytes starts: the new header's resource table
// lists the faces (type 0x8008) with their offsets in units of the table's alignment shift. 0
// when the file has no such face.
size_t FontFaceAt(const std::string& bytes, size_t index);

// The sample installation's font file as it is.
std::string SampleFontFile();

// The sample installation's font file with face `index` damaged: its version made 1.0, which has
// no raster form (the face is left out), or one byte of its name changed to `letter` (another
// face, and none of the old name).
std::string SampleFontWithFaceDamaged(size_t index);
std::string SampleFontWithFaceRenamed(size_t index, char letter);

struct FontFileRun {
    lumen::backend::PngImage screen;  // at the script's "screenshot" step
    std::string standardError;
    int exitCode = -1;
};

// Runs the program from a folder holding the files of the sample installation named (the program
// among them) and the font file's bytes as CRVNFNT1.FON: the script `before`, a screenshot, then
// `after`.
FontFileRun RunWithFontFile(const std::string& program, std::initializer_list<const char*> files,
                            const std::string& font, const std::string& before,
                            const std::string& after);

// Runs the program as RunWithFontFile does with the whole sample font file and with it damaged:
// its last face damaged, its face FONTSYS damaged, FONTSYS renamed FONTSYX. Each run ends with
// status 0 and the same screen as the whole file's (a missing face is replaced by the nearest,
// which is drawn alike here), and its stderr holds once each of the lines that name a damaged
// face, and a missing face and the face used, and no other.
void ExpectTextsAsWithTheWholeFontFile(const std::string& program,
                                       std::initializer_list<const char*> files,
                                       const std::string& before, const std::string& after);

}  // namespace lumen::test
