// The drawings of the Tale Weaver scene, a picture book: its pages, four characters (1 a mouse,
// 2 a dog, 3 a cat who hides behind bushes, 4 a rabbit), four places (1 the beach, 2 the farm,
// 3 the woods, 4 the snowy hill), the events' pictures, the options and the buttons.
#pragma once

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

// The character c (1-4) filling width x height; pose 1 jumps with its arms up.
Canvas TalesCharacter(int c, int width, int height, int pose = 0);
// The place p (1-4) filling width x height.
Canvas TalesPlace(int p, int width, int height);
// The wooden sign under place p.
Canvas TalesPlaceSign(int p);
// A page of the book: white paper with a border; kind 0-4 pages 1-4 (page 4 per event 1-4 as
// kind 4 + event - 1), 8 the end page.
Canvas TalesPage(int kind);
Canvas TalesTextFrame(int width);
Canvas TalesArrow(bool forward);
Canvas TalesPageNumber(int n);
Canvas TalesBush(int n);
// Bush n with the cat's ears and eyes peeking over it.
Canvas TalesSeeker(int n);
Canvas TalesShadow();
Canvas TalesSparkle(int phase);
Canvas TalesRainCloud(int phase);
Canvas TalesBug(int phase);
Canvas TalesLadybird(int phase);
Canvas TalesTree(int phase);
Canvas TalesApple(int phase);
Canvas TalesBasket(int phase);
Canvas TalesBalloon(int n);
// Option v (1-8); phase 1 the lively twin of its animation.
Canvas TalesOption(int v, int phase);
Canvas TalesTheEnd();
Canvas TalesBook();
Canvas TalesAgain();
// The mouse's face telling the story: mouth 0 shut, 1 open, 2 round.
Canvas TalesTalker(int mouth);
enum class TalesButton { Leave, Restart, PrintA, PrintB };
Canvas TalesButtonPicture(TalesButton button, bool pressed);

}  // namespace lumen::tools::sample
