// The grown-ups' About picture (image 108 of every program's archive 0): the suite's name on a
// sunny page, with the critter on the grass. The About box is the picture's size; the program's
// version is written at its bottom left and the OK button sits in its bottom right corner, so
// both of those stay clear.
#pragma once

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

inline constexpr int kAboutPictureId = 108;

Canvas AboutPicture();

}  // namespace lumen::tools::sample
