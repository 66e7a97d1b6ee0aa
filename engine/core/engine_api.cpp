#include "engine/core/engine_api.h"

#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/lum_anim_list.h"
#include "platform/afx/dc.h"
#include "platform/afx/wnd.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

namespace {

int32_t g_animDelay = 2;

}  // namespace

void BeginBusy() {
    if (!g_engine) return;
    g_engine->SetBusyCount(g_engine->BusyCount() + 1);
    if (g_engine->BusyCount() != 0) SetWaitCursor();
}

void EndBusy() {
    if (!g_engine) return;
    g_engine->SetBusyCount(g_engine->BusyCount() - 1);
    FlushInput(0xFFFF);
    if (g_engine->BusyCount() == 0) SetArrowCursor();
}

int16_t FlushInput(uint16_t mask) {
    if (mask == 0) return 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    }
    while (PeekMessage(&msg, nullptr, WM_KEYDOWN, 0x108, PM_REMOVE)) {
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

void RequestBack() {
    if (g_engine) g_engine->SetBackRequest();
    FlushInput(0xFFFF);
}

void WaitTicks(uint32_t n) {
    if (!g_engine) return;
    const uint32_t deadline = GetTicks() + n;
    do {
        g_engine->Tick();
    } while (GetTicks() < deadline);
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

void UpdateScreenWith(int16_t transition) {
    if (!g_engine || g_engine->IsLeaving()) return;
    // Inside the scene's start callback the programs are still being built.
    if (!g_engine->IsEntering())
        if (CLumAnimList* anims = g_engine->AnimList()) anims->RunToEnd();
    CDirtyRectList* dirty = g_engine->DirtyList();
    if (!dirty || dirty->IsEmpty()) return;
    HWND view = CEngineCore::MainViewWindow();
    if (!view) return;
    // Codes without a transition of their own draw plainly.
    if (transition < 0 || transition > 10 || transition == 6) transition = 0;
    CClientDC dc(CWnd::FromHandle(view));
    g_engine->RenderDirtyRects(&dc, dirty, 0, transition);
}
