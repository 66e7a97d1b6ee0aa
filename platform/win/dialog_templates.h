// Dialog templates, declared in code by each program as its resources hold them: the dialog's
// caption, style, size in dialog units, font, and its controls. Also the dialog and control
// styles the templates use.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/geometry.h"
#include "platform/win/types.h"

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// Button styles and the click notification.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr WORD BN_CLICKED = 0;

// Static control styles.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_BLACKRECT = 0x0004;
constexpr DWORD SS_ETCHEDHORZ = 0x0010;
constexpr DWORD SS_NOPREFIX = 0x0080;

// Scroll bar styles.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

namespace lumen::platform {

// One control: its window class ("BUTTON", "STATIC", "EDIT", "SCROLLBAR", "LISTBOX", or a class the
// program registered), its text (an icon control's text is its icon's resource id in digits),
// its id, and its rectangle in dialog units.
struct DialogItemTemplate {
    DialogItemTemplate() = default;
    DialogItemTemplate(std::string itemClass, std::string itemText, int itemId, short itemX,
                       short itemY, short itemCx, short itemCy, DWORD itemStyle,
                       DWORD itemExStyle = 0)
        : className(std::move(itemClass)),
          text(std::move(itemText)),
          id(itemId),
          x(itemX),
          y(itemY),
          cx(itemCx),
          cy(itemCy),
          style(itemStyle),
          exStyle(itemExStyle) {}

    std::string className;
    std::string text;
    int id = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;  // as a compiled template holds it: WS_CHILD | WS_VISIBLE | ... when shown
    DWORD exStyle = 0;
};

// A dialog: position and size of its client area in dialog units (the position is relative to
// the owner's client area unless the style has DS_ABSALIGN; DS_CENTER centres it instead), its
// caption, an optional menu resource id, the font and the controls.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    UINT menu = 0;
    std::string fontFace;
    WORD pointSize = 0;
    std::vector<DialogItemTemplate> items;
};

// Declares the dialog template of resource id (replacing an earlier declaration of the id). Safe
// to call from static initialisation.
void RegisterDialogTemplate(UINT id, DialogTemplate dialog);

// The template of resource id, if the program declared one.
std::optional<DialogTemplate> FindDialogTemplate(UINT id);

// The height of the template's font as CreateFont takes it: its point size at 96 dots per inch
// as a character height (negative), or the system font's cell height (16) without a font.
LONG DialogFontHeight(const DialogTemplate& dialog);

// Pixels per 4 horizontal and per 8 vertical dialog units for the template's font: the average
// width of its letters and its height, as the face measures them (text_drawing.h); the system
// font's (bold) without a font.
SIZE DialogBaseUnits(const DialogTemplate& dialog);

// A rectangle in dialog units to pixels with the template's base units, each edge rounded as the
// platform's MapDialogRect does.
RECT DialogUnitsToPixels(const DialogTemplate& dialog, int x, int y, int cx, int cy);

}  // namespace lumen::platform
