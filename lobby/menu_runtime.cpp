/*
 * Keeps the menu runtime in one file-local object whose three parts are made together and reset
 * one by one. The accessors hand out raw pointers that turn null once it is gone. LobbyPointer
 * wraps the engine's colour pointer and its position queries.
 */
#include "lobby/menu_runtime.h"

#include <memory>

#include "engine/core/engine_api.h"
#include "engine/ext/colour_cursor.h"
#include "engine/ext/pointer_api.h"
#include "lobby/runtime/timed_event.h"
#include "lobby/runtime/use_count_table.h"

namespace {

struct MenuRuntime {
    // Each part is made with the runtime object, so an existing runtime never lacks one.
    std::unique_ptr<LobbyPointer> pointer = std::make_unique<LobbyPointer>();
    std::unique_ptr<UseCountTable> useCounts = std::make_unique<UseCountTable>();
    std::unique_ptr<TimedEventList> events = std::make_unique<TimedEventList>();
};

std::unique_ptr<MenuRuntime> g_runtime;

}  // namespace

LobbyPointer::LobbyPointer() {
    SetColourCursor(0, 0);
}

void LobbyPointer::SetCursor(int16_t id) {
    // m_cursorId starts at 0, the shape the constructor applied, so an early SetCursor(0) does
    // nothing.
    if (id == m_cursorId) return;
    m_cursorId = id;
    SetColourCursor(id, m_cursorArg);
}

ShortPoint LobbyPointer::GetPointerPoint() {
    ShortPoint p;
    GetPointerInScene(&p.x, &p.y);
    return p;
}

ShortPoint LobbyPointer::GetClickPoint() {
    ShortPoint p;
    GetLastClickPoint(&p.x, &p.y);
    return p;
}

void CreateMenuRuntime() {
    // Destroying first means a second Create rebuilds from scratch instead of keeping old parts.
    DestroyMenuRuntime();
    g_runtime = std::make_unique<MenuRuntime>();
}

void DestroyMenuRuntime() {
    if (!g_runtime) return;
    g_runtime->events.reset();
    g_runtime->useCounts.reset();
    g_runtime->pointer.reset();
    g_runtime.reset();
}

UseCountTable* TheUseCountTable() {
    // Null both before CreateMenuRuntime and after DestroyMenuRuntime, so callers such as
    // SetPointerShape test it.
    return g_runtime ? g_runtime->useCounts.get() : nullptr;
}

LobbyPointer* ThePointer() {
    return g_runtime ? g_runtime->pointer.get() : nullptr;
}
