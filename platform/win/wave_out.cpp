/*
 * Runs the wave-out calls over the backend's playback device from one process-wide WaveOut state
 * guarded by its mutex. waveOutWrite tags each header and queues it both here and on the device;
 * BlockDone, called from the device's thread with a tag, marks that header done and tells the
 * callback, or with no callback wakes the opening thread through NoteDeviceNews. Notices are built
 * under the lock and told after it is released. The volume outlives each open and becomes the
 * device's gain whenever one opens or the volume changes.
 */
#include "platform/win/wave_out.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/backend/audio_out.h"
#include "platform/backend/backend.h"
#include "platform/win/message_queue.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/wave_header_flags.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {
namespace {

constexpr DWORD kMinRate = 8000;
constexpr DWORD kMaxRate = 48000;

struct Queued {
    WAVEHDR* header;
    uint64_t tag;
};

struct OpenDevice {
    HWAVEOUT handle;
    backend::AudioOut* device;
    DWORD callbackKind;
    DWORD_PTR callback;
    DWORD_PTR instance;
    uint32_t opener;  // the thread that opened the device
    std::deque<Queued> queue;
};

// What a callback is told: the message and the header it concerns.
struct Notice {
    HWAVEOUT handle;
    DWORD callbackKind;
    DWORD_PTR callback;
    DWORD_PTR instance;
    // Carried so BlockDone can wake the opener after releasing the lock.
    uint32_t opener;
    UINT message;
    WAVEHDR* header;
};

struct WaveOut {
    std::mutex mutex;
    std::optional<OpenDevice> open;
    bool closing = false;  // the device is being released outside the lock
    // Kept across opens; only its low word goes to the device as gain. Example: 0x8000FFFF gives
    // gain 0xFFFF, and waveOutGetVolume still returns 0x8000FFFF.
    DWORD volume = 0xFFFFFFFF;
    // Each open takes a handle 0x10 past the last, so a handle from an earlier open no longer
    // matches in Find.
    uintptr_t nextHandle = 0x57A0000;
    uint64_t nextTag = 1;
};

// Never destroyed: the device's thread may still report while the process ends.
WaveOut& State() {
    static WaveOut* state = new WaveOut;
    return *state;
}

backend::AudioOut& Device() {
    return backend::CurrentBackend().AudioOutput();
}

void Tell(const Notice& notice) {
    if (notice.callbackKind == CALLBACK_WINDOW) {
        PostMessage(reinterpret_cast<HWND>(notice.callback), notice.message,
                    reinterpret_cast<WPARAM>(notice.handle),
                    reinterpret_cast<LPARAM>(notice.header));
    } else if (notice.callbackKind == CALLBACK_FUNCTION && notice.callback) {
        auto function = reinterpret_cast<LPWAVECALLBACK>(notice.callback);
        function(notice.handle, notice.message, notice.instance,
                 reinterpret_cast<DWORD_PTR>(notice.header), 0);
    }
}

Notice MakeNotice(const OpenDevice& open, UINT message, WAVEHDR* header) {
    return Notice{open.handle, open.callbackKind, open.callback, open.instance,
                  open.opener, message,           header};
}

// The open device the handle names, with the lock held; null when it names none.
OpenDevice* Find(WaveOut& s, HWAVEOUT handle) {
    if (!handle || !s.open || s.open->handle != handle) return nullptr;
    return &*s.open;
}

// A handle that may also be a device id (null is device 0).
bool NamesTheDevice(WaveOut& s, HWAVEOUT handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    return value == 0 || value == WAVE_MAPPER || Find(s, handle) != nullptr;
}

bool Supported(const WAVEFORMATEX& format) {
    // Example: 22050 Hz passes only with mono, 8 bits, nBlockAlign 1 and nAvgBytesPerSec 22050.
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 1 &&
           format.wBitsPerSample == 8 && format.nBlockAlign == 1 &&
           format.nSamplesPerSec >= kMinRate && format.nSamplesPerSec <= kMaxRate &&
           format.nAvgBytesPerSec == format.nSamplesPerSec;
}

// The device has taken a buffer's last byte (on the device's thread).
void BlockDone(uint64_t tag) {
    WaveOut& s = State();
    Notice notice;
    {
        std::lock_guard lock(s.mutex);
        if (!s.open) return;
        std::deque<Queued>& queue = s.open->queue;
        auto it = queue.begin();
        while (it != queue.end() && it->tag != tag)
            ++it;
        if (it == queue.end()) return;  // returned by a reset meanwhile
        WAVEHDR* header = it->header;
        queue.erase(it);
        // One release store clears INQUEUE and sets DONE, so a thread reading the flags sees the
        // old value or the new, never half of each.
        StoreWaveHeaderFlags(header, (LoadWaveHeaderFlags(header) & ~WHDR_INQUEUE) | WHDR_DONE);
        notice = MakeNotice(*s.open, WOM_DONE, header);
    }
    // The notice was built under the lock and is sent without it, so a callback may call back into
    // wave-out.
    if (notice.callbackKind == CALLBACK_NULL) {
        // A program that polls its buffers waits for this rather than spin.
        NoteDeviceNews(notice.opener);
        return;
    }
    // The lambda holds its own copy of notice, so it does not depend on this frame.
    DeliverNotice([notice] { Tell(notice); });
}

}  // namespace

DWORD WaveHeaderFlags(const WAVEHDR& header) {
    return LoadWaveHeaderFlags(&header);
}

}  // namespace lumen::platform

using namespace lumen::platform;

UINT waveOutGetNumDevs() {
    return Device().Present() ? 1 : 0;
}

MMRESULT waveOutGetDevCaps(UINT_PTR device, WAVEOUTCAPS* caps, UINT size) {
    WaveOut& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (device != 0 && device != WAVE_MAPPER && !Find(s, reinterpret_cast<HWAVEOUT>(device)))
            return MMSYSERR_BADDEVICEID;
    }
    if (!caps) return MMSYSERR_INVALPARAM;
    if (!Device().Present()) return MMSYSERR_BADDEVICEID;
    WAVEOUTCAPS full{};
    full.wMid = 1;
    full.wPid = 1;
    full.vDriverVersion = 0x0100;
    std::strncpy(full.szPname, "Lumen Wave Out", sizeof full.szPname - 1);
    full.dwFormats = WAVE_FORMAT_1M08 | WAVE_FORMAT_2M08 | WAVE_FORMAT_4M08;
    full.wChannels = 1;
    full.dwSupport = WAVECAPS_VOLUME;
    std::memcpy(caps, &full, std::min<size_t>(size, sizeof full));
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT out, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
    // Cleared first so each failure after this leaves a null handle; a query never touches *out.
    if (out && !(flags & WAVE_FORMAT_QUERY)) *out = nullptr;
    if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
    if (!format) return MMSYSERR_INVALPARAM;
    lumen::backend::AudioOut& device = Device();
    if (!device.Present()) return MMSYSERR_BADDEVICEID;
    if (!Supported(*format)) return WAVERR_BADFORMAT;
    if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
    if (!out) return MMSYSERR_INVALPARAM;
    const DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_WINDOW && kind != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;

    WaveOut& s = State();
    Notice notice;
    {
        std::lock_guard lock(s.mutex);
        // One open at a time, and none while a close is releasing the device outside the lock.
        if (s.open || s.closing) return MMSYSERR_ALLOCATED;
        switch (device.Open(format->nSamplesPerSec, BlockDone)) {
            case lumen::backend::AudioOut::OpenResult::Ok:
                break;
            case lumen::backend::AudioOut::OpenResult::Busy:
                return MMSYSERR_ALLOCATED;
            case lumen::backend::AudioOut::OpenResult::Missing:
                return MMSYSERR_BADDEVICEID;
        }
        // The stored volume, possibly set while closed, takes effect on the new device before the
        // handle is handed out.
        device.SetGain(LOWORD(s.volume));
        HWAVEOUT handle = reinterpret_cast<HWAVEOUT>(s.nextHandle);
        s.nextHandle += 0x10;
        // The opening thread is recorded for the NoteDeviceNews wake-ups of a program with no
        // callback.
        s.open = OpenDevice{handle, &device, kind, callback, instance, CurrentThreadId(), {}};
        notice = MakeNotice(*s.open, WOM_OPEN, nullptr);
        *out = handle;
    }
    if (device.PacedByClock()) FollowPacedAudio(&device);
    // WOM_OPEN goes straight to the callback on the opening thread, after the lock is released.
    Tell(notice);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
    WaveOut& s = State();
    lumen::backend::AudioOut* device;
    Notice notice;
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        if (!open->queue.empty()) return WAVERR_STILLPLAYING;
        device = open->device;
        notice = MakeNotice(*open, WOM_CLOSE, nullptr);
        // With the open gone, a late BlockDone finds nothing and returns; closing keeps new opens
        // out meanwhile.
        s.open.reset();
        s.closing = true;
    }
    // Outside the lock: closing waits for a notice under way, which takes the lock.
    UnfollowPacedAudio(device);
    device->Close();
    {
        std::lock_guard lock(s.mutex);
        s.closing = false;
    }
    // WOM_CLOSE is told only after the device is closed and closing is cleared.
    Tell(notice);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    WaveOut& s = State();
    std::lock_guard lock(s.mutex);
    if (!Find(s, handle)) return MMSYSERR_INVALHANDLE;
    return PrepareWaveHeader(header, size);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    WaveOut& s = State();
    std::lock_guard lock(s.mutex);
    if (!Find(s, handle)) return MMSYSERR_INVALHANDLE;
    return UnprepareWaveHeader(header, size);
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    WaveOut& s = State();
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
        const DWORD flags = LoadWaveHeaderFlags(header);
        if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
        if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        // Unlike waveInAddBuffer, a zero-length buffer is accepted; a null lpData is refused only
        // when the length is nonzero.
        if (!header->lpData && header->dwBufferLength) return MMSYSERR_INVALPARAM;
        StoreWaveHeaderFlags(header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
        const uint64_t tag = s.nextTag++;
        open->queue.push_back(Queued{header, tag});
        // Queued on the device while the lock is held, so BlockDone, which takes the same lock,
        // finds the header already in the local queue.
        open->device->Queue(reinterpret_cast<const uint8_t*>(header->lpData),
                            header->dwBufferLength, tag);
    }
    PacedAudioChanged();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle) {
    WaveOut& s = State();
    std::vector<Notice> notices;
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        // After Flush, each queued header is marked done in queue order and the queue emptied; a
        // BlockDone for one of them then finds no tag and returns.
        open->device->Flush();
        for (const Queued& queued : open->queue) {
            StoreWaveHeaderFlags(queued.header,
                                 (LoadWaveHeaderFlags(queued.header) & ~WHDR_INQUEUE) | WHDR_DONE);
            // With CALLBACK_NULL no notice is made; the program sees the flags.
            if (open->callbackKind != CALLBACK_NULL)
                notices.push_back(MakeNotice(*open, WOM_DONE, queued.header));
        }
        open->queue.clear();
    }
    PacedAudioChanged();
    // Notices go out after the lock is released, in the order the headers were queued.
    for (const Notice& notice : notices)
        Tell(notice);
    return MMSYSERR_NOERROR;
}

namespace {

MMRESULT SetPaused(HWAVEOUT handle, bool paused) {
    WaveOut& s = State();
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        open->device->SetPaused(paused);
    }
    PacedAudioChanged();
    return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT waveOutPause(HWAVEOUT handle) {
    return SetPaused(handle, true);
}

MMRESULT waveOutRestart(HWAVEOUT handle) {
    return SetPaused(handle, false);
}

MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume) {
    WaveOut& s = State();
    std::lock_guard lock(s.mutex);
    // The handle is checked before the volume pointer, so a bad handle is reported over a null
    // pointer.
    if (!NamesTheDevice(s, handle)) return MMSYSERR_INVALHANDLE;
    if (!volume) return MMSYSERR_INVALPARAM;
    // With nothing open, a missing device is an error; with an open device, the stored volume is
    // returned as is.
    if (!s.open && !Device().Present()) return MMSYSERR_BADDEVICEID;
    *volume = s.volume;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume) {
    WaveOut& s = State();
    std::lock_guard lock(s.mutex);
    if (!NamesTheDevice(s, handle)) return MMSYSERR_INVALHANDLE;
    if (!s.open && !Device().Present()) return MMSYSERR_BADDEVICEID;
    // Stored even with nothing open; waveOutOpen applies it to the next device.
    s.volume = volume;
    if (s.open) s.open->device->SetGain(LOWORD(volume));
    return MMSYSERR_NOERROR;
}
