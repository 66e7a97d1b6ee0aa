// The display side of the drawing surfaces: whether blits go through WinG or plain DIBs, decided
// once by the frame before any surface exists. The surfaces themselves come with the drawing
// subsystem.
#pragma once

class CDibG {
public:
    // profileMessage is shown by WinG's first profiling of the display; noWinG 1 turns WinG off.
    static void SetupDisplay(const char* profileMessage, int noWinG, int flags);
    static void ShutdownDisplay();
    static bool UsesWinG();
};
