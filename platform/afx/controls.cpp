/*
 * Each control method sends one window message to the wrapped control and returns the control's
 * answer, cast to the method's type. The methods keep no state and check nothing themselves. Send
 * reads the m_hWnd of the CWnd, so the object has to be attached to a control before any call.
 * Failures come back as the control's own codes, such as LB_ERR for list boxes.
 */
#include "platform/afx/controls.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {
// The parameters default to zero, which is what the messages that take none expect.
LRESULT Send(const CWnd* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(w->m_hWnd, message, wParam, lParam);
}
}  // namespace

int CButton::GetCheck() const {
    return int(Send(this, BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) {
    Send(this, BM_SETCHECK, WPARAM(nCheck));
}
UINT CButton::GetState() const {
    return UINT(Send(this, BM_GETSTATE));
}
void CButton::SetState(BOOL bHighlight) {
    Send(this, BM_SETSTATE, WPARAM(bHighlight));
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    Send(this, BM_SETSTYLE, nStyle, bRedraw);
}

int CScrollBar::GetScrollPos() const {
    return int(Send(this, SBM_GETPOS));
}
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
    return int(Send(this, SBM_SETPOS, WPARAM(nPos), bRedraw));
}
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    // The control writes the bounds through the two pointers carried in the message's parameters.
    Send(this, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos),
         reinterpret_cast<LPARAM>(lpMaxPos));
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    // SBM_SETRANGEREDRAW redraws the bar after setting the range, while SBM_SETRANGE leaves it as
    // drawn; that choice is how bRedraw takes effect.
    Send(this, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), nMaxPos);
}

int CListBox::AddString(LPCSTR lpszItem) {
    return int(Send(this, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::InsertString(int nIndex, LPCSTR lpszItem) {
    return int(Send(this, LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) {
    return int(Send(this, LB_DELETESTRING, nIndex));
}
void CListBox::ResetContent() {
    Send(this, LB_RESETCONTENT);
}
int CListBox::GetCount() const {
    return int(Send(this, LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return int(Send(this, LB_GETCURSEL));
}
int CListBox::SetCurSel(int nSelect) {
    return int(Send(this, LB_SETCURSEL, WPARAM(nSelect)));
}
int CListBox::GetTextLen(int nIndex) const {
    return int(Send(this, LB_GETTEXTLEN, WPARAM(nIndex)));
}
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const {
    return int(Send(this, LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return DWORD_PTR(Send(this, LB_GETITEMDATA, WPARAM(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return int(Send(this, LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}
int CListBox::GetSel(int nIndex) const {
    return int(Send(this, LB_GETSEL, WPARAM(nIndex)));
}
int CListBox::SetSel(int nIndex, BOOL bSelect) {
    // LB_SETSEL takes the flag in wParam and the index in lParam, the reverse order of the other
    // list-box messages here. The swap here keeps the method's own argument order.
    return int(Send(this, LB_SETSEL, WPARAM(bSelect), LPARAM(nIndex)));
}
int CListBox::GetSelCount() const {
    return int(Send(this, LB_GETSELCOUNT));
}
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    // rgIndex has to hold nMaxItems ints, and the answer is the count of indexes written.
    return int(Send(this, LB_GETSELITEMS, WPARAM(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::GetCaretIndex() const {
    return int(Send(this, LB_GETCARETINDEX));
}
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
    return int(Send(this, LB_SETCARETINDEX, WPARAM(nIndex), LPARAM(bScroll)));
}
