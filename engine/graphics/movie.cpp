/*
 * Keeps a fixed table of five window slots. Each slot maps 16-bit MCI device ids to the movies
 * that play for one window, and each movie drives its device through mciSendCommand. A movie
 * enters a slot through AddWindowMovie and leaves it on Close or destruction, and an emptied slot
 * frees its window. MovieNotify is the entry from the view: paint and destroy messages go to every
 * movie of the window's slot, and an MCI notification goes only to the movie whose device id it
 * carries. A stop reports code 5 through Notify, which may close an auto-closing movie, and puts
 * back the saved window procedure.
 */
#include "engine/graphics/movie.h"

#include <map>
#include <vector>

#include "engine/core/engine_core.h"
#include "platform/afx/dc.h"
#include "platform/afx/wnd.h"
#include "platform/win/device_context.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/window.h"

namespace {

// One window and its movies; window is null while the slot is free.
struct MovieWindowSlot {
    CWnd* window = nullptr;
    std::map<uint16_t, CMovie*> movies;  // by device id
};

constexpr int kMovieWindowSlots = 5;

// A function-local static, so the table exists on first use whatever order other statics are set
// up in.
MovieWindowSlot* Slots() {
    static MovieWindowSlot slots[kMovieWindowSlots];
    return slots;
}

// Recorded by SetSavedMovieWindowProc; Stop puts it back on the movie window and clears it, so it
// is restored at most once.
WNDPROC g_savedMovieWindowProc = nullptr;

// Movies of a slot, taken before any of them is told: a movie may leave the table (WM_DESTROY
// closes it) while the others are still to come.
std::vector<CMovie*> MoviesOf(int slot) {
    std::vector<CMovie*> movies;
    for (const auto& [id, movie] : Slots()[slot].movies)
        movies.push_back(movie);
    return movies;
}

}  // namespace

BOOL AddWindowMovie(CWnd* window, CMovie* movie) {
    // Movies are keyed by 16 bits, so an id of 0 or above 0xFFFF is refused rather than truncated
    // onto another movie's key.
    if (!window || !movie || movie->DeviceId() == 0 || movie->DeviceId() > 0xFFFF) return FALSE;
    // The window's own slot is reused, else the first free one: with slots 0 and 2 held by other
    // windows, a new window gets slot 1.
    int slot = FindMovieWindowSlot(window);
    if (slot < 0)
        for (int i = 0; i < kMovieWindowSlots && slot < 0; ++i)
            if (!Slots()[i].window) slot = i;
    if (slot < 0) return FALSE;
    Slots()[slot].window = window;
    // A second movie with the same device id in this window replaces the first in the map.
    Slots()[slot].movies[uint16_t(movie->DeviceId())] = movie;
    return TRUE;
}

// Every slot is searched, since a movie does not record its slot.
void RemoveWindowMovie(CMovie* movie) {
    for (int i = 0; i < kMovieWindowSlots; ++i) {
        MovieWindowSlot& slot = Slots()[i];
        // erase answers the next iterator, so the walk stays valid while entries go.
        for (auto it = slot.movies.begin(); it != slot.movies.end();)
            it = it->second == movie ? slot.movies.erase(it) : std::next(it);
        // A window without movies gives its slot up, so a later window at the same address is
        // never taken for it.
        if (slot.movies.empty()) slot.window = nullptr;
    }
}

int FindMovieWindowSlot(CWnd* window) {
    // A null window never matches, so free slots are never answered for it.
    for (int i = kMovieWindowSlots - 1; i >= 0; --i)
        if (Slots()[i].window == window && window) return i;
    return -1;
}

CMovie* FindMovie(CWnd* window, MCIDEVICEID device) {
    if (device == 0 || device > 0xFFFF) return nullptr;
    int slot = FindMovieWindowSlot(window);
    if (slot < 0) return nullptr;
    const auto& movies = Slots()[slot].movies;
    auto it = movies.find(uint16_t(device));
    return it == movies.end() ? nullptr : it->second;
}

// WM_PAINT and WM_DESTROY reach every movie of the slot in device-id order; MM_MCINOTIFY reaches
// only the movie its id names.
CMovie* MovieNotify(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
        case WM_PAINT: {
            int slot = FindMovieWindowSlot(window);
            if (slot >= 0)
                for (CMovie* movie : MoviesOf(slot))
                    movie->HandleMessage(message, wParam, lParam);
            return nullptr;
        }
        case MM_MCINOTIFY: {
            // lParam carries the device id; anything else in it finds no movie.
            if (lParam < 0 || lParam > 0xFFFF) return nullptr;
            CMovie* movie = FindMovie(window, MCIDEVICEID(lParam));
            if (movie) movie->HandleMessage(message, wParam, lParam);
            return movie;
        }
        default:
            return nullptr;
    }
}

void SetSavedMovieWindowProc(WNDPROC proc) {
    g_savedMovieWindowProc = proc;
}

WNDPROC SavedMovieWindowProc() {
    return g_savedMovieWindowProc;
}

// Leaves the tables so no slot keeps a pointer to a destroyed movie.
CMovie::~CMovie() {
    RemoveWindowMovie(this);
}

// Placement is kept as origin and size: RECT {10, 20, 110, 80} gives x 10, y 20, width 100, height
// 60.
void CMovie::Attach(MCIDEVICEID device, CWnd* notifyWindow, HWND movieWindow, const RECT& placement,
                    BOOL ownWindow, BOOL autoClose) {
    m_device = device;
    m_notifyWindow = notifyWindow;
    m_movieWindow = movieWindow;
    m_x = placement.left;
    m_y = placement.top;
    m_width = placement.right - placement.left;
    m_height = placement.bottom - placement.top;
    m_ownWindow = ownWindow;
    m_autoClose = autoClose;
    m_playing = FALSE;
    m_hidden = FALSE;
}

HWND CMovie::NotificationCallback(DWORD flags) const {
    // Only commands sent with MCI_NOTIFY get a callback, and only when a notify window is set.
    if (!(flags & MCI_NOTIFY) || !m_notifyWindow) return nullptr;
    return m_notifyWindow->GetSafeHwnd();
}

void CMovie::Notify(int code) {
    OnEvent(code);
    // Code 5 is the stop event; an auto-closing movie closes itself after OnEvent has seen it.
    if (code == 5 && m_autoClose) Close();
}

void CMovie::OnEvent(int) {}

void CMovie::Close() {
    // Stopping first reports the end of play and restores the window procedure before the device
    // goes.
    if (m_device) Stop();
    // The stop may have closed the movie already (auto-close on its final event).
    if (m_device) {
        MCI_GENERIC_PARMS params;
        SendCommand(MCI_CLOSE, MCI_WAIT, &params);
        // Zero marks the movie closed: Stop and Show then skip the device, and GetRect fails.
        m_device = 0;
    }
    RemoveWindowMovie(this);
}

void CMovie::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_DESTROY:
            Close();
            break;
        case WM_PAINT:
            if (!m_hidden) Repaint();
            break;
        case MM_MCINOTIFY:
            // An aborted command was replaced by another one that goes on playing.
            if ((wParam == MCI_NOTIFY_SUCCESSFUL || wParam == MCI_NOTIFY_SUPERSEDED ||
                 wParam == MCI_NOTIFY_FAILURE) &&
                m_playing) {
                // Cleared before Notify, so a close inside Notify, whose Stop checks m_playing,
                // does not report the stop twice.
                m_playing = FALSE;
                Notify(5);
            }
            break;
        default:
            break;
    }
}

// A movie in its own window is drawn by the movie library into a memory DC; otherwise the device
// updates its rectangle of the main view.
void CMovie::Repaint() {
    if (m_ownWindow) {
        MCI_STATUS_PARMS status;
        status.dwItem = MCI_STATUS_READY;
        // A failed status query or a device not yet ready leaves the window unpainted.
        if (SendCommand(MCI_STATUS, MCI_STATUS_ITEM, &status) != 0 || !status.dwReturn) return;
        HDC windowDc = GetDC(m_movieWindow);
        HDC memory = CreateCompatibleDC(windowDc);
        // The window DC is needed only to make a compatible memory DC, so it is released at once.
        ReleaseDC(m_movieWindow, windowDc);
        if (!memory) return;
        // The movie library is outside the suite; without it (or its entry) the repaint is skipped.
        if (HMODULE library = LoadLibrary(kMovieLibrary)) {
            if (auto update = reinterpret_cast<UpdateMovieHdcProc>(
                    GetProcAddress(library, kUpdateMovieHdc))) {
                CDC dc;
                dc.Attach(memory);
                update(DWORD(uint16_t(m_device)), &dc);
                dc.Detach();
            }
            FreeLibrary(library);
        }
        DeleteDC(memory);
        return;
    }
    HWND view = CEngineCore::MainViewWindow();
    HDC dc = GetDC(view);
    MCI_DGV_UPDATE_PARMS update;
    // Rebuilt from origin and size, in view coordinates.
    update.rc = RECT{m_x, m_y, m_x + m_width, m_y + m_height};
    update.hDC = dc;
    SendCommand(MCI_UPDATE, MCI_DGV_UPDATE_HDC | MCI_WAIT, &update);
    ReleaseDC(view, dc);
}

// Answers the MCI error of the stop, 0 when there is no device.
MCIERROR CMovie::Stop() {
    MCIERROR result = 0;
    if (m_device) {
        MCI_GENERIC_PARMS params;
        result = SendCommand(MCI_STOP, MCI_WAIT, &params);
        if (m_playing) {
            m_playing = FALSE;
            Notify(5);
        }
    }
    if (m_movieWindow && IsWindow(m_movieWindow) && g_savedMovieWindowProc)
        SetWindowLongPtr(m_movieWindow, GWL_WNDPROC,
                         reinterpret_cast<LONG_PTR>(g_savedMovieWindowProc));
    // Cleared even when nothing was restored.
    g_savedMovieWindowProc = nullptr;
    return result;
}

// A closed movie answers MCIERR_DEVICE_NOT_READY and leaves rect untouched.
MCIERROR CMovie::GetRect(RECT* rect) const {
    if (!m_device) return MCIERR_DEVICE_NOT_READY;
    if (rect) *rect = RECT{m_x, m_y, m_x + m_width, m_y + m_height};
    return 0;
}

void CMovie::Show(int show) {
    if (!m_device) return;
    MCI_SET_PARMS set;
    SendCommand(MCI_SET, MCI_SET_VIDEO | MCI_SET_ON, &set);
    // Hiding stops play and marks the covered area dirty for the engine to redraw; showing acts
    // only on a hidden movie, moving its window back to the stored origin without resizing.
    if (!show) {
        Stop();
        m_hidden = TRUE;
        RECT area{m_x, m_y, m_x + m_width, m_y + m_height};
        g_engine->AddDirtyRect(&area);
        if (m_movieWindow) ShowWindow(m_movieWindow, SW_HIDE);
    } else if (m_hidden) {
        m_hidden = FALSE;
        if (m_movieWindow)
            SetWindowPos(m_movieWindow, nullptr, m_x, m_y, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    }
}
