// The backend for a person at a screen: one SDL window showing the emulated screen, with the
// mouse, the keyboard and the window's focus as input, and SDL's message boxes. A LUMEN_SCRIPT
// runs here as on the headless backend (platform/backend/script_runner.h), so that a real window
// can be checked end to end: its input comes ahead of the host's, its waits pass on the clock in
// force, and a box the script answers is never shown. Its screenshots are what the window shows
// (the screen scaled into the window, with its bars, in the window's pixels), not the 8-bit screen.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/script_runner.h"
#include "platform/backend/sdl/sdl_box_child.h"
#include "platform/backend/sdl/sdl_cursor.h"
#include "platform/backend/sdl/sdl_geometry.h"
#include "platform/backend/sdl/sdl_picture.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace lumen::backend {

class SdlBackend final : public Backend {
public:
    // Starts SDL's video; null when there is none (no display, no driver), after saying why on
    // standard error.
    static std::unique_ptr<SdlBackend> Open();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void ShowWindow(bool visible) override;
    void SetTitle(const std::string& title) override;
    void SetDisplaySwitched(bool switched) override;
    // platform/backend/sdl/sdl_stacking.h
    void BringToFront() override;
    void KeepBehind() override;
    void Present(Screen& screen) override;
    std::optional<InputEvent> PollInput() override;
    void WaitForInput(uint64_t dueMs) override;
    void Wake() override;
    std::string ShowMessageBox(const MessageBoxRequest& request) override;
    void WakeMessageBox() override;
    std::optional<DialogAction> NextDialogAction() override;
    void Beep() override { m_beeps.fetch_add(1); }
    void SetCursor(const CursorShape& shape) override { m_cursor.Show(shape); }
    // An SDL audio device (platform/backend/sdl/sdl_audio.h).
    AudioOut& AudioOutput() override;
    // An SDL capture device (platform/backend/sdl/sdl_capture.h).
    AudioIn& AudioInput() override;

    // The longest single wait in WaitForInput, so that a due time is never overslept by more.
    static constexpr int kMaxWaitMs = 10;
    // On the real clock: only a bound, as events and the due time end the wait.
    static constexpr int kMaxRealWaitMs = 60'000;

    // For tests: the window and renderer (null until the first ShowWindow(true)), and the beeps.
    SDL_Window* Window() const { return m_window; }
    SDL_Renderer* Renderer() const { return m_renderer; }
    int BeepCount() const { return m_beeps.load(); }
    const SdlCursor& Cursor() const { return m_cursor; }

private:
    SdlBackend();
    void OpenWindow();
    // Places the window over the whole display it is on, ahead of a full-screen request.
    void CoverDisplay();
    void FitRestoredWindow();
    // Brings the texture up to date with the screen and draws it when it changed or the window
    // needs it (always with redraw); false when there is nothing to draw with.
    bool Show(Screen& screen, bool redraw);
    void Draw();
    // A script's screenshot: the frame the window shows, read back from the renderer.
    bool WritePresentedFrame(const std::string& path, std::string* error);
    void Translate(const SDL_Event& event);
    void TranslateMouse(const SDL_Event& event);

    ScriptRunner m_script;
    // The child in which SDL shows the box that is up, for WakeMessageBox.
    std::mutex m_boxMutex;
    SdlBoxChild* m_boxChild = nullptr;
    SdlCursor m_cursor;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlPicture> m_picture;  // with the renderer

    Screen* m_presented = nullptr;  // the screen Present shows (the program's one)
    PixelSize m_screenSize;         // the last presented screen's size (the settings' before that)
    std::string m_title;
    bool m_visible = false;
    bool m_switched = false;
    bool m_keptBehind = false;   // KeepBehind: a backdrop, never full screen, lowered again
    bool m_needsRedraw = false;  // the window lost its contents (exposed, resized)
    bool m_woken = false;        // ends the next WaitForInput (a Wake, or a redraw is due)
    std::array<bool, 3> m_buttonDelivered{};  // a ButtonDown went out for this button
    std::deque<InputEvent> m_pending;

    uint32_t m_wakeEvent = 0;  // SDL's event type for Wake
    std::atomic<bool> m_wakeQueued{false};
    // Drivers with no events of their own (offscreen, dummy) would have SDL poll every
    // millisecond in a wait; the wait sleeps here instead, until a Wake or the due time.
    bool m_driverWaits = true;
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    std::atomic<int> m_beeps{0};
};

// The SDL backend, or null when SDL's video cannot start (the caller falls back to headless).
std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace lumen::backend
