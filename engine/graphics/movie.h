// Movies: multimedia devices that play in child windows of the main view. The engine keeps them
// in its movie list so that they can be hidden around the grown-ups' dialog and kept out of the
// drag controller's blits, and the view hands every message to MovieNotify so that repaints,
// destruction and the devices' notifications reach the movies of that window. No program of the
// suite opens a movie: the list and the per-window tables stay empty unless a test fills them.
#pragma once

#include <cstdint>

#include "platform/win/geometry.h"
#include "platform/win/mci.h"
#include "platform/win/messages.h"

class CWnd;

class CMovie {
public:
    CMovie() = default;
    CMovie(const CMovie&) = delete;
    CMovie& operator=(const CMovie&) = delete;
    virtual ~CMovie();

    // Takes over an open device that plays in movieWindow (a child of the view) at the placement
    // (view coordinates); notifications of commands with MCI_NOTIFY go to notifyWindow.
    void Attach(MCIDEVICEID device, CWnd* notifyWindow, HWND movieWindow, const RECT& placement,
                BOOL ownWindow, BOOL autoClose);
    void SetPlaying(BOOL playing) { m_playing = playing; }

    // Any parameter block of mci.h; with MCI_NOTIFY its callback becomes the notification window.
    template <class Params>
    MCIERROR SendCommand(UINT message, DWORD flags, Params* params) {
        if (params) {
            if (HWND callback = NotificationCallback(flags))
                params->dwCallback = reinterpret_cast<DWORD_PTR>(callback);
        }
        return mciSendCommand(m_device, message, flags, reinterpret_cast<DWORD_PTR>(params));
    }
    void Notify(int code);
    void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    MCIERROR Stop();
    MCIERROR GetRect(RECT* rect) const;
    void Show(int show);

    // Told of the movie's events; code 5: it has stopped playing.
    virtual void OnEvent(int code);
    // Stops the device, closes it and takes the movie out of the per-window tables.
    virtual void Close();

    MCIDEVICEID DeviceId() const { return m_device; }
    BOOL IsPlaying() const { return m_playing; }
    BOOL IsHidden() const { return m_hidden; }
    HWND MovieWindow() const { return m_movieWindow; }
    // A device that is not hidden: its area is the movie's, not the engine's.
    bool IsShowing() const { return m_device != 0 && !m_hidden; }

private:
    HWND NotificationCallback(DWORD flags) const;
    void Repaint();

    BOOL m_autoClose = FALSE;
    MCIDEVICEID m_device = 0;
    CWnd* m_notifyWindow = nullptr;
    BOOL m_playing = FALSE;
    HWND m_movieWindow = nullptr;
    BOOL m_hidden = FALSE;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    BOOL m_ownWindow = FALSE;
};

// The per-window movie tables: five slots, each a window and its movies by device id.
// Adding fails (FALSE) for device 0, or when the window has no slot and all five are taken.
BOOL AddWindowMovie(CWnd* window, CMovie* movie);
void RemoveWindowMovie(CMovie* movie);
int FindMovieWindowSlot(CWnd* window);
CMovie* FindMovie(CWnd* window, MCIDEVICEID device);

// Routes a message of the view to the movies of that window; answers the movie that an
// MM_MCINOTIFY concerns, else null.
CMovie* MovieNotify(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam);

// The procedure a subclassed movie window had before; a stop puts it back once.
void SetSavedMovieWindowProc(WNDPROC proc);
WNDPROC SavedMovieWindowProc();

// The movie library's repaint of a movie in its own window, looked up at each repaint.
constexpr char kMovieLibrary[] = "crvnut32.dll";
constexpr char kUpdateMovieHdc[] = "UpdateMovieHDC";
class CDC;
using UpdateMovieHdcProc = int (*)(DWORD device, CDC* dc);
