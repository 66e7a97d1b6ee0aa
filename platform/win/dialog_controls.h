// The platform's dialog controls: buttons (push, default, check, radio, group box, owner-drawn),
// static texts, scroll bars and list boxes, as window classes "BUTTON", "STATIC", "SCROLLBAR"
// and "LISTBOX" with their messages and notifications, drawn with a plain Windows 95 look in
// the dialog's font (WM_SETFONT; the default GUI font until one is set).
#pragma once

#include "platform/win/dialog_templates.h"
#include "platform/win/geometry.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"

// Buttons.
constexpr DWORD BS_OWNERDRAW = 0x000B;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;
constexpr WORD BN_DOUBLECLICKED = 5;

// Owner drawing (WM_DRAWITEM's lParam).
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    ULONG_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Scroll bars. A scroll bar control never moves by itself: it tells its parent what the user did
// (WM_HSCROLL or WM_VSCROLL, the code in the low word of wParam, the thumb's position in the high
// word for SB_THUMBTRACK and SB_THUMBPOSITION, the control in lParam) and the parent sets the
// position.
constexpr UINT SBM_SETPOS = 0x00E0;  // wParam position, lParam redraw; answers the old one
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;  // wParam min, lParam max; answers the old position
constexpr UINT SBM_GETRANGE = 0x00E3;  // wParam LPINT min, lParam LPINT max
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_ENDSCROLL = 8;
// Scroll bar controls only (SB_CTL); the window scroll bars of other windows do not exist here.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);

// List boxes. LB_GETTEXT copies the whole item and its terminating zero: size the buffer with
// LB_GETTEXTLEN first, as on the platform.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// What a control wants of the dialog's keyboard handling (WM_GETDLGCODE).
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

namespace lumen::platform {

// Registers the control classes (once per program; again after the windowing is reset).
void RegisterControlClasses();

}  // namespace lumen::platform
