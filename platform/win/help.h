// The help viewer call. There is no viewer for the programs' help file format on this system:
// a request is traced (help "<file>") and answered FALSE, as the platform answers when it cannot
// show the file.
#pragma once

#include "platform/win/types.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_INDEX = 0x0003;

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
