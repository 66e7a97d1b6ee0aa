#include "engine/ext/view_shake.h"

#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "platform/win/geometry.h"
#include "platform/win/timing.h"
#include "platform/win/window.h"

namespace {

// The view's top at home.y + dy, its size, left edge and z-order kept; then the frame repaints
// and the clock alone runs for ticks.
void PlaceAndWait(HWND view, HWND frame, POINT home, int dy, int16_t ticks) {
    SetWindowPos(view, nullptr, home.x, home.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    UpdateWindow(frame);
    const uint32_t end = GetTicks() + uint32_t(ticks > 0 ? ticks : 0);
    while (static_cast<int32_t>(GetTicks() - end) < 0)
        Sleep(MsUntilNextTick());
}

}  // namespace

void ShakeView(int16_t count, int16_t down, int16_t up, int16_t ticks) {
    if (count <= 0) return;
    const HWND view = CEngineCore::MainViewWindow();
    const HWND frame = view ? GetParent(view) : nullptr;
    if (!frame) return;
    RECT rect;
    GetWindowRect(view, &rect);
    POINT home{rect.left, rect.top};
    ScreenToClient(frame, &home);
    for (int i = 0; i < count; ++i) {
        PlaceAndWait(view, frame, home, down, ticks);
        PlaceAndWait(view, frame, home, -up, ticks);
        PlaceAndWait(view, frame, home, 0, ticks);
    }
}
