/*
 * Keeps menus as item lists in one process-wide map keyed by handle values made up here. An HMENU
 * is only a key, and a submenu is another entry named from a popup item. Find and Locate take no
 * lock; their callers hold the shared recursive mutex, which lets DestroyMenu and Remove call
 * DestroyMenu again while holding it. Items are found by position in the top list, or by command
 * id through all popups depth-first. RegisterMenu declares templates by numeric id, and LoadMenu
 * copies them into fresh menus. SetMenu and GetSystemMenu attach menus to windows found through
 * FindOwnWindow.
 */
#include "platform/win/menus.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/input.h"
#include "platform/win/last_error.h"
#include "platform/win/messages.h"
#include "platform/win/window_internal.h"

namespace {

// One entry: a command item's id, or for MF_POPUP the submenu's handle, with its MF_ flags and
// text. Separators have empty text.
struct Item {
    UINT id = 0;
    UINT flags = 0;
    std::string text;
    HMENU popup = nullptr;
};

struct Menus {
    std::recursive_mutex mutex;
    std::map<uintptr_t, std::vector<Item>> menus;
    // Each new handle is this value plus 4 more than the last, so the first is 0x30004.
    uintptr_t next = 0x30000;
};

Menus& TheMenus() {
    static Menus* m = new Menus;
    return *m;
}

// Menu templates by resource id, kept apart from built menus under their own mutex.
struct DeclaredMenus {
    std::mutex mutex;
    std::map<UINT, std::vector<lumen::platform::MenuTemplateItem>> menus;
};

DeclaredMenus& TheDeclaredMenus() {
    static DeclaredMenus* d = new DeclaredMenus;
    return *d;
}

// An item becomes a submenu when it is flagged MF_POPUP or has children. MF_SEPARATOR is cleared
// from it so its text is kept. The children are built before the popup is appended.
void Build(HMENU menu, const std::vector<lumen::platform::MenuTemplateItem>& items) {
    for (const lumen::platform::MenuTemplateItem& item : items) {
        if ((item.flags & MF_POPUP) || !item.popup.empty()) {
            HMENU popup = CreatePopupMenu();
            Build(popup, item.popup);
            AppendMenu(menu, (item.flags | MF_POPUP) & ~MF_SEPARATOR,
                       reinterpret_cast<UINT_PTR>(popup), item.text.c_str());
        } else {
            AppendMenu(menu, item.flags, item.id, item.text.c_str());
        }
    }
}

// Returns null for any handle not in the map, destroyed ones included. The caller holds the lock.
std::vector<Item>* Find(HMENU menu) {
    auto& all = TheMenus().menus;
    auto it = all.find(reinterpret_cast<uintptr_t>(menu));
    return it == all.end() ? nullptr : &it->second;
}

// The item by command (searching popups too) or by position, with the list that holds it.
Item* Locate(HMENU menu, UINT item, UINT flags, std::vector<Item>** owner = nullptr) {
    std::vector<Item>* items = Find(menu);
    if (!items) return nullptr;
    // By position, only the top list counts.
    if (flags & MF_BYPOSITION) {
        if (item >= items->size()) return nullptr;
        if (owner) *owner = items;
        return &(*items)[item];
    }
    for (Item& i : *items) {
        // Popup and separator items never match, so a popup's handle is not mistaken for a command
        // id.
        if (!(i.flags & MF_POPUP) && !(i.flags & MF_SEPARATOR) && i.id == item) {
            if (owner) *owner = items;
            return &i;
        }
        if (i.popup)
            if (Item* inner = Locate(i.popup, item, flags, owner)) return inner;
    }
    return nullptr;
}

HMENU NewMenu() {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    uintptr_t h = m.next += 4;
    m.menus[h];
    return reinterpret_cast<HMENU>(h);
}

bool Remove(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    std::vector<Item>* owner = nullptr;
    Item* item = Locate(menu, position, flags, &owner);
    if (!item) return false;
    HMENU popup = item->popup;
    // The popup handle is read before the erase, which invalidates item.
    owner->erase(owner->begin() + (item - owner->data()));
    if (destroyPopup && popup) DestroyMenu(popup);
    return true;
}

}  // namespace

HMENU CreateMenu() {
    return NewMenu();
}
HMENU CreatePopupMenu() {
    return NewMenu();
}

BOOL DestroyMenu(HMENU menu) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    std::vector<Item>* items = Find(menu);
    if (!items) return FALSE;
    // The list is copied before the erase, which frees it. The nested destroys lock the recursive
    // mutex again.
    std::vector<Item> copy = *items;
    m.menus.erase(reinterpret_cast<uintptr_t>(menu));
    for (const Item& i : copy)
        if (i.popup) DestroyMenu(i.popup);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    std::vector<Item>* items = Find(menu);
    if (!items) return FALSE;
    Item item;
    item.flags = flags;
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    // Separators keep no text.
    if (text && !(flags & MF_SEPARATOR)) item.text = text;
    items->push_back(item);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true) ? TRUE : FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false) ? TRUE : FALSE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    Item* i = Locate(menu, item, flags);
    // Answers 0xFFFFFFFF when the item is missing, and otherwise the previous MF_CHECKED bit. Only
    // MF_CHECKED is taken from flags; the rest, such as MF_BYPOSITION, serves Locate.
    if (!i) return 0xFFFFFFFF;
    DWORD old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    Item* i = Locate(menu, item, flags);
    if (!i) return -1;
    // Answers the previous gray and disabled bits, or -1 when the item is not found.
    BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    Item* i = Locate(menu, item, flags);
    if (!i) return 0xFFFFFFFF;
    if (i->popup) {
        std::vector<Item>* sub = Find(i->popup);
        // A popup reports its submenu's item count in bits 8 and up, with its low flag byte. Three
        // items give 0x300 | flags | MF_POPUP.
        return (UINT(sub ? sub->size() : 0) << 8) | (i->flags & 0xFF) | MF_POPUP;
    }
    return i->flags & ~MF_POPUP;
}

int GetMenuItemCount(HMENU menu) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    std::vector<Item>* items = Find(menu);
    return items ? static_cast<int>(items->size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    std::vector<Item>* items = Find(menu);
    if (!items || position < 0 || size_t(position) >= items->size()) return 0xFFFFFFFF;
    const Item& i = (*items)[size_t(position)];
    // Popup items have no command id.
    return i.popup ? 0xFFFFFFFF : i.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    std::vector<Item>* items = Find(menu);
    if (!items || position < 0 || size_t(position) >= items->size()) return nullptr;
    return (*items)[size_t(position)].popup;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    Menus& m = TheMenus();
    std::lock_guard lock(m.mutex);
    Item* i = Locate(menu, item, flags);
    if (!i) return 0;
    // With no buffer, answers the full length. Otherwise the text is truncated to size - 1 and
    // terminated: "Open" with size 3 gives "Op" and 2.
    if (!buffer || size <= 0) return static_cast<int>(i->text.size());
    int n = std::min<int>(static_cast<int>(i->text.size()), size - 1);
    i->text.copy(buffer, size_t(n));
    buffer[n] = '\0';
    return n;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    lumen::platform::Window* w = lumen::platform::FindOwnWindow(hwnd);
    // Child windows take no menu.
    if (!w || (w->style & WS_CHILD)) return FALSE;
    w->menu = menu;
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    lumen::platform::Window* w = lumen::platform::FindOwnWindow(hwnd);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
    // Only checks that the window exists; nothing is drawn.
    return lumen::platform::FindOwnWindow(hwnd) ? TRUE : FALSE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    lumen::platform::Window* w = lumen::platform::FindOwnWindow(hwnd);
    if (!w) return nullptr;
    // revert destroys the window's copy and returns null; the next call builds a fresh one.
    if (revert) {
        if (w->systemMenu) DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    // The standard commands are built once per window, and later calls return the same handle.
    if (!w->systemMenu) {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
        AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
        AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        w->systemMenu = menu;
    }
    return w->systemMenu;
}

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    std::vector<lumen::platform::MenuTemplateItem> items;
    {
        DeclaredMenus& d = TheDeclaredMenus();
        std::lock_guard lock(d.mutex);
        // Only integer resource ids are looked up; string names always fail with
        // ERROR_RESOURCE_NAME_NOT_FOUND. The instance is ignored.
        auto it = IS_INTRESOURCE(name)
                      ? d.menus.find(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)))
                      : d.menus.end();
        if (it == d.menus.end()) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        // The template is copied so the menu is built after the template lock is released.
        items = it->second;
    }
    HMENU menu = CreateMenu();
    Build(menu, items);
    return menu;
}

namespace lumen::platform {

void RegisterMenu(UINT id, std::vector<MenuTemplateItem> items) {
    DeclaredMenus& d = TheDeclaredMenus();
    std::lock_guard lock(d.mutex);
    // A second registration under the same id replaces the first.
    d.menus[id] = std::move(items);
}

}  // namespace lumen::platform
