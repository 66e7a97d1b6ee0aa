/*
 * Records 8-bit mono PCM from the wave-in device into a temporary file, plays that file back
 * through the wave-out device, and on Save copies it over the target file. The Record, Stop and
 * Play buttons come through OnCommand. Record and Play queue buffers on a device that reports back
 * with window messages, then block in RunLoop, a nested message loop whose Tick drives the
 * progress bar and the time limit. OnWndMsg sends MM_WIM_DATA to TakeRecordedBuffers and
 * MM_WOM_DONE to OnPlayedBuffer. Both directions share the two Buffer entries, m_tempFile and
 * m_tempPath, so each refuses to start while the other's device is open. Record and Play also do
 * nothing unless OnInitDialog allocated the buffers.
 */
#include "engine/sound/sound_record_dlg.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine_texts.h"
#include "engine/sound/record_button_pictures.h"
#include "engine/sound/sound_manager.h"
#include "platform/afx/win_app.h"
#include "platform/win/crt_files.h"
#include "platform/win/file_services.h"
#include "platform/win/gdi.h"
#include "platform/win/global_memory.h"
#include "platform/win/message_queue.h"
#include "platform/win/timing.h"
#include "platform/win/window.h"

namespace {

// Id of the timer RunLoop sets; OnWndMsg swallows its WM_TIMER, which only serves to wake
// WaitMessage at least once per period.
constexpr UINT_PTR kProgressTimer = 1;
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr int kTitleHeight = 24;
// Vertical client-pixel bounds of the progress bar; OnInitDialog takes its horizontal bounds from
// the Record and Play buttons.
constexpr int kBarTop = 95, kBarBottom = 115;
constexpr size_t kSaveStep = 16384;
constexpr size_t kCopyStep = 1024;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Builds the dialog template in code: Save and Cancel, three owner-drawn buttons that OnOwnerDraw
// paints, and a centred title static. Every constructor calls it before the window exists. The
// owner-drawn buttons' sizes given here are replaced in OnInitDialog by the picture size.
void RegisterTemplate() {
    lumen::platform::DialogTemplate t;
    t.style = WS_POPUP | DS_MODALFRAME | DS_SETFONT;
    t.cx = 181;
    t.cy = 120;
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    t.items = {
        {"BUTTON", "Save", IDOK, 27, 96, 62, 18, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Cancel", IDCANCEL, 97, 96, 62, 18, kChild | WS_TABSTOP},
        {"BUTTON", "RECDLG_RECORD", CSoundRecordDlg::kRecordId, 8, 34, 48, 31,
         kChild | BS_OWNERDRAW | WS_TABSTOP},
        {"BUTTON", "RECDLG_STOP", CSoundRecordDlg::kStopId, 66, 34, 48, 31,
         kChild | BS_OWNERDRAW | WS_TABSTOP},
        {"BUTTON", "RECDLG_PLAY", CSoundRecordDlg::kPlayId, 124, 34, 48, 31,
         kChild | BS_OWNERDRAW | WS_TABSTOP},
        {"STATIC", "Dialog Title Text", CSoundRecordDlg::kTitleId, 8, 8, 164, 16,
         kChild | SS_CENTER},
    };
    lumen::platform::RegisterDialogTemplate(CSoundRecordDlg::kTemplateId, std::move(t));
}

// One-button message box showing a string-table text or a literal; the box's result is passed
// back.
int Say(UINT id, UINT icon) {
    return AfxMessageBox(id, MB_OK | icon);
}

int Say(const char* text, UINT icon) {
    return AfxMessageBox(text, MB_OK | icon);
}

// Turns a waveInOpen failure code into the matching engine text; any code not listed gets the
// literal text.
void SayInputOpenError(MMRESULT result) {
    switch (result) {
        case MMSYSERR_BADDEVICEID:
            Say(IDS_REC_OPEN_INPUT, MB_ICONINFORMATION);
            break;
        case MMSYSERR_ALLOCATED:
            Say(IDS_SOUND_CARD_BUSY, MB_ICONINFORMATION);
            break;
        case MMSYSERR_NOMEM:
            Say(IDS_REC_INPUT_MEMORY, MB_ICONINFORMATION);
            break;
        case WAVERR_BADFORMAT:
            Say(IDS_REC_INPUT_FORMAT, MB_ICONINFORMATION);
            break;
        default:
            Say("An unknown error occurred while trying to open input device.", MB_ICONINFORMATION);
            break;
    }
}

// Turns a waveInClose failure code into a message; a close failure is only reported, never fatal.
void SayInputCloseError(MMRESULT result) {
    switch (result) {
        case MMSYSERR_INVALHANDLE:
            Say(IDS_REC_CLOSE_HANDLE, MB_ICONINFORMATION);
            break;
        case WAVERR_STILLPLAYING:
            Say(IDS_REC_CLOSE_QUEUED, MB_ICONINFORMATION);
            break;
        default:
            Say("Could not close input device - unknown error.", MB_ICONINFORMATION);
            break;
    }
}

// Turns a waveOutOpen failure code into a message, in the same way as the input version.
void SayOutputOpenError(MMRESULT result) {
    switch (result) {
        case MMSYSERR_BADDEVICEID:
            Say(IDS_PLAY_OPEN_OUTPUT, MB_ICONINFORMATION);
            break;
        case MMSYSERR_ALLOCATED:
            Say(IDS_SOUND_CARD_BUSY, MB_ICONINFORMATION);
            break;
        case MMSYSERR_NOMEM:
            Say(IDS_PLAY_OUTPUT_FORMAT, MB_ICONINFORMATION);
            break;
        case WAVERR_BADFORMAT:
            Say("Output device does not support requested format.", MB_ICONINFORMATION);
            break;
        default:
            Say(IDS_PLAY_OUTPUT_UNKNOWN, MB_ICONINFORMATION);
            break;
    }
}

// A child control's rectangle in its dialog's client coordinates.
RECT ChildRect(HWND dialog, int id) {
    // A missing control yields the all-zero rectangle, which callers then use as it is.
    RECT r{};
    HWND control = ::GetDlgItem(dialog, id);
    if (!control) return r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Measures a file by seeking to its end and then back to the start, so the caller reads from the
// beginning. It returns -1 if either seek fails.
long FileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return length;
}

}  // namespace

// Null strings become empty. A zero period becomes 50 ms, so the timer and m_nextUpdate in Tick
// always advance.
CSoundRecordDlg::CSoundRecordDlg(const char* title, const char* targetPath, DWORD timeLimitMs,
                                 DWORD progressPeriodMs, COLORREF progressColor, CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_title(title ? title : ""),
      m_target(targetPath ? targetPath : ""),
      m_timeLimit(timeLimitMs),
      m_period(progressPeriodMs ? progressPeriodMs : 50),
      m_color(progressColor) {
    RegisterTemplate();
}

CSoundRecordDlg::~CSoundRecordDlg() {
    ReleaseAll();
}

// The order matters here. Each device is reset before its headers are unprepared, because reset
// hands back every queued buffer. Each device is closed before FreeBuffers releases the memory its
// headers point into. m_tempFile is closed before DiscardTempFiles, so the delete can succeed. The
// bar bitmap is deselected from m_barDC before the DC and the bitmap are deleted.
void CSoundRecordDlg::ReleaseAll() {
    // Clearing m_running makes any nested RunLoop end at its next check.
    m_running = 0;
    if (m_in) {
        m_recording = 0;
        waveInReset(m_in);
        for (Buffer& b : m_buffers)
            if (b.header) waveInUnprepareHeader(m_in, b.header, sizeof(WAVEHDR));
        waveInClose(m_in);
        m_in = nullptr;
    }
    if (m_out) {
        m_streaming = 0;
        waveOutReset(m_out);
        for (Buffer& b : m_buffers)
            if (b.header) waveOutUnprepareHeader(m_out, b.header, sizeof(WAVEHDR));
        waveOutClose(m_out);
        m_out = nullptr;
    }
    if (m_tempFile) {
        std::fclose(m_tempFile);
        m_tempFile = nullptr;
    }
    DiscardTempFiles();
    FreeBuffers();
    for (auto& states : m_pictures)
        for (HBITMAP& picture : states)
            if (picture) {
                DeleteObject(picture);
                picture = nullptr;
            }
    if (m_barDC) {
        SelectObject(m_barDC, m_barOldBitmap);
        DeleteDC(m_barDC);
        m_barDC = nullptr;
    }
    // Treats the four GDI handle fields alike: each is deleted if set and then nulled, so a second
    // call does nothing.
    for (HGDIOBJ* object :
         {reinterpret_cast<HGDIOBJ*>(&m_barBitmap), reinterpret_cast<HGDIOBJ*>(&m_barBrush),
          reinterpret_cast<HGDIOBJ*>(&m_greyBrush), reinterpret_cast<HGDIOBJ*>(&m_titleFont)}) {
        if (*object) {
            DeleteObject(*object);
            *object = nullptr;
        }
    }
}

// Each buffer gets zeroed, moveable global memory for a WAVEHDR and for kBufferBytes of samples,
// locked for the dialog's lifetime. The header's lpData points at the data, and dwUser carries the
// data handle. On failure it returns false at once and leaves the partial allocations for
// FreeBuffers. 10240 bytes holds about 0.93 s at 11025 bytes per second.
bool CSoundRecordDlg::AllocateBuffers() {
    for (Buffer& b : m_buffers) {
        b.headerHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WAVEHDR));
        b.dataHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBufferBytes);
        if (!b.headerHandle || !b.dataHandle) return false;
        b.header = static_cast<WAVEHDR*>(GlobalLock(b.headerHandle));
        b.data = static_cast<char*>(GlobalLock(b.dataHandle));
        if (!b.header || !b.data) return false;
        b.header->lpData = b.data;
        b.header->dwBufferLength = kBufferBytes;
        b.header->dwUser = reinterpret_cast<DWORD_PTR>(b.dataHandle);
    }
    return true;
}

// Unlocks only what was locked, frees each handle, then resets the entry to defaults. Later calls
// then find null handles, and the header checks in Record and Play see no buffers.
void CSoundRecordDlg::FreeBuffers() {
    for (Buffer& b : m_buffers) {
        if (b.headerHandle) {
            if (b.header) GlobalUnlock(b.headerHandle);
            GlobalFree(b.headerHandle);
        }
        if (b.dataHandle) {
            if (b.data) GlobalUnlock(b.dataHandle);
            GlobalFree(b.dataHandle);
        }
        b = Buffer{};
    }
}

// Converts the time limit to bytes, using 64-bit arithmetic so the product cannot overflow. For
// example, 5000 ms × 11025 B/s / 1000 = 55125 bytes. Before OnInitDialog sets m_format, the rate
// falls back to 11025.
DWORD CSoundRecordDlg::LimitBytes() const {
    const DWORD rate = m_format.nAvgBytesPerSec ? m_format.nAvgBytesPerSec : 11025;
    return DWORD(uint64_t(m_timeLimit) * rate / 1000);
}

// Inverse of LimitBytes, truncated: 55125 bytes → 1000 / 11025 × 55125 = 5000 ms.
DWORD CSoundRecordDlg::MsOfBytes(DWORD bytes) const {
    const DWORD rate = m_format.nAvgBytesPerSec ? m_format.nAvgBytesPerSec : 11025;
    return DWORD(1000.0 / rate * bytes);
}

// The invalidate makes an owner-drawn button repaint with its enabled or disabled picture.
void CSoundRecordDlg::Enable(int id, bool enable) {
    if (HWND control = ::GetDlgItem(m_hWnd, id)) {
        ::EnableWindow(control, enable ? TRUE : FALSE);
        ::InvalidateRect(control, nullptr, TRUE);
    }
}

// The state between operations: everything usable except Stop.
void CSoundRecordDlg::SetIdleButtons() {
    Enable(kRecordId, true);
    Enable(kPlayId, true);
    Enable(IDOK, true);
    Enable(kStopId, false);
}

BOOL CSoundRecordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_titleFont = CreateFont(kTitleHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    if (m_titleFont)
        SendDlgItemMessage(kTitleId, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont), FALSE);
    // Stop, Play and Save stay off until a recording exists, either recorded now or loaded by
    // LoadExistingRecording.
    Enable(kStopId, false);
    Enable(kPlayId, false);
    Enable(IDOK, false);

    // With one channel of 8 bits, a block is one byte, so bytes per second equals samples per
    // second. LimitBytes and MsOfBytes depend on that.
    m_format.wFormatTag = WAVE_FORMAT_PCM;
    m_format.nChannels = 1;
    m_format.nSamplesPerSec = 11025;
    m_format.nAvgBytesPerSec = 11025;
    m_format.nBlockAlign = 1;
    m_format.wBitsPerSample = 8;
    m_format.cbSize = 0;

    // A test open, so that a child never sees a dialog that cannot record.
    HWAVEIN test = nullptr;
    const MMRESULT opened =
        waveInOpen(&test, WAVE_MAPPER, &m_format, reinterpret_cast<DWORD_PTR>(m_hWnd), 0,
                   CALLBACK_WINDOW | WAVE_ALLOWSYNC);
    // A failed test open ends the dialog with 0 before any buffer is allocated; returning TRUE
    // still completes initialisation normally.
    if (opened != MMSYSERR_NOERROR) {
        SayInputOpenError(opened);
        EndDialog(0);
        return TRUE;
    }
    if (const MMRESULT closed = waveInClose(test); closed != MMSYSERR_NOERROR)
        SayInputCloseError(closed);

    // On failure, FreeBuffers releases whatever part of the allocation succeeded.
    if (!AllocateBuffers()) {
        Say(IDS_REC_MEMORY, MB_ICONEXCLAMATION);
        FreeBuffers();
        EndDialog(0);
        return TRUE;
    }

    // The buttons take their pictures' size.
    for (int id : {kRecordId, kStopId, kPlayId})
        if (HWND button = ::GetDlgItem(m_hWnd, id))
            ::SetWindowPos(button, nullptr, 0, 0, kRecordButtonWidth, kRecordButtonHeight,
                           SWP_NOMOVE | SWP_NOZORDER);
    // Makes 3 buttons × 3 states of pictures. A picture that fails stays null, and OnDrawItem then
    // draws that one directly.
    if (HDC screen = ::GetDC(m_hWnd)) {
        for (int b = 0; b < 3; ++b)
            for (int s = 0; s < 3; ++s)
                m_pictures[b][s] =
                    MakeRecordButtonPicture(screen, RecordButton(b), ButtonPictureState(s));
        ::ReleaseDC(m_hWnd, screen);
    }

    if (!m_title.empty()) {
        SetDlgItemText(kTitleId, m_title.c_str());
    } else {
        const RECT title = ChildRect(m_hWnd, kTitleId);
        const int up = title.bottom - title.top;
        for (int id : {kRecordId, kStopId, kPlayId}) {
            const RECT r = ChildRect(m_hWnd, id);
            ::SetWindowPos(::GetDlgItem(m_hWnd, id), nullptr, r.left - 5, r.top - up, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER);
        }
        ::DestroyWindow(::GetDlgItem(m_hWnd, kTitleId));
    }

    // Computed after any move, so the bar spans from the Record button's left edge to the Play
    // button's right edge where they now stand.
    m_progress = RECT{ChildRect(m_hWnd, kRecordId).left, kBarTop, ChildRect(m_hWnd, kPlayId).right,
                      kBarBottom};
    m_barBrush = CreateSolidBrush(m_color);
    m_greyBrush = CreateSolidBrush(kGrey);
    if (HDC screen = ::GetDC(m_hWnd)) {
        m_barDC = CreateCompatibleDC(screen);
        // The off-screen bar is 3 px smaller than the frame rectangle in each direction, and at
        // least 1×1. DrawProgress blits it 2 px inside the frame.
        m_barBitmap = CreateCompatibleBitmap(
            screen, std::max<LONG>(1, m_progress.right - m_progress.left - 3),
            std::max<LONG>(1, m_progress.bottom - m_progress.top - 3));
        // The original bitmap is kept so ReleaseAll can select it back. The grey brush stays
        // selected in m_barDC.
        if (m_barDC && m_barBitmap) m_barOldBitmap = SelectObject(m_barDC, m_barBitmap);
        if (m_barDC && m_greyBrush) SelectObject(m_barDC, m_greyBrush);
        ::ReleaseDC(m_hWnd, screen);
    }

    LoadExistingRecording();
    return TRUE;
}

// Copies an existing target into a temporary file, so Play works on the copy and the target is
// untouched until Save. The bar is set from the copy's length read as samples. With no target, no
// temporary folder or a failed copy, it returns early and Play stays disabled.
void CSoundRecordDlg::LoadExistingRecording() {
    if (m_target.empty() || GetFileAttributes(m_target.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    char folder[MAX_PATH] = {};
    // GetTempPath returns 0 on failure. The length check rejects a buffer that was filled without
    // a terminator.
    if (GetTempPath(sizeof folder, folder) == 0 || std::strlen(folder) >= sizeof folder) return;
    m_tempPath = CopyToTemporaryFile(m_target, folder, "snd", kCopyStep);
    if (m_tempPath.empty()) return;
    if (std::FILE* copy = crt::fopen(m_tempPath.c_str(), "rb")) {
        const long length = FileLength(copy);
        std::fclose(copy);
        // Caps the length at the largest positive 32-bit value before narrowing it to DWORD.
        if (length > 0) m_elapsed = MsOfBytes(DWORD(std::min<long>(length, 0x7FFFFFFF)));
    }
    DrawProgress();
    Enable(kPlayId, true);
}

// Only the three owner-drawn buttons are handled here; every other id goes to CDialog.
BOOL CSoundRecordDlg::OnCommand(UINT nID) {
    switch (nID) {
        case kRecordId:
            Record();
            return TRUE;
        case kStopId:
            Stop();
            return TRUE;
        case kPlayId:
            Play();
            return TRUE;
        default:
            return CDialog::OnCommand(nID);
    }
}

bool CSoundRecordDlg::OpenInput() {
    const MMRESULT opened =
        waveInOpen(&m_in, WAVE_MAPPER, &m_format, reinterpret_cast<DWORD_PTR>(m_hWnd), 0,
                   CALLBACK_WINDOW | WAVE_ALLOWSYNC);
    // On failure m_in is nulled, so later checks of m_in see no open device.
    if (opened == MMSYSERR_NOERROR) return true;
    m_in = nullptr;
    SayInputOpenError(opened);
    return false;
}

void CSoundRecordDlg::CloseInput() {
    if (!m_in) return;
    const MMRESULT closed = waveInClose(m_in);
    if (closed != MMSYSERR_NOERROR) SayInputCloseError(closed);
    m_in = nullptr;
}

void CSoundRecordDlg::Record() {
    // Refuses while recording, while playback holds the output device, or when the buffers were
    // never allocated.
    if (m_recording || m_out || !m_buffers[0].header) return;
    if (!OpenInput()) return;
    // The previous temporary file goes first. If it cannot be deleted, the user is told and the
    // path is remembered for DiscardTempFiles, but recording goes on.
    if (!DiscardTempFile()) Say(IDS_REC_TEMP_DELETE, 0);
    char folder[MAX_PATH] = {};
    char made[MAX_PATH] = {};
    // GetTempFileName creates the empty file. If it then cannot be opened for writing, it is
    // deleted so nothing is left behind.
    const bool named = GetTempPath(sizeof folder, folder) != 0 &&
                       std::strlen(folder) < sizeof folder &&
                       GetTempFileName(folder, "snd", 0, made) != 0;
    m_tempFile = named ? crt::fopen(made, "wb") : nullptr;
    if (!m_tempFile) {
        if (named) DeleteFile(made);
        Say(IDS_REC_TEMP_OPEN, MB_ICONINFORMATION);
        CloseInput();
        return;
    }
    m_tempPath = made;
    m_tempWriteFailed = false;
    m_recording = 1;
    m_recordedBytes = 0;
    Enable(kRecordId, false);
    Enable(kPlayId, false);
    Enable(IDOK, false);
    Enable(kStopId, true);

    // Each buffer is prepared and queued, and stamped with a rising order so TakeRecordedBuffers
    // can hand them back in queue order. A buffer the device refuses stays not inDevice and is
    // skipped later.
    waveInReset(m_in);
    for (Buffer& b : m_buffers) {
        b.header->dwBufferLength = kBufferBytes;
        b.header->dwBytesRecorded = 0;
        waveInPrepareHeader(m_in, b.header, sizeof(WAVEHDR));
        if (waveInAddBuffer(m_in, b.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
            b.inDevice = true;
            b.order = m_nextOrder++;
        }
    }
    ::SetWindowText(m_hWnd, "Recording...");
    waveInStart(m_in);

    // RunLoop blocks until Stop or the time limit. Afterwards, the bar shows the bytes actually
    // kept rather than wall time, capped at the limit: 22050 bytes → 2000 ms. The window may be
    // gone by then.
    m_start = timeGetTime();
    m_nextUpdate = m_start + m_period;
    m_elapsed = 0;
    DrawProgress();
    RunLoop(true);
    m_elapsed = std::min(MsOfBytes(m_recordedBytes), m_timeLimit);
    if (::IsWindow(m_hWnd)) DrawProgress();
}

// Repeatedly takes the lowest-order buffer still on the device and returns at the first one that
// is not done. Its samples are written, capped by the room left under the limit. While recording
// continues, the buffer is refilled with 128, the 8-bit PCM midpoint, and queued again with a new
// order.
void CSoundRecordDlg::TakeRecordedBuffers() {
    for (;;) {
        Buffer* next = nullptr;
        for (Buffer& b : m_buffers)
            if (b.inDevice && (!next || b.order < next->order)) next = &b;
        // The device fills its buffers in order: a later one is never back before an earlier.
        if (!next || !(lumen::platform::WaveHeaderFlags(*next->header) & WHDR_DONE)) return;
        next->inDevice = false;
        WAVEHDR* header = next->header;
        // The stop comes at the first turn of the loop past the time limit; what the device
        // took after the limit is not part of the recording.
        const DWORD room = m_recordedBytes < LimitBytes() ? LimitBytes() - m_recordedBytes : 0;
        const DWORD bytes = std::min({header->dwBytesRecorded, kBufferBytes, room});
        // A short write only sets m_tempWriteFailed; Stop later discards the file.
        if (m_tempFile && bytes > 0 && std::fwrite(header->lpData, 1, bytes, m_tempFile) != bytes)
            m_tempWriteFailed = true;
        m_recordedBytes += bytes;
        waveInUnprepareHeader(m_in, header, sizeof(WAVEHDR));
        // After Stop has cleared m_recording, nothing is requeued, so the loop ends once every
        // buffer has been taken.
        if (m_recording) {
            std::memset(header->lpData, 128, kBufferBytes);
            header->dwBufferLength = kBufferBytes;
            header->dwBytesRecorded = 0;
            waveInPrepareHeader(m_in, header, sizeof(WAVEHDR));
            if (waveInAddBuffer(m_in, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
                next->inDevice = true;
                next->order = m_nextOrder++;
            }
        }
    }
}

// Stop is used by the Stop button, the time limit, WM_QUIT, Save and Cancel. Clearing m_running
// ends RunLoop.
void CSoundRecordDlg::Stop() {
    m_running = 0;
    if (m_recording) {
        m_recording = 0;
        m_stop = timeGetTime();
        // Reset marks every queued buffer done, so the TakeRecordedBuffers call that follows
        // drains them all.
        waveInStop(m_in);
        waveInReset(m_in);
        // Every buffer is back now; take what the notices still on their way would bring.
        TakeRecordedBuffers();
        MSG msg;
        // Those buffers are already handled, so their pending MM_WIM_DATA messages are removed.
        while (::PeekMessage(&msg, m_hWnd, MM_WIM_DATA, MM_WIM_DATA, PM_REMOVE)) {
        }
        if (m_tempFile) {
            // A failed close counts as a failed write, because buffered samples may not have
            // reached the disk.
            if (std::fclose(m_tempFile) != 0) m_tempWriteFailed = true;
            m_tempFile = nullptr;
        }
        // A recording that did not reach the disk whole cannot be saved.
        if (m_tempWriteFailed) DiscardTempFile();
        CloseInput();
    }
    if (m_out) {
        m_streaming = 0;
        CloseOutput();
    }
    SetIdleButtons();
}

// Reset returns every queued buffer. Their pending MM_WOM_DONE messages are removed, and every
// header is unprepared and marked not inDevice. The file opened for reading by Play is closed.
void CSoundRecordDlg::CloseOutput() {
    waveOutReset(m_out);
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE)) {
    }
    for (Buffer& b : m_buffers) {
        waveOutUnprepareHeader(m_out, b.header, sizeof(WAVEHDR));
        b.inDevice = false;
    }
    waveOutClose(m_out);
    m_out = nullptr;
    if (m_tempFile) {
        std::fclose(m_tempFile);
        m_tempFile = nullptr;
    }
}

// Refuses under the same conditions as Record: recording, an open output device, or no buffers.
void CSoundRecordDlg::Play() {
    if (m_recording || m_out || !m_buffers[0].header) return;
    const MMRESULT opened =
        waveOutOpen(&m_out, WAVE_MAPPER, &m_format, reinterpret_cast<DWORD_PTR>(m_hWnd), 0,
                    CALLBACK_WINDOW | WAVE_ALLOWSYNC);
    if (opened != MMSYSERR_NOERROR) {
        m_out = nullptr;
        SayOutputOpenError(opened);
        return;
    }
    m_tempFile = m_tempPath.empty() ? nullptr : crt::fopen(m_tempPath.c_str(), "rb");
    // Without a readable temporary file, the just-opened output device is closed again and nothing
    // changes.
    if (!m_tempFile) {
        Say(IDS_REC_TEMP_READ, MB_ICONEXCLAMATION);
        waveOutClose(m_out);
        m_out = nullptr;
        return;
    }
    Enable(kRecordId, false);
    Enable(kPlayId, false);
    Enable(IDOK, false);
    Enable(kStopId, true);

    // A file at least one buffer long is streamed through both buffers, and OnPlayedBuffer refills
    // them. A shorter file is read whole into buffer 0 alone. For example, 5000 bytes gives one
    // 5000-byte buffer. 25000 bytes gives 10240 + 10240, then a refill of 4520, then a read of 0,
    // which ends streaming.
    m_streaming = FileLength(m_tempFile) >= long(kBufferBytes);
    for (Buffer& b : m_buffers)
        std::memset(b.data, 128, kBufferBytes);
    const int used = m_streaming ? 2 : 1;
    for (int i = 0; i < used; ++i) {
        WAVEHDR* header = m_buffers[i].header;
        header->dwBufferLength = DWORD(std::fread(header->lpData, 1, kBufferBytes, m_tempFile));
        waveOutPrepareHeader(m_out, header, sizeof(WAVEHDR));
    }
    waveOutReset(m_out);
    for (int i = 0; i < used; ++i)
        if (waveOutWrite(m_out, m_buffers[i].header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR)
            m_buffers[i].inDevice = true;

    // No time limit applies here: the loop ends through FinishPlayback or Stop.
    m_start = timeGetTime();
    m_nextUpdate = m_start + m_period;
    m_elapsed = 0;
    DrawProgress();
    RunLoop(false);
}

// Matches the notice to its buffer by header pointer. While streaming, it refills the buffer from
// the file and requeues it. A read of 0 ends streaming instead.
void CSoundRecordDlg::OnPlayedBuffer(WAVEHDR* header) {
    Buffer* buffer = nullptr;
    for (Buffer& b : m_buffers)
        if (b.header == header) buffer = &b;
    // A notice for a buffer already taken back by a stop.
    if (!m_out || !buffer || !buffer->inDevice) return;
    buffer->inDevice = false;
    waveOutUnprepareHeader(m_out, header, sizeof(WAVEHDR));
    if (m_streaming) {
        std::memset(header->lpData, 128, kBufferBytes);
        const size_t read =
            m_tempFile ? std::fread(header->lpData, 1, kBufferBytes, m_tempFile) : 0;
        if (read > 0) {
            header->dwBufferLength = DWORD(read);
            waveOutPrepareHeader(m_out, header, sizeof(WAVEHDR));
            if (waveOutWrite(m_out, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR)
                buffer->inDevice = true;
        } else {
            m_streaming = 0;
        }
    }
    // Playback ends when the last buffer with samples is back, not when the file runs out.
    if (!m_streaming && !m_buffers[0].inDevice && !m_buffers[1].inDevice) FinishPlayback();
}

void CSoundRecordDlg::FinishPlayback() {
    m_running = 0;
    CloseOutput();
    SetIdleButtons();
}

BOOL CSoundRecordDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Input notices are ignored once m_in is closed; for MM_WOM_DONE, lParam is the returned
    // WAVEHDR.
    if (message == MM_WIM_DATA) {
        if (m_in) TakeRecordedBuffers();
        *pResult = 0;
        return TRUE;
    }
    if (message == MM_WOM_DONE) {
        OnPlayedBuffer(reinterpret_cast<WAVEHDR*>(lParam));
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_TIMER && wParam == kProgressTimer) {
        *pResult = 0;
        return TRUE;  // it only wakes the dialog's loop
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

// A nested loop that runs while m_running is set. self is kept because a dispatched message can
// destroy the dialog, after which m_hWnd cannot be relied on. Each turn either dispatches one
// message and then ticks, or, with the queue empty, ticks and then waits; the timer wakes the wait
// at least once per period.
void CSoundRecordDlg::RunLoop(bool timeLimited) {
    m_running = 1;
    HWND self = m_hWnd;
    ::SetTimer(self, kProgressTimer, m_period, nullptr);
    while (m_running) {
        ApplyScriptedStep();
        if (!m_running) break;
        MSG msg;
        if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Reposting WM_QUIT lets the outer message loops see it after this loop ends.
            if (msg.message == WM_QUIT) {
                // The program is ending: stop, and let the loops outside see the quit.
                ::PostQuitMessage(int(msg.wParam));
                Stop();
                break;
            }
            if (!PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            if (!::IsWindow(self)) break;
        } else {
            Tick(timeLimited);
            if (m_running) ::WaitMessage();
            continue;
        }
        Tick(timeLimited);
    }
    if (::IsWindow(self)) ::KillTimer(self, kProgressTimer);
}

// The unsigned subtraction now - m_start stays correct across a timeGetTime wraparound. When the
// limit is reached, the bar is drawn full and the recording stops.
void CSoundRecordDlg::Tick(bool timeLimited) {
    if (!m_running) return;
    const DWORD now = timeGetTime();
    if (timeLimited && m_recording && now - m_start >= m_timeLimit) {
        m_elapsed = m_timeLimit;
        DrawProgress();
        Stop();
        return;
    }
    // The signed difference orders the two times across wraparound. If the loop fell more than a
    // period behind, the next update moves to now + period instead of bursting. For example, with
    // period 50, next 1000 and now 1170, next becomes 1050, which has already passed, so it
    // becomes 1220.
    if (int32_t(now - m_nextUpdate) >= 0) {
        // During playback the bar also measures wall time against m_timeLimit.
        m_elapsed = std::min(now - m_start, m_timeLimit);
        DrawProgress();
        m_nextUpdate += m_period;
        if (int32_t(now - m_nextUpdate) >= 0) m_nextUpdate = now + m_period;
    }
}

void CSoundRecordDlg::DrawProgress() {
    if (!::IsWindow(m_hWnd)) return;
    if (HDC dc = ::GetDC(m_hWnd)) {
        DrawProgress(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
}

// Repaints the grey background and the filled part into the memory bitmap, then copies it to the
// screen in one BitBlt. The filled width is elapsed × width / limit: 2000 ms of 5000 on a 157-px
// bar gives 62 px. A zero limit fills nothing.
void CSoundRecordDlg::DrawProgress(HDC dc) {
    if (!m_barDC || !m_barBitmap) return;
    const int width = m_progress.right - m_progress.left - 3;
    const int height = m_progress.bottom - m_progress.top - 3;
    if (width <= 0 || height <= 0) return;
    RECT inner{0, 0, width, height};
    FillRect(m_barDC, &inner, m_greyBrush);
    const DWORD elapsed = std::min(m_elapsed, m_timeLimit);
    const int filled = m_timeLimit ? int(elapsed * (double(width) / m_timeLimit)) : 0;
    RECT bar{0, 0, std::min(filled, width), height};
    if (bar.right > 0) FillRect(m_barDC, &bar, m_barBrush);
    BitBlt(dc, m_progress.left + 2, m_progress.top + 2, width, height, m_barDC, 0, 0, SRCCOPY);
}

// Dark top and left edges with light bottom and right edges give the sunken look. The brushes are
// created and deleted on each paint, and the bar is redrawn last.
void CSoundRecordDlg::OnPaint() {
    CDialog::OnPaint();
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return;
    // A two-pixel sunken frame around the bar.
    const RECT& p = m_progress;
    if (p.right > p.left) {
        HBRUSH dark = CreateSolidBrush(RGB(128, 128, 128));
        HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
        RECT top{p.left, p.top, p.right, p.top + 2}, left{p.left, p.top, p.left + 2, p.bottom};
        RECT bottom{p.left, p.bottom - 2, p.right, p.bottom};
        RECT right{p.right - 2, p.top, p.right, p.bottom};
        FillRect(dc, &bottom, light);
        FillRect(dc, &right, light);
        FillRect(dc, &top, dark);
        FillRect(dc, &left, dark);
        DeleteObject(dark);
        DeleteObject(light);
    }
    DrawProgress(dc);
    ::ReleaseDC(m_hWnd, dc);
}

// Picks the picture by control and state, and a disabled state wins over a pressed one. When the
// picture is missing, the button is drawn straight onto its DC instead.
void CSoundRecordDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item) {
    int which = -1;
    if (nIDCtl == kRecordId) which = int(RecordButton::Record);
    if (nIDCtl == kStopId) which = int(RecordButton::Stop);
    if (nIDCtl == kPlayId) which = int(RecordButton::Play);
    if (which < 0 || !item || !item->hDC) return;
    ButtonPictureState state = ButtonPictureState::Up;
    if (item->itemState & ODS_DISABLED) {
        state = ButtonPictureState::Disabled;
    } else if (item->itemState & ODS_SELECTED) {
        state = ButtonPictureState::Down;
    }
    HBITMAP picture = m_pictures[which][int(state)];
    if (!picture) {
        DrawRecordButtonPicture(item->hDC, item->rcItem.left, item->rcItem.top, RecordButton(which),
                                state);
        return;
    }
    HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, kRecordButtonWidth, kRecordButtonHeight,
           memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CSoundRecordDlg::OnOK() {
    // Stop comes first, so a running recording is closed and flushed before its file is checked
    // and copied.
    Stop();
    std::FILE* recorded = m_tempPath.empty() ? nullptr : crt::fopen(m_tempPath.c_str(), "rb");
    if (!recorded) {
        Say(IDS_REC_READ, MB_ICONINFORMATION);
        return;
    }
    std::fclose(recorded);
    // The old recording stays until the new one is in its place whole.
    if (!ReplaceFileWithCopy(m_tempPath, m_target, kSaveStep)) {
        Say(IDS_REC_SAVE, MB_ICONINFORMATION);
        return;
    }
    DiscardTempFiles();
    FreeBuffers();
    EndDialog(IDOK);
}

void CSoundRecordDlg::OnCancel() {
    Stop();
    FreeBuffers();
    DiscardTempFiles();
    EndDialog(0);
}

// A file that is already missing counts as gone. The path is forgotten either way; only a failed
// delete is remembered.
bool CSoundRecordDlg::DiscardTempFile() {
    if (m_tempPath.empty()) return true;
    const bool gone = DeleteFile(m_tempPath.c_str()) ||
                      GetFileAttributes(m_tempPath.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (!gone) m_undeleted.push_back(m_tempPath);
    m_tempPath.clear();
    return gone;
}

// Retries every remembered file once, ignores the results and forgets them.
void CSoundRecordDlg::DiscardTempFiles() {
    DiscardTempFile();
    for (const std::string& path : m_undeleted)
        DeleteFile(path.c_str());
    m_undeleted.clear();
}
