// Accelerator tables: key chords that become WM_COMMAND messages. A program declares its tables
// in code (RegisterAcceleratorTable) and loads them by resource id, as from its resources.
#pragma once

#include <initializer_list>

#include "platform/win/messages.h"

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key-down message whose key and Shift, Ctrl and Alt state match an entry exactly becomes
// WM_COMMAND (id, 1) sent to hwnd; answers whether it did.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// The program's table of that resource id (MAKEINTRESOURCE(id); the instance is not consulted).
// Every load of one id answers the same table. Null, with ERROR_RESOURCE_NAME_NOT_FOUND, when the
// program declared no table of that id or the name is a string.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);

namespace lumen::platform {

// Declares the accelerator table of resource id (replacing an earlier declaration of the id).
// Safe to call from static initialisation.
void RegisterAcceleratorTable(UINT id, std::initializer_list<ACCEL> entries);

}  // namespace lumen::platform
