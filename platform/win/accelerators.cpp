#include "platform/win/accelerators.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/win/input.h"
#include "platform/win/message_queue.h"

namespace {

struct Tables {
    std::mutex mutex;
    std::map<uintptr_t, std::vector<ACCEL>> tables;
    uintptr_t next = 0x20000;
};

Tables& TheTables() {
    static Tables* t = new Tables;
    return *t;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    Tables& t = TheTables();
    std::lock_guard lock(t.mutex);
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
        entries = it->second;
    }
    bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    bool control = GetKeyState(VK_CONTROL) & 0x8000;
    bool alt = GetKeyState(VK_MENU) & 0x8000;
    for (const ACCEL& a : entries) {
        if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
        if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != control ||
            bool(a.fVirt & FALT) != alt)
            continue;
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
