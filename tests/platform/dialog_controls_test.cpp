// The dialog controls on their own: buttons, scroll bars and list boxes made in a plain parent
// window, driven by their messages and by scripted mouse and keys, with what they tell the
// parent recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/dialog_controls.h"
#include "platform/win/dialog_manager.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/gdi.h"
#include "platform/win/icons.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::RecordedMessage;
using lumen::test::RecordedOf;
using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

// Every control made by Control is a visible child, placed in its parent's client area: at (10,
// 10) under a parent at (100, 100) it lies at screen (110, 110).
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Lets the script's steps happen: program time passes in small steps, with what comes due
// dispatched.
void RunScript(WindowingTest& t, int ms = 1500) {
    // 150 rounds by default, each dispatching what is due and then moving the clock 10 ms, with
    // one last dispatch for what the final step made due; a script's waits must fit inside ms.
    for (int elapsed = 0; elapsed < ms; elapsed += 10) {
        t.DispatchPending();
        t.Advance(10);
    }
    t.DispatchPending();
}

// A parent at (100, 100) whose client area starts there (no frame).
HWND Parent() {
    // Done for every parent so the control class names resolve whichever test runs first.
    lumen::platform::RegisterControlClasses();
    // No frame or caption, so the client origin is the window origin that the scripts' screen
    // points are reckoned from; the recorder class keeps what the parent receives for RecordedOf.
    return CreateWindowEx(0, RecorderClass(), "Parent", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
}

// The id goes in the menu argument, as for any child window; GetDlgCtrlID, the dialog item calls
// and the notifications all use it.
HWND Control(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y,
             int w, int h) {
    return CreateWindowEx(0, cls, text, kChild | style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
}

// A click on id 11 gives MAKEWPARAM(11, BN_CLICKED) with the button's handle in lParam.
RecordedMessage Command(HWND parent, HWND control, int id, WORD code) {
    return RecordedMessage{parent, WM_COMMAND, MAKEWPARAM(id, code),
                           reinterpret_cast<LPARAM>(control)};
}

TEST(DialogControls, AutoRadioButtonsCheckOneOfTheirGroupOnly) {
    WindowingTest t;
    HWND p = Parent();
    // Two groups: 10-12 and 20-21.
    HWND a =
        Control(p, "BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 0, 0, 80, 16);
    // No WS_GROUP, so b and c join a's group; d's WS_GROUP starts the next one.
    HWND b = Control(p, "BUTTON", "B", BS_AUTORADIOBUTTON, 11, 0, 20, 80, 16);
    HWND c = Control(p, "BUTTON", "C", BS_AUTORADIOBUTTON, 12, 0, 40, 80, 16);
    HWND d = Control(p, "BUTTON", "D", BS_AUTORADIOBUTTON | WS_GROUP, 20, 100, 0, 80, 16);
    Control(p, "BUTTON", "E", BS_AUTORADIOBUTTON, 21, 100, 20, 80, 16);
    // Checks 10 and clears 11 and 12, giving the steps a known start.
    CheckRadioButton(p, 10, 12, 10);
    CheckDlgButton(p, 20, BST_CHECKED);
    struct Step {
        HWND click;
        std::vector<int> checked;  // of 10, 11, 12, 20, 21
    } steps[] = {
        {b, {0, 1, 0, 1, 0}},
        {c, {0, 0, 1, 1, 0}},
        {c, {0, 0, 1, 1, 0}},  // clicking the checked one keeps it
        {a, {1, 0, 0, 1, 0}},
    };
    for (const Step& s : steps) {
        // Cleared per step so exactly this click's BN_CLICKED is compared, and it is sent even
        // when the button was already checked.
        lumen::test::Recorded().clear();
        SendMessage(s.click, BM_CLICK, 0, 0);
        std::vector<int> checked;
        for (int id : {10, 11, 12, 20, 21})
            checked.push_back(int(IsDlgButtonChecked(p, id)));
        EXPECT_EQ(checked, s.checked);
        EXPECT_EQ(RecordedOf({WM_COMMAND}), std::vector<RecordedMessage>{Command(
                                                p, s.click, GetDlgCtrlID(s.click), BN_CLICKED)});
    }
    // The checked radio button is the group's tab stop.
    EXPECT_TRUE(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP);
    // b, checked in the first step and cleared since, keeps no tab stop.
    EXPECT_FALSE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP);
    // Unknown ids are no buttons.
    EXPECT_EQ(IsDlgButtonChecked(p, 99), 0u);
    EXPECT_FALSE(CheckRadioButton(p, 10, 12, 99));
    (void)d;
}

TEST(DialogControls, ButtonsClickOnlyWhenReleasedOverThem) {
    // Per style: a mouse or key script, the WM_COMMAND count the parent must get, and the check
    // state left behind.
    struct Case {
        const char* script;  // the button lies at screen (110..190, 110..130)
        DWORD style;
        int clicks;
        UINT check;
    } cases[] = {
        {"click 150 120\n", BS_PUSHBUTTON, 1, BST_UNCHECKED},
        {"down 150 120\nwait 20\nmove 250 250\nwait 20\nup 250 250\n", BS_PUSHBUTTON, 0,
         BST_UNCHECKED},
        {"down 150 120\nwait 20\nmove 250 250\nwait 20\nmove 150 121\nwait 20\nup 150 121\n",
         BS_PUSHBUTTON, 1, BST_UNCHECKED},
        {"click 150 120\n", BS_AUTOCHECKBOX, 1, BST_CHECKED},
        {"click 150 120\nwait 600\nclick 150 120\n", BS_AUTOCHECKBOX, 2, BST_UNCHECKED},
        {"click 150 120\n", BS_CHECKBOX, 1, BST_UNCHECKED},  // not automatic: the parent decides
        {"wait 20\nkey space\n", BS_PUSHBUTTON, 1, BST_UNCHECKED},
        {"click 150 120\n", BS_GROUPBOX, 0, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WindowingTest t(c.script);
        HWND p = Parent();
        // 80 x 20 at (10, 10): screen 110..190 by 110..130, so 150,120 is on it and 250,250 is off
        // it.
        HWND b = Control(p, "BUTTON", "Press", c.style | WS_TABSTOP, 5, 10, 10, 80, 20);
        lumen::test::Recorded().clear();
        t.DispatchPending();  // the parent is activated and takes the focus first
        // The space key reaches the button only through the focus; a group box is given none and
        // must stay silent when clicked.
        if (c.style != BS_GROUPBOX) SetFocus(b);
        RunScript(t);
        // A press dragged off and released outside gives 0; dragged back and released on the
        // button, 1; two auto-checkbox clicks toggle it back to unchecked.
        EXPECT_EQ(RecordedOf({WM_COMMAND}).size(), size_t(c.clicks));
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(c.check));
        // Wherever the mouse is released, the button ends unpushed and the capture is given back.
        EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST(DialogControls, ListBoxesKeepTheirItemsAndSelection) {
    WindowingTest t;
    HWND p = Parent();
    // The four adds read back in sorted order; LBS_NOTIFY is set, yet the program's own changes
    // below send nothing.
    HWND sorted = Control(p, "LISTBOX", "", LBS_SORT | LBS_NOTIFY, 30, 0, 0, 100, 60);
    for (const char* s : {"pear", "Apple", "fig", "banana"})
        SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    std::vector<std::string> items;
    // LB_GETTEXTLEN leaves out the terminator, so the buffer is one longer for the NUL that
    // LB_GETTEXT writes, trimmed afterwards: "banana" needs 6 + 1.
    for (int i = 0; i < SendMessage(sorted, LB_GETCOUNT, 0, 0); ++i) {
        std::string text(size_t(SendMessage(sorted, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, '\0');
        SendMessage(sorted, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.pop_back();
        items.push_back(text);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));

    // Traced on Apple, banana, fig, pear: selecting 2 picks fig; deleting Apple answers the 3
    // items left and fig's index falls to 1; deleting fig answers 2 and clears the selection; an
    // index past the end, -1 or a missing item gives LB_ERR.
    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        LRESULT answer;
        int selected;  // afterwards
    } steps[] = {
        {"select", LB_SETCURSEL, 2, 2, 2},
        {"delete before the selection", LB_DELETESTRING, 0, 3, 1},
        {"delete the selection", LB_DELETESTRING, 1, 2, -1},
        {"select past the end", LB_SETCURSEL, 5, LB_ERR, -1},
        {"select", LB_SETCURSEL, 1, 1, 1},
        {"clear the selection", LB_SETCURSEL, WPARAM(-1), LB_ERR, -1},
        {"text of a missing item", LB_GETTEXTLEN, 9, LB_ERR, -1},
        {"delete a missing item", LB_DELETESTRING, 9, LB_ERR, -1},
        {"empty", LB_RESETCONTENT, 0, 0, -1},
    };
    lumen::test::Recorded().clear();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(SendMessage(sorted, s.message, s.wParam, 0), s.answer);
        EXPECT_EQ(SendMessage(sorted, LB_GETCURSEL, 0, 0), s.selected);
    }
    EXPECT_EQ(SendMessage(sorted, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(RecordedOf({WM_COMMAND}).empty());  // the program's changes are not notified
    // Preset to show that the failed read on the empty list leaves the buffer untouched.
    char buffer[4] = "xy";
    EXPECT_EQ(SendMessage(sorted, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
    EXPECT_STREQ(buffer, "xy");
}

TEST(DialogControls, ListBoxesTellTheParentWhatTheUserChose) {
    struct Case {
        const char* script;
        DWORD style;
        int selected;
        std::vector<WORD> codes;
    } cases[] = {
        // Items are one line of the dialog font each, from 2 pixels down: the second item.
        {"click 120 122\n", LBS_NOTIFY, 1, {LBN_SELCHANGE}},
        {"click 120 122\nclick 120 122\n", LBS_NOTIFY, 1, {LBN_SELCHANGE, LBN_DBLCLK}},
        {"click 120 122\n", 0, 1, {}},
        {"click 120 103\nwait 20\nkey down\nkey down\nkey down\nkey down\n",
         LBS_NOTIFY,
         2,
         {LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}},
        {"click 120 103\nwait 20\nkey end\nkey home\n",
         LBS_NOTIFY,
         0,
         {LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}},
        {"click 120 190\n", LBS_NOTIFY, -1, {}},  // below the last item
    };
    // Screen y 103 lies in the first item. From there two down keys reach the last item, 2, and
    // the next two change nothing, so three LBN_SELCHANGE; End and Home give three too. A second
    // click adds only LBN_DBLCLK, and without LBS_NOTIFY the selection moves silently.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WindowingTest t(c.script);
        HWND p = Parent();
        HWND list = Control(p, "LISTBOX", "", c.style, 31, 0, 0, 100, 100);
        for (const char* s : {"one", "two", "three"})
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        lumen::test::Recorded().clear();
        RunScript(t);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.selected);
        std::vector<WORD> codes;
        // Every notice must name control 31 and the list's handle; only the codes are kept, in
        // order.
        for (const RecordedMessage& m : RecordedOf({WM_COMMAND})) {
            EXPECT_EQ(LOWORD(m.wParam), 31);
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(list));
            codes.push_back(HIWORD(m.wParam));
        }
        EXPECT_EQ(codes, c.codes);
    }
}

// Multiple selection: a click toggles with LBS_MULTIPLESEL; with LBS_EXTENDEDSEL a click selects
// one item, Ctrl toggles one and Shift selects the run from the last clicked item. A
// single-selection list has no multiple-selection messages.
TEST(DialogControls, MultipleSelectionListsSelectByClickCtrlAndShift) {
    const struct {
        DWORD style;
        std::vector<std::pair<int, WPARAM>> clicks;  // item, keys
        std::vector<int> selected;
        int caret;
    } cases[] = {
        {LBS_MULTIPLESEL, {{1, 0}, {3, 0}, {1, 0}}, {3}, 1},
        {LBS_EXTENDEDSEL, {{1, 0}, {3, 0}}, {3}, 3},
        {LBS_EXTENDEDSEL, {{1, 0}, {3, MK_CONTROL}}, {1, 3}, 3},
        {LBS_EXTENDEDSEL, {{1, 0}, {3, MK_CONTROL}, {4, MK_SHIFT}}, {3, 4}, 4},
        {LBS_EXTENDEDSEL, {{4, 0}, {2, MK_SHIFT}}, {2, 3, 4}, 2},
    };
    // With LBS_MULTIPLESEL a second click on 1 unselects it, leaving the caret there. Shift
    // selects from the last plain or Ctrl click: 3 to 4 gives {3, 4}, dropping 1; 4 down to 2
    // gives {2, 3, 4}.
    for (const auto& c : cases) {
        WindowingTest t;
        HWND list = Control(Parent(), "LISTBOX", "", c.style, 31, 0, 0, 100, 200);
        for (const char* s : {"a", "b", "c", "d", "e"})
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        const int height = int(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        for (const auto& [item, keys] : c.clicks) {
            // The item's middle below the 2-pixel top: at a height of 16, item 3 is at y = 2 + 48
            // + 8 = 58.
            const LPARAM at = MAKELPARAM(10, 2 + item * height + height / 2);
            // Sent straight to the list, so held keys come only from the flags in keys.
            SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
            SendMessage(list, WM_LBUTTONUP, keys, at);
        }
        EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LRESULT(c.selected.size()));
        // Five slots, the item count, preset to -1; LB_GETSELITEMS fills at most 5 and returns how
        // many it wrote, and the resize drops the rest.
        std::vector<int> selected(5, -1);
        selected.resize(size_t(
            SendMessage(list, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(selected.data()))));
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), c.caret);
    }
    WindowingTest t;
    HWND single = Control(Parent(), "LISTBOX", "", 0, 31, 0, 0, 100, 100);
    SendMessage(single, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    // A list with neither multiple-selection style answers both with LB_ERR.
    EXPECT_EQ(SendMessage(single, LB_SETSEL, TRUE, 0), LB_ERR);
    EXPECT_EQ(SendMessage(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST(DialogControls, ScrollBarsKeepTheirRangeAndPosition) {
    WindowingTest t;
    HWND p = Parent();
    HWND bar = Control(p, "SCROLLBAR", "", SBS_HORZ, 40, 0, 0, 120, 16);
    struct Step {
        const char* what;
        int minPos, maxPos;  // set first (unless equal), then the position
        int pos;
        int answer;  // SetScrollPos's: the previous position
        int shown;   // GetScrollPos afterwards
    } steps[] = {
        {"inside", 0, 7, 3, 0, 3},
        {"past the end", 0, 0, 99, 3, 7},
        {"before the start", 0, 0, -5, 7, 0},
        {"a range that leaves the position outside pulls it in", 5, 10, 5, 5, 5},
        {"reversed range", 10, 5, 8, 10, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Equal bounds keep the range, so steps 2 and 3 clamp to 0..7: 99 becomes 7 and -5 becomes
        // 0, each answering the position the step before left.
        if (s.minPos != s.maxPos) {
            EXPECT_TRUE(SetScrollRange(bar, SB_CTL, s.minPos, s.maxPos, TRUE));
        }
        // Setting 5..10 pulls 0 up to 5 first, so the answer is 5; the reversed 10..5 becomes
        // 10..10, read back below, so 8 stays 10.
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, s.pos, TRUE), s.answer);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), s.shown);
    }
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 10);
    // Only scroll bar controls exist here.
    EXPECT_EQ(SetScrollPos(bar, SB_HORZ, 3, TRUE), 0);
    EXPECT_FALSE(GetScrollRange(p, SB_VERT, &lo, &hi));
}

TEST(DialogControls, ScrollBarsTellTheParentWhatTheMouseDid) {
    // The bar lies at screen (100..220, 100..116): arrows of 16 pixels at both ends, a 16-pixel
    // thumb on an 88-pixel track; range 0-8, position 4, so the thumb covers 152..168 and each
    // unit is 9 pixels of travel. A user's steps take time: input is routed when it comes, so
    // a move after a press reaches the window that took the capture.
    struct Case {
        const char* script;
        std::vector<std::pair<WORD, WORD>> told;  // code, position
    } cases[] = {
        {"click 105 108\n", {{SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}}},
        {"click 215 108\n", {{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}}},
        {"click 130 108\n", {{SB_PAGELEFT, 0}, {SB_ENDSCROLL, 0}}},
        {"click 190 108\n", {{SB_PAGERIGHT, 0}, {SB_ENDSCROLL, 0}}},
        {"down 160 108\nwait 20\nmove 187 108\nwait 20\nup 187 108\n",
         {{SB_THUMBTRACK, 7}, {SB_THUMBPOSITION, 7}, {SB_ENDSCROLL, 0}}},
        {"down 160 108\nwait 20\nmove 400 108\nwait 20\nup 400 108\n",
         {{SB_THUMBTRACK, 8}, {SB_THUMBPOSITION, 8}, {SB_ENDSCROLL, 0}}},
        {"down 160 108\nwait 20\nup 160 108\n", {{SB_THUMBPOSITION, 4}, {SB_ENDSCROLL, 0}}},
    };
    // Clicks at 105 and 215 hit the arrows, and 130 and 190 the track on each side of the thumb.
    // Dragging from 160 to 187 moves 27 pixels, 3 units of 9, so 4 + 3 = 7; dragging to 400 stops
    // at 8; a press and release without a move sends no SB_THUMBTRACK.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WindowingTest t(c.script);
        HWND p = Parent();
        HWND bar = Control(p, "SCROLLBAR", "", SBS_HORZ, 40, 0, 0, 120, 16);
        // Set without redrawing and before the clear, so only the script's notices are compared.
        SetScrollRange(bar, SB_CTL, 0, 8, FALSE);
        SetScrollPos(bar, SB_CTL, 4, FALSE);
        lumen::test::Recorded().clear();
        RunScript(t);
        std::vector<std::pair<WORD, WORD>> told;
        for (const RecordedMessage& m : RecordedOf({WM_HSCROLL, WM_VSCROLL})) {
            EXPECT_EQ(m.message, WM_HSCROLL);
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(bar));
            told.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        }
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);  // the parent moves it, not the bar
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST(DialogControls, TabAndGroupOrderFollowCreationAndSkipWhatCannotTakeTheFocus) {
    WindowingTest t;
    HWND p = Parent();
    HWND r1 = Control(p, "BUTTON", "1", BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, 1, 0, 0, 50, 10);
    HWND r2 = Control(p, "BUTTON", "2", BS_RADIOBUTTON, 2, 0, 10, 50, 10);
    HWND r3 = Control(p, "BUTTON", "3", BS_RADIOBUTTON | WS_DISABLED, 3, 0, 20, 50, 10);
    HWND label = Control(p, "STATIC", "x", SS_LEFT | WS_GROUP, 4, 0, 30, 50, 10);
    HWND ok = Control(p, "BUTTON", "OK", WS_TABSTOP | WS_GROUP, 5, 0, 40, 50, 10);
    HWND off = Control(p, "BUTTON", "Off", WS_TABSTOP | WS_DISABLED, 6, 0, 50, 50, 10);
    HWND hidden = Control(p, "BUTTON", "Hid", WS_TABSTOP, 7, 0, 60, 50, 10);
    ShowWindow(hidden, SW_HIDE);
    // Tab stops are r1, ok, off and hidden; off is disabled and hidden was hidden with SW_HIDE, so
    // tab moves between r1 and ok only, wrapping both ways, and starts at r1 from nothing. label's
    // WS_GROUP ends r1's group after the disabled r3, so the group walk is r1, r2, r1; ok's
    // WS_GROUP leaves label alone in its group.
    struct Case {
        const char* what;
        HWND (*call)(HWND, HWND, BOOL);
        HWND from;
        BOOL previous;
        HWND expected;
    } cases[] = {
        {"tab forward", GetNextDlgTabItem, r1, FALSE, ok},
        {"tab wraps", GetNextDlgTabItem, ok, FALSE, r1},
        {"tab back wraps", GetNextDlgTabItem, r1, TRUE, ok},
        {"tab from nothing", GetNextDlgTabItem, nullptr, FALSE, r1},
        {"group forward", GetNextDlgGroupItem, r1, FALSE, r2},
        {"group skips the disabled and wraps", GetNextDlgGroupItem, r2, FALSE, r1},
        {"group back wraps", GetNextDlgGroupItem, r1, TRUE, r2},
        {"a group of one", GetNextDlgGroupItem, label, FALSE, label},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(p, c.from, c.previous), c.expected);
    }
    (void)r3;
    (void)off;
}

TEST(DialogControls, DialogItemTextIsCutToTheCallersBuffer) {
    WindowingTest t;
    HWND p = Parent();
    Control(p, "STATIC", "Sound Volume", SS_LEFT, 50, 0, 0, 100, 20);
    // Room for 7 characters and the NUL: "Sound Volume" comes back as "Sound V" with 7, as does
    // the 8-character "Printing".
    char buffer[8];
    EXPECT_EQ(GetDlgItemText(p, 50, buffer, sizeof buffer), 7u);  // cut to the buffer
    EXPECT_STREQ(buffer, "Sound V");
    EXPECT_TRUE(SetDlgItemText(p, 50, "Printing"));
    EXPECT_EQ(GetDlgItemText(p, 50, buffer, sizeof buffer), 7u);
    // For a missing item 51 the answer is 0, the buffer is an empty string, and setting its text
    // fails.
    EXPECT_EQ(GetDlgItemText(p, 51, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(SetDlgItemText(p, 51, "x"));
}

// An icon control shows the program's icon its text names, over the face colour where the icon
// is transparent, and takes the icon's size; an icon without a picture, or none at all, leaves
// the control as the template made it, in the face colour.
TEST(DialogControls, IconControlsShowTheirIconsPicture) {
    WindowingTest t;
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    // A pixel with this value shows what lies under the icon; other values index the colour list.
    constexpr BYTE o = lumen::platform::kIconTransparent;
    // 3 x 2: red, clear, blue / blue, red, clear.
    ASSERT_TRUE(lumen::platform::RegisterIcon(7001, 3, 2, {0, o, 1, 1, 0, o}, {red, blue}));
    // Registered with an id only, so it has no picture.
    lumen::platform::RegisterIcon(7002);
    HWND p = Parent();
    // Made 0 x 0, it must grow to the icon's 3 x 2, placed at screen (110, 110) where the pixels
    // are read.
    HWND pictured = Control(p, "STATIC", "7001", SS_ICON, -1, 10, 10, 0, 0);
    HWND plain = Control(p, "STATIC", "7002", SS_ICON, -1, 50, 10, 5, 5);
    HWND missing = Control(p, "STATIC", "7003", SS_ICON, -1, 90, 10, 5, 5);
    t.DispatchPending();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    RECT r;
    GetWindowRect(pictured, &r);
    EXPECT_EQ(r.right - r.left, 3);
    EXPECT_EQ(r.bottom - r.top, 2);
    HDC screen = GetDC(nullptr);
    const COLORREF expected[2][3] = {{red, face, blue}, {blue, red, face}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixel(screen, 110 + x, 110 + y), expected[y][x]) << x << "," << y;
    // Both keep the 5 x 5 they were made with, showing the face colour inside.
    for (HWND control : {plain, missing}) {
        GetWindowRect(control, &r);
        EXPECT_EQ(r.right - r.left, 5);
        EXPECT_EQ(GetPixel(screen, r.left + 2, r.top + 2), face);
    }
    ReleaseDC(nullptr, screen);
    // A picture that does not fit its size or its colours is refused.
    EXPECT_FALSE(lumen::platform::RegisterIcon(7004, 3, 2, {0, 0, 0}, {red}));
    EXPECT_FALSE(lumen::platform::RegisterIcon(7004, 1, 1, {2}, {red, blue}));
    // The refusals leave 7004 unregistered.
    EXPECT_EQ(LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(7004)), nullptr);
}

}  // namespace
