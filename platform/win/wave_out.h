// Wave-out: the platform's sound output over the backend's audio device
// (platform/backend/audio_out.h). There is one device, 8-bit mono PCM only, and, as with the
// sound cards the suite was made for, one program may hold it open at a time: a second open
// fails with MMSYSERR_ALLOCATED until the first is closed.
//
// A buffer written with waveOutWrite is played after the ones before it. Its header gets
// WHDR_INQUEUE while queued and WHDR_DONE (INQUEUE cleared) once the device has taken its last
// byte, or at once on waveOutReset; then the open's callback hears of it: CALLBACK_WINDOW posts
// MM_WOM_DONE (wParam the device, lParam the header) to the window, CALLBACK_FUNCTION calls the
// function with WOM_DONE (first parameter the header); with no callback, the thread that opened
// the device hears of it in its message waits (MsgWaitForMultipleObjects), so a program that
// polls its buffers can sleep until one comes back. Those notices come from the device's
// thread (SDL's audio thread, or for a clock-paced device the timer module's notice thread:
// platform/win/multimedia_timer.h), or from the caller's thread on a reset; WOM_OPEN and
// WOM_CLOSE are told on the thread that opens and closes. The device changes a header's flags
// from its own thread: read them with lumen::platform::WaveHeaderFlags from another.
//
// The volume belongs to the device, not to an open, and is a gain on the program's samples: the
// host's mixer is never touched. The device has one volume (WAVECAPS_VOLUME without
// WAVECAPS_LRVOLUME): the low word is what is heard; the whole value is kept and read back.
//
// Errors: MMSYSERR_BADDEVICEID when there is no device (or a device id other than 0 or
// WAVE_MAPPER), MMSYSERR_ALLOCATED when it is in use (by this program, or by another application:
// the headless device's "busy" setting), WAVERR_BADFORMAT for any format but 8-bit mono PCM at
// 8000-48000 Hz, MMSYSERR_INVALHANDLE, MMSYSERR_INVALPARAM, MMSYSERR_INVALFLAG for a callback
// kind other than null, window or function, WAVERR_UNPREPARED for writing an unprepared header,
// WAVERR_STILLPLAYING for unpreparing a queued header, writing it again or closing with buffers
// queued.
#pragma once

#include "platform/win/messages.h"
#include "platform/win/types.h"

LUMEN_DECLARE_HANDLE(HWAVEOUT);
using LPHWAVEOUT = HWAVEOUT*;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

constexpr WORD WAVE_FORMAT_PCM = 1;
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;
constexpr DWORD WHDR_ENDLOOP = 0x08;
constexpr DWORD WHDR_INQUEUE = 0x10;

constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// waveOutOpen flags.
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr DWORD WAVE_ALLOWSYNC = 0x0002;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

constexpr UINT WOM_OPEN = MM_WOM_OPEN;
constexpr UINT WOM_CLOSE = MM_WOM_CLOSE;
constexpr UINT WOM_DONE = MM_WOM_DONE;

using LPWAVECALLBACK = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                DWORD_PTR param2);

struct WAVEOUTCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;  // 11025 Hz mono 8-bit
constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;  // 22050 Hz
constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;  // 44100 Hz
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;

UINT waveOutGetNumDevs();
// device: WAVE_MAPPER, 0, or an open device's handle cast to an integer. Copies at most size
// bytes of the caps.
MMRESULT waveOutGetDevCaps(UINT_PTR device, WAVEOUTCAPS* caps, UINT size);

// callback is a window handle or a function as flags say; with WAVE_FORMAT_QUERY only the device
// and the format are checked (device may be null) and nothing opens.
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
// device: an open device, or a device id cast to a handle (null is device 0; WAVE_MAPPER too).
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);

namespace lumen::platform {

// A header's flags, read safely while the device may be changing them from its own thread.
DWORD WaveHeaderFlags(const WAVEHDR& header);

}  // namespace lumen::platform
