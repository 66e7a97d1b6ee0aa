// What the menu's runtime holds while scene 1 is entered: the pointer object, the use counts of
// generated pictures and the timed-event list. Made by the scene's start and removed by its exit.
#pragma once

#include <cstdint>

#include "lobby/runtime/short_geometry.h"

class UseCountTable;

// The lobby's pointer: its shape, and where it points.
class LobbyPointer {
public:
    // Applies the colour pointer of no 'CUR' item: the system's arrow.
    LobbyPointer();
    // A shape differing from the current one is remembered and applied.
    void SetCursor(int16_t id);
    int16_t CursorId() const { return m_cursorId; }

    // The pointer's scene position; while switch scanning is on, the current scan target's.
    static ShortPoint GetPointerPoint();
    // The scene position of the last click.
    static ShortPoint GetClickPoint();

private:
    int16_t m_cursorId = 0;
    int16_t m_cursorArg = 0;
};

void CreateMenuRuntime();
// Removes the timed-event list, the use-count table and the pointer object, in that order.
void DestroyMenuRuntime();
// Null outside the runtime.
UseCountTable* TheUseCountTable();
LobbyPointer* ThePointer();
