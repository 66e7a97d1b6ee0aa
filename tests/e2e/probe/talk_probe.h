// Where the talk probe program shows its text box (font, scene rectangle: left, top, right,
// bottom) and its talking face (scene position).
#pragma once

#include <cstdint>

inline constexpr int16_t kTalkFont = 27;
inline constexpr int16_t kTalkRect[] = {20, 40, 492, 120};
inline constexpr int16_t kFaceX = 216, kFaceY = 180;
