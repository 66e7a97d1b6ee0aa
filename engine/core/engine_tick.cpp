// The engine tick, the key and click handlers and the engine start on the first paint.
#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/core/lum_exception.h"
#include "engine/core/scanner.h"
#include "engine/ext/text_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/movie_list.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_mixer.h"
#include "platform/afx/dc.h"
#include "platform/afx/win_app.h"
#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

namespace {

// The scan interval's bounds and step, in milliseconds.
constexpr int kScanIntervalMax = 390;
constexpr int kScanIntervalMin = 30;
constexpr int kScanIntervalStep = 15;

bool KeyDown(int vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// Ctrl with Alt or Shift: the grown-ups' chords.
bool ChordHeld() {
    return KeyDown(VK_CONTROL) && (KeyDown(VK_MENU) || KeyDown(VK_SHIFT));
}

constexpr UINT kWaitMessages[] = {WM_CLOSE, WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATEAPP};

// Takes one waiting message of the kind and hands it on as the program's loop would; false when
// none waits.
bool PumpOne(UINT kind) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, kind, kind, PM_REMOVE)) return false;
    CWinApp* app = AfxGetApp();
    if (app && app->PreTranslateMessage(&msg)) return true;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

}  // namespace

void CEngineCore::StartEngine() {
    ApplySettings();
    m_running = 1;
    m_shutDown = false;
    OnStart();
    GoToScene(GetFirstScene(), true);
}

void CEngineCore::PumpWaitMessages() {
    if (!m_running) return;
    for (UINT kind : kWaitMessages)
        PumpOne(kind);
    // The window closed while its messages were handed on: the engine has shut down, and a
    // callback waiting here must not go on with the scene's deleted objects.
    if (!m_running) throw new CLumExceptionClosed;
}

void CEngineCore::BeginNestedLoop() {
    m_runningAtNestedLoop.push_back(m_running != 0);
}

void CEngineCore::EndNestedLoop() {
    if (m_runningAtNestedLoop.empty()) return;
    const bool wasRunning = m_runningAtNestedLoop.back();
    m_runningAtNestedLoop.pop_back();
    if (wasRunning && !m_running) throw new CLumExceptionClosed;
}

bool CEngineCore::HandOnWaitMessage() {
    if (!m_running) return false;
    bool handed = false;
    for (UINT kind : kWaitMessages)
        if ((handed = PumpOne(kind))) break;
    if (!m_running) throw new CLumExceptionClosed;
    return handed;
}

void CEngineCore::TickScene() {
    const uint32_t now = GetTicks();
    if (m_tickGuard || int(now) <= m_lastTick) return;
    m_lastTick = int(now);
    m_tickGuard = 1;
    if (m_sceneTable && m_sceneTable->onTick) m_sceneTable->onTick();
    m_tickGuard = 0;
}

void CEngineCore::SleepUntilNextTick() {
    // The sound output's buffers coming back count as posted news (the mixer's device is opened
    // without a callback on this thread).
    MsgWaitForMultipleObjects(0, nullptr, FALSE, MsUntilNextTick(), QS_ALLINPUT);
}

void CEngineCore::SleepIfNothingCameSinceLastTick() {
    if (m_lastTickEnd && *m_lastTickEnd == GetTicks()) SleepUntilNextTick();
}

void CEngineCore::AnimateUntilEnded(CLumAnim* anim) {
    auto canEnd = [&] {
        if (!m_animList) return false;
        const int16_t list = m_animList->GetState();
        if (!anim) return list == 0;
        // A callback run by the steps may have removed the object.
        if (!m_animList->Contains(anim)) return false;
        const int16_t state = anim->GetState();
        return state == 0 || (state == -2 && list == 0);
    };
    // Frames that moved a program on (a zero delay, a yield) follow at once; once every running
    // program waits for time or a sound, the wait sleeps until the next tick instead of spinning.
    for (bool goesOn = true; canEnd();) {
        if (!goesOn) SleepUntilNextTick();
        PumpWaitMessages();
        goesOn = AnimateFrame();
    }
}

void CEngineCore::Tick() {
    // Nothing runs before the engine has started (early timer ticks are harmless).
    if (!m_running) return;
    PumpWaitMessages();
    if (m_sceneTable && !m_leaving && !m_backRequest && !m_entering && !m_inOptions) {
        TickScene();
        if (m_scanner && m_scanner->IsActive()) m_scanner->Step();
        if (m_idleList) m_idleList->Run();
    }
    if (m_backRequest) {
        m_backRequest = 0;
        GoBack();
    } else {
        m_soundManager.Pump();
        AnimateFrame();
    }
    m_lastTickEnd = GetTicks();
}

bool CEngineCore::TickHasNothingToDo() {
    if (!m_running) return true;
    if (m_backRequest) return false;
    if (m_sceneTable && !m_leaving && !m_entering && !m_inOptions) {
        if (m_sceneTable->onTick && !SceneTickAtRest()) return false;
        if (m_scanner && m_scanner->IsActive()) return false;
        if (m_idleList && m_idleList->Count() != 0) return false;
    }
    if (g_soundMixer.IsPlaying() || !g_soundMixer.AreAllChannelsIdle()) return false;
    if (m_animList && !m_animList->AtRest()) return false;
    return !m_dirtyList || m_dirtyList->IsEmpty();
}

bool CEngineCore::AnimateFrame() {
    const bool goesOn = m_animList && m_animList->GoesOnAt(m_animList->StepAll());
    UpdateScreen();
    return goesOn;
}

int16_t CEngineCore::HandleKey(UINT vk) {
    if (m_busyCounter != 0) return 0;
    if (vk == 'G' && m_optionsChordEnabled && ChordHeld()) {
        // Movies stay hidden while the dialog is up; the ones hidden here are shown again after.
        std::vector<CMovie*> hiddenMovies;
        if (m_movieList) hiddenMovies = m_movieList->HideShowing();
        if (m_scenePalette) m_scenePalette->FadeToBlack(20, 0);
        if (HWND view = MainViewWindow()) {
            HDC dc = GetDC(view);
            PatBlt(dc, 0, 0, m_screenWidth, m_screenHeight, BLACKNESS);
            ReleaseDC(view, dc);
        }
        if (m_scenePalette) m_scenePalette->FadeIn(0, 0, -1, 0);
        const int scene = m_currentScene, previous = m_previousScene;
        LeaveScene(false);
        m_currentScene = 0;
        m_previousScene = scene;
        m_inOptions = 1;
        const int16_t choice = RunAdultOptions();
        m_inOptions = 0;
        if (m_movieList) m_movieList->ShowAgain(hiddenMovies);
        m_currentScene = scene;
        m_previousScene = previous;
        switch (choice) {
            case 0:
                GoToScene(GetFirstScene(), true);
                break;
            case 1:
                GoToScene(scene, true);
                break;
            case 2:
                m_inOptions = 1;
                return int16_t(Quit());
            default:
                return choice;
        }
        m_previousScene = previous;
        return choice;
    }
    if (vk == 'Q' && m_ctrlQEnabled && KeyDown(VK_CONTROL)) return int16_t(Quit());
    if (vk == 'X' && KeyDown(VK_CONTROL)) return int16_t(Quit());
    if (vk == 'S' && m_settings.switchInput && !m_scanToggleLock && ChordHeld() && m_scanner) {
        m_scanner->SetActive(!m_scanner->IsActive());
        if (m_sceneTable && m_sceneTable->onScanModeChange)
            m_sceneTable->onScanModeChange(m_scanner->IsActive() ? 2 : 3);
        return 0;
    }
    if (m_scanner && m_scanner->IsActive()) {
        const int interval = m_scanner->Interval();
        if (vk == VK_SUBTRACT && interval < kScanIntervalMax)
            m_scanner->SetInterval(interval + kScanIntervalStep);
        else if (vk == VK_ADD && interval > kScanIntervalMin)
            m_scanner->SetInterval(interval - kScanIntervalStep);
        else if (vk == VK_SPACE || (vk >= VK_F1 && vk <= VK_F10))
            m_scanner->Activate();
    }
    if (m_sceneTable && m_sceneTable->onKey) return m_sceneTable->onKey(vk);
    return 0;
}

void CEngineCore::HandleClick(POINT point) {
    if (m_busyCounter != 0) return;
    if (!IsRectEmpty(&m_clipRect) && !PtInRect(&m_clipRect, point)) {
        MessageBeep(MB_OK);
        return;
    }
    m_lastClickX = point.x;
    m_lastClickY = point.y;
    if (m_scanner && m_scanner->IsActive()) {
        m_scanner->Activate();
        return;
    }
    if (m_buttons[0].HitTest(point)) {
        m_buttons[0].Toggle();
        UpdateScreen();
        GoBack();
        return;
    }
    if (m_buttons[2].HitTest(point)) {
        m_buttons[2].Toggle();
        UpdateScreen();
        if (m_sceneTable && m_sceneTable->onPrintButton) m_sceneTable->onPrintButton();
        m_buttons[2].Toggle();
        return;
    }
    if (m_textList && !m_textList->Texts().empty()) {
        const HWND view = MainViewWindow();
        const HDC hdc = GetDC(view);
        CDC dc;
        dc.Attach(hdc);
        const int handled = m_textList->HitTest(&dc, point);
        dc.Detach();
        ReleaseDC(view, hdc);
        if (handled) return;
    }
    if (m_animList && m_animList->HitTest(point, false)) return;
    if (m_staticList && m_staticList->HitTest(point, false)) return;
    if (m_spotList && m_spotList->HitTest(point)) return;
    if (m_animList && m_animList->HitTest(point, true)) return;
    if (m_staticList) m_staticList->HitTest(point, true);
}

void CEngineCore::FrameClick(POINT) {
    // Outside the view only the switch scanner listens, and not while the engine is busy.
    if (m_busyCounter == 0 && m_scanner && m_scanner->IsActive()) m_scanner->Activate();
}
