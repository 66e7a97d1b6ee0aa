/*
 * Accelerator tables live in one process-wide registry under a mutex: created and loaded tables by
 * handle, declared tables by resource id, and for each id the handle its last load made.
 * RegisterAcceleratorTable fills the declarations, LoadAccelerators turns a declaration into a
 * table once and answers that same handle afterwards, and TranslateAccelerator looks the handle up
 * at each key-down message. Handles are plain numbers, not pointers.
 */
#include "platform/win/accelerators.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/win/input.h"
#include "platform/win/last_error.h"
#include "platform/win/message_queue.h"

namespace {

struct Tables {
    std::mutex mutex;
    std::map<uintptr_t, std::vector<ACCEL>> tables;
    uintptr_t next = 0x20000;
    // Declared tables by resource id, and the handle each has once loaded.
    std::map<UINT, std::vector<ACCEL>> declared;
    std::map<UINT, uintptr_t> loaded;
};

Tables& TheTables() {
    // Made with new and never deleted, so the registry is built on first use, even from static
    // initialisation, and no destructor of it runs at exit.
    static Tables* t = new Tables;
    return *t;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    Tables& t = TheTables();
    std::lock_guard lock(t.mutex);
    // Each new handle is the last one plus 4, so the first is 0x20004 and no two tables, created
    // or loaded, share a handle.
    uintptr_t h = t.next += 4;
    t.tables[h].assign(entries, entries + count);
    return reinterpret_cast<HACCEL>(h);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    Tables& t = TheTables();
    std::lock_guard lock(t.mutex);
    return t.tables.erase(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
    if (!hwnd || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
    std::vector<ACCEL> entries;
    {
        Tables& t = TheTables();
        std::lock_guard lock(t.mutex);
        auto it = t.tables.find(reinterpret_cast<uintptr_t>(table));
        if (it == t.tables.end()) return 0;
        // The entries are copied and the lock dropped before SendMessage, whose handler could call
        // into these functions and lock the same mutex again.
        entries = it->second;
    }
    bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    bool control = GetKeyState(VK_CONTROL) & 0x8000;
    bool alt = GetKeyState(VK_MENU) & 0x8000;
    for (const ACCEL& a : entries) {
        // Only virtual-key entries match. Each modifier flag must equal the key's current state,
        // so an entry with FCONTROL alone does not fire for Ctrl+Shift.
        if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
        if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != control ||
            bool(a.fVirt & FALT) != alt)
            continue;
        // The first matching entry, in declaration order, wins.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    Tables& t = TheTables();
    std::lock_guard lock(t.mutex);
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    auto declared = IS_INTRESOURCE(name) ? t.declared.find(id) : t.declared.end();
    if (declared == t.declared.end() || declared->second.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto loaded = t.loaded.find(id);
    // An earlier load's handle is answered again only while its table exists; after
    // DestroyAcceleratorTable the next load makes a fresh copy under a new handle.
    if (loaded != t.loaded.end() && t.tables.count(loaded->second))
        return reinterpret_cast<HACCEL>(loaded->second);
    uintptr_t h = t.next += 4;
    t.tables[h] = declared->second;
    t.loaded[id] = h;
    return reinterpret_cast<HACCEL>(h);
}

namespace lumen::platform {

void RegisterAcceleratorTable(UINT id, std::initializer_list<ACCEL> entries) {
    Tables& t = TheTables();
    std::lock_guard lock(t.mutex);
    t.declared[id].assign(entries.begin(), entries.end());
    // A table loaded before keeps what it had; the next load takes the new declaration.
    t.loaded.erase(id);
}

}  // namespace lumen::platform
