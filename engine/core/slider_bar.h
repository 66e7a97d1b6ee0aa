// The grown-ups' dialogs' horizontal slider: a scroll bar control of a dialog template, taken
// over and drawn by this class (a sunken groove, ticks, optional tick labels and a 9 x 16 thumb
// from bitmap resource 200). The scroll bar's range holds the slider's range; the slider keeps its
// position itself and tells its parent when the user lets go of it.
//
// A position set from outside through SBM_SETPOS (the headless script's "set ID VALUE") counts as
// the user dropping the thumb there: the thumb moves and, with notify on, the parent is told.
#pragma once

#include "platform/afx/controls.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"

// Sent to the parent: the up or down arrow key (the answer is returned to the key's sender), the
// slider took the focus, the left button was released with notify on (wParam the position).
constexpr UINT WM_SLIDER_UPDOWN = WM_USER + 0x20E;
constexpr UINT WM_SLIDER_FOCUSED = WM_USER + 0x20F;
constexpr UINT WM_SLIDER_POSCHANGED = WM_USER + 0x210;

// The thumb bitmap: three 9 x 16 frames side by side (normal, held, focused).
constexpr UINT IDB_SLIDER_THUMB = 200;

class CSliderBar : public CScrollBar {
public:
    static constexpr int kThumbWidth = 9;
    static constexpr int kThumbHeight = 16;

    // Loads the thumb bitmap (the program's resource 200, or a plain one when it has none).
    CSliderBar();
    ~CSliderBar() override;

    // Takes over the dialog's scroll bar control id with the range min..max; initial 0 or outside
    // the range starts at min; step 0 is taken as 1. 1, or 0 when there is no such control or
    // the range is empty.
    BOOL Create(UINT id, CWnd* parent, int min, int max, int initial, int step, BOOL notify);
    int GetPos() const { return m_position; }
    // The previous position, or -1 (nothing changed) for a position outside the range. With
    // redraw the control is invalidated without erasing.
    int SetPos(int position, BOOL redraw);

    // Where the track lies in the client area, pixels per unit times 100, and the thumb's offset
    // from the track's start.
    int TrackLeft() const { return m_trackLeft; }
    int TrackTop() const { return m_trackTop; }
    int Scale() const { return m_scale; }
    int ThumbOffset() const { return m_thumbOffset; }
    // The track's length in pixels.
    int TrackLength() const;

    // 1 draws the number of each tick under it; set directly.
    int m_labels = 0;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    int RangeMin() const;
    int RangeMax() const;
    int OffsetOf(int position) const;
    // Draws the whole control off screen, then onto dc; the thumb at the given offset in frame
    // (0 normal, 1 held, 2 focused).
    void Draw(HDC dc, int thumbOffset, int frame);
    void Redraw();
    void NotifyParent();

    int m_position = 0;
    int m_scale = 100;
    int m_thumbOffset = 0;
    int m_anchorX = 0, m_anchorY = 0;
    HBITMAP m_thumb = nullptr;
    int m_step = 1;
    int m_notify = 0;
    int m_trackTop = 0, m_trackLeft = 0;
    bool m_dragging = false;
    int m_dragOffset = 0;
};
