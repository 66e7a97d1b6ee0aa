/*
 * Supplies the engine's scene callbacks for the lobby, each working on the scene stack's current
 * node. Entering clears the ready flag, saves the animation delay, builds the menu runtime and
 * scene stack, and pushes the menu scene. The intro-done callback sets the flag and activates the
 * node, and ticks pass only while ready and idle. Exit undoes entry and restores the saved delay.
 */
#include "lobby/lobby_scene_table.h"

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "lobby/main_menu_scene.h"
#include "lobby/menu_runtime.h"
#include "lobby/runtime/item_pool.h"
#include "lobby/runtime/key_mapping.h"
#include "lobby/runtime/runtime_ready.h"
#include "lobby/scene_element.h"
#include "lobby/scene_stack.h"

namespace {

int16_t g_firstStart = 1;
int16_t g_savedDelay = 0;

// Ticks and the at-rest answer share this test, so both see the same idea of a busy or unready
// menu.
bool LobbyTicks() {
    return IsRuntimeReady() && HasCurrent() && Current()->IsIdle();
}

void LobbyOnEnter() {
    SetRuntimeReady(false);
    // Restored by LobbyOnExit, so whatever delay the menu sets does not outlast the scene.
    g_savedDelay = GetAnimDelay();
    EnableQuitKey(1);
    SetBackButtonState(0);
    CreateMenuRuntime();
    CreateSceneStack();
    SetPointerTracker(&HotSpotElement::TrackPointer, &HotSpotElement::PointerAtRest);
    // g_firstStart is cleared only when the intro is done, so every entry before then still asks
    // for the opening.
    CreateMainMenuScene(g_firstStart != 0);
    RunPending();
}

void LobbyOnIntroDone() {
    SetRuntimeReady(true);
    g_firstStart = 0;
    if (HasCurrent()) Current()->Activate();
}

void LobbyOnTick() {
    if (LobbyTicks()) Current()->Tick();
}

int16_t LobbyOnKey(UINT vk) {
    if (!HasCurrent()) return 0;
    int key = KeyToChar(vk, 0, 0);
    // KeyToChar gives 0 when the key has no character; the virtual-key code then goes to OnKey
    // unchanged.
    if (key == 0) key = int(vk);
    const int16_t handled = Current()->OnKey(int16_t(key), ModifierMask());
    // Pending work runs only after a handled key or click, so a refused input leaves the queue
    // alone.
    if (handled) RunPending();
    return handled;
}

int16_t LobbyOnAnimClick(CLumAnim* anim, int16_t) {
    if (HasCurrent() && Current()->OnClick(LobbyPointer::GetClickPoint(),
                                           SceneElement::OfAnim(anim), ModifierMask()))
        RunPending();
    return 1;
}

int16_t LobbyOnStaticClick(CLumStatic* picture, int16_t) {
    GetStaticNumber(picture);
    return 1;
}

int16_t LobbyOnTextClick(CText*, int16_t) {
    return 1;
}

int16_t LobbyOnQueryLeave() {
    if (HasCurrent()) Current()->QueryLeave();
    // The node's farewell plays, and the 0 is returned whatever the node did.
    return 0;
}

void LobbyOnExit() {
    // The scene stack goes before the runtime, so no node outlives the pointer and tables it uses.
    ClearSceneStack();
    SetPointerTracker(nullptr, nullptr);
    DestroyMenuRuntime();
    ItemPool::Destroy();
    SetAnimDelay(g_savedDelay);
    SetRuntimeReady(false);
}

void LobbyOnScanModeChange(int16_t) {}

void LobbyOnAnimCallback(CLumAnim* anim, int16_t operand) {
    if (SceneElement* element = SceneElement::OfAnim(anim)) element->OnSignal(operand);
}

}  // namespace

void InstallLobbySceneTable(SceneTable* table) {
    table->onEnter = LobbyOnEnter;
    table->onIntroDone = LobbyOnIntroDone;
    table->onTick = LobbyOnTick;
    table->onKey = LobbyOnKey;
    table->onAnimClick = LobbyOnAnimClick;
    table->onStaticClick = LobbyOnStaticClick;
    table->onTextClick = LobbyOnTextClick;
    table->onQueryLeave = LobbyOnQueryLeave;
    table->onExit = LobbyOnExit;
    table->onScanModeChange = LobbyOnScanModeChange;
    table->onAnimCallback = LobbyOnAnimCallback;
}

bool IsFirstMenuStart() {
    return g_firstStart != 0;
}

bool LobbyTickAtRest() {
    // A menu that does not tick counts as at rest; only a ticking menu asks its current node.
    return !LobbyTicks() || Current()->TickAtRest();
}
