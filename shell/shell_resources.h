// The resources every engine program carries for its shell: the document template's menu,
// accelerators and icon (130), the About box (24576), the frame's tile (24578), the command ids
// and the product title (string 57344).
#pragma once

#include "platform/win/types.h"

constexpr UINT IDR_MAINFRAME = 130;
constexpr UINT IDD_ABOUTBOX = 24576;
constexpr UINT IDB_FRAME_TILE = 24578;

constexpr UINT ID_VIEW_LUMEN = 53248;
constexpr UINT ID_VIEW_F1 = 53249;
constexpr UINT ID_VIEW_F2 = 53250;
constexpr UINT ID_DEBUG_NOTHING = 53251;

// Registers them for a program whose product title is given (string 57344).
void RegisterShellResources(const char* productTitle);
