// Wave-in: the platform's sound input over the backend's capture device
// (platform/backend/audio_in.h). There is one device, 8-bit mono PCM only, and one program may
// hold it open at a time: a second open fails with MMSYSERR_ALLOCATED until the first is closed.
//
// Buffers added with waveInAddBuffer are filled in order while the device runs (waveInStart).
// A header gets WHDR_INQUEUE while queued and WHDR_DONE (INQUEUE cleared), with dwBytesRecorded
// set, once it is full, or at once on waveInStop (only the buffer being filled, when it holds
// samples) and waveInReset (every buffer; the one being filled keeps its samples' count, the others
// 0). Then the open's callback hears of it: CALLBACK_WINDOW posts MM_WIM_DATA (wParam the device,
// lParam the header) to the window, CALLBACK_FUNCTION calls the function with WIM_DATA (first
// parameter the header). Those notices come from the device's thread, or from the caller's
// thread on a stop or reset; WIM_OPEN and WIM_CLOSE are told on the thread that opens and
// closes. Read a header's flags from another thread with lumen::platform::WaveHeaderFlags.
//
// Errors: MMSYSERR_BADDEVICEID when there is no input device (or a device id other than 0 or
// WAVE_MAPPER), MMSYSERR_ALLOCATED when it is in use, WAVERR_BADFORMAT for any format but 8-bit
// mono PCM at 8000-48000 Hz, MMSYSERR_INVALHANDLE, MMSYSERR_INVALPARAM, MMSYSERR_INVALFLAG for a
// callback kind other than null, window or function, WAVERR_UNPREPARED for adding an unprepared
// header, WAVERR_STILLPLAYING for unpreparing or adding a queued header and for closing with
// buffers queued.
#pragma once

#include "platform/win/wave_out.h"

LUMEN_DECLARE_HANDLE(HWAVEIN);
using LPHWAVEIN = HWAVEIN*;

constexpr UINT WIM_OPEN = MM_WIM_OPEN;
constexpr UINT WIM_CLOSE = MM_WIM_CLOSE;
constexpr UINT WIM_DATA = MM_WIM_DATA;

using LPWAVEINCALLBACK = void (*)(HWAVEIN device, UINT message, DWORD_PTR instance,
                                  DWORD_PTR param1, DWORD_PTR param2);

struct WAVEINCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
};

UINT waveInGetNumDevs();
// device: WAVE_MAPPER, 0, or an open device's handle cast to an integer. Copies at most size
// bytes of the caps.
MMRESULT waveInGetDevCaps(UINT_PTR device, WAVEINCAPS* caps, UINT size);
// callback is a window handle or a function as flags say; with WAVE_FORMAT_QUERY only the device
// and the format are checked (device may be null) and nothing opens.
MMRESULT waveInOpen(LPHWAVEIN device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags);
MMRESULT waveInClose(HWAVEIN device);
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInStart(HWAVEIN device);
MMRESULT waveInStop(HWAVEIN device);
MMRESULT waveInReset(HWAVEIN device);
