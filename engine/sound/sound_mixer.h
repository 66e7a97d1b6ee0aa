// The engine's software sound mixer. One global object, g_soundMixer, owns the program's
// wave-out device, mixes up to eight channels of 8-bit mono PCM into a ring of three output
// buffers and keeps the device fed. A channel plays a queue of segments (blocks of samples that
// the caller keeps alive while they are queued) one after the other without a gap; the mixer
// reads them in place.
//
// Refills come from a 16 ms multimedia timer on the timer thread or, under Win32s or when that
// timer cannot be started, from the 55 ms timer of a hidden window (class "SoundMixer") on the
// main thread; the engine also refills from the main thread through Service. Every operation
// takes the mixer's lock; a refill only tries it and returns at once when it is taken, so a
// refill never interleaves with a play, stop or free on the main thread, and a skipped tick is
// made up by the next one.
//
// Channels are 0..7 here (the sound manager numbers them 1..8).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/win/types.h"
#include "platform/win/wave_out.h"

// MixTable[a + b] adds two unsigned 8-bit samples (128 = silence) as signed ones, saturating:
// entry k is clamp(k - 256, -128, 127) + 128.
constexpr std::array<uint8_t, 512> BuildMixTable() {
    std::array<uint8_t, 512> table{};
    for (int k = 0; k < 512; ++k) {
        int value = k - 256;
        value = value < -128 ? -128 : (value > 127 ? 127 : value);
        table[size_t(k)] = uint8_t(value + 128);
    }
    return table;
}
inline constexpr std::array<uint8_t, 512> MixTable = BuildMixTable();

// One output buffer: a wave header and its sample block, both in locked global memory.
class CWaveBuffer {
public:
    CWaveBuffer() = default;
    ~CWaveBuffer() { Free(); }
    CWaveBuffer(const CWaveBuffer&) = delete;
    CWaveBuffer& operator=(const CWaveBuffer&) = delete;

    // Allocates and locks the header and the data block and prepares the header (when a device
    // is given). False when an allocation or a lock fails.
    bool Create(HWAVEOUT device, int16_t index, int32_t size);
    void SetDevice(HWAVEOUT device) { m_device = device; }
    void Prepare();    // only when not prepared and a device and header exist
    void Unprepare();  // only when prepared and a device exists
    void Write();
    bool IsDone() const;  // the header's done flag; false without a header
    void Clear();         // silence (128) over the data block
    // data block[offset + i] = MixTable[data block[offset + i] + data[i]] for i below length;
    // nothing for a channel outside 0..7 or a range outside the block.
    void MixIn(int channel, const uint8_t* data, int32_t length, int32_t offset);
    void Free();

    int32_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    const WAVEHDR* Header() const { return m_header; }

private:
    int16_t m_index = 0;
    int32_t m_prepared = 0;
    int32_t m_size = 0;
    HWAVEOUT m_device = nullptr;
    HGLOBAL m_headerBlock = nullptr;
    WAVEHDR* m_header = nullptr;
    HGLOBAL m_dataBlock = nullptr;
    uint8_t* m_data = nullptr;
};

// The ring's output buffers.
constexpr int16_t kMixBufferCount = 3;

// One channel: a queue of up to 32 segments played in order.
class CMixerChannel {
public:
    static constexpr int kMaxSegments = 32;

    void Init(int16_t index, int32_t chunkLength);
    // Queues a segment (see the .cpp for the rules); a full queue ignores it.
    void Push(const uint8_t* data, int32_t length);
    // The next bytes for a buffer being filled from offset: at most chunk length - offset bytes
    // of the current segment. *ended is set when they use the segment up; the next queued
    // segment then becomes current. Null when the channel is not busy or has nothing left.
    const uint8_t* NextData(int32_t offset, int32_t* length, bool* ended);
    // force: idle at once. Else the queue has run dry: idle once no output buffer holding its
    // samples is still with the device, busy 1 until then. Unpauses. True when now idle.
    bool Stop(bool force);

    int16_t Busy() const { return m_busy; }
    bool Paused() const { return m_paused != 0; }
    bool Reserved() const { return m_reserved != 0; }
    int16_t SegmentCount() const { return m_segmentCount; }
    int32_t ChunkLength() const { return m_chunkLength; }

    // Every segment the channel takes is counted: the count now marks what it holds now.
    uint32_t Mark() const { return m_taken; }
    // Whether a segment taken before the mark is still to be read, or still heard from a buffer
    // the device has not given back; the segments taken after the mark do not count.
    bool PlaysBefore(uint32_t mark) const;

private:
    friend class CSoundMixer;

    int16_t m_index = 0;
    int16_t m_busy = 0;  // 0 idle; 2 after a push; 1 while its last samples are still played
    int32_t m_paused = 0;
    int32_t m_waiting = 1;  // the current segment ended and nothing followed it yet
    int32_t m_reserved = 0;
    const uint8_t* m_segmentData[kMaxSegments] = {};
    int32_t m_segmentLengths[kMaxSegments] = {};
    int16_t m_segmentCount = 0;
    const uint8_t* m_readPointer = nullptr;
    int16_t m_currentSegment = 0;
    int32_t m_consumed = 0;
    int32_t m_chunkLength = 0;
    // Bit i set while output buffer i holds samples of this channel that the device has not
    // given back yet: the channel's sound is heard until the last of them comes back.
    int32_t m_unplayedBuffers = 0;
    // The count of the segments taken so far, and the count the queue's first segment had.
    uint32_t m_taken = 0;
    uint32_t m_firstTaken = 0;
    // Per output buffer: the count of the first of this channel's segments mixed into it.
    uint32_t m_bufferFirst[kMixBufferCount] = {};

    // The count of the segment being read; every segment taken once the queue is read out.
    uint32_t Reading() const {
        return m_waiting ? m_taken : m_firstTaken + uint32_t(m_currentSegment);
    }
};

class CSoundMixer {
public:
    static constexpr int kChannelCount = 8;
    static constexpr int16_t kBufferCount = kMixBufferCount;
    static constexpr UINT kTimerPeriodMs = 16;
    static constexpr UINT_PTR kWindowTimerId = 1101;
    static constexpr UINT kWindowTimerMs = 55;
    static constexpr int32_t kWindowTimerBufferSize = 3400;  // per 11025 Hz
    static constexpr MMRESULT kNoResources = 7;  // buffers or the timer window cannot be made

    CSoundMixer();
    ~CSoundMixer();
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    // 0, or the device's error code, or kNoResources. The engine passes 11025 and 1750.
    MMRESULT Open(uint16_t rate, int32_t mixBufferSize);
    // Off: timer stopped, device closed, buffers freed, hidden window destroyed. On (after a
    // successful Open, while the device is closed): buffers, device, timers again, all undone
    // when a step fails.
    void SetActive(bool on);
    // Queues a segment on channel (-1: PickChannel). The channel, or -1 when the device is closed,
    // the channel is below -1 or above 7, data is null or length is 0 or less.
    int Play(int channel, const void* data, int32_t length);
    void PauseChannel(int channel);
    void ResumeChannel(int channel);
    void StopChannel(int channel);  // sound already mixed into queued buffers is still heard
    void StopAll();                 // resets the device: queued buffers come back at once
    bool IsChannelIdle(int channel);
    bool AreAllChannelsIdle();
    // A mark of what the channel holds now, and whether it still plays anything it held at the
    // mark, whatever has been queued behind since (CMixerChannel::PlaysBefore); 0 and false for a
    // channel outside 0..7.
    uint32_t Mark(int channel);
    bool PlaysBefore(int channel, uint32_t mark);
    // An idle channel not handed out yet, searched from the rotation index (it becomes reserved);
    // else the busy channel that started longest ago.
    int PickChannel();
    // A channel handed out by PickChannel that is not started after all can be handed out again
    // (nothing for a busy channel or one outside 0..7).
    void ReleaseChannel(int channel);
    // The device's volume (device 0): low word left, high word right.
    MMRESULT SetVolume(DWORD volume);
    MMRESULT GetVolume(DWORD* volume);
    // The one entry of both timers and of the engine's pump: FillNextBuffer.
    void Service();
    // Refills the next buffer of the ring when the device has given it back; returns at once
    // when another refill or an operation holds the mixer.
    void FillNextBuffer();
    void CloseDevice();

    // State, for the sound manager and tests.
    bool IsOpen();
    bool IsPlaying();
    int32_t BufferSize();
    bool UsesWindowTimer();
    bool HasMultimediaTimer();

private:
    // All with m_lock held.
    bool AllocBuffers();
    void FreeBuffers();
    MMRESULT OpenDevice();
    MMRESULT StartTimers();
    void StopMultimediaTimer();
    bool CreateTimerWindow();
    void DestroyTimerWindow();
    void StartOutput();
    void Fill();
    bool MixBuffer(int16_t buffer);
    int PickChannelLocked();
    void CloseDeviceLocked();
    void TearDown();

    std::mutex m_lock;

    int32_t m_win32s = 0;
    int32_t m_filling = 0;
    int32_t m_windowTimer = 0;
    HWAVEOUT m_device = nullptr;
    HWND m_window = nullptr;
    WAVEFORMATEX m_format{};
    int32_t m_playing = 0;
    int16_t m_nextBuffer = 0;
    DWORD m_savedVolume = 0xFFFFFFFF;
    int16_t m_rotation = 0;
    CMixerChannel m_channels[kChannelCount];
    DWORD m_startTimes[kChannelCount] = {};
    std::unique_ptr<CWaveBuffer[]> m_buffers;
    int16_t m_inUseMask = 0;
    int16_t m_bufferCount = 0;
    int32_t m_bufferSize = 0;
    UINT m_multimediaTimer = 0;
    UINT_PTR m_windowTimerId = 0;
};

// The program's mixer, made before main runs and destroyed at exit.
// Never destroyed: the program's static module object may still stop its sounds at exit.
extern CSoundMixer& g_soundMixer;
