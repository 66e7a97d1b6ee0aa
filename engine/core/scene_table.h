// The table of callbacks through which the engine calls an activity: one per scene, 17 entries
// in slot order. The engine calls only the named entries; the others are never called by it.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

class CLumAnim;
class CLumStatic;
class CText;

struct SceneTable {
    void (*onEnter)() = nullptr;                                            // 0
    void (*entry1)() = nullptr;                                             // 1, not called
    void (*onIntroDone)() = nullptr;                                        // 2
    void (*onRestart)() = nullptr;                                          // 3, the activity's own
    void (*entry4)() = nullptr;                                             // 4, not called
    void (*entry5)() = nullptr;                                             // 5, not called
    void (*onTick)() = nullptr;                                             // 6
    int16_t (*onKey)(UINT vk) = nullptr;                                    // 7
    void (*entry8)() = nullptr;                                             // 8, not called
    int16_t (*onAnimClick)(CLumAnim* anim, int16_t item) = nullptr;         // 9
    int16_t (*onStaticClick)(CLumStatic* picture, int16_t item) = nullptr;  // 10
    int16_t (*onTextClick)(CText* text, int16_t word) = nullptr;            // 11
    int16_t (*onQueryLeave)() = nullptr;                                    // 12
    void (*onPrintButton)() = nullptr;                                      // 13
    void (*onExit)() = nullptr;                                             // 14
    void (*onScanModeChange)(int16_t code) = nullptr;                       // 15
    void (*onAnimCallback)(CLumAnim* anim, int16_t operand) = nullptr;      // 16
};
