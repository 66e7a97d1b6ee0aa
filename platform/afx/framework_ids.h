// The framework's own numbers: its private messages, standard command ids, window ids, string ids
// and frame styles, with the values programs built on it expect.
#pragma once

#include "platform/win/messages.h"

// Private messages.
constexpr UINT WM_INITIALUPDATE = 0x0364;  // sent to every view when its frame is first shown

// Command notification codes passed to OnCmdMsg.
constexpr int CN_COMMAND = 0;  // a menu item, accelerator or button click

// Standard commands.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;

// Child window ids.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;  // the frame's view
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// Strings: the application's title, which programs put in their string table, and the
// framework's own prompts (a program's string table may replace them).
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDP_NO_ERROR_AVAILABLE = 0xF020;
constexpr UINT AFX_IDS_RESOURCE_EXCEPTION = 0xF022;
constexpr UINT AFX_IDS_MEMORY_EXCEPTION = 0xF023;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104;
constexpr UINT AFX_IDP_INTERNAL_FAILURE = 0xF108;
constexpr UINT AFX_IDP_COMMAND_FAILURE = 0xF109;

// Frame styles (bits a frame's window style carries beside the platform's).
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

// The style of a view made by its frame; views turn the border into a client edge.
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;
