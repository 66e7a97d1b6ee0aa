// The drawings of the Wee Tween and Grand scene, in the look of a picture book: a bedroom with a
// wardrobe of nine cubbies, three bunnies of three sizes (Wee, Tween and Grand) in their poses,
// trousers, shorts and skirts in three sizes, worn or on their own, the owl who asks the questions
// and the buttons. The scene's origin is (64, 69): scene points plus the origin are screen points.
#pragma once

#include <cstdint>

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

inline constexpr int kWeeMidOriginX = 64, kWeeMidOriginY = 69;

// A picture with the point of it that lands on its object's position.
struct PlacedPicture {
    Canvas canvas;
    int hotX = 0, hotY = 0;
};

Canvas WeeMidBackground();
// Bunny c (0 Wee, 1 Tween, 2 Grand) in frame f: 1-16 relative to its frames base, 0 its entry
// frame (walking in).
PlacedPicture WeeMidBunny(int c, int frame);
// Wee or Tween swallowed by the grand trousers (their own body frame).
PlacedPicture WeeMidBuried(int c);
// What bunny c wears of item i (0-8), its point on the bunny's waist; i = -1 for nothing.
PlacedPicture WeeMidWorn(int c, int i);
// Item i (0-8) standing in a cubby of the wardrobe.
Canvas WeeMidItem(int i);
// The owl: 0 at rest, 1-4 its wing beats.
Canvas WeeMidOwl(int frame);
Canvas WeeMidQuestionSign();
Canvas WeeMidModeButton();
// The shuffle button turned by frame 0-9.
Canvas WeeMidShuffleButton(int frame);
Canvas WeeMidLeaveButton(bool pressed);

}  // namespace lumen::tools::sample
