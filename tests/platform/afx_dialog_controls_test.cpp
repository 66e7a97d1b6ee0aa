// Dialogs with real controls: the template's controls in its font and dialog units, the radio
// and check data exchange, the scripted answer and set steps, the dialog keyboard, owner-drawn
// buttons, a subclassed scroll bar, and the Windows 95 look drawn on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/framework.h"
#include "platform/win/gdi.h"
#include "tests/support/gdi_helpers.h"
#include "tests/support/windowing.h"

namespace {

using lumen::platform::DialogItemTemplate;
using lumen::platform::DialogTemplate;
using lumen::test::ScreenIndex;
using lumen::test::WindowingTest;

// kOptions is the id the template is registered under and the number the trace reports as "dialog
// 960". The control ids below are the numbers that script steps such as "set 212 1" name and that
// appear in `heard`.
constexpr UINT kOptions = 960;
constexpr int kExit = 20, kOwnerDrawn = 25, kUseDefault = 207, kOwnVolume = 208, kVolume = 209,
              kColor = 211, kBlackWhite = 212, kOff = 213, kSound = 230, kList = 240;
// Every control in the template is a visible child. Each entry adds its own kind, plus the
// WS_GROUP and WS_TABSTOP bits that set the dialog keyboard's groups and tab order.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The coordinates are dialog units in the template's font. ControlCentre and CloseBoxCentre
// rebuild this template to find the mouse positions, so moving a control here moves the clicks
// too. The entry order is the tab order: from the first radio, Tab reaches the scroll bar, then
// the Color group, then "Sounds on".
DialogTemplate OptionsTemplate() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 292;
    t.cy = 151;
    t.caption = "Options";
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    t.items = {
        {"BUTTON", "Sound Volume", -1, 5, 5, 135, 50, kChild | BS_GROUPBOX},
        {"BUTTON", "Use Default Volume", kUseDefault, 15, 20, 80, 10,
         kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "", kOwnVolume, 15, 35, 8, 10, kChild | BS_AUTORADIOBUTTON},
        {"SCROLLBAR", "", kVolume, 25, 35, 76, 16, kChild | SBS_HORZ | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Printing", -1, 150, 5, 135, 50, kChild | BS_GROUPBOX},
        {"BUTTON", "Color", kColor, 160, 20, 70, 8,
         kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "B/W", kBlackWhite, 160, 30, 70, 8, kChild | BS_AUTORADIOBUTTON},
        {"BUTTON", "Off", kOff, 160, 40, 70, 8, kChild | BS_AUTORADIOBUTTON},
        {"BUTTON", "Sounds on", kSound, 5, 60, 60, 10,
         kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"LISTBOX", "", kList, 150, 60, 80, 40, kChild | LBS_NOTIFY | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "", kOwnerDrawn, 240, 60, 20, 20, kChild | BS_OWNERDRAW},
        {"BUTTON", "&OK", IDOK, 5, 125, 56, 16, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "&Cancel", IDCANCEL, 70, 125, 56, 16, kChild | WS_TABSTOP},
        {"BUTTON", "E&xit", kExit, 240, 125, 44, 16, kChild | WS_TABSTOP},
    };
    return t;
}

// The volume slider: a scroll bar the dialog subclasses, moving itself as the dialog says.
class VolumeBar : public CScrollBar {
public:
    // Holds every position the bar is told through SBM_SETPOS. This includes the dialog's own
    // SetScrollPos in OnInitDialog, so a dialog that is left alone records just {3}.
    std::vector<int> positionsSet;

protected:
    // The message is recorded and then passed on, so the bar still moves. For SBM_SETPOS the
    // wParam carries the new position.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == SBM_SETPOS) positionsSet.push_back(int(wParam));
        return CScrollBar::OnWndMsg(message, wParam, lParam, pResult);
    }
};

class OptionsDlg : public CDialog {
public:
    OptionsDlg() : CDialog(kOptions) {}
    int volumeChoice = 0;
    int printChoice = 0;
    int sound = 0;
    // The starting slider position. It is not part of the data exchange; only an SB_THUMBPOSITION
    // in OnHScroll changes it.
    int volume = 3;
    VolumeBar bar;
    // Command ids are stored as plain numbers, such as "212" or "1". Other notifications are
    // stored as "id:code", and scrolls as "scroll code pos".
    std::vector<std::string> heard;  // commands and notifications, in order
    std::vector<UINT> drawStates;    // the owner-drawn button's item states
    // Runs last in OnInitDialog, after the bar is subclassed and the list is filled. Tests use it
    // to read or change the controls.
    std::function<void(OptionsDlg&)> onInit = [](OptionsDlg&) {};

protected:
    // DDX_Radio is given the first radio of a group and exchanges the index of the checked one.
    // For example, a checked Off (third in Color, B/W, Off) makes printChoice 2. On Cancel the
    // members keep their values, as the cancel cases show.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Radio(pDX, kUseDefault, volumeChoice);
        DDX_Radio(pDX, kColor, printChoice);
        DDX_Check(pDX, kSound, sound);
    }
    BOOL OnInitDialog() override {
        // The base call comes first: it puts the members into the controls, which the test for
        // that behaviour reads from onInit.
        CDialog::OnInitDialog();
        EXPECT_TRUE(bar.SubclassDlgItem(kVolume, this));
        // The range is 0 to 7, so "set 209 8" is among the steps the scripts leave out, while 5
        // and 6 are taken. Passing FALSE skips a redraw.
        bar.SetScrollRange(0, 7, FALSE);
        bar.SetScrollPos(volume, FALSE);
        for (const char* s : {"Red", "Green", "Blue"})
            SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        onInit(*this);
        // Returning TRUE lets the dialog put the focus on its first tab stop. The keyboard cases
        // depend on this, because they expect the focus to start on "Use Default Volume".
        return TRUE;
    }
    // CN_COMMAND calls are skipped here because OnCommand records them. A list selection change,
    // for example, arrives as code 1 and is stored as "240:1".
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override {
        if (nCode != CN_COMMAND) heard.push_back(std::to_string(nID) + ":" + std::to_string(nCode));
        return CDialog::OnCmdMsg(nID, nCode, pExtra, info);
    }
    // Every command is recorded before it is handled. Exit ends the dialog with 20, which the
    // trace shows as "-> 20". Ids 1 and 2 go on to the base class, which ends with OK or Cancel.
    // Any other id, such as 212 or an "answer 5", is recorded and leaves the dialog open.
    BOOL OnCommand(UINT nID) override {
        heard.push_back(std::to_string(nID));
        if (nID == UINT(kExit)) {
            EndDialog(kExit);
            return TRUE;
        }
        return CDialog::OnCommand(nID);
    }
    // Only code 4 (SB_THUMBPOSITION) stores the position. For "set 209 5" the trace shows "scroll
    // 4 5" followed by "scroll 8 0", and only the first changes volume.
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) override {
        EXPECT_EQ(scrollBar, &bar);
        heard.push_back("scroll " + std::to_string(code) + " " + std::to_string(pos));
        if (code == SB_THUMBPOSITION) volume = int(pos);
    }
    // Nothing is drawn; the item state is only recorded. rcItem is in the button's own
    // coordinates, so its left edge is 0.
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override {
        EXPECT_EQ(id, kOwnerDrawn);
        EXPECT_EQ(item->CtlType, ODT_BUTTON);
        EXPECT_EQ(item->CtlID, UINT(kOwnerDrawn));
        EXPECT_NE(item->hDC, nullptr);
        EXPECT_EQ(item->rcItem.left, 0);
        drawStates.push_back(item->itemState);
    }
};

// rfind at position 0 works as a prefix test, keeping only the trace lines that begin with "dialog
// ".
std::vector<std::string> DialogEvents(const WindowingTest& t) {
    std::vector<std::string> events;
    for (const std::string& event : t.TraceEvents())
        if (event.rfind("dialog ", 0) == 0) events.push_back(event);
    return events;
}

// Where the centre of a control of the options dialog lies on the 1024 x 768 screen.
POINT ControlCentre(int id) {
    DialogTemplate t = OptionsTemplate();
    // AdjustWindowRectEx grows the client rectangle by the frame and caption, so window.left and
    // window.top become negative. Subtracting them turns the centred frame position into the
    // client origin on the screen.
    RECT window = lumen::platform::DialogUnitsToPixels(t, 0, 0, t.cx, t.cy);
    AdjustWindowRectEx(&window, t.style, FALSE, WS_EX_DLGMODALFRAME);
    int left = (1024 - (window.right - window.left)) / 2 - window.left;
    int top = (768 - (window.bottom - window.top)) / 2 - window.top;
    for (const DialogItemTemplate& item : t.items)
        if (item.id == id) {
            RECT r = lumen::platform::DialogUnitsToPixels(t, item.x, item.y, item.cx, item.cy);
            return POINT{left + (r.left + r.right) / 2, top + (r.top + r.bottom) / 2};
        }
    // An id that is not in the template fails the test, and the click goes to 0,0.
    ADD_FAILURE() << "no control " << id;
    return POINT{0, 0};
}

std::string ClickAt(POINT p) {
    // Each click is followed by a 20 ms wait, so it is handled before the next step.
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 20\n";
}

std::string Click(int id) {
    return ClickAt(ControlCentre(id));
}

// The close box: 16 x 14 pixels at the caption's right end, inside the 3-pixel frame.
POINT CloseBoxCentre() {
    DialogTemplate t = OptionsTemplate();
    RECT window = lumen::platform::DialogUnitsToPixels(t, 0, 0, t.cx, t.cy);
    AdjustWindowRectEx(&window, t.style, FALSE, WS_EX_DLGMODALFRAME);
    LONG width = window.right - window.left, height = window.bottom - window.top;
    // From the frame's right edge the code steps in by 3 for the frame, 2 for a gap and 8 for half
    // the box width. Vertically it steps down by 3, 2 and 7, half the box height.
    return POINT{(1024 - width) / 2 + width - 3 - 2 - 8, (768 - height) / 2 + 3 + 2 + 7};
}

// The set cases show that a step only sends a command when it changes something: "set 230 0" on a
// clear box adds nothing to heard but OK's "1".
TEST(AfxDialogControls, ScriptsSetControlsAndTheDataExchangeTakesThemOnOk) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    struct Case {
        std::string script;
        int result;
        const char* how;
        int volumeChoice, printChoice, sound, volume;
        std::vector<std::string> heard;
    } cases[] = {
        {"set 212 1\nanswer ok\n", IDOK, "ok", 0, 1, 0, 3, {"212", "1"}},
        {"set 212 1\nanswer cancel\n", IDCANCEL, "cancel", 0, 0, 0, 3, {"212", "2"}},
        {"set 230 1\nset 213 1\nanswer ok\n", IDOK, "ok", 0, 2, 1, 3, {"230", "213", "1"}},
        {"set 230 0\nanswer ok\n", IDOK, "ok", 0, 0, 0, 3, {"1"}},  // already clear: no click
        {"set 208 1\nset 209 5\nanswer ok\n",
         IDOK,
         "ok",
         1,
         0,
         0,
         5,
         {"208", "scroll 4 5", "scroll 8 0", "1"}},
        {"set 240 Blue\nset 240 0\nanswer 20\n", kExit, "20", 0, 0, 0, 3, {"240:1", "240:1", "20"}},
        // Steps that name nothing the dialog can take are left out; the dialog stays open.
        {"set 999 1\nset 209 8\nset 209 x\nset 240 Purple\nset 240 3\nset 1 1\nset 212 7\n"
         "answer 5\nanswer ok\n",
         IDOK,
         "ok",
         0,
         0,
         0,
         3,
         {"5", "1"}},
        // Keys: the focus starts on the first radio button; arrows check within its group,
        // Enter presses the default button.
        {"wait 20\nkey down\nkey enter\n", IDOK, "ok", 1, 0, 0, 3, {"208", "1"}},
        {"wait 20\nkey tab\nkey right\nkey tab\nkey down\nkey escape\n",
         IDCANCEL,
         "cancel",
         0,
         0,
         0,
         3,
         {"scroll 1 0", "scroll 8 0", "212", "2"}},
        {"wait 20\nkey tab\nkey tab\nkey tab\nkey space\nkey enter\n",
         IDOK,
         "ok",
         0,
         0,
         1,
         3,
         {"230", "1"}},
        // Mouse.
        {Click(kOff) + Click(kSound) + Click(IDOK), IDOK, "ok", 0, 2, 1, 3, {"213", "230", "1"}},
        {Click(kExit), kExit, "20", 0, 0, 0, 3, {"20"}},
        {Click(kBlackWhite) + ClickAt(CloseBoxCentre()),
         IDCANCEL,
         "cancel",
         0,
         0,
         0,
         3,
         {"212", "2"}},
    };
    // Each case gets a fresh WindowingTest with its script and a fresh dialog, so members and the
    // trace start from defaults. It then checks the single trace line that the ending leaves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WindowingTest t(c.script);
        OptionsDlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.volumeChoice, c.volumeChoice);
        EXPECT_EQ(dialog.printChoice, c.printChoice);
        EXPECT_EQ(dialog.sound, c.sound);
        EXPECT_EQ(dialog.volume, c.volume);
        EXPECT_EQ(dialog.heard, c.heard);
        EXPECT_EQ(DialogEvents(t),
                  std::vector<std::string>{std::string("dialog 960 \"Options\" -> ") + c.how});
    }
}

// With volumeChoice 1, printChoice 2 and sound 1, the exchange checks Own Volume, Off and Sounds
// on. That gives {0,1,0,0,1,1} across the six buttons read.
TEST(AfxDialogControls, TheDataExchangePutsTheMembersIntoTheControls) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    WindowingTest t("answer cancel\n");
    OptionsDlg dialog;
    dialog.volumeChoice = 1;
    dialog.printChoice = 2;
    dialog.sound = 1;
    std::vector<UINT> checked;
    dialog.onInit = [&checked](OptionsDlg& d) {
        for (int id : {kUseDefault, kOwnVolume, kColor, kBlackWhite, kOff, kSound})
            checked.push_back(d.IsDlgButtonChecked(id));
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(checked, (std::vector<UINT>{0, 1, 0, 0, 1, 1}));
}

// A data exchange that names a control the dialog lacks: the others still exchange.
class SlipDlg : public OptionsDlg {
public:
    // A marker value. Both exchanges with absent ids must leave it at 7.
    int missing = 7;

protected:
    // The absent ids are exchanged first, to show that a missing control does not stop the
    // exchanges after it: "set 213 1" still yields printChoice 2.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Radio(pDX, 999, missing);
        DDX_Check(pDX, 998, missing);
        OptionsDlg::DoDataExchange(pDX);
    }
};

TEST(AfxDialogControls, AMissingControlInTheDataExchangeIsLeftOut) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    WindowingTest t("set 213 1\nanswer ok\n");
    SlipDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.missing, 7);
    EXPECT_EQ(dialog.printChoice, 2);
}

TEST(AfxDialogControls, EnterPressesTheDefaultButtonTheDialogChose) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    WindowingTest t("wait 20\nkey enter\n");
    OptionsDlg dialog;
    DWORD okStyle = 0, exitStyle = 0;
    dialog.onInit = [&](OptionsDlg& d) {
        // GetDefID packs the id in the low word and DC_HASDEFID in the high word. SetDefID then
        // moves the default push style from OK to Exit, so Enter ends the dialog with kExit.
        EXPECT_EQ(d.GetDefID(), MAKELONG(IDOK, DC_HASDEFID));
        d.SetDefID(kExit);
        okStyle = d.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK;
        exitStyle = d.GetDlgItem(kExit)->GetStyle() & BS_TYPEMASK;
    };
    EXPECT_EQ(dialog.DoModal(), kExit);
    EXPECT_EQ(okStyle, BS_PUSHBUTTON);
    EXPECT_EQ(exitStyle, BS_DEFPUSHBUTTON);
}

TEST(AfxDialogControls, DisabledControlsTakeNoScriptedPressOrValue) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    // "answer 20", "set 212 1" and "set 209 6" each aim at a control disabled in onInit, so they
    // are dropped. Only the Cancel command "2" is recorded.
    WindowingTest t("answer 20\nset 212 1\nset 209 6\nanswer cancel\n");
    OptionsDlg dialog;
    dialog.onInit = [](OptionsDlg& d) {
        d.GetDlgItem(kExit)->EnableWindow(FALSE);
        d.GetDlgItem(kBlackWhite)->EnableWindow(FALSE);
        d.bar.EnableWindow(FALSE);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.heard, std::vector<std::string>{"2"});
    EXPECT_TRUE(dialog.bar.positionsSet == std::vector<int>{3});  // only the dialog's own
}

TEST(AfxDialogControls, TheSubclassedScrollBarSeesTheScriptedPosition) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    WindowingTest t("set 209 6\nanswer ok\n");
    OptionsDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // 3 comes from OnInitDialog and 6 from the script. The null handle afterwards shows the bar
    // was detached when the dialog window was destroyed.
    EXPECT_EQ(dialog.bar.positionsSet, (std::vector<int>{3, 6}));
    EXPECT_EQ(dialog.bar.m_hWnd, nullptr);  // detached when the dialog went
}

TEST(AfxDialogControls, OwnerDrawnButtonsAreDrawnByTheDialogInEveryState) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    POINT p = ControlCentre(kOwnerDrawn);
    std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
    // A press and release at the owner-drawn button's centre, with waits so each state can be
    // painted before the next step.
    WindowingTest t("wait 20\ndown " + at + "\nwait 20\nup " + at + "\nwait 20\nanswer cancel\n");
    OptionsDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // This check guards front() and back(): a first paint, a pressed paint and a released paint
    // need at least three entries.
    ASSERT_GE(dialog.drawStates.size(), 3u);
    EXPECT_EQ(dialog.drawStates.front(), 0u);  // first shown
    // Pressed: selected and focused; released: focused only.
    EXPECT_NE(
        std::find(dialog.drawStates.begin(), dialog.drawStates.end(), ODS_SELECTED | ODS_FOCUS),
        dialog.drawStates.end());
    EXPECT_EQ(dialog.drawStates.back(), ODS_FOCUS);
    // "25" is the click on the button and "2" is the scripted cancel.
    EXPECT_EQ(dialog.heard, (std::vector<std::string>{"25", "2"}));
}

TEST(AfxDialogControls, DialogUnitsComeFromTheTemplateFontsLetters) {
    HDC dc = GetDC(nullptr);
    for (WORD points : {8, 10, 12}) {
        SCOPED_TRACE(points);
        DialogTemplate t = OptionsTemplate();
        t.pointSize = points;
        // The negative height asks for a character height in pixels at 96 dpi, rounded to the
        // nearest pixel. At 8 points, (8*96+36)/72 = 804/72 = 11.
        HFONT font = CreateFont(-((points * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0,
                                0, "MS Sans Serif");
        HGDIOBJ old = SelectObject(dc, font);
        const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE size;
        GetTextExtentPoint32(dc, letters, 52, &size);
        SelectObject(dc, old);
        DeleteObject(font);
        RECT four = lumen::platform::DialogUnitsToPixels(t, 0, 0, 4, 8);
        // Four horizontal dialog units make one average letter width, which is the 52-letter width
        // divided by 52 and rounded. Eight vertical units make one letter height.
        EXPECT_EQ(four.right, (size.cx + 26) / 52);
        EXPECT_EQ(four.bottom, size.cy);
    }
    ReleaseDC(nullptr, dc);
}

// Looks at the screen once the dialog has shown and painted (at its first timer tick), then
// cancels.
class LookedAtDlg : public OptionsDlg {
public:
    std::function<void(LookedAtDlg&)> look;

protected:
    // The timer is killed first so that look runs only once. The dialog is then ended, because the
    // script only waits.
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        look(*this);
        EndDialog(IDCANCEL);
    }
};

COLORREF ScreenColor(LONG x, LONG y) {
    // The palette is read once and reused for every pixel. ScreenIndex gives the headless screen's
    // palette index at a point.
    static const std::vector<PALETTEENTRY> palette = lumen::test::SystemPalette();
    const PALETTEENTRY& e = palette[ScreenIndex(int(x), int(y))];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

TEST(AfxDialogControls, TheDialogIsDrawnWithAWindows95Look) {
    lumen::platform::RegisterDialogTemplate(kOptions, OptionsTemplate());
    WindowingTest t("wait 100\n");
    LookedAtDlg dialog;
    // The 10 ms timer set here leads to the single look and the Cancel in LookedAtDlg.
    dialog.onInit = [](OptionsDlg& d) { d.SetTimer(1, 10, nullptr); };
    const COLORREF face = RGB(192, 192, 192), white = RGB(255, 255, 255), black = RGB(0, 0, 0),
                   shadow = RGB(128, 128, 128), navy = RGB(0, 0, 128);
    bool looked = false;
    dialog.look = [&](LookedAtDlg& d) {
        looked = true;
        RECT w, client, ok, radio, list;
        d.GetWindowRect(&w);
        d.GetClientRect(&client);
        // The client rectangle is moved to screen coordinates, so that all the points below are
        // screen pixels.
        d.ClientToScreen(&client);
        d.GetDlgItem(IDOK)->GetWindowRect(&ok);
        d.GetDlgItem(kUseDefault)->GetWindowRect(&radio);
        d.GetDlgItem(kList)->GetWindowRect(&list);
        struct Point {
            const char* what;
            LONG x, y;
            COLORREF color;
        } points[] = {
            {"outer frame, top left", w.left, w.top + 20, face},
            {"outer frame, bottom right", w.right - 1, w.bottom - 20, black},
            {"second frame, top left", w.left + 1, w.top + 20, white},
            {"second frame, bottom right", w.right - 2, w.bottom - 20, shadow},
            {"caption bar", w.right - 40, w.top + 4, navy},
            {"close box face", w.right - 6, w.top + 6, black},
            {"dialog face", client.right - 2, client.bottom - 2, face},
            {"default button frame", ok.left, ok.top, black},
            {"raised edge, light side", ok.left + 1, ok.top + 1, white},
            {"raised edge, dark side", ok.right - 2, ok.bottom - 2, black},
            {"raised edge, inner shadow", ok.right - 3, ok.bottom - 3, shadow},
            {"button face", ok.left + 4, ok.top + 4, face},
            {"checked radio's dot", radio.left + 6, (radio.top + radio.bottom) / 2, black},
            {"radio ring", radio.left + 6, (radio.top + radio.bottom) / 2 - 6, shadow},
            {"list box well", list.left + 10, list.bottom - 4, white},
            {"list box sunken edge", list.left, list.top + 10, shadow},
            {"inside a group box", radio.right + 2, radio.bottom + 1, face},
        };
        for (const Point& p : points)
            EXPECT_EQ(ScreenColor(p.x, p.y), p.color) << p.what << " at " << p.x << "," << p.y;
        // The caption and the button's label are written in the caption bar and on the face.
        int captionInk = 0, labelInk = 0;
        // Counts white pixels near the caption's left end, and black pixels inside the OK button's
        // face. The thresholds only require some text to have been drawn in each.
        for (LONG x = w.left + 4; x < w.left + 60; ++x)
            for (LONG y = w.top + 3; y < w.top + 21; ++y)
                captionInk += ScreenColor(x, y) == white;
        for (LONG x = ok.left + 3; x < ok.right - 3; ++x)
            for (LONG y = ok.top + 3; y < ok.bottom - 3; ++y)
                labelInk += ScreenColor(x, y) == black;
        EXPECT_GT(captionInk, 20);
        EXPECT_GT(labelInk, 10);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Confirms that the look ran, so the pixel checks were actually made.
    EXPECT_TRUE(looked);
}

}  // namespace
