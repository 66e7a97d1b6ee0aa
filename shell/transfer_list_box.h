// A multiple-selection list box that moves items (text and item data together) to a partner list
// box: the selected ones when they are dragged onto the partner, the caret's item on a double
// click, all of them on a right double click. Without a partner it is a plain list box. No
// program of the suite makes one.
#pragma once

#include "platform/afx/controls.h"

class CTransferListBox : public CListBox {
    DECLARE_DYNAMIC(CTransferListBox)
public:
    void SetPartner(CListBox* partner) { m_partner = partner; }
    CListBox* Partner() const { return m_partner; }

    // Moves the item to the end of the partner's list (sorted there when the partner sorts);
    // FALSE, with both lists as they were, when there is no partner, the item has no text or a
    // step fails.
    BOOL MoveItem(int index);
    // Moves the selected items, highest index first so that the others keep their indices.
    void MoveSelected();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool HasSelection() const;
    bool MoveCaretItem();
    bool MoveAll();
    void SetRedrawBoth(BOOL redraw);

    CListBox* m_partner = nullptr;
};
