// The drawings of the Nibble Nook scene, in the look of a picture book: the page with its piece
// tray and picture frame, the sixteen shape pieces, the guide (a mouse whose eyes look about),
// the two dancing sidekicks (a bird and a frog), the level buttons and their marker. Scene
// coordinates are screen coordinates (the scene's origin is (0, 0)).
#pragma once

#include <cstdint>

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

struct NibbleRect {
    int16_t left, top, right, bottom;  // right and bottom exclusive
};

// Hot spots of the scene (by spot id).
NibbleRect NibbleLevelRect(int level);                            // 1-3
inline constexpr NibbleRect kNibbleGuideRest{283, 27, 357, 123};  // 4
inline constexpr NibbleRect kNibbleTray{40, 62, 280, 432};        // 5
inline constexpr NibbleRect kNibbleFrame{290, 140, 630, 432};     // 6
// Where the guide stands in Question mode, between the tray and the frame: the corners of both
// that the page leaves open for it (no piece of any layout reaches there).
inline constexpr NibbleRect kNibbleGuideNook{228, 352, 306, 432};
// The guide's Question-mode pictures are placed at this point of the scene; its eyes' middle
// is drawn at kNibbleQuestionEyes, a little left of and below the point its eyes follow the
// pointer from, so that it stands within the nook.
inline constexpr int16_t kNibbleQuestionPlaceX = 237, kNibbleQuestionPlaceY = 384;
inline constexpr int16_t kNibbleQuestionEyesX = 267, kNibbleQuestionEyesY = 396;

// The palette colour a piece is drawn in; a silhouette draws it in the shadow colour.
inline constexpr uint8_t kPieceColour = 25, kShadowColour = 18;
// The warm colour the scene's palette gives the pieces' entry.
inline constexpr uint8_t kPieceRed = 250, kPieceGreen = 170, kPieceBlue = 50;

// A piece (43-58).
Canvas NibblePiecePicture(int piece);

// The guide on its patch of grass: looking at the child (direction -1) or in sector 0 (right) to
// 7 (down-right, counter-clockwise on the screen), mouth open or not; lids half shut (1) or shut
// (2). The eyes' middle lies at kGuideEyeX, kGuideEyeY of the picture.
inline constexpr int kGuideEyeX = 37, kGuideEyeY = 36;
Canvas NibbleGuidePicture(int direction, bool talking, int lids);

// The sidekicks' dance frames: the bird's 0-4, the frog's 0-5.
Canvas NibbleBirdPicture(int frame);
Canvas NibbleFrogPicture(int frame);

// Level buttons 1-3 (the third as Explore's free play or as Question's third level), and the
// marker around the chosen one.
Canvas NibbleLevelPicture(int level, bool freePlay);
Canvas NibbleMarkerPicture();

// The page: title, tray, frame.
Canvas NibbleBackground();

}  // namespace lumen::tools::sample
