// The content of the Chime Verse program's archives: Chime0.res (the engine's common items) and
// Chime3.res (the scene: seven rhymes of four words in string lists ('IST' 0 the lines, 1 the
// words), the word pictures and show pictures, a show ('OAN') and preload list ('AN_') per word
// and the question's opening show, the hot spots, and every sound spoken by espeak-ng, each line
// with a timing list ('CUE') from the synthesiser's word events).
#pragma once

#include <string>

namespace lumen::tools::sample {

// The rhyme's line as its list holds it: the words before the blank, ending in a blank.
std::string ChimeLine(int rhyme);
// Word w (0-27) as it fills the blank: "hat. ".
std::string ChimeWordText(int w);

bool WriteChimeArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error);

}  // namespace lumen::tools::sample
