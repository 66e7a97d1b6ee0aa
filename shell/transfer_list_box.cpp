/*
 * Moves items between this list box and m_partner. MoveItem copies one item's text and data to the
 * partner and only then deletes the original, undoing the copy if a step fails. MoveSelected and
 * MoveAll call MoveItem with redrawing of both lists paused. WindowProc turns a double click, a
 * right double click and a drag released over the partner into those moves.
 */
#include "shell/transfer_list_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/dialog_controls.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

IMPLEMENT_DYNAMIC(CTransferListBox, CListBox)

BOOL CTransferListBox::MoveItem(int index) {
    if (!m_partner) return FALSE;
    const int length = GetTextLen(index);
    if (length <= 0) return FALSE;  // no text, or no such item
    // GetTextLen excludes the terminator, so one extra byte is reserved for it.
    std::string text(size_t(length) + 1, '\0');
    if (GetText(index, text.data()) == LB_ERR) return FALSE;
    const DWORD_PTR data = GetItemData(index);
    const int at = m_partner->AddString(text.c_str());
    if (at < 0) return FALSE;
    // A later step that fails takes the partner's copy away again, so no item is doubled.
    if (m_partner->SetItemData(at, data) == LB_ERR || DeleteString(UINT(index)) == LB_ERR) {
        m_partner->DeleteString(UINT(at));
        return FALSE;
    }
    const int count = GetCount();
    // Keeps the caret on a valid item while this list has focus: removing index 4 of 5 leaves 4
    // items with the caret at 3.
    if (::GetFocus() == m_hWnd && count > 0) SetCaretIndex(std::clamp(index, 0, count - 1));
    // Deselects every item in the partner.
    m_partner->SetSel(-1, FALSE);
    return TRUE;
}

void CTransferListBox::MoveSelected() {
    if (!m_partner) return;
    const int count = GetSelCount();
    if (count <= 0) return;
    std::vector<int> selected(size_t(count), 0);
    // Fewer items than counted may come back, so the vector is trimmed to the number returned.
    const int got = GetSelItems(count, selected.data());
    if (got <= 0) return;
    selected.resize(size_t(got));
    SetRedrawBoth(FALSE);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        MoveItem(*it);
    SetRedrawBoth(TRUE);
}

void CTransferListBox::SetRedrawBoth(BOOL redraw) {
    // m_partner is used unchecked here; both callers have already returned when it is null.
    SendMessage(WM_SETREDRAW, WPARAM(redraw));
    m_partner->SendMessage(WM_SETREDRAW, WPARAM(redraw));
    if (!redraw) return;
    // Turning redraw back on invalidates both lists and erases their backgrounds, so the moves
    // show at once.
    Invalidate(TRUE);
    m_partner->Invalidate(TRUE);
}

bool CTransferListBox::HasSelection() const {
    return GetSelCount() > 0;
}

bool CTransferListBox::MoveCaretItem() {
    const int caret = GetCaretIndex();
    return caret >= 0 && caret < GetCount() && MoveItem(caret);
}

bool CTransferListBox::MoveAll() {
    if (!m_partner || GetCount() <= 0) return false;
    SetRedrawBoth(FALSE);
    // An item that cannot move (it has no text) stays, and the ones after it still move.
    for (int index = 0; index < GetCount();)
        if (!MoveItem(index)) ++index;
    SetRedrawBoth(TRUE);
    return true;
}

LRESULT CTransferListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDBLCLK:
            if (MoveCaretItem()) return 0;
            break;
        case WM_LBUTTONUP: {
            // A selection released over the partner moves there.
            const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
            if (m_partner && HasSelection()) {
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(&point);
                RECT partner;
                m_partner->GetWindowRect(&partner);
                if (PtInRect(&partner, point)) {
                    MoveSelected();
                    // Nothing stays selected here after the move.
                    SetSel(-1, FALSE);
                }
            }
            return result;
        }
        case WM_MOUSEMOVE: {
            // Dragging towards the partner does not grow the selection on the way.
            if (m_partner && HasSelection() && ::GetCapture() == m_hWnd) {
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(&point);
                RECT own;
                GetWindowRect(&own);
                if (!PtInRect(&own, point)) return 0;
            }
            break;
        }
        case WM_RBUTTONDBLCLK:
            if (MoveAll()) return 0;
            break;
        default:
            break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
