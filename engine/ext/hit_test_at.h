// What lies under the pointer (for switch users, under the current scan target) among the kinds of
// scene object a mask names, without acting on it.
#pragma once

#include <cstdint>

class CLumAnim;
class CSpot;
class CText;

// The kinds of HitTestAt's mask and of its answer.
constexpr int16_t kHitSpot = 1;
constexpr int16_t kHitStatic = 2;
constexpr int16_t kHitAnim = 4;
constexpr int16_t kHitText = 8;

// The object found: kind 0 and nothing set when none.
struct HitObject {
    int16_t kind = 0;
    CSpot* spot = nullptr;
    int staticIndex = -1;  // the static's slot
    CLumAnim* anim = nullptr;
    CText* text = nullptr;
};

// Tries the kinds of the mask in the order spots, statics (top down, on a non-zero pixel),
// animation objects (front to back, on a non-zero pixel) and clickable text boxes (in list order,
// on a line of words, as a click finds them), at the pointer's point (PointerClientPoint); the
// first hit fills found (may be null). Answers 0 while switch scanning is on, else 1 while the
// primary mouse button is held.
int16_t HitTestAt(int16_t mask, HitObject* found);
