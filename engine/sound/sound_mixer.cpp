/*
 * Plays 8-bit mono wave-out sound by mixing per-channel segment queues into a ring of output
 * buffers that a periodic timer refills. Open sizes the buffers, checks the format, opens the
 * device and starts a multimedia timer, or falls back to a hidden window's WM_TIMER. Play pushes a
 * segment onto a CMixerChannel; when output is idle, StartOutput mixes and writes every buffer. On
 * each tick, Fill checks the next buffer in ring order; once the device marks it done, MixBuffer
 * clears it and adds each busy, unpaused channel's next bytes through MixTable. Public calls take
 * m_lock, refills only try it, and output and the multimedia timer stop once no buffer carries
 * sound.
 */
#include "engine/sound/sound_mixer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/win/dynamic_library.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/global_memory.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/timing.h"
#include "platform/win/version.h"
#include "platform/win/window.h"

// The mixer is allocated with new and bound to a reference, so static destruction at exit runs no
// destructor for it, and it exists before main.
CSoundMixer& g_soundMixer = *new CSoundMixer;

namespace {

constexpr const char* kWindowClass = "SoundMixer";

// The mixer that owns the hidden timer window, for its window procedure (main thread only).
CSoundMixer* g_windowMixer = nullptr;
// The multimedia timer's resolution: the timer device's finest period.
UINT g_timerResolution = 0;

// Runs on the multimedia timer's thread; user is the mixer pointer that StartMixerTimer passed to
// timeSetEvent.
void MixerTimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    // The mixer's own try-lock makes a tick that finds a refill or an operation under way skip.
    reinterpret_cast<CSoundMixer*>(user)->Service();
}

LRESULT MixerWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // SetTimer names no callback, so the ticks arrive as WM_TIMER messages through the main
    // thread's message dispatch.
    if (message == WM_TIMER && wParam == CSoundMixer::kWindowTimerId) {
        if (g_windowMixer) g_windowMixer->Service();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Returns the timer id, or 0 when the device caps, the period or the event fails, so that
// StartTimers can fall back to the window timer.
UINT StartMixerTimer(CSoundMixer* mixer) {
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return 0;
    g_timerResolution = caps.wPeriodMin;
    if (timeBeginPeriod(g_timerResolution) != TIMERR_NOERROR) return 0;
    UINT id = timeSetEvent(CSoundMixer::kTimerPeriodMs, g_timerResolution, MixerTimerProc,
                           reinterpret_cast<DWORD_PTR>(mixer), TIME_PERIODIC);
    // Keep the begun periods balanced when the timer does not start.
    if (id == 0) timeEndPeriod(g_timerResolution);
    return id;
}

}  // namespace

// ---- CWaveBuffer ----

bool CWaveBuffer::Create(HWAVEOUT device, int16_t index, int32_t size) {
    // Releases any earlier blocks first, so calling Create again on the same buffer does not leak
    // them.
    Free();
    m_index = index;
    m_size = size;
    m_device = device;
    m_headerBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WAVEHDR));
    if (m_headerBlock) m_header = static_cast<WAVEHDR*>(GlobalLock(m_headerBlock));
    // A size of 0 or less gets no data block, so Create fails below.
    m_dataBlock = size > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(size)) : nullptr;
    if (m_dataBlock) m_data = static_cast<uint8_t*>(GlobalLock(m_dataBlock));
    if (!m_header || !m_data) {
        Free();
        return false;
    }
    m_header->lpData = reinterpret_cast<LPSTR>(m_data);
    m_header->dwBufferLength = DWORD(size);
    // The buffer's index is kept in the high 16 bits of the header's user field.
    m_header->dwUser = DWORD_PTR(index) << 16;
    m_header->dwFlags = 0;
    // With a null device, as when Open allocates before the device is opened, this does nothing;
    // OpenDevice prepares the header later.
    Prepare();
    return true;
}

void CWaveBuffer::Prepare() {
    if (m_prepared || !m_device || !m_header) return;
    // m_prepared stays 0 on failure, so a later Prepare call retries and Unprepare skips the
    // header.
    m_prepared = waveOutPrepareHeader(m_device, m_header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

void CWaveBuffer::Unprepare() {
    if (!m_prepared || !m_device) return;
    waveOutUnprepareHeader(m_device, m_header, sizeof(WAVEHDR));
    m_prepared = 0;
}

void CWaveBuffer::Write() {
    if (m_device && m_header) waveOutWrite(m_device, m_header, sizeof(WAVEHDR));
}

bool CWaveBuffer::IsDone() const {
    // With CALLBACK_NULL no completion callback exists, so this flag is the only sign that the
    // device has given the buffer back.
    return m_header && (lumen::platform::WaveHeaderFlags(*m_header) & WHDR_DONE) != 0;
}

void CWaveBuffer::Clear() {
    // 128 is the midpoint of unsigned 8-bit PCM, so this writes silence.
    if (m_data) std::memset(m_data, 128, size_t(m_size));
}

void CWaveBuffer::MixIn(int channel, const uint8_t* data, int32_t length, int32_t offset) {
    if (channel < 0 || channel >= CSoundMixer::kChannelCount || !m_data || !data) return;
    // The range must fit inside the block. For example, offset 1000 with length 400 in a 1378-byte
    // block is rejected, because 400 > 378.
    if (offset < 0 || length <= 0 || length > m_size - offset) return;
    uint8_t* out = m_data + offset;
    // The index runs from 0 to 510. For example, 200 and 200 (72 each as signed) sum to 144, which
    // clamps to 127 and yields 255; 100 and 100 give -56, which yields 72.
    for (int32_t i = 0; i < length; ++i)
        out[i] = MixTable[size_t(out[i]) + data[i]];
}

void CWaveBuffer::Free() {
    // Unprepare needs the device handle, so it runs before the header's memory goes.
    Unprepare();
    if (m_headerBlock) {
        GlobalUnlock(m_headerBlock);
        GlobalFree(m_headerBlock);
    }
    if (m_dataBlock) {
        GlobalUnlock(m_dataBlock);
        GlobalFree(m_dataBlock);
    }
    m_headerBlock = m_dataBlock = nullptr;
    m_header = nullptr;
    m_data = nullptr;
}

// ---- CMixerChannel ----

void CMixerChannel::Init(int16_t index, int32_t chunkLength) {
    // The constructor passes 0 here; Open sets the real chunk length to the buffer size once
    // sizing succeeds.
    m_index = index;
    m_chunkLength = chunkLength;
}

void CMixerChannel::Push(const uint8_t* data, int32_t length) {
    // An idle queue starts over; so does one played through, also while its last samples are
    // still heard, so that a channel used sound after sound does not fill up with segments long
    // done.
    const bool restart = m_busy <= 0 || m_waiting;
    // On a restart, m_firstTaken takes the running count, so segment k of the new queue has the
    // count m_firstTaken + k, which Reading and PlaysBefore rely on.
    if (restart) {
        m_segmentCount = 0;
        m_waiting = 0;
        m_firstTaken = m_taken;
    }
    // A full queue drops the segment before the counter or the busy state changes.
    if (m_segmentCount >= kMaxSegments) return;
    ++m_taken;
    const int16_t index = m_segmentCount++;
    m_segmentData[index] = data;
    m_segmentLengths[index] = length;
    // Without a restart, the new segment is only appended, and reading continues in the current
    // one.
    if (restart) {
        m_currentSegment = index;
        m_readPointer = data;
        m_consumed = 0;
    }
    m_busy = 2;
}

const uint8_t* CMixerChannel::NextData(int32_t offset, int32_t* length, bool* ended) {
    *ended = false;
    *length = 0;
    if (m_busy <= 0 || m_segmentCount == 0) return nullptr;
    const int32_t left = m_segmentLengths[m_currentSegment] - m_consumed;
    if (left <= 0) return nullptr;
    // With offset at or past the chunk length, no room is left in the buffer.
    int32_t take = m_chunkLength - offset;
    if (take <= 0) return nullptr;
    // A take that uses the segment up ends it, also when it fills the buffer exactly, so that
    // the next segment follows in the next refill.
    if (left <= take) {
        // For example, with a chunk of 1378, offset 0 and 500 bytes left, the take is 500 and the
        // segment ends; with 2000 bytes left, the take is 1378 and the segment does not end.
        take = left;
        *ended = true;
    }
    const uint8_t* data = m_readPointer;
    m_consumed += take;
    m_readPointer += take;
    if (*ended) {
        m_waiting = 1;
        // Null entries are skipped. When no later segment exists, m_waiting stays 1 and m_consumed
        // equals the length, so the next call returns null.
        for (int16_t next = int16_t(m_currentSegment + 1); next < m_segmentCount; ++next) {
            if (!m_segmentData[next]) continue;
            m_currentSegment = next;
            m_readPointer = m_segmentData[next];
            m_consumed = 0;
            m_waiting = 0;
            break;
        }
    }
    *length = take;
    return data;
}

bool CMixerChannel::PlaysBefore(uint32_t mark) const {
    if (m_busy <= 0) return false;
    // In the counts' own wrapping arithmetic.
    auto before = [mark](uint32_t count) { return static_cast<int32_t>(mark - count) > 0; };
    // This covers a segment taken before the mark that is still being read.
    if (before(Reading())) return true;
    for (int16_t i = 0; i < kMixBufferCount; ++i)
        if ((m_unplayedBuffers & (1 << i)) && before(m_bufferFirst[i])) return true;
    return false;
}

bool CMixerChannel::Stop(bool force) {
    // A dry channel whose buffers are all back goes idle at once, like a forced stop.
    if (force || m_unplayedBuffers == 0) {
        m_busy = 0;
        m_reserved = 0;
        m_unplayedBuffers = 0;
    } else {
        m_busy = 1;
    }
    m_paused = 0;
    return m_busy <= 0;
}

// ---- CSoundMixer ----

CSoundMixer::CSoundMixer() {
    for (int i = 0; i < kChannelCount; ++i)
        m_channels[i].Init(int16_t(i), 0);
}

CSoundMixer::~CSoundMixer() {
    // Under the lock, no refill can run while the mixer is torn down.
    std::lock_guard lock(m_lock);
    TearDown();
}

void CSoundMixer::TearDown() {
    // The timer stops first. The device is closed before the buffers are freed, so the reset and
    // unprepare still have a valid handle.
    StopMultimediaTimer();
    CloseDeviceLocked();
    FreeBuffers();
    DestroyTimerWindow();
}

MMRESULT CSoundMixer::Open(uint16_t rate, int32_t mixBufferSize) {
    std::lock_guard lock(m_lock);
    // Whatever an earlier Open left goes first, so buffers always match the sizes below.
    TearDown();
    m_win32s = lumen::platform::IsWin32s() ? 1 : 0;
    m_bufferCount = kBufferCount;
    // Rates below 11025 count as 11025 in the per-11025 sizes, so a buffer is never empty.
    const int32_t per11025 = std::max(1, rate / 11025);
    // At 11025 Hz with mixBufferSize 1750, Win32s gets 1750 bytes and other systems get 11025/8 =
    // 1378 bytes. At 8000 Hz, per11025 is still 1.
    m_bufferSize = m_win32s ? per11025 * std::max(mixBufferSize, 1) : std::max(rate / 8, 1);
    m_format = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, rate, rate, 1, 8, 0};
    // WAVE_FORMAT_QUERY only checks that the format is supported; no device is opened.
    MMRESULT result = waveOutOpen(nullptr, WAVE_MAPPER, &m_format, 0, 0, WAVE_FORMAT_QUERY);
    // Buffers are allocated before the device opens; OpenDevice then hands each buffer the device
    // and prepares its header.
    if (result == MMSYSERR_NOERROR) result = AllocBuffers() ? OpenDevice() : kNoResources;
    if (result == MMSYSERR_NOERROR) result = StartTimers();
    if (result == MMSYSERR_NOERROR && m_windowTimer && !m_win32s) {
        // The coarse window timer needs longer buffers to ride out its ticks.
        FreeBuffers();
        // At 11025 Hz this is 3400 bytes; at 22050 Hz, 6800.
        m_bufferSize = per11025 * kWindowTimerBufferSize;
        if (!AllocBuffers()) result = kNoResources;
    }
    if (result != MMSYSERR_NOERROR) {
        // A failed open holds no device, timer or window, and cannot be reactivated.
        TearDown();
        m_bufferSize = 0;
        return result;
    }
    // The channels take the final buffer size as their chunk length, which NextData uses to bound
    // each take.
    for (int i = 0; i < kChannelCount; ++i)
        m_channels[i].Init(int16_t(i), m_bufferSize);
    return MMSYSERR_NOERROR;
}

void CSoundMixer::SetActive(bool on) {
    std::lock_guard lock(m_lock);
    if (!on) {
        TearDown();
        return;
    }
    // Reactivation needs an earlier successful Open (a nonzero buffer size) and a closed device.
    // The channels keep their earlier chunk length.
    if (m_device || m_bufferSize <= 0) return;
    bool ok =
        AllocBuffers() && OpenDevice() == MMSYSERR_NOERROR && StartTimers() == MMSYSERR_NOERROR;
    if (!ok) TearDown();
}

bool CSoundMixer::AllocBuffers() {
    if (m_buffers) return true;
    // The new buffers start without a device; Create prepares none while m_device is null.
    std::unique_ptr<CWaveBuffer[]> buffers(new (std::nothrow) CWaveBuffer[size_t(m_bufferCount)]);
    if (!buffers) return false;
    for (int16_t i = 0; i < m_bufferCount; ++i)
        if (!buffers[size_t(i)].Create(m_device, i, m_bufferSize)) return false;
    m_buffers = std::move(buffers);
    return true;
}

void CSoundMixer::FreeBuffers() {
    m_buffers.reset();
    m_inUseMask = 0;
}

MMRESULT CSoundMixer::OpenDevice() {
    HWAVEOUT device = nullptr;
    // CALLBACK_NULL: Fill polls the done flags instead of receiving notices.
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &m_format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        m_device = nullptr;
        return result;
    }
    m_device = device;
    for (int16_t i = 0; m_buffers && i < m_bufferCount; ++i) {
        CWaveBuffer& buffer = m_buffers[size_t(i)];
        // Headers prepared for no device or an earlier one are unprepared and then prepared for
        // this device.
        buffer.Unprepare();
        buffer.SetDevice(device);
        buffer.Prepare();
    }
    // The volume at opening is saved so CloseDeviceLocked can restore it.
    GetVolume(&m_savedVolume);
    return MMSYSERR_NOERROR;
}

MMRESULT CSoundMixer::StartTimers() {
    if (m_multimediaTimer || m_windowTimer) return MMSYSERR_NOERROR;  // already running
    // Win32s never tries the multimedia timer; elsewhere the window timer is used only when the
    // multimedia timer fails.
    if (!m_win32s) {
        m_multimediaTimer = StartMixerTimer(this);
        if (m_multimediaTimer) return MMSYSERR_NOERROR;
    }
    if (!CreateTimerWindow()) return kNoResources;
    m_windowTimer = 1;
    return MMSYSERR_NOERROR;
}

void CSoundMixer::StopMultimediaTimer() {
    if (!m_multimediaTimer) return;
    // Waits for a tick under way; that tick finds the lock taken and returns.
    timeKillEvent(m_multimediaTimer);
    timeEndPeriod(g_timerResolution);
    m_multimediaTimer = 0;
}

bool CSoundMixer::CreateTimerWindow() {
    HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS wc;
    wc.style = 0;
    wc.lpfnWndProc = MixerWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kWindowClass;
    // Registration fails when the class is already registered, so only one such window exists at a
    // time, which matches the single g_windowMixer.
    if (!RegisterClass(&wc)) return false;
    m_window = CreateWindow(kWindowClass, "", WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr, instance,
                            nullptr);
    if (!m_window) {
        UnregisterClass(kWindowClass, instance);
        return false;
    }
    g_windowMixer = this;
    // With no callback given, the ticks arrive as WM_TIMER messages at MixerWndProc.
    m_windowTimerId = SetTimer(m_window, kWindowTimerId, kWindowTimerMs, nullptr);
    return true;
}

void CSoundMixer::DestroyTimerWindow() {
    // Cleared even without a window, so StartTimers can pick a timer afresh.
    m_windowTimer = 0;
    if (!m_window) return;
    KillTimer(m_window, kWindowTimerId);
    DestroyWindow(m_window);
    UnregisterClass(kWindowClass, GetModuleHandle(nullptr));
    m_window = nullptr;
    m_windowTimerId = 0;
    if (g_windowMixer == this) g_windowMixer = nullptr;
}

void CSoundMixer::StartOutput() {
    // The multimedia timer sleeps while nothing plays; it wakes with the output.
    if (!m_multimediaTimer && !m_windowTimer && !m_win32s)
        m_multimediaTimer = StartMixerTimer(this);
    // Pausing first lets every buffer be queued before any sound starts, so the first buffer does
    // not play out while the rest are still being mixed.
    waveOutPause(m_device);
    // The ring is written from its start, so the first buffer back is the first refilled.
    m_nextBuffer = 0;
    for (int16_t i = 0; i < m_bufferCount; ++i) {
        MixBuffer(i);  // a buffer with nothing mixed carries silence
        m_buffers[size_t(i)].Write();
        // All buffers now count as in use. Fill clears each bit as its buffer comes back with
        // nothing mixed.
        m_inUseMask = int16_t(m_inUseMask | (1 << i));
    }
    waveOutRestart(m_device);
    m_playing = 1;
}

int CSoundMixer::Play(int channel, const void* data, int32_t length) {
    std::lock_guard lock(m_lock);
    // The valid channels are -1 through 7; -1 asks PickChannelLocked for one.
    if (!m_device || channel < -1 || channel > kChannelCount - 1 || !data || length <= 0) return -1;
    if (channel == -1) channel = PickChannelLocked();
    CMixerChannel& target = m_channels[channel];
    target.Push(static_cast<const uint8_t*>(data), length);
    // While output runs, the next refill picks the segment up. Otherwise a paused target starts
    // nothing, and ResumeChannel starts output later.
    if (!m_playing) {
        m_nextBuffer = 0;
        if (!target.Paused()) {
            StartOutput();
            // The start time is recorded only when this call starts output; PickChannelLocked uses
            // it to choose which busy channel to take over.
            m_startTimes[channel] = timeGetTime();
        }
    }
    return channel;
}

void CSoundMixer::PauseChannel(int channel) {
    std::lock_guard lock(m_lock);
    if (!m_device || channel < 0 || channel >= kChannelCount) return;
    m_channels[channel].m_paused = 1;
}

void CSoundMixer::ResumeChannel(int channel) {
    std::lock_guard lock(m_lock);
    if (!m_device || channel < 0 || channel >= kChannelCount) return;
    m_channels[channel].m_paused = 0;
    // Output starts even when the channel has nothing queued; buffers that come back with nothing
    // mixed then stop output within one pass of the ring.
    if (!m_playing) StartOutput();
    m_startTimes[channel] = timeGetTime();
}

void CSoundMixer::StopChannel(int channel) {
    std::lock_guard lock(m_lock);
    if (channel < 0 || channel >= kChannelCount) return;
    // Samples already in buffers held by the device still play; forcing only empties the queue and
    // clears the reservation.
    if (m_channels[channel].m_busy > 0) m_channels[channel].Stop(true);
}

void CSoundMixer::StopAll() {
    std::lock_guard lock(m_lock);
    if (!m_device) return;
    m_playing = 0;
    // The reset returns the queued buffers marked done. Because m_playing is 0, Fill leaves them
    // alone until StartOutput writes the ring again.
    waveOutReset(m_device);
    for (CMixerChannel& channel : m_channels)
        if (channel.m_busy > 0) channel.Stop(true);
}

bool CSoundMixer::IsChannelIdle(int channel) {
    std::lock_guard lock(m_lock);
    // A channel outside 0..7 counts as idle.
    return channel < 0 || channel >= kChannelCount || m_channels[channel].m_busy < 1;
}

uint32_t CSoundMixer::Mark(int channel) {
    std::lock_guard lock(m_lock);
    return channel < 0 || channel >= kChannelCount ? 0 : m_channels[channel].Mark();
}

bool CSoundMixer::PlaysBefore(int channel, uint32_t mark) {
    std::lock_guard lock(m_lock);
    return channel >= 0 && channel < kChannelCount && m_channels[channel].PlaysBefore(mark);
}

bool CSoundMixer::AreAllChannelsIdle() {
    std::lock_guard lock(m_lock);
    for (const CMixerChannel& channel : m_channels)
        if (channel.m_busy >= 1) return false;
    return true;
}

int CSoundMixer::PickChannel() {
    std::lock_guard lock(m_lock);
    return PickChannelLocked();
}

void CSoundMixer::ReleaseChannel(int channel) {
    std::lock_guard lock(m_lock);
    if (channel < 0 || channel >= kChannelCount || m_channels[channel].m_busy > 0) return;
    m_channels[channel].m_reserved = 0;
}

int CSoundMixer::PickChannelLocked() {
    const DWORD now = timeGetTime();
    int candidate = 0;
    DWORD candidateTime = now;
    // The rotation advances on every step. For example, with rotation 6, channel 6 busy and
    // channel 7 idle and unreserved, the result is 7 and the next search starts at 0.
    for (int step = 0; step < kChannelCount; ++step) {
        const int index = m_rotation;
        m_rotation = int16_t((m_rotation + 1) % kChannelCount);
        CMixerChannel& channel = m_channels[index];
        if (channel.m_busy < 1 && !channel.m_reserved) {
            channel.m_reserved = 1;
            return index;
        }
        // candidateTime starts at now, so only busy channels that started earlier compete, and the
        // earliest wins; channel 0 is the default.
        if (m_startTimes[index] < candidateTime) {
            candidate = index;
            candidateTime = m_startTimes[index];
        }
    }
    return candidate;
}

MMRESULT CSoundMixer::SetVolume(DWORD volume) {
    return waveOutSetVolume(nullptr, volume);
}

MMRESULT CSoundMixer::GetVolume(DWORD* volume) {
    return waveOutGetVolume(nullptr, volume);
}

void CSoundMixer::Service() {
    FillNextBuffer();
}

void CSoundMixer::FillNextBuffer() {
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) return;
    Fill();
}

void CSoundMixer::Fill() {
    // This guard makes a nested call return without mixing while a refill is running.
    if (m_filling) return;
    m_filling = 1;
    // Buffers come back in the order they were written, so only the next buffer in the ring needs
    // checking, and at most one buffer is refilled per tick.
    if (m_device && m_playing && m_buffers && m_buffers[size_t(m_nextBuffer)].IsDone()) {
        const int bit = 1 << m_nextBuffer;
        if (MixBuffer(m_nextBuffer)) {
            m_buffers[size_t(m_nextBuffer)].Write();
            m_inUseMask = int16_t(m_inUseMask | bit);
        } else {
            // For example, with the mask at 0b111 and buffer 1 coming back with nothing mixed, the
            // mask becomes 0b101; once all three bits are clear, output stops.
            m_inUseMask = int16_t(m_inUseMask & ~bit);
            if (m_inUseMask == 0) m_playing = 0;  // output stops until the next start
        }
        // The ring advances even for a buffer not rewritten, so the order in which buffers are
        // checked matches the order in which they were written.
        m_nextBuffer = int16_t((m_nextBuffer + 1) % m_bufferCount);
    }
    // Nothing plays: the timer stops rather than wake the machine 60 times a second for
    // nothing (a refill on its own thread stops it without waiting for itself).
    if (!m_playing) StopMultimediaTimer();
    m_filling = 0;
}

bool CSoundMixer::MixBuffer(int16_t index) {
    CWaveBuffer& buffer = m_buffers[size_t(index)];
    buffer.Clear();
    // The buffer is back from the device (or was never written): what it held has been heard.
    const int32_t bit = 1 << index;
    for (CMixerChannel& channel : m_channels)
        channel.m_unplayedBuffers &= ~bit;
    bool mixed = false;
    for (int c = 0; c < kChannelCount; ++c) {
        CMixerChannel& channel = m_channels[c];
        if (channel.m_busy <= 0 || channel.m_paused) continue;
        int32_t offset = 0;
        int32_t length = 0;
        bool ended = false;
        // The count is read before NextData moves on, so it names the first segment mixed into
        // this buffer.
        const uint32_t first = channel.Reading();
        const uint8_t* data = channel.NextData(offset, &length, &ended);
        if (!data) {
            // Dry: busy until the device has played the last buffer holding its samples.
            channel.Stop(false);
            continue;
        }
        buffer.MixIn(c, data, length, offset);
        channel.m_unplayedBuffers |= bit;
        if (index < kMixBufferCount) channel.m_bufferFirst[index] = first;
        mixed = true;
        // The next queued segment continues in the same buffer without a gap.
        while (ended) {
            offset += length;
            if (offset >= channel.m_chunkLength) break;
            data = channel.NextData(offset, &length, &ended);
            if (!data) break;
            buffer.MixIn(c, data, length, offset);
        }
    }
    return mixed;
}

void CSoundMixer::CloseDevice() {
    std::lock_guard lock(m_lock);
    CloseDeviceLocked();
}

void CSoundMixer::CloseDeviceLocked() {
    if (!m_device) return;
    m_playing = 0;
    m_inUseMask = 0;
    // Headers still queued cannot be unprepared, so the reset returns them to the application
    // first.
    waveOutReset(m_device);
    for (int16_t i = 0; m_buffers && i < m_bufferCount; ++i)
        m_buffers[size_t(i)].Unprepare();
    // A forced stop also clears the reservations and the unplayed-buffer bits, since the buffers
    // are no longer with the device.
    for (CMixerChannel& channel : m_channels)
        channel.Stop(true);
    // The volume saved in OpenDevice is restored before the device handle is closed.
    SetVolume(m_savedVolume);
    waveOutClose(m_device);
    m_device = nullptr;
}

bool CSoundMixer::IsOpen() {
    std::lock_guard lock(m_lock);
    return m_device != nullptr;
}

bool CSoundMixer::IsPlaying() {
    std::lock_guard lock(m_lock);
    return m_playing != 0;
}

int32_t CSoundMixer::BufferSize() {
    std::lock_guard lock(m_lock);
    return m_bufferSize;
}

bool CSoundMixer::UsesWindowTimer() {
    std::lock_guard lock(m_lock);
    return m_windowTimer != 0;
}

bool CSoundMixer::HasMultimediaTimer() {
    std::lock_guard lock(m_lock);
    return m_multimediaTimer != 0;
}
