// The drawings of the Count Mill scene, in the look of a picture book: a friendly counting machine
// with its keypad, display, lever and tray under a tree where an owl lives; the number pictures,
// keys and labels; the counted objects and their crates of ten; the buttons. Positions below are
// screen points; the scene's origin is kTallyOrigin, so a scene point is the screen point minus it.
#pragma once

#include <cstdint>

#include "tools/sample/canvas.h"
#include "tools/sample/paltile_pictures.h"

namespace lumen::tools::sample {

inline constexpr int16_t kTallyOriginX = 70, kTallyOriginY = 40;

struct TallyRect {
    int16_t left, top, right, bottom;  // screen, right and bottom exclusive
};
struct TallyPlace {
    int16_t x, y;  // screen
};

// The eleven keys: where each key's label stands (its top-left) and where its key stands (the
// anim's point); both as the activity places them.
TallyPlace TallyLabelPlace(int button);
TallyPlace TallyKeyPlace(int button);
// The key's hot spot: the key under its label.
TallyRect TallyKeyRect(int button);
// The owl's places: on the branch (asking), in the tree's hollow (the way back to counting), and
// the lamp that shows the answer.
inline constexpr TallyRect kTallyBranch{545, 40, 635, 140};   // spot 1
inline constexpr TallyRect kTallyHollow{538, 186, 626, 292};  // spot 14
inline constexpr TallyRect kTallyLamp{548, 306, 618, 394};    // spot 15
// The counted objects' centres: row q (0-2), position j (0-9).
TallyPlace TallyObjectPlace(int row, int position);

// The five object kinds, as motifs in their colours.
inline constexpr int kTallyKindCount = 5;
extern const Motif kTallyKindMotifs[kTallyKindCount];
extern const uint8_t kTallyKindColours[kTallyKindCount];

Canvas TallyBackground();
// The number, dark digits on nothing: 32 x 24 so that it sits in the middle of a key label.
Canvas TallyNumberPicture(int number);
// The empty key label, 52 x 40.
Canvas TallyEmptyLabel();
// The key around label i: a coloured rim with room for the label.
Canvas TallyKeyPicture(int button);
// The key's anim point relative to its picture's top-left: the picture's hotspot.
TallyPlace TallyKeyHotspot(int button);
// The lever on its plate at step 0 (the knob highest, just pulled) to 4 (all the way down).
Canvas TallyLeverPicture(int step);
// Where the lever plate's top-left is relative to the machine's point: minus the hotspot.
TallyPlace TallyLeverHotspot();
// The counted object of the kind at frame f (0 smallest to 6 whole), centred on its hotspot.
Canvas TallyObjectPicture(int kind, int frame);
inline constexpr int kTallyObjectSide = 34;
// The crate of ten objects of the kind (crates = 1) or two stacked crates (crates = 2), at frame
// f; TallyCrateHotspot gives its hotspot, the first object place of row 0 on the screen.
Canvas TallyCratePicture(int kind, int crates, int frame);
TallyPlace TallyCrateHotspot(int crates, int frame);
// The owl sitting, and the owl asking with its speech bubble (the question's number goes into
// the bubble at kTallyBubbleNumber).
Canvas TallyOwlPicture();
Canvas TallyAskingPicture();
inline constexpr TallyPlace kTallyFigurePlace{450, 15};
inline constexpr TallyPlace kTallyBubbleNumber{478, 28};
// The range buttons: 0-10, 10-20, 20-30, lit when it is the current range.
Canvas TallyRangeButton(int range, bool lit);

}  // namespace lumen::tools::sample
