// The drawings of the lobby's menu, a picture book: the meadow behind the menu and the sunrise of
// the opening, the banner and the sun, Pippin the bear and Tasker the bunny (figures, faces that
// talk, and the speech bubbles of the opening), the exit button in its two forms, and the cards
// of the activities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

Canvas MenuBackground();
Canvas OpeningBackground();
Canvas BannerPicture();
Canvas MenuSunPicture();

// Pippin the bear without the face the talker draws; waving raises a paw. 150 x 186.
Canvas PippinFigure(bool waving);
// Pippin's eyes and muzzle: mouth 0 shut, 1 open, 2 round. 54 x 48, drawn at (61, 34) of the
// figure.
Canvas PippinFace(int mouth);
// Tasker's body: sitting (110 x 120), or hopping with its paws up (110 x 192, the head's place
// left free at the top).
Canvas TaskerBody(bool hopping);
// Tasker's head with its long ears: 104 x 75, drawn 3 pixels right of the body and 72 above it.
Canvas TaskerHead(int mouth);
// The whole character as the opening shows it, standing; waving (Pippin) or hopping (Tasker).
Canvas PippinStanding(bool waving);
Canvas TaskerStanding(bool hopping);
// A speech bubble with the speaker's face, its tail pointing down at the speaker (tail to the
// right for Pippin, to the left for Tasker).
Canvas SpeechBubble(bool pippin, int mouth);

// The exit button: a door, or under the Playpen shell a little house.
Canvas ExitButtonPicture(bool playpen, bool pressed);

// An activity's card: its icon over its name (lines of capitals), on a face of the colour.
Canvas ActivityCard(const Canvas& icon, const std::vector<std::string>& label, uint8_t face,
                    bool pressed);
inline constexpr int kCardWidth = 76, kCardHeight = 96;

// Icons for the cards, 56 x 56.
Canvas BookIcon();
Canvas LettersIcon();
Canvas BellIcon();
Canvas SizesIcon();
Canvas NumbersIcon();

}  // namespace lumen::tools::sample
