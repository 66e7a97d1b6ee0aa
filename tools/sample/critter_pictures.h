// The drawings of the Critter Kit scene: the critter's body, faces and parts, the buttons, the
// game's card and the celebrations' effects. Slots are 0-based: 0 feelers, 1 eyes, 2 ears,
// 3 tails, 4 legs, 5 spots.
#pragma once

#include <cstdint>

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

// Where the scene picture lies on the 640 x 480 screen (its 'PNT' origin), and the critter's
// area in scene coordinates (hot spot 21, right and bottom exclusive): the play mat that the
// background draws, where parts can be dragged and what a print shows.
inline constexpr int16_t kSceneOriginX = 64, kSceneOriginY = 69;
struct SceneRect {
    int16_t left, top, right, bottom;
};
inline constexpr SceneRect kCritterArea{150, 95, 570, 400};

inline constexpr int kSlotCount = 6;
inline constexpr int kPlaceCount = 10;
inline constexpr int kFaceCount = 6;
inline constexpr int kEyeKinds = 8;

// The parts. Feelers and tails lean by their place and swing by their step (0..2); ears point
// away from the face at their place; legs wear a shoe of their place's colour, and their flying
// form has wings.
Canvas FeelerPicture(int place, int step);
Canvas EyePicture(int kind);
Canvas EarPicture(int place);
Canvas TailPicture(int place, int step);
Canvas LegPicture(int place, bool flying);
Canvas SpotPicture();
// The slot's part as an icon fitting a square of the side.
Canvas PartIcon(int slot, int side);

Canvas BodyPicture();
// The face of the index (0 happy, 1 silly, 2 surprised, 3 sleepy, 4 grumpy, 5 singing), width
// side pixels.
Canvas FacePicture(int face, int side);

// Scene buttons.
Canvas NumberButtonPicture(int number);
Canvas SlotButtonPicture(int slot, bool solved);
Canvas UnavailableButtonPicture(int side);
Canvas ButtonHighlightPicture(int side);
enum class Control { Leave, Print, Record, Face };
Canvas ControlButtonPicture(Control control, bool pressed);
Canvas GameButtonPicture(bool inGame);

// The game.
Canvas CardPicture();
Canvas CardNumberPicture(int number, bool solved);
Canvas CardSlotPicture(int slot, bool solved);
Canvas CardArrowPicture();
Canvas RollerPicture(int phase);
Canvas GamePanelPicture();
Canvas MarkerPicture(int index);

// The celebrations.
Canvas DustPicture(int frame);     // the slide, 0..2
Canvas BalloonPicture(int frame);  // the rise, 0..4
Canvas CrashPicture(int frame);    // the drop, 0..2
Canvas PuffPicture(int frame);     // the vanish, 0..2

// The whole screen behind the scene: 640 x 480.
Canvas BackgroundPicture();

}  // namespace lumen::tools::sample
