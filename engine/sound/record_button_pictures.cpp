/*
 * Draws the recording dialog's button pictures with solid GDI rectangles only: every shape, the
 * disc and triangle included, is a stack of one-pixel-high fills from Fill.
 * DrawRecordButtonPicture paints a bevelled frame, then has Sign draw the symbol in the colour
 * SignColor picks, moved or embossed by state. MakeRecordButtonPicture draws that same picture
 * into a new compatible bitmap through a temporary memory DC.
 */
#include "engine/sound/record_button_pictures.h"

#include <cstdlib>

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    // An empty or inverted rectangle draws nothing and creates no brush.
    if (right <= left || bottom <= top) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The sign, centred at (cx, cy), in one colour: a disc, a square or a right-pointing triangle.
void Sign(HDC dc, RecordButton button, int cx, int cy, COLORREF color) {
    switch (button) {
        case RecordButton::Record: {
            const int radius = 12;
            for (int dy = -radius; dy <= radius; ++dy) {
                int dx = 0;
                // dx grows to the widest half-width still inside the circle: dy 0 gives 12 (a
                // 25-pixel row), dy ±12 gives 0 (one pixel).
                while ((dx + 1) * (dx + 1) + dy * dy <= radius * radius)
                    ++dx;
                Fill(dc, cx - dx, cy + dy, cx + dx + 1, cy + dy + 1, color);
            }
            break;
        }
        case RecordButton::Stop:
            Fill(dc, cx - 10, cy - 10, cx + 10, cy + 10, color);
            break;
        case RecordButton::Play:
            for (int dy = -12; dy <= 12; ++dy) {
                // Each row is two pixels shorter per step from the middle: dy 0 spans cx-10 to
                // cx+14, dy ±12 is the single pixel at cx-10.
                const int length = 2 * (12 - std::abs(dy));
                Fill(dc, cx - 10, cy + dy, cx - 10 + length + 1, cy + dy + 1, color);
            }
            break;
    }
}

COLORREF SignColor(RecordButton button) {
    switch (button) {
        case RecordButton::Record:
            return RGB(255, 0, 0);
        case RecordButton::Play:
            return RGB(0, 128, 0);
        case RecordButton::Stop:
            break;
    }
    // Stop, and any value the switch does not name, is black.
    return kBlack;
}

}  // namespace

void DrawRecordButtonPicture(HDC dc, int x, int y, RecordButton button, ButtonPictureState state) {
    const int w = kRecordButtonWidth, h = kRecordButtonHeight;
    Fill(dc, x, y, x + w, y + h, kBlack);
    // Up: the black left by the first fill stays only as the right and bottom edge, and this
    // colour only on the top and left edge.
    Fill(dc, x, y, x + w - 1, y + h - 1, state == ButtonPictureState::Down ? kShadow : kHighlight);
    Fill(dc, x + 1, y + 1, x + w - 1, y + h - 1,
         state == ButtonPictureState::Down ? kFace : kShadow);
    Fill(dc, x + 1, y + 1, x + w - 2, y + h - 2, kFace);
    // For 82 x 49 the centre is (x + 41, y + 24).
    const int cx = x + w / 2, cy = y + h / 2;
    switch (state) {
        case ButtonPictureState::Up:
            Sign(dc, button, cx, cy, SignColor(button));
            break;
        case ButtonPictureState::Down:
            Sign(dc, button, cx + 1, cy + 1, SignColor(button));
            break;
        case ButtonPictureState::Disabled:
            // The highlight copy one pixel down and right shows only where the shadow copy does
            // not cover it.
            Sign(dc, button, cx + 1, cy + 1, kHighlight);
            Sign(dc, button, cx, cy, kShadow);
            break;
    }
}

HBITMAP MakeRecordButtonPicture(HDC dc, RecordButton button, ButtonPictureState state) {
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kRecordButtonWidth, kRecordButtonHeight);
    if (!bitmap) return nullptr;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) {
        DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    DrawRecordButtonPicture(memory, 0, 0, button, state);
    // The bitmap is selected out before the DC goes, so the caller gets it free to use and must
    // delete it.
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}
