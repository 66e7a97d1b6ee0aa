// The pictures of the recording dialog's three buttons (Record, Stop, Play), made in code: each
// 82 x 49 pixels on the button face, in three states: up (raised), down (sunken, the sign moved
// one pixel right and down) and disabled (the sign embossed in grey).
#pragma once

#include "platform/win/gdi.h"

enum class RecordButton { Record, Stop, Play };
enum class ButtonPictureState { Up, Down, Disabled };

inline constexpr int kRecordButtonWidth = 82;
inline constexpr int kRecordButtonHeight = 49;

// Draws the picture into dc with its top left corner at (x, y).
void DrawRecordButtonPicture(HDC dc, int x, int y, RecordButton button, ButtonPictureState state);

// The picture as a bitmap compatible with dc (null when it cannot be made); the caller deletes it.
HBITMAP MakeRecordButtonPicture(HDC dc, RecordButton button, ButtonPictureState state);
