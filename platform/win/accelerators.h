// Accelerator tables: key chords that become WM_COMMAND messages.
#pragma once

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
