/*
 * Reports the pointer position and primary-button state to activity code. While switch scanning is
 * active, the scanner's current target point stands in for the cursor. GetPointerInScene shifts
 * the client point by the scene origin, and GetPointerX and GetPointerY give one coordinate of it
 * each.
 */
#include "engine/ext/pointer_api.h"

#include "engine/core/engine_core.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "platform/win/input.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window.h"

POINT PointerClientPoint(bool* scanning) {
    CScanner* scanner = g_engine ? g_engine->Scanner() : nullptr;
    const bool scan = scanner && scanner->IsActive();
    if (scanning) *scanning = scan;
    if (scan) {
        CScanTarget* target =
            scanner->Current() != -1 ? scanner->GetTarget(scanner->Current()) : nullptr;
        return target ? target->GetPoint() : g_engine->SceneOrigin();
    }
    POINT point{0, 0};
    GetCursorPos(&point);
    if (HWND view = CEngineCore::MainViewWindow()) ScreenToClient(view, &point);
    return point;
}

int16_t PrimaryButtonHeld() {
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    // The high bit of GetAsyncKeyState is set while the key is down at this moment. VK_LBUTTON and
    // VK_RBUTTON name physical buttons, hence the swap check.
    return (GetAsyncKeyState(button) & 0x8000) ? 1 : 0;
}

int16_t GetPointerInScene(int16_t* x, int16_t* y) {
    bool scanning = false;
    const POINT point = PointerClientPoint(&scanning);
    const POINT origin = g_engine ? g_engine->SceneOrigin() : POINT{0, 0};
    if (x) *x = int16_t(point.x - origin.x);
    if (y) *y = int16_t(point.y - origin.y);
    return scanning ? 1 : PrimaryButtonHeld();
}

int16_t GetPointerX() {
    int16_t x = 0;
    GetPointerInScene(&x, nullptr);
    return x;
}

int16_t GetPointerY() {
    int16_t y = 0;
    GetPointerInScene(nullptr, &y);
    return y;
}
