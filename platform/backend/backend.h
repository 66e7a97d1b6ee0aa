// The few host primitives the platform layer needs: a window showing the emulated screen, input
// and focus, message boxes, a beep, waiting. Two implementations: headless (tests and scripts)
// and sdl (a person at a screen).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumen::backend {

class AudioIn;
class AudioOut;
class Screen;

// Host input, in emulated-screen coordinates, with the platform's virtual-key codes.
struct InputEvent {
    enum class Kind {
        MouseMove,
        ButtonDown,  // button: 0 left, 1 right, 2 middle
        ButtonUp,
        KeyDown,  // vk: a virtual-key code (VK_*); modifiers arrive as their own key events
        KeyUp,
        Activate,    // the program's window gained the focus
        Deactivate,  // ... lost it
        Close,       // the host asks the program's main window to close (WM_CLOSE)
    };
    Kind kind = Kind::MouseMove;
    int x = 0, y = 0;
    int button = 0;
    unsigned vk = 0;
};

// What the user did in a message box or dialog, from a script: "answer WORD" or "set ID VALUE".
struct DialogAction {
    enum class Kind { Answer, Set };
    Kind kind = Kind::Answer;
    std::string word;   // Answer: ok, cancel, yes, no, retry, or a control id in digits
    int control = 0;    // Set: the control id
    std::string value;  // Set: the value
};

// A message box as the host shows it. Buttons are the box's answers in order ("ok", "cancel",
// "yes", "no", "retry", "abort", "ignore"); the answer is one of them.
struct MessageBoxRequest {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    int defaultButton = 0;  // index into buttons
    enum class Icon { None, Information, Warning, Error, Question } icon = Icon::None;
    // Set from another thread when the box is to go as if cancelled (the program is asked to end
    // while it starts); WakeMessageBox follows. Null: the box is never cancelled so.
    const std::atomic<bool>* cancelled = nullptr;
};

// The pointer's shape as the host shows it over the program's window: one of the system's, or a
// picture with its hot spot.
struct CursorShape {
    enum class Kind { Arrow, Wait, Picture };
    Kind kind = Kind::Arrow;
    int width = 0, height = 0;  // Picture: the size, and the hot spot inside it
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;  // Picture: rows top down, 0xAARRGGBB; alpha 0 shows through
    bool operator==(const CursorShape&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The host window that shows the emulated screen. Opened when the program shows its first
    // top-level window; the title follows that window's.
    virtual void ShowWindow(bool visible) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The display was switched to 640 x 480 (true) or restored (false).
    virtual void SetDisplaySwitched(bool switched) = 0;
    // The program comes to the front as a person sees it: its host window is raised above the
    // other windows and takes the keyboard, whoever stacked it where it was (a window manager
    // lowers windows too). Nothing when the window is not open.
    virtual void BringToFront() {}
    // The host window stays behind the windows of the other programs for as long as it is open:
    // a backdrop, such as the doorman's black window. Asked before or after it opens.
    virtual void KeepBehind() {}

    // Shows the screen when it changed since the last call. Called by the message pump when it has
    // nothing left to dispatch (the headless backend takes a script's screenshot only after such a
    // call, so that it shows what the program made of the input before it). Takes screen.Mutex()
    // itself: the caller must not hold it.
    virtual void Present(Screen& screen) = 0;

    // Takes the next host input without waiting.
    virtual std::optional<InputEvent> PollInput() = 0;

    // Waits until input may be there, Wake() is called, or the clock reaches dueMs (the clock's
    // milliseconds; 0 = no deadline). The headless backend runs its script here: it makes time pass
    // on the virtual clock instead of waiting.
    virtual void WaitForInput(uint64_t dueMs) = 0;

    // From any thread: ends a WaitForInput early (a message was posted to the program).
    virtual void Wake() = 0;

    // A modal message box; answers one of request.buttons. A box whose request.cancelled is set
    // meanwhile ends with any answer (the caller takes it as cancelled). A box the host cannot
    // show answers as cancelled, said on standard error: nobody could answer it.
    virtual std::string ShowMessageBox(const MessageBoxRequest& request) = 0;
    // From any thread: the box up has been cancelled (its request.cancelled is set); it ends.
    virtual void WakeMessageBox() {}

    // The next scripted action for an open dialog, if the script has one now (headless only).
    virtual std::optional<DialogAction> NextDialogAction() { return std::nullopt; }

    virtual void Beep() = 0;

    // The pointer over the program's window takes this shape.
    virtual void SetCursor(const CursorShape& shape) { (void)shape; }

    // The sound output (platform/backend/audio_out.h): one device for the whole process. By
    // default the headless one, which plays at the clock's pace and keeps what it played.
    virtual AudioOut& AudioOutput();
    // The sound input (platform/backend/audio_in.h), one for the process. By default the
    // headless one, which hears what LUMEN_CAPTURE names at the clock's pace.
    virtual AudioIn& AudioInput();
};

// The backend in force (Settings().backend), made on first use.
Backend& CurrentBackend();

// For tests: replaces the backend in force (null goes back to the one the settings choose).
void SetBackendForTest(std::unique_ptr<Backend> backend);

}  // namespace lumen::backend
