/*
 * Registers the four dialog control classes with the window procedures from control_drawing.h, so
 * that their windows can be created by class name; a name that is already registered is left
 * alone.
 */
#include "platform/win/control_drawing.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"

namespace lumen::platform {

void RegisterControlClasses() {
    struct Class {
        const char* name;
        WNDPROC proc;
        UINT style;
    };
    const Class classes[] = {
        {"BUTTON", ButtonClassProc(), CS_DBLCLKS},
        {"STATIC", StaticClassProc(), 0},
        {"SCROLLBAR", ScrollBarClassProc(), CS_DBLCLKS},
        {"LISTBOX", ListBoxClassProc(), CS_DBLCLKS},
    };
    for (const Class& c : classes) {
        WNDCLASS existing;
        // This skip is what lets the call run again after a reset without registering a class a
        // second time.
        if (GetClassInfo(nullptr, c.name, &existing)) continue;
        WNDCLASS wc;
        wc.style = c.style;
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
    }
}

}  // namespace lumen::platform
