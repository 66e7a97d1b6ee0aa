// Menus: menu bars, popup menus and each window's system menu. No program of the suite shows a
// menu (frames remove theirs), but the frame edits its system menu and checks its items.
// Programs declare their menu resources in code (RegisterMenu) and load them by resource id.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win/types.h"

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a popup it removes
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);  // the previous state, or 0xFFFFFFFF
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // 0xFFFFFFFF when there is no such item
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);

BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// The window's system menu (Restore, Move, Size, Minimize, Maximize, a separator, Close), made on
// first request; revert TRUE puts the standard one back and answers null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// A new menu bar built from the program's menu of that resource id (MAKEINTRESOURCE(id); the
// instance is not consulted). Null, with ERROR_RESOURCE_NAME_NOT_FOUND, when there is none.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);

namespace lumen::platform {

// One item of a declared menu: a command (text, id, MF_GRAYED or MF_CHECKED in flags), a
// separator (MF_SEPARATOR) or a popup (MF_POPUP, or any item with popup items), written as
// {"E&xit", ID_APP_EXIT} or {"&File", 0, MF_POPUP, {...items...}}.
struct MenuTemplateItem {
    MenuTemplateItem() = default;
    MenuTemplateItem(std::string itemText, UINT itemId, UINT itemFlags = MF_STRING,
                     std::vector<MenuTemplateItem> popupItems = {})
        : text(std::move(itemText)), id(itemId), flags(itemFlags), popup(std::move(popupItems)) {}

    std::string text;
    UINT id = 0;
    UINT flags = MF_STRING;
    std::vector<MenuTemplateItem> popup;
};

// Declares the menu of resource id (replacing an earlier declaration of the id). Safe to call
// from static initialisation.
void RegisterMenu(UINT id, std::vector<MenuTemplateItem> items);

}  // namespace lumen::platform
