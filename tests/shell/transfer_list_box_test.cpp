// The transfer list box: items (text and data) move to the partner one at a time, the selected
// ones highest first, by dragging a selection onto the partner, on a double click at the caret
// and all of them on a right double click; without a partner it is a plain list box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/dialog_controls.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "shell/transfer_list_box.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::WindowingTest;

// Two extended-selection list boxes side by side in a window, the left one a transfer list box
// whose partner is the right one; the left holds the items given, with data 100 + index.
class TransferTest {
public:
    explicit TransferTest(const std::vector<std::string>& items, bool partnered = true) {
        lumen::platform::RegisterControlClasses();
        parent = CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                400, 300, nullptr, nullptr, nullptr, nullptr);
        const DWORD style = WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL;
        left.SubclassWindow(CreateWindowEx(0, "LISTBOX", "", style, 10, 10, 150, 200, parent,
                                           nullptr, nullptr, nullptr));
        right.Attach(CreateWindowEx(0, "LISTBOX", "", style, 200, 10, 150, 200, parent, nullptr,
                                    nullptr, nullptr));
        if (partnered) left.SetPartner(&right);
        for (size_t i = 0; i < items.size(); ++i)
            left.SetItemData(left.AddString(items[i].c_str()), 100 + i);
        t.DispatchPending();
    }
    ~TransferTest() {
        DestroyWindow(right.Detach());
        DestroyWindow(parent);
    }

    // "text:data" for every item of the box.
    static std::vector<std::string> Items(const CListBox& box) {
        std::vector<std::string> out;
        for (int i = 0; i < box.GetCount(); ++i) {
            std::string text(size_t(box.GetTextLen(i)) + 1, '\0');
            box.GetText(i, text.data());
            text.resize(text.size() - 1);
            out.push_back(text + ":" + std::to_string(box.GetItemData(i)));
        }
        return out;
    }
    // The client point of item i of the left box (x 20).
    LPARAM ItemPoint(int i) {
        const int height = int(left.SendMessage(LB_GETITEMHEIGHT));
        return MAKELPARAM(20, 2 + i * height + height / 2);
    }

    WindowingTest t;
    HWND parent = nullptr;
    CTransferListBox left;
    CListBox right;
};

using Items = std::vector<std::string>;
const Items kFive{"a", "b", "c", "d", "e"};

TEST(TransferListBox, MovingItemsOneAndThreeOfFiveMovesThreeFirstAndKeepsTheOthersInOrder) {
    TransferTest t(kFive);
    t.right.AddString("z");
    t.right.SetSel(0, TRUE);
    t.left.SetSel(1, TRUE);
    t.left.SetSel(3, TRUE);
    t.left.MoveSelected();
    EXPECT_EQ(TransferTest::Items(t.left), (Items{"a:100", "c:102", "e:104"}));
    EXPECT_EQ(TransferTest::Items(t.right), (Items{"z:0", "d:103", "b:101"}));
    EXPECT_EQ(t.right.GetSelCount(), 0);  // the partner's selection is cleared
    EXPECT_EQ(t.left.GetSelCount(), 0);
}

TEST(TransferListBox, AnItemMovesOnlyWithAPartnerAndAText) {
    const struct {
        const char* name;
        bool partnered;
        int index;
        BOOL moved;
        Items left;
    } cases[] = {
        {"no partner", false, 0, FALSE, {"a:100", ":101", "c:102"}},
        {"empty text", true, 1, FALSE, {"a:100", ":101", "c:102"}},
        {"no such item", true, 3, FALSE, {"a:100", ":101", "c:102"}},
        {"moved", true, 2, TRUE, {"a:100", ":101"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransferTest t({"a", "", "c"}, c.partnered);
        EXPECT_EQ(t.left.MoveItem(c.index), c.moved);
        EXPECT_EQ(TransferTest::Items(t.left), c.left);
        EXPECT_EQ(t.right.GetCount(), c.moved ? 1 : 0);
    }
}

TEST(TransferListBox, WithTheFocusTheCaretStaysOnTheMovedItemsPlaceWithinTheList) {
    TransferTest t({"a", "b", "c"});
    SetFocus(t.left.m_hWnd);
    EXPECT_TRUE(t.left.MoveItem(2));
    EXPECT_EQ(t.left.GetCaretIndex(), 1);
    EXPECT_TRUE(t.left.MoveItem(0));
    EXPECT_EQ(t.left.GetCaretIndex(), 0);
    EXPECT_TRUE(t.left.MoveItem(0));
    EXPECT_EQ(t.left.GetCount(), 0);
    EXPECT_EQ(TransferTest::Items(t.right), (Items{"c:102", "a:100", "b:101"}));
}

TEST(TransferListBox, ASelectionDraggedOntoThePartnerMovesThereWithoutGrowingOnTheWay) {
    TransferTest t(kFive);
    const HWND box = t.left.m_hWnd;
    SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, t.ItemPoint(1));
    SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, t.ItemPoint(2));
    EXPECT_EQ(t.left.GetSelCount(), 2);
    // On the way to the partner the pointer passes below item 4: the selection stays 1 and 2.
    SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 250));
    SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(230, 40));
    EXPECT_EQ(t.left.GetSelCount(), 2);
    SendMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(230, 40));  // over the partner
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(TransferTest::Items(t.left), (Items{"a:100", "d:103", "e:104"}));
    EXPECT_EQ(TransferTest::Items(t.right), (Items{"c:102", "b:101"}));
    EXPECT_EQ(t.left.GetSelCount(), 0);
}

TEST(TransferListBox, ASelectionReleasedInsideItsOwnBoxStays) {
    TransferTest t(kFive);
    const HWND box = t.left.m_hWnd;
    SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, t.ItemPoint(1));
    SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, t.ItemPoint(3));
    SendMessage(box, WM_LBUTTONUP, 0, t.ItemPoint(3));
    EXPECT_EQ(t.left.GetSelCount(), 3);
    EXPECT_EQ(t.right.GetCount(), 0);
}

TEST(TransferListBox, ADoubleClickMovesTheCaretsItemAndOnlyWithAPartner) {
    for (bool partnered : {true, false}) {
        SCOPED_TRACE(partnered);
        TransferTest t(kFive, partnered);
        SendMessage(t.left.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, t.ItemPoint(2));
        SendMessage(t.left.m_hWnd, WM_LBUTTONUP, 0, t.ItemPoint(2));
        SendMessage(t.left.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, t.ItemPoint(2));
        SendMessage(t.left.m_hWnd, WM_LBUTTONUP, 0, t.ItemPoint(2));
        EXPECT_EQ(t.left.GetCount(), partnered ? 4 : 5);
        EXPECT_EQ(TransferTest::Items(t.right), partnered ? Items{"c:102"} : Items{});
    }
}

TEST(TransferListBox, ARightDoubleClickMovesEveryItemThatHasATextInOrder) {
    TransferTest t({"a", "", "c", "d"});
    SendMessage(t.left.m_hWnd, WM_RBUTTONDBLCLK, 0, t.ItemPoint(0));
    EXPECT_EQ(TransferTest::Items(t.left), Items{":101"});
    EXPECT_EQ(TransferTest::Items(t.right), (Items{"a:100", "c:102", "d:103"}));
}

}  // namespace
