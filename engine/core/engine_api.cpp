// The flat calls for busy state, cursors, input, waits, the screen, switches, settings, random
// numbers and idle callbacks.
#include "engine/core/engine_api.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/drag_controller.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "platform/afx/dc.h"
#include "platform/win/device_context.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/system_metrics.h"

namespace {

// The operand of the delay the animation helpers append; scene entry sets it back to 2.
int32_t g_animDelay = 2;

// The C library generator's range on the platform the engine was made for.
constexpr int kRandomMask = 0x7FFF;

// The last key of the messages FlushInput drops (WM_KEYDOWN up to the dead system character).
constexpr UINT kLastKeyMessage = 0x108;

// Codes the renderer knows; 6 and every other value draw plainly.
int16_t KnownTransition(int16_t code) {
    return code < 0 || code > 10 || code == 6 ? int16_t(0) : code;
}

}  // namespace

void BeginBusy() {
    if (!g_engine) return;
    g_engine->SetBusyCount(g_engine->BusyCount() + 1);
    if (g_engine->BusyCount() != 0) SetWaitCursor();
}

void EndBusy() {
    if (!g_engine) return;
    // Never below zero: entering a scene sets the counter to 0, so a callback that changed the
    // scene inside its own busy stretch ends one stretch more than is open, and a negative count
    // would drop every click and key until the next scene.
    g_engine->SetBusyCount(std::max(g_engine->BusyCount() - 1, 0));
    FlushInput(0xFFFF);
    if (g_engine->BusyCount() == 0) SetArrowCursor();
}

int16_t FlushInput(uint16_t mask) {
    if (mask == 0) return 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    }
    while (PeekMessage(&msg, nullptr, WM_KEYDOWN, kLastKeyMessage, PM_REMOVE)) {
    }
    return 0;
}

void SetWaitCursor() {
    HCURSOR custom = g_engine ? g_engine->BusyCursor() : nullptr;
    SetCursor(custom ? custom : LoadCursor(nullptr, IDC_WAIT));
}

void SetArrowCursor() {
    HCURSOR custom = g_engine ? g_engine->NormalCursor() : nullptr;
    SetCursor(custom ? custom : LoadCursor(nullptr, IDC_ARROW));
}

int16_t PeekClick(uint16_t remove) {
    const HWND view = CEngineCore::MainViewWindow();
    const UINT flags = PM_NOYIELD | (remove ? PM_REMOVE : PM_NOREMOVE);
    MSG msg;
    PeekMessage(&msg, view, WM_LBUTTONUP, WM_LBUTTONUP, flags);
    return PeekMessage(&msg, view, WM_LBUTTONDOWN, WM_LBUTTONDOWN, flags) ? 1 : 0;
}

void RequestBack() {
    if (g_engine) g_engine->SetBackRequest();
    FlushInput(0xFFFF);
}

void SetBackButtonState(int16_t enabled) {
    if (g_engine) g_engine->Button(0).SetEnabled(enabled);
}

void SetPrintButtonState(int16_t enabled) {
    if (g_engine) g_engine->Button(2).SetEnabled(enabled);
}

void EnableAdultChord(int16_t enabled) {
    if (g_engine) g_engine->EnableOptionsChord(enabled != 0);
}

void EnableQuitKey(int16_t enabled) {
    if (g_engine) g_engine->EnableCtrlQ(enabled != 0);
}

void SetClipRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!g_engine) return;
    const POINT origin = g_engine->SceneOrigin();
    RECT rect{left + origin.x, top + origin.y, right + origin.x, bottom + origin.y};
    if (IsRectEmpty(&rect)) SetRectEmpty(&rect);
    g_engine->SetClipRect(rect);
}

void GetLastClickPoint(int16_t* x, int16_t* y) {
    if (!g_engine) return;
    const POINT origin = g_engine->SceneOrigin();
    const POINT click = g_engine->LastClick();
    if (x) *x = int16_t(click.x - origin.x);
    if (y) *y = int16_t(click.y - origin.y);
}

int16_t IsMouseButtonDown() {
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return GetAsyncKeyState(button) ? 1 : 0;
}

void WaitTicks(uint32_t n) {
    if (!g_engine) return;
    const uint32_t deadline = GetTicks() + n;
    g_engine->SleepIfNothingCameSinceLastTick();
    for (;;) {
        g_engine->Tick();
        if (GetTicks() >= deadline) return;
        g_engine->SleepUntilNextTick();
    }
}

void UpdateScreenWith(int16_t transition) {
    if (!g_engine || g_engine->IsLeaving()) return;
    // Inside the scene's start callback the programs are still being built; during a drag the
    // dragged anim is out of the list and the move callback decides what runs.
    if (!g_engine->IsEntering() && !g_dragKind)
        if (CLumAnimList* anims = g_engine->AnimList()) anims->RunToEnd();
    CDirtyRectList* dirty = g_engine->DirtyList();
    if (!dirty || dirty->IsEmpty()) return;
    // Before the view exists the screen itself is drawn on, as the engine's own updates do.
    const HWND view = CEngineCore::MainViewWindow();
    const HDC hdc = GetDC(view);
    CDC dc;
    dc.Attach(hdc);
    g_engine->RenderDirtyRects(&dc, dirty, 0, KnownTransition(transition));
    dc.Detach();
    ReleaseDC(view, hdc);
}

void RedrawAll() {
    if (!g_engine) return;
    CDibG* background = &g_engine->BackgroundSurface();
    const int white = g_engine->NearestPaletteIndex(RGB(255, 255, 255), 10, 245);
    background->FillIndex(BYTE(white < 0 ? 0 : white));
    if (CStaticList* statics = g_engine->StaticList()) statics->RedrawAll(background, false);
    if (g_engine->SpotDrawing())
        if (CSpotList* spots = g_engine->SpotList()) {
            CDirtyRectList whole;
            whole.SetScreenSize(g_engine->ScreenWidth(), g_engine->ScreenHeight());
            const RECT screen{0, 0, g_engine->ScreenWidth(), g_engine->ScreenHeight()};
            whole.Add(&screen);
            spots->DrawOutlines(background, &whole);
        }
    g_engine->RemoveDirtyRect(nullptr);
}

void DebugTrace(const char*) {}

uint32_t GetCurrentTicks() {
    return GetTicks();
}

int16_t IsLargeDisplay() {
    if (!g_engine) return 0;
    return g_engine->ScreenWidth() > 512 || g_engine->ScreenHeight() > 342 ? 1 : 0;
}

int16_t GetDisplaySizeClass(int16_t* rect) {
    if (!g_engine) return -1;
    const int width = g_engine->ScreenWidth(), height = g_engine->ScreenHeight();
    if (rect) {
        const POINT origin = g_engine->SceneOrigin();
        rect[0] = int16_t(-origin.x);
        rect[1] = int16_t(-origin.y);
        rect[2] = int16_t(width - origin.x);
        rect[3] = int16_t(height - origin.y);
    }
    struct Size {
        int width, height;
    };
    static constexpr Size kClasses[] = {{512, 342}, {512, 384}, {640, 400}, {640, 480}};
    for (int i = 0; i < 4; ++i)
        if (kClasses[i].width == width && kClasses[i].height == height) return int16_t(i);
    return -1;
}

void SetAnimDelay(int16_t ticks) {
    g_animDelay = ticks;
}

int16_t GetAnimDelay() {
    return int16_t(g_animDelay);
}

void SetLocalIdLimit(int16_t limit) {
    if (g_engine) g_engine->SetLocalIdLimit(limit);
}

void SetSecondaryScene(int16_t base) {
    if (g_engine) g_engine->SetSecondaryScene(base);
}

void RestartScene() {
    if (!g_engine) return;
    const int scene = g_engine->CurrentScene();
    g_engine->LeaveScene(true);
    g_engine->GoToScene(scene, true);
}

void SetTextColours(int16_t foreCode, int16_t backCode, int16_t third) {
    if (g_engine) g_engine->SetTextColours(foreCode, backCode, third);
}

int16_t IsPrintingEnabled() {
    return g_engine ? int16_t(g_engine->Settings().printingOn) : int16_t(0);
}

int16_t IsExitAllowed() {
    return g_engine ? int16_t(g_engine->Settings().exitAllowed) : int16_t(0);
}

void* GetModuleSettings(int16_t* size) {
    if (!g_engine) {
        if (size) *size = 0;
        return nullptr;
    }
    return g_engine->GetModuleSettings(size);
}

int16_t SaveModuleSettings() {
    return g_engine ? int16_t(g_engine->Settings().SaveModuleBlock()) : int16_t(0);
}

int16_t IsPerUserMode(int16_t mask) {
    if (!g_engine) return 0;
    int mode = 0;
    if (mask & 1) mode = g_engine->IsPlaypenUser() ? 1 : 0;
    if (mode == 0 && (mask & 2)) mode = g_engine->NetworkInstallation() ? 1 : 0;
    return int16_t(mode);
}

int16_t IsUnderPlaypen() {
    return IsPerUserMode(1);
}

int16_t GetRandom(int16_t n) {
    if (n == 0) return 0;
    return int16_t((std::rand() & kRandomMask) % n);
}

void SetIdleCallback(int16_t n, IdleCallback callback) {
    CIdleList* list = g_engine ? g_engine->IdleList() : nullptr;
    if (!list || !callback) return;
    if (list->Find(callback))
        list->Restart(callback);
    else
        list->Add(callback, n);
}

void RemoveIdleCallback(IdleCallback callback) {
    if (CIdleList* list = g_engine ? g_engine->IdleList() : nullptr) list->Remove(callback);
}
