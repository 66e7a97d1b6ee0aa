// The engine's sound-recording dialog (template 24580, declared in code): Record, Stop and Play
// buttons drawn from pictures made in code (engine/sound/record_button_pictures.h), a progress
// bar, Save and Cancel. It records 8-bit mono PCM at 11025 Hz from the wave-in device into a
// temporary file (prefix "snd" in the user's temporary folder), plays that file back through
// the wave-out device, and on Save puts the recording in place of the target file. It drives
// the devices with window-message callbacks (MM_WIM_DATA, MM_WOM_DONE) and runs its own message
// loop while recording or playing; it never uses the engine's mixer, whose device the caller
// releases first.
//
// A recording never loses what was there: the target is replaced only by a whole copy of a
// finished recording, put in its place in one step; a failed Save leaves it as it was and keeps
// the dialog open; Cancel never touches it. No temporary file outlives the dialog: one that
// cannot be deleted when a new recording starts is tried again when the dialog ends.
//
// Every device and file failure is told in a message box with the engine's texts 40014-40031
// (or the three literal texts where the engine has none) and leaves the dialog usable; a failed
// test open of the input device or failed buffer memory ends the dialog with 0 at once.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/dialog.h"
#include "platform/win/wave_in.h"

class CSoundRecordDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 24580;
    static constexpr int kRecordId = 53252;
    static constexpr int kStopId = 53253;
    static constexpr int kPlayId = 53254;
    static constexpr int kTitleId = 53255;
    static constexpr DWORD kBufferBytes = 10240;

    // title: shown above the buttons (null or empty: none, the buttons move up); targetPath: the
    // recorded file's Windows path; timeLimitMs: the longest recording; progressPeriodMs: how
    // often the bar is drawn while recording or playing.
    CSoundRecordDlg(const char* title, const char* targetPath, DWORD timeLimitMs,
                    DWORD progressPeriodMs, COLORREF progressColor, CWnd* parent = nullptr);
    ~CSoundRecordDlg() override;

    // The dialog's result is IDOK when a recording was saved, 0 otherwise.

    // What the dialog holds now (for tests and the caller).
    const std::string& TempPath() const { return m_tempPath; }
    DWORD RecordedBytes() const { return m_recordedBytes; }
    DWORD ElapsedMs() const { return m_elapsed; }
    RECT ProgressRect() const { return m_progress; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnOK() override;      // Save
    void OnCancel() override;  // Cancel
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item) override;
    void OnPaint() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    struct Buffer {
        HGLOBAL headerHandle = nullptr;
        HGLOBAL dataHandle = nullptr;
        WAVEHDR* header = nullptr;
        char* data = nullptr;
        bool inDevice = false;  // queued on the open device, not yet handled back
        uint64_t order = 0;     // when it was given to the device
    };

    void Record();
    void Stop();
    void Play();
    // Runs the dialog's own loop while m_running; with the time limit, recording stops there.
    void RunLoop(bool timeLimited);
    void Tick(bool timeLimited);

    // Input buffers the device has given back, handled in the order they were given to it.
    void TakeRecordedBuffers();
    void OnPlayedBuffer(WAVEHDR* header);
    void FinishPlayback();
    void CloseOutput();
    bool OpenInput();
    void CloseInput();
    bool AllocateBuffers();
    void FreeBuffers();
    void Enable(int id, bool enable);
    void SetIdleButtons();
    void DrawProgress();
    void DrawProgress(HDC dc);
    DWORD MsOfBytes(DWORD bytes) const;
    DWORD LimitBytes() const;  // the samples of the time limit
    void LoadExistingRecording();
    // Deletes the temporary file and forgets its path; false when it is still there (it is
    // remembered then and DiscardTempFiles tries again).
    bool DiscardTempFile();
    void DiscardTempFiles();
    // Everything still held goes, without touching the dialog's windows.
    void ReleaseAll();

    std::string m_title;
    std::string m_target;
    DWORD m_timeLimit;
    DWORD m_period;
    COLORREF m_color;

    Buffer m_buffers[2];
    uint64_t m_nextOrder = 1;
    HWAVEOUT m_out = nullptr;
    HWAVEIN m_in = nullptr;
    WAVEFORMATEX m_format{};
    int m_recording = 0;
    int m_streaming = 0;
    std::string m_tempPath;
    std::FILE* m_tempFile = nullptr;  // being written while recording, read while playing
    bool m_tempWriteFailed = false;
    std::vector<std::string> m_undeleted;  // temporary files a delete left behind
    DWORD m_recordedBytes = 0;
    DWORD m_start = 0, m_stop = 0, m_nextUpdate = 0;
    DWORD m_elapsed = 0;
    RECT m_progress{};
    int m_running = 0;
    HFONT m_titleFont = nullptr;
    HBITMAP m_pictures[3][3] = {};  // [button][state]
    HBRUSH m_barBrush = nullptr;
    HBRUSH m_greyBrush = nullptr;
    HBITMAP m_barBitmap = nullptr;
    HDC m_barDC = nullptr;
    HGDIOBJ m_barOldBitmap = nullptr;
};
