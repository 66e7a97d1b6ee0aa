/*
 * Runs the wave-in calls over the backend's capture device from one process-wide WaveIn state
 * guarded by its mutex. waveInOpen opens the backend with BlockFilled as its report function, and
 * waveInAddBuffer tags each header and queues it here and on the device. When the device reports a
 * tag, or a stop or reset takes buffers back, Finish marks the header done and its notice joins
 * the outbox. DeliverOutbox sends the outbox outside the lock, one thread at a time. A clock-paced
 * device reaches the timer thread through a PacedInput from open to close.
 */
#include "platform/win/wave_in.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/backend/audio_in.h"
#include "platform/backend/audio_out.h"
#include "platform/backend/backend.h"
#include "platform/win/message_queue.h"
#include "platform/win/wave_header_flags.h"
#include "platform/win/multimedia_timer.h"

namespace lumen::platform {
namespace {

constexpr DWORD kMinRate = 8000;
constexpr DWORD kMaxRate = 48000;

// The timer thread moves clock-paced output devices; an input device that runs at the clock's
// pace is handed to it through this stand-in, which only passes the moves on.
class PacedInput final : public backend::AudioOut {
public:
    explicit PacedInput(backend::AudioIn* input) : m_input(input) {}
    bool Present() override { return true; }
    OpenResult Open(uint32_t, DoneFunction) override { return OpenResult::Busy; }
    void Close() override {}
    void Queue(const uint8_t*, size_t, uint64_t) override {}
    void SetPaused(bool) override {}
    void Flush() override {}
    void SetGain(uint16_t) override {}
    bool PacedByClock() override { return true; }
    // Only AdvanceTo and NextDueMs reach the input device; the other calls do nothing, and Open
    // reports Busy.
    void AdvanceTo(uint64_t ms) override { m_input->AdvanceTo(ms); }
    uint64_t NextDueMs() override { return m_input->NextDueMs(); }

private:
    backend::AudioIn* m_input;
};

// The tag pairs a header with the device's report of it; tags come from nextTag, so no two queued
// headers share one.
struct Queued {
    WAVEHDR* header;
    uint64_t tag;
};

struct OpenDevice {
    HWAVEIN handle;
    backend::AudioIn* device;
    DWORD callbackKind;
    DWORD_PTR callback;
    DWORD_PTR instance;
    std::deque<Queued> queue;
    bool running = false;
};

// A copy of the open's callback details, so a notice can be sent after the lock is released, even
// once close has reset the open.
struct Notice {
    HWAVEIN handle;
    DWORD callbackKind;
    DWORD_PTR callback;
    DWORD_PTR instance;
    UINT message;
    WAVEHDR* header;
};

struct WaveIn {
    std::mutex mutex;
    // Notices wait here in the order of the events they tell of, and go out in that order
    // whichever thread sends them: a buffer the device filled just before a stop is told before
    // the one the stop gave back.
    std::deque<Notice> outbox;
    // Held for a whole drain of the outbox, so two threads never interleave their notices.
    std::mutex delivering;
    std::optional<OpenDevice> open;
    bool closing = false;  // the device is being released outside the lock
    // Kept in the state so its address stays fixed while the timer thread follows it; close resets
    // it only after calling UnfollowPacedAudio.
    std::optional<PacedInput> pacer;
    // Each open takes the next handle, 0x10 further on, so a handle from an earlier open no longer
    // matches in Find.
    uintptr_t nextHandle = 0x57B0000;
    uint64_t nextTag = 1;
};

// Never destroyed: the device's thread may still report while the process ends.
WaveIn& State() {
    static WaveIn* state = new WaveIn;
    return *state;
}

backend::AudioIn& Device() {
    return backend::CurrentBackend().AudioInput();
}

// A window gets a posted message with the handle in wParam and the header in lParam; a function is
// called with the instance, the header as param1 and 0 as param2. CALLBACK_NULL and a null
// function send nothing.
void Tell(const Notice& notice) {
    if (notice.callbackKind == CALLBACK_WINDOW) {
        PostMessage(reinterpret_cast<HWND>(notice.callback), notice.message,
                    reinterpret_cast<WPARAM>(notice.handle),
                    reinterpret_cast<LPARAM>(notice.header));
    } else if (notice.callbackKind == CALLBACK_FUNCTION && notice.callback) {
        auto function = reinterpret_cast<LPWAVEINCALLBACK>(notice.callback);
        function(notice.handle, notice.message, notice.instance,
                 reinterpret_cast<DWORD_PTR>(notice.header), 0);
    }
}

Notice MakeNotice(const OpenDevice& open, UINT message, WAVEHDR* header) {
    return Notice{open.handle, open.callbackKind, open.callback, open.instance, message, header};
}

OpenDevice* Find(WaveIn& s, HWAVEIN handle) {
    if (!handle || !s.open || s.open->handle != handle) return nullptr;
    return &*s.open;
}

// Example: 11025 Hz passes only with nChannels 1, 8 bits, nBlockAlign 1 and nAvgBytesPerSec 11025;
// any stereo or 16-bit format fails.
bool Supported(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 1 &&
           format.wBitsPerSample == 8 && format.nBlockAlign == 1 &&
           format.nSamplesPerSec >= kMinRate && format.nSamplesPerSec <= kMaxRate &&
           format.nAvgBytesPerSec == format.nSamplesPerSec;
}

// With s.mutex held: the queued header with tag (or the first, tag 0) is done with bytes
// recorded; its notice, when the open has a callback, goes to notices.
void Finish(WaveIn& s, std::deque<Queued>::iterator it, DWORD bytes, std::vector<Notice>& notices) {
    WAVEHDR* header = it->header;
    // Clamped to the buffer: a report of 600 bytes into a 512-byte buffer records 512.
    header->dwBytesRecorded = std::min<DWORD>(bytes, header->dwBufferLength);
    // INQUEUE is cleared and DONE set in one release store, so a polling thread sees the old flags
    // or the new, never a mix.
    StoreWaveHeaderFlags(header, (LoadWaveHeaderFlags(header) & ~WHDR_INQUEUE) | WHDR_DONE);
    s.open->queue.erase(it);
    if (s.open->callbackKind != CALLBACK_NULL)
        notices.push_back(MakeNotice(*s.open, WIM_DATA, header));
}

std::deque<Queued>::iterator FindTag(OpenDevice& open, uint64_t tag) {
    return std::find_if(open.queue.begin(), open.queue.end(),
                        [tag](const Queued& q) { return q.tag == tag; });
}

// Set while this thread drains the outbox. Without it, a callback that stops or resets would lock
// delivering again on its own thread, and std::mutex is not recursive.
thread_local bool t_delivering = false;

// Sends what waits in the outbox, in order. A callback that calls back into wave-in finds the
// delivery under way on its own thread and leaves the rest to it.
void DeliverOutbox() {
    WaveIn& s = State();
    // The outer drain on this thread loops until the outbox is empty, so it also sends what the
    // nested call added.
    if (t_delivering) return;
    std::lock_guard delivering(s.delivering);
    t_delivering = true;
    for (;;) {
        Notice notice;
        {
            // Each notice is popped under s.mutex and told without it, so a callback may call
            // wave-in functions that take the lock.
            std::lock_guard lock(s.mutex);
            if (s.outbox.empty()) break;
            notice = s.outbox.front();
            s.outbox.pop_front();
        }
        Tell(notice);
    }
    t_delivering = false;
}

// The device filled a buffer (on the device's thread).
void BlockFilled(uint64_t tag, size_t bytes) {
    WaveIn& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.open) return;
        auto it = FindTag(*s.open, tag);
        if (it == s.open->queue.end()) return;  // returned by a reset meanwhile
        std::vector<Notice> notices;
        Finish(s, it, DWORD(bytes), notices);
        // With no callback there is nothing to send; the program watches the header's flags
        // instead.
        if (notices.empty()) return;
        s.outbox.insert(s.outbox.end(), notices.begin(), notices.end());
    }
    DeliverNotice([] { DeliverOutbox(); });
}

}  // namespace
}  // namespace lumen::platform

using namespace lumen::platform;

UINT waveInGetNumDevs() {
    return Device().Present() ? 1 : 0;
}

MMRESULT waveInGetDevCaps(UINT_PTR device, WAVEINCAPS* caps, UINT size) {
    WaveIn& s = State();
    {
        std::lock_guard lock(s.mutex);
        // Read under the lock, since a handle is only valid while it names s.open.
        if (device != 0 && device != WAVE_MAPPER && !Find(s, reinterpret_cast<HWAVEIN>(device)))
            return MMSYSERR_BADDEVICEID;
    }
    if (!caps) return MMSYSERR_INVALPARAM;
    if (!Device().Present()) return MMSYSERR_BADDEVICEID;
    WAVEINCAPS full{};
    full.wMid = 1;
    full.wPid = 2;
    full.vDriverVersion = 0x0100;
    std::strncpy(full.szPname, "Lumen Wave In", sizeof full.szPname - 1);
    full.dwFormats = WAVE_FORMAT_1M08 | WAVE_FORMAT_2M08 | WAVE_FORMAT_4M08;
    full.wChannels = 1;
    // A size below sizeof full gets only a prefix; size 0 copies nothing and still succeeds.
    std::memcpy(caps, &full, std::min<size_t>(size, sizeof full));
    return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(LPHWAVEIN out, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags) {
    // Cleared first so every failure leaves a null handle; a query leaves *out as it was.
    if (out && !(flags & WAVE_FORMAT_QUERY)) *out = nullptr;
    if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
    if (!format) return MMSYSERR_INVALPARAM;
    lumen::backend::AudioIn& device = Device();
    if (!device.Present()) return MMSYSERR_BADDEVICEID;
    if (!Supported(*format)) return WAVERR_BADFORMAT;
    if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
    if (!out) return MMSYSERR_INVALPARAM;
    const DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_WINDOW && kind != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;

    WaveIn& s = State();
    Notice notice;
    bool paced = false;
    {
        std::lock_guard lock(s.mutex);
        // One open at a time, also refused while a close releases the device outside the lock.
        if (s.open || s.closing) return MMSYSERR_ALLOCATED;
        // The backend opens under the lock, so two racing opens cannot both reach it.
        switch (device.Open(format->nSamplesPerSec, BlockFilled)) {
            case lumen::backend::AudioIn::OpenResult::Ok:
                break;
            case lumen::backend::AudioIn::OpenResult::Busy:
                return MMSYSERR_ALLOCATED;
            case lumen::backend::AudioIn::OpenResult::Missing:
                return MMSYSERR_BADDEVICEID;
        }
        HWAVEIN handle = reinterpret_cast<HWAVEIN>(s.nextHandle);
        s.nextHandle += 0x10;
        s.open = OpenDevice{handle, &device, kind, callback, instance, {}};
        notice = MakeNotice(*s.open, WIM_OPEN, nullptr);
        *out = handle;
        if (device.PacedByClock()) {
            s.pacer.emplace(&device);
            paced = true;
        }
    }
    if (paced) FollowPacedAudio(&*s.pacer);
    {
        std::lock_guard lock(s.mutex);
        // WIM_OPEN goes through the outbox rather than straight to Tell, so it keeps its place
        // among notices other threads queue.
        s.outbox.push_back(notice);
    }
    DeliverOutbox();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInClose(HWAVEIN handle) {
    WaveIn& s = State();
    lumen::backend::AudioIn* device;
    Notice notice;
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        if (!open->queue.empty()) return WAVERR_STILLPLAYING;
        device = open->device;
        notice = MakeNotice(*open, WIM_CLOSE, nullptr);
        // With the open gone, a late BlockFilled finds nothing and returns; closing keeps a new
        // open out until the device is closed.
        s.open.reset();
        s.closing = true;
    }
    // Outside the lock: closing waits for a notice under way, which takes the lock.
    if (s.pacer) UnfollowPacedAudio(&*s.pacer);
    device->Close();
    {
        std::lock_guard lock(s.mutex);
        s.pacer.reset();
        s.closing = false;
        // WIM_CLOSE is queued only once the device is closed and the pacer dropped.
        s.outbox.push_back(notice);
    }
    DeliverOutbox();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) {
    WaveIn& s = State();
    std::lock_guard lock(s.mutex);
    if (!Find(s, handle)) return MMSYSERR_INVALHANDLE;
    return PrepareWaveHeader(header, size);
}

MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) {
    WaveIn& s = State();
    std::lock_guard lock(s.mutex);
    if (!Find(s, handle)) return MMSYSERR_INVALHANDLE;
    return UnprepareWaveHeader(header, size);
}

MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT size) {
    WaveIn& s = State();
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
        const DWORD flags = LoadWaveHeaderFlags(header);
        if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
        if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        if (!header->lpData || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
        header->dwBytesRecorded = 0;
        StoreWaveHeaderFlags(header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
        const uint64_t tag = s.nextTag++;
        open->queue.push_back(Queued{header, tag});
        // Queued on the device while the lock is held: BlockFilled takes the same lock, so a
        // report of this tag cannot arrive before the header is in the local queue.
        open->device->Queue(reinterpret_cast<uint8_t*>(header->lpData), header->dwBufferLength,
                            tag);
    }
    PacedAudioChanged();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInStart(HWAVEIN handle) {
    WaveIn& s = State();
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        open->running = true;
        open->device->SetRunning(true);
    }
    PacedAudioChanged();
    return MMSYSERR_NOERROR;
}

namespace {

// Stops the device and gives back the buffer being filled when it holds samples; with all, every
// other queued buffer too (empty).
MMRESULT StopDevice(HWAVEIN handle, bool all) {
    WaveIn& s = State();
    std::vector<Notice> notices;
    {
        std::lock_guard lock(s.mutex);
        OpenDevice* open = Find(s, handle);
        if (!open) return MMSYSERR_INVALHANDLE;
        open->running = false;
        open->device->SetRunning(false);
        uint64_t tag = 0;
        // TakePartial gives the bytes in the buffer being filled and its tag; 0 means none, and
        // waveInStop then gives nothing back. Example: 1000 bytes recorded in a 4096-byte buffer
        // finish it with dwBytesRecorded 1000.
        if (size_t bytes = open->device->TakePartial(&tag)) {
            auto it = FindTag(*open, tag);
            if (it != open->queue.end()) Finish(s, it, DWORD(bytes), notices);
        }
        if (all) {
            // After Flush, the rest finish front first with 0 bytes, so their WIM_DATA notices
            // follow queue order.
            open->device->Flush();
            while (!s.open->queue.empty())
                Finish(s, s.open->queue.begin(), 0, notices);
        }
        // Appended in one batch under the lock, after whatever the device's thread queued earlier.
        s.outbox.insert(s.outbox.end(), notices.begin(), notices.end());
    }
    PacedAudioChanged();
    DeliverOutbox();
    return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT waveInStop(HWAVEIN handle) {
    return StopDevice(handle, false);
}

MMRESULT waveInReset(HWAVEIN handle) {
    return StopDevice(handle, true);
}
