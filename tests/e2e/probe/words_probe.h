// The text box of the word probe program: its font, text and scene rectangle (left, top, right,
// bottom), which the end-to-end test lays out again to find its words.
#pragma once

#include <cstdint>

inline constexpr int16_t kWordsFont = 27;
inline constexpr const char* kWordsText = "one two three four five";
inline constexpr int16_t kWordsRect[] = {40, 60, 440, 160};
