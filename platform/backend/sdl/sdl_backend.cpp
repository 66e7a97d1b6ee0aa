#include "platform/backend/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/png_writer.h"
#include "platform/backend/screen.h"
#include "platform/backend/sdl/sdl_display.h"
#include "platform/backend/sdl/sdl_keys.h"
#include "platform/backend/sdl/sdl_stacking.h"

namespace lumen::backend {

namespace {

const char* ButtonLabel(const std::string& word) {
    static constexpr const char* kLabels[][2] = {
        {"ok", "OK"},       {"cancel", "Cancel"}, {"yes", "Yes"},       {"no", "No"},
        {"retry", "Retry"}, {"abort", "Abort"},   {"ignore", "Ignore"},
    };
    for (const auto& label : kLabels) {
        if (word == label[0]) return label[1];
    }
    return word.c_str();
}

// The text with each run of white space (its line breaks) one space.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!space)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

uint32_t IconFlags(MessageBoxRequest::Icon icon) {
    switch (icon) {
        case MessageBoxRequest::Icon::Error:
            return SDL_MESSAGEBOX_ERROR;
        case MessageBoxRequest::Icon::Warning:
            return SDL_MESSAGEBOX_WARNING;
        case MessageBoxRequest::Icon::Information:
        case MessageBoxRequest::Icon::Question:
            return SDL_MESSAGEBOX_INFORMATION;
        case MessageBoxRequest::Icon::None:
            break;
    }
    return 0;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open() {
    std::string why;
    if (!StartVideo(&why)) {
        // Where nobody asked for a window, the program says once that it runs without one.
        if (platform::Settings().backendNamed)
            std::fprintf(stderr,
                         "lumen: SDL video is not available (%s), so the program runs without a "
                         "window.\n",
                         why.c_str());
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend);
}

SdlBackend::SdlBackend() : m_script(ScriptFileNamedByEnvironment(), CurrentClock()) {
    // Event types are never given back, so one is registered for the whole process.
    static const uint32_t wakeEvent = [] {
        uint32_t type = SDL_RegisterEvents(1);
        return type == uint32_t(-1) ? uint32_t(SDL_USEREVENT) : type;
    }();
    m_wakeEvent = wakeEvent;
    m_script.SetScreenshotWriter([this](const std::string& path, std::string* error) {
        return WritePresentedFrame(path, error);
    });
    m_driverWaits = !ShowsNothing(SDL_GetCurrentVideoDriver());
    const platform::HostSettings& settings = platform::Settings();
    m_screenSize = {settings.screenWidth, settings.screenHeight};
    // Keys arrive as virtual keys only; an input method would only swallow some of them.
    SDL_StopTextInput();
}

SdlBackend::~SdlBackend() {
    m_cursor.Release();  // SDL frees its cursors itself when the video goes
    m_picture.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::ShowWindow(bool visible) {
    m_visible = visible;
    if (visible) m_script.Start();
    if (!m_window) {
        if (!visible) return;
        OpenWindow();
        // Drivers without a window manager (offscreen, dummy) give the shown window no focus;
        // one would, and programs such as the doorman start their work on that activation. It
        // comes as the host's report would, after the script's input.
        if (m_window && !m_driverWaits && SDL_GetKeyboardFocus() != m_window) {
            InputEvent activate;
            activate.kind = InputEvent::Kind::Activate;
            m_pending.push_back(activate);
        }
        if (m_keptBehind) KeepBelow(m_window);
        return;
    }
    if (visible) {
        ShowMapped(m_window);
        if (m_keptBehind) KeepBelow(m_window);
        m_needsRedraw = true;
    } else {
        SDL_HideWindow(m_window);
    }
}

void SdlBackend::BringToFront() {
    if (m_window && m_visible) RaiseAndFocus(m_window);
}

void SdlBackend::KeepBehind() {
    m_keptBehind = true;
    if (m_window && m_visible) KeepBelow(m_window);
}

void SdlBackend::OpenWindow() {
    SDL_Rect desktop{};
    SDL_GetDisplayUsableBounds(0, &desktop);
    PixelSize size = RestoredWindowSize(m_screenSize, {desktop.w, desktop.h});
    SDL_Rect place{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), size.width,
                   size.height};
    // Created hidden and shown by ShowMapped, whose wait for the window has a bound.
    uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    // A backdrop has no frame, which would only stand out against the programs in front of it.
    if (m_keptBehind) flags |= SDL_WINDOW_BORDERLESS;
    if (m_switched) {
        if (!m_keptBehind) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_GetDisplayBounds(0, &place);  // see CoverDisplay
    }
    m_window = SDL_CreateWindow(m_title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!m_window) {
        std::fprintf(stderr, "lumen: cannot open a window: %s\n", SDL_GetError());
        return;
    }
    WatchConnection(m_window);
    // The renderer first: SDL makes the window anew for one that draws through GL, and would
    // show a shown window again in its own way, with no bound on its wait.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    ShowMapped(m_window);
    if (!m_renderer) {
        std::fprintf(stderr, "lumen: cannot draw in the window: %s\n", SDL_GetError());
        return;
    }
    m_picture = std::make_unique<SdlPicture>(m_renderer, SDL_GetWindowPixelFormat(m_window));
    m_needsRedraw = true;
}

void SdlBackend::SetTitle(const std::string& title) {
    m_title = title;
    if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

void SdlBackend::SetDisplaySwitched(bool switched) {
    m_switched = switched;
    if (!m_window) return;
    if (m_keptBehind) {
        // A backdrop covers the display without asking for full screen: a window manager gives
        // the keyboard to a window that goes full screen, which would take the front from the
        // program in front of it, whose activation switched the display in the first place.
        if (switched)
            CoverDisplay();
        else
            FitRestoredWindow();
        if (m_visible) KeepBelow(m_window);
        m_needsRedraw = true;
        return;
    }
    if (switched && !(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN)) CoverDisplay();
    // Desktop full screen: the monitor keeps its mode, the picture is scaled into it.
    SDL_SetWindowFullscreen(m_window, switched ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    FitRestoredWindow();
    m_needsRedraw = true;
}

void SdlBackend::CoverDisplay() {
    // Full screen is the window manager's to grant. Where none runs (a kiosk session), SDL takes
    // the request as granted and from then on draws and maps the mouse for the whole display,
    // while the window stays where it was: the picture would come out cropped and shifted and
    // clicks would land beside what they aim at. A window placed over the whole display first
    // covers it either way; a window manager makes it full screen as before.
    int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_window, bounds.w, bounds.h);
}

void SdlBackend::FitRestoredWindow() {
    if (!m_window || m_switched) return;
    int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
    SDL_Rect desktop{};
    SDL_GetDisplayUsableBounds(display, &desktop);
    PixelSize size = RestoredWindowSize(m_screenSize, {desktop.w, desktop.h});
    PixelSize now;
    SDL_GetWindowSize(m_window, &now.width, &now.height);
    if (now == size) return;
    SDL_SetWindowSize(m_window, size.width, size.height);
    SDL_SetWindowPosition(m_window, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                          int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    m_needsRedraw = true;
}

void SdlBackend::Present(Screen& screen) {
    m_script.NoteIdle();
    m_presented = &screen;
    Show(screen, false);
}

bool SdlBackend::Show(Screen& screen, bool redraw) {
    if (!m_picture || !m_visible) return false;
    {
        std::unique_lock<std::mutex> lock(screen.Mutex());
        const PixelSize size{screen.Width(), screen.Height()};
        if (!(size == m_screenSize)) {
            // The window first: the picture is made at the size its output asks for.
            m_screenSize = size;
            lock.unlock();
            FitRestoredWindow();
            lock.lock();
        }
        bool changed = screen.TakeChanges();
        if (!m_picture->Fits(screen)) {
            if (!m_picture->Remake(screen)) return false;
            changed = true;
        }
        if (changed) m_picture->Convert(screen);
        if (!changed && !m_needsRedraw && !redraw) return true;
    }
    if (!redraw) Draw();
    return true;
}

void SdlBackend::Draw() {
    if (!m_picture->Render()) return;
    SDL_RenderPresent(m_renderer);
    m_needsRedraw = false;
}

bool SdlBackend::WritePresentedFrame(const std::string& path, std::string* error) {
    // The screen as it is now goes out, and the frame is read back between drawing and presenting
    // it: after a present the renderer's buffer may hold anything.
    if (!m_presented || !Show(*m_presented, true) || !m_picture->Render()) {
        *error = "the window shows nothing yet";
        return false;
    }
    PngImage image;
    SDL_GetRendererOutputSize(m_renderer, &image.width, &image.height);
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 3);
    const bool read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24,
                                           image.pixels.data(), image.width * 3) == 0;
    if (!read) *error = std::string("cannot read the window back: ") + SDL_GetError();
    SDL_RenderPresent(m_renderer);
    m_needsRedraw = false;
    return read && WritePng(image, path, error);
}

std::optional<InputEvent> SdlBackend::PollInput() {
    if (std::optional<InputEvent> scripted = m_script.Poll()) return scripted;
    while (m_pending.empty()) {
        SDL_Event event;
        if (!SDL_PollEvent(&event)) return std::nullopt;
        Translate(event);
    }
    InputEvent input = m_pending.front();
    m_pending.pop_front();
    return input;
}

void SdlBackend::WaitForInput(uint64_t dueMs) {
    m_script.NoteIdle();
    if (m_script.RunDue()) return;
    if (m_script.PassWaitTime(dueMs, &dueMs)) return;
    // Short waits, so that a due time on the clock is met even when no event arrives to end the
    // wait (the virtual clock moves without one).
    // On the real clock nothing but an event or the due time needs to end the wait.
    const bool virtualClock = &CurrentClock() == &VirtualClockForTest();
    const int longest = virtualClock ? kMaxWaitMs : kMaxRealWaitMs;
    while (m_pending.empty() && !m_woken) {
        int timeout = longest;
        if (dueMs != 0) {
            uint64_t now = CurrentClock().PeekMs();
            if (now >= dueMs) break;
            timeout = int(std::min<uint64_t>(uint64_t(longest), dueMs - now));
        }
        SDL_Event event;
        if (m_driverWaits) {
            if (SDL_WaitEventTimeout(&event, timeout)) Translate(event);
            continue;
        }
        if (SDL_PollEvent(&event)) {
            Translate(event);
            continue;
        }
        std::unique_lock lock(m_wakeMutex);
        m_wakeSignal.wait_for(lock, std::chrono::milliseconds(timeout),
                              [&] { return m_wakeQueued.load(); });
    }
    m_woken = false;
}

void SdlBackend::Wake() {
    // One wake event in the queue is enough however many messages were posted.
    if (m_wakeQueued.exchange(true)) return;
    SDL_Event event{};
    event.type = m_wakeEvent;
    if (SDL_PushEvent(&event) != 1) {
        m_wakeQueued.store(false);
        return;
    }
    {
        std::lock_guard lock(m_wakeMutex);  // a waiter between its test and its sleep sees it
    }
    m_wakeSignal.notify_one();
}

void SdlBackend::Translate(const SDL_Event& event) {
    if (event.type == m_wakeEvent) {
        m_wakeQueued.store(false);
        m_woken = true;
        return;
    }
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateMouse(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat arrives as further key-downs, as the platform delivers it.
            unsigned vk = VirtualKeyForSdlKey(event.key.keysym.sym, event.key.keysym.scancode);
            if (vk == 0) break;
            InputEvent input;
            input.kind =
                event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            input.vk = vk;
            m_pending.push_back(input);
            break;
        }
        case SDL_WINDOWEVENT: {
            if (!m_window || event.window.windowID != SDL_GetWindowID(m_window)) break;
            InputEvent input;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    input.kind = InputEvent::Kind::Activate;
                    m_pending.push_back(input);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    input.kind = InputEvent::Kind::Deactivate;
                    m_pending.push_back(input);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    input.kind = InputEvent::Kind::Close;
                    m_pending.push_back(input);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The caller presents after the wait; the screen itself did not change.
                    m_needsRedraw = true;
                    m_woken = true;
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            // SDL_QUIT follows the last window's close, which already became Close (under
            // Wayland also the compositor's end, which WatchConnection takes).
            break;
    }
}

void SdlBackend::TranslateMouse(const SDL_Event& event) {
    if (!m_window) return;
    int x = 0, y = 0, button = 0;
    if (event.type == SDL_MOUSEMOTION) {
        x = event.motion.x;
        y = event.motion.y;
    } else {
        x = event.button.x;
        y = event.button.y;
        switch (event.button.button) {
            case SDL_BUTTON_LEFT:
                button = 0;
                break;
            case SDL_BUTTON_RIGHT:
                button = 1;
                break;
            case SDL_BUTTON_MIDDLE:
                button = 2;
                break;
            default:
                return;
        }
    }
    PixelSize window, output;
    SDL_GetWindowSize(m_window, &window.width, &window.height);
    if (!m_renderer || SDL_GetRendererOutputSize(m_renderer, &output.width, &output.height) != 0)
        output = window;
    ScreenPoint point = WindowToScreenPoint(window, output, m_screenSize, x, y);

    InputEvent input;
    input.x = point.x;
    input.y = point.y;
    input.button = button;
    bool& delivered = m_buttonDelivered[size_t(button)];
    if (event.type == SDL_MOUSEMOTION) {
        // Off the picture the pointer stays at its edge, as on a monitor of the screen's size.
        input.kind = InputEvent::Kind::MouseMove;
    } else if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A click on a bar is outside the emulated screen: nothing there to click.
        if (!point.inside) return;
        input.kind = InputEvent::Kind::ButtonDown;
        delivered = true;
    } else {
        // A release ends a press the program saw, wherever it happens.
        if (!point.inside && !delivered) return;
        input.kind = InputEvent::Kind::ButtonUp;
        delivered = false;
    }
    m_pending.push_back(input);
}

std::string SdlBackend::ShowMessageBox(const MessageBoxRequest& request) {
    if (std::optional<std::string> scripted = m_script.AnswerBox(request)) return *scripted;
    const auto cancelled = [&] { return request.cancelled && request.cancelled->load(); };
    if (cancelled()) return "cancel";
    std::vector<std::string> answers = request.buttons;
    if (answers.empty()) answers.push_back("ok");
    int count = int(answers.size());
    // A default past the last button falls back to the first, as the platform's boxes do.
    int defaultButton = request.defaultButton;
    if (defaultButton < 0 || defaultButton >= count) defaultButton = 0;
    // Escape answers Cancel when the box has one, and a single-button box's only answer.
    auto cancel = std::find(answers.begin(), answers.end(), "cancel");
    int escapeButton = cancel != answers.end() ? int(cancel - answers.begin()) : -1;
    if (escapeButton < 0 && count == 1) escapeButton = 0;

    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int i = 0; i < count; ++i) {
        uint32_t flags = 0;
        if (i == defaultButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == escapeButton) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, i, ButtonLabel(answers[size_t(i)])});
    }
    SDL_MessageBoxData box{};
    box.flags = IconFlags(request.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = m_visible ? m_window : nullptr;
    box.title = request.caption.c_str();
    box.message = request.text.c_str();
    box.numbuttons = count;
    box.buttons = buttons.data();

    int chosen = -1;
    int shown;
    {
        SdlBoxChild child(request.caption);
        {
            std::lock_guard lock(m_boxMutex);
            m_boxChild = &child;
        }
        // Cancelled since it was looked at: the watcher ends the child as soon as it is there.
        if (cancelled()) child.Cancel();
        shown = SDL_ShowMessageBox(&box, &chosen);
        std::lock_guard lock(m_boxMutex);
        m_boxChild = nullptr;
    }
    if (cancelled()) return "cancel";
    // As Escape answers, or the default when Escape has no answer.
    const int asCancelled = escapeButton >= 0 ? escapeButton : defaultButton;
    if (shown != 0) {
        // Nobody can answer a box that is not there (under Wayland SDL needs zenity to show
        // one): it goes as cancelled, so that the program ends or goes on without asking again,
        // and says what it would have asked.
        const std::string& answer = answers[size_t(asCancelled)];
        std::fprintf(stderr,
                     "lumen: a message box cannot be shown (%s), so it is answered %s: \"%s\": "
                     "%s\n",
                     SDL_GetError(), ButtonLabel(answer), request.caption.c_str(),
                     OneLine(request.text).c_str());
        return answer;
    }
    // Closed from its title bar.
    if (chosen < 0 || chosen >= count) chosen = asCancelled;
    return answers[size_t(chosen)];
}

void SdlBackend::WakeMessageBox() {
    m_script.WakeBox();
    std::lock_guard lock(m_boxMutex);
    if (m_boxChild) m_boxChild->Cancel();
}

std::optional<DialogAction> SdlBackend::NextDialogAction() {
    return m_script.NextDialogAction();
}

std::unique_ptr<Backend> MakeSdlBackend() {
    return SdlBackend::Open();
}

}  // namespace lumen::backend
