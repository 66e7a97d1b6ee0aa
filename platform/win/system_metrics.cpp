/*
 * Answers GetSystemMetrics and GetSysColor from fixed values. Only the screen-size metrics depend
 * on the current display size, and only the swap-button metric depends on the input settings. Any
 * index not listed gives 0.
 */
#include "platform/win/system_metrics.h"

#include "platform/win/display_settings.h"
#include "platform/win/input.h"

int GetSystemMetrics(int index) {
    SIZE screen = lumen::platform::CurrentDisplaySize();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXMAXIMIZED - 0:
            // One case serves both indexes: SM_CXMAXIMIZED is the width plus 8, twice the frame of
            // 4, so a 640-wide display gives 648.
            return index == SM_CXSCREEN ? screen.cx : screen.cx + 8;
        case SM_CYSCREEN:
            return screen.cy;
        case SM_CYMAXIMIZED:
            // For a 480-high display this gives 460.
            return screen.cy - 28 + 8;
        case SM_CXFULLSCREEN:
            return screen.cx;
        case SM_CYFULLSCREEN:
            // The screen height less one caption of 19, so 480 gives 461.
            return screen.cy - 19;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            // Scroll bar widths, arrow sizes and thumb sizes all share 16.
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CYMENU:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK:
            return 13;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_SWAPBUTTON:
            // Reads the input setting on each call, so a change shows at once.
            return lumen::platform::MouseButtonsSwapped() ? 1 : 0;
        case SM_CMOUSEBUTTONS:
            return 3;
        default:
            // Unlisted indexes, such as SM_CXMAXIMIZED's neighbours, give 0. SM_CXFIXEDFRAME
            // shares the value of SM_CXDLGFRAME and so gets 3.
            return 0;
    }
}

COLORREF GetSysColor(int index) {
    // The standard Windows 95 scheme.
    switch (index) {
        case COLOR_SCROLLBAR:
            return RGB(192, 192, 192);
        case COLOR_BACKGROUND:
            return RGB(0, 128, 128);
        case COLOR_ACTIVECAPTION:
            return RGB(0, 0, 128);
        case COLOR_INACTIVECAPTION:
            return RGB(128, 128, 128);
        case COLOR_MENU:
            return RGB(192, 192, 192);
        case COLOR_WINDOW:
            return RGB(255, 255, 255);
        case COLOR_WINDOWFRAME:
            return RGB(0, 0, 0);
        case COLOR_MENUTEXT:
            return RGB(0, 0, 0);
        case COLOR_WINDOWTEXT:
            return RGB(0, 0, 0);
        case COLOR_CAPTIONTEXT:
            return RGB(255, 255, 255);
        case COLOR_ACTIVEBORDER:
            return RGB(192, 192, 192);
        case COLOR_INACTIVEBORDER:
            return RGB(192, 192, 192);
        case COLOR_APPWORKSPACE:
            return RGB(128, 128, 128);
        case COLOR_HIGHLIGHT:
            return RGB(0, 0, 128);
        case COLOR_HIGHLIGHTTEXT:
            return RGB(255, 255, 255);
        case COLOR_BTNFACE:
            return RGB(192, 192, 192);
        case COLOR_BTNSHADOW:
            return RGB(128, 128, 128);
        case COLOR_GRAYTEXT:
            return RGB(128, 128, 128);
        case COLOR_BTNTEXT:
            return RGB(0, 0, 0);
        case COLOR_INACTIVECAPTIONTEXT:
            return RGB(192, 192, 192);
        case COLOR_BTNHIGHLIGHT:
            return RGB(255, 255, 255);
        case COLOR_3DDKSHADOW:
            return RGB(0, 0, 0);
        case COLOR_3DLIGHT:
            return RGB(192, 192, 192);
        case COLOR_INFOTEXT:
            return RGB(0, 0, 0);
        case COLOR_INFOBK:
            return RGB(255, 255, 225);
        default:
            // An unknown index gives 0, which is the same value as RGB(0, 0, 0).
            return 0;
    }
}

UINT GetDoubleClickTime() {
    // A fixed 500 milliseconds that no setting changes.
    return 500;
}
