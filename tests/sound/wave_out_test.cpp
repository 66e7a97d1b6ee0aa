/*
 * Tests the waveOut calls against a headless audio device and a virtual clock. Each test opens the
 * device through WaveOutTest, prepares and queues Buffer objects, then moves the clock. It then
 * checks the header flags, the bytes the device recorded as played, the codes the calls return and
 * the notices callbacks get. The device and its availability come from SoundTest. Callback tests
 * also share a global list guarded by a mutex. The fixture's destructor resets and closes any
 * device still open, so a test that stops at a failed assertion leaves no device open for the
 * next.
 */
#include "platform/win/wave_out.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/win/message_queue.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/window.h"
#include "tests/sound/sound_fixture.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Availability = backend::HeadlessAudioOut::Availability;

// 1103 samples at 11025 Hz take 100.04 ms: a buffer written at t is done at t + 101 ms.
constexpr size_t kTenthOfASecond = 1103;

// The byte rate and block align are derived from the other fields. The defaults (11025 Hz, 1
// channel, 8 bits) give 11025 bytes a second and 1-byte blocks, while Format(11025, 2) gives 22050
// and 2. The last member, the extra size, is 0 for PCM.
WAVEFORMATEX Format(DWORD rate = 11025, WORD channels = 1, WORD bits = 8) {
    return WAVEFORMATEX{WAVE_FORMAT_PCM,           channels, rate, rate * channels * bits / 8,
                        WORD(channels * bits / 8), bits,     0};
}

// A wave buffer: its samples and the header that points at them.
struct Buffer {
    // The header points into data's storage, so a Buffer must not be copied or moved while its
    // header is prepared or queued; copying is deleted for that reason.
    explicit Buffer(Bytes samples) : data(std::move(samples)) {
        header.lpData = reinterpret_cast<LPSTR>(data.data());
        header.dwBufferLength = DWORD(data.size());
    }
    Buffer(const Buffer&) = delete;
    DWORD Flags() const { return platform::WaveHeaderFlags(header); }
    bool Done() const { return (Flags() & WHDR_DONE) != 0; }

    Bytes data;
    WAVEHDR header{};
};

class WaveOutTest : public SoundTest {
protected:
    // The reset comes first: closing with a buffer still queued fails with WAVERR_STILLPLAYING, as
    // CallersMistakesGetThePlatformsErrors checks, and the handle would stay open.
    ~WaveOutTest() override {
        if (m_out) {
            waveOutReset(m_out);
            waveOutClose(m_out);
        }
    }
    // ASSERT_EQ in a void helper returns only from the helper, so a failed open lets the test run
    // on with m_out still null.
    void Open(DWORD flags = CALLBACK_NULL, DWORD_PTR callback = 0) {
        WAVEFORMATEX format = Format();
        ASSERT_EQ(waveOutOpen(&m_out, WAVE_MAPPER, &format, callback, 0, flags), MMSYSERR_NOERROR);
    }
    // Preparing must come before writing: a write of an unprepared header fails with
    // WAVERR_UNPREPARED.
    void Queue(Buffer& buffer) {
        ASSERT_EQ(waveOutPrepareHeader(m_out, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(m_out, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    void Close() {
        ASSERT_EQ(waveOutClose(m_out), MMSYSERR_NOERROR);
        // Cleared so the destructor does not reset or close the handle a second time.
        m_out = nullptr;
    }
    // Moves the clock to start + ms.
    static void AdvanceTo(uint64_t start, uint64_t ms) {
        // Measured from a fixed start, each step lands on an exact time however far earlier steps
        // moved the clock.
        backend::VirtualClockForTest().AdvanceTo(start + ms);
    }
    static uint64_t Now() { return backend::VirtualClockForTest().PeekMs(); }

    HWAVEOUT m_out = nullptr;
};

Bytes Concatenated(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Each buffer plays 1103 samples, 100.04 ms. So a is done at 101 ms and b, which starts where a
// ends, at 201 ms; each boundary is checked one millisecond before and at it.
TEST_F(WaveOutTest, ABufferIsDoneOnlyWhenItsLastByteHasBeenPlayed) {
    Open();
    Buffer a(TestSound(kTenthOfASecond, 1)), b(TestSound(kTenthOfASecond, 2));
    const uint64_t start = Now();
    Queue(a);
    Queue(b);
    // Before the clock moves, the first buffer is in the queue and not done.
    EXPECT_EQ(a.Flags(), WHDR_PREPARED | WHDR_INQUEUE);
    struct Step {
        uint64_t at;
        bool aDone, bDone;
    };
    for (Step step : {Step{100, false, false}, Step{101, true, false}, Step{200, true, false},
                      Step{201, true, true}}) {
        AdvanceTo(start, step.at);
        EXPECT_EQ(a.Done(), step.aDone) << step.at;
        EXPECT_EQ(b.Done(), step.bDone) << step.at;
    }
    // Once done, the buffer has left the queue but stays prepared.
    EXPECT_EQ(a.Flags(), WHDR_PREPARED | WHDR_DONE);
    // The device heard both buffers whole, in the order they were queued.
    EXPECT_EQ(Device().Played(), Concatenated(a.data, b.data));
}

// A program that polls a device opened without a callback waits for its buffers in the message
// wait: a buffer coming back is news to the thread that opened the device, as a window callback's
// notice would be, though nothing is queued.
TEST_F(WaveOutTest, ABufferBackFromADeviceWithoutACallbackEndsItsOpenersMessageWait) {
    Open();
    Buffer a(TestSound(kTenthOfASecond, 1));
    struct Case {
        const char* what;
        DWORD mask;
        DWORD answer;
    } cases[] = {
        {"waiting for posted messages", QS_ALLINPUT, WAIT_OBJECT_0},
        {"waiting for keys alone", QS_KEY, WAIT_TIMEOUT},
    };
    // Both masks see the buffer come back by the wait's end, but only QS_ALLINPUT counts its
    // return as news; a wait for keys alone runs to its timeout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Queue(a);
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // looked: what came before is no news
        // On the virtual clock the wait moves the clock to its end at once; the buffer comes back
        // on the way, 101 ms in.
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, c.mask), c.answer);
        EXPECT_TRUE(a.Done());
        // Told once: the next wait finds nothing new.
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, c.mask), DWORD(WAIT_TIMEOUT));
        // Unpreparing is allowed only once the buffer is done, which the check above has
        // confirmed.
        ASSERT_EQ(waveOutUnprepareHeader(m_out, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
}

TEST_F(WaveOutTest, PauseHoldsThePlayAndRestartGoesOn) {
    Open();
    Buffer a(TestSound(kTenthOfASecond, 3));
    Queue(a);
    // 50 ms at 11025 Hz is 551.25 samples, of which 551 have played.
    Advance(50);  // 551 samples
    ASSERT_EQ(waveOutPause(m_out), MMSYSERR_NOERROR);
    // While paused, a whole second passes with no more samples played and the buffer not done.
    Advance(1000);
    EXPECT_FALSE(a.Done());
    EXPECT_EQ(Device().Played().size(), 551u);
    ASSERT_EQ(waveOutRestart(m_out), MMSYSERR_NOERROR);
    // 552 samples remain after the restart, 50.07 ms of play, so at 50 ms the buffer is still one
    // sample short and at 51 ms it is done.
    Advance(50);
    EXPECT_FALSE(a.Done());
    Advance(1);
    EXPECT_TRUE(a.Done());
    EXPECT_EQ(Device().Played(), a.data);
}

TEST_F(WaveOutTest, ResetGivesEveryQueuedBufferBackAtOnce) {
    Open();
    Buffer a(TestSound(kTenthOfASecond, 4)), b(TestSound(kTenthOfASecond, 5));
    Queue(a);
    Queue(b);
    Advance(50);
    // The reset comes 50 ms in, so the first buffer is part-played and the second untouched, yet
    // both come back at once.
    ASSERT_EQ(waveOutReset(m_out), MMSYSERR_NOERROR);
    EXPECT_EQ(a.Flags(), WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(b.Flags(), WHDR_PREPARED | WHDR_DONE);
    Advance(1000);
    // Only the 551 samples played before the reset are heard; the second buffer contributes
    // nothing, even after another second.
    EXPECT_EQ(Device().Played(), Bytes(a.data.begin(), a.data.begin() + 551));
    // Nothing is queued any more: the device can be closed.
    Close();
}

// Samples are unsigned 8-bit with 128 as silence, so the gain moves each sample toward 128. At a
// low word of 0x8000 the distance from 128 is halved and rounded toward 128: 0 becomes 64, 1
// becomes 65, 255 becomes 191, and 127 and 129 both become 128. A low word of 0 silences every
// sample, whatever the high word holds.
TEST_F(WaveOutTest, TheVolumeIsAGainOnTheSamples) {
    const Bytes samples = {0, 1, 64, 127, 128, 129, 192, 255};
    struct Case {
        DWORD volume;
        Bytes heard;
    };
    // The low word is the device's one volume; the high word is kept but not heard.
    const std::vector<Case> cases = {
        {0xFFFFFFFF, samples},
        {0x0000FFFF, samples},
        {0xFFFF8000, {64, 65, 96, 128, 128, 128, 160, 191}},
        {0x12340000, {128, 128, 128, 128, 128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        Device().ClearPlayed();
        // The volume belongs to the device: set before opening, it holds for the open.
        ASSERT_EQ(waveOutSetVolume(nullptr, c.volume), MMSYSERR_NOERROR);
        Open();
        DWORD read = 0;
        ASSERT_EQ(waveOutGetVolume(m_out, &read), MMSYSERR_NOERROR);
        // The whole value is read back, high word included, though only the low word changes what
        // is heard.
        EXPECT_EQ(read, c.volume);
        Buffer buffer(samples);
        Queue(buffer);
        // Ten milliseconds are more than enough for the eight samples.
        Advance(10);
        EXPECT_EQ(Device().Played(), c.heard);
        ASSERT_EQ(waveOutUnprepareHeader(m_out, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        Close();
    }
    // Changed while open, it applies to what plays from then on.
    Device().ClearPlayed();
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
    Open();
    Buffer buffer(Bytes(2 * kTenthOfASecond, 255));
    Queue(buffer);
    // 100 ms is 1102.5 samples, so 1102 play at full volume before the change.
    Advance(100);  // 1102 samples at full volume
    ASSERT_EQ(waveOutSetVolume(m_out, 0), MMSYSERR_NOERROR);
    // The remaining 1104 samples all play within the next 200 ms at volume 0, so they come out as
    // 128.
    Advance(200);
    Bytes heard(1102, 255);
    heard.resize(2 * kTenthOfASecond, 128);
    EXPECT_EQ(Device().Played(), heard);
}

TEST_F(WaveOutTest, CallersMistakesGetThePlatformsErrors) {
    Open();
    // Ten tenths of a second, about one second, so this buffer stays queued: the clock never moves
    // in this test.
    Buffer queued(TestSound(10 * kTenthOfASecond, 6));
    Buffer unprepared(TestSound(10, 7));
    Queue(queued);
    // Only compared against, never dereferenced by the test: the calls must reject it as naming no
    // device.
    HWAVEOUT bogus = reinterpret_cast<HWAVEOUT>(uintptr_t(0x1234));
    struct Case {
        std::string name;
        MMRESULT expected;
        std::function<MMRESULT()> call;
    };
    const std::vector<Case> cases = {
        {"a second open while open", MMSYSERR_ALLOCATED,
         [] {
             HWAVEOUT second = nullptr;
             WAVEFORMATEX format = Format();
             return waveOutOpen(&second, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
         }},
        {"writing an unprepared header", WAVERR_UNPREPARED,
         [&] { return waveOutWrite(m_out, &unprepared.header, sizeof(WAVEHDR)); }},
        {"writing a queued header again", WAVERR_STILLPLAYING,
         [&] { return waveOutWrite(m_out, &queued.header, sizeof(WAVEHDR)); }},
        {"unpreparing a queued header", WAVERR_STILLPLAYING,
         [&] { return waveOutUnprepareHeader(m_out, &queued.header, sizeof(WAVEHDR)); }},
        {"closing with a buffer queued", WAVERR_STILLPLAYING, [&] { return waveOutClose(m_out); }},
        {"a header size too small", MMSYSERR_INVALPARAM,
         [&] { return waveOutPrepareHeader(m_out, &unprepared.header, sizeof(WAVEHDR) - 1); }},
        {"no header", MMSYSERR_INVALPARAM,
         [&] { return waveOutWrite(m_out, nullptr, sizeof(WAVEHDR)); }},
        {"a handle that names no device", MMSYSERR_INVALHANDLE,
         [&] { return waveOutWrite(bogus, &unprepared.header, sizeof(WAVEHDR)); }},
        {"the volume of a handle that names no device", MMSYSERR_INVALHANDLE,
         [&] {
             DWORD volume;
             return waveOutGetVolume(bogus, &volume);
         }},
        {"resetting a handle that names no device", MMSYSERR_INVALHANDLE,
         [&] { return waveOutReset(bogus); }},
    };
    // The cases run in order against the same open device and queued buffer; none of the failing
    // calls changes either.
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
    // None of the rejected calls ended or removed the queued buffer.
    EXPECT_FALSE(queued.Done());
    waveOutReset(m_out);  // before the buffer goes
}

TEST_F(WaveOutTest, OnlyEightBitMonoPcmOpens) {
    struct Case {
        std::string name;
        UINT device;
        WAVEFORMATEX format;
        DWORD flags;
        MMRESULT expected;
    };
    WAVEFORMATEX adpcm = Format();
    // Any tag other than PCM is refused.
    adpcm.wFormatTag = 2;
    WAVEFORMATEX badAverage = Format();
    // The byte rate must match rate times block align; here it is 1.
    badAverage.nAvgBytesPerSec = 1;
    const std::vector<Case> cases = {
        {"11025 Hz", WAVE_MAPPER, Format(11025), 0, MMSYSERR_NOERROR},
        {"22050 Hz on device 0", 0, Format(22050), 0, MMSYSERR_NOERROR},
        {"device 1", 1, Format(), 0, MMSYSERR_BADDEVICEID},
        {"stereo", WAVE_MAPPER, Format(11025, 2), 0, WAVERR_BADFORMAT},
        {"16 bits", WAVE_MAPPER, Format(11025, 1, 16), 0, WAVERR_BADFORMAT},
        {"4000 Hz", WAVE_MAPPER, Format(4000), 0, WAVERR_BADFORMAT},
        {"not PCM", WAVE_MAPPER, adpcm, 0, WAVERR_BADFORMAT},
        {"a wrong byte rate", WAVE_MAPPER, badAverage, 0, WAVERR_BADFORMAT},
        {"an event callback", WAVE_MAPPER, Format(), 0x00050000, MMSYSERR_INVALFLAG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A query is asked about the format alone, so the event-callback case, whose format is
        // fine, passes its query. Every other case expects the same answer from the query as from
        // the open.
        const MMRESULT query = c.expected == MMSYSERR_INVALFLAG ? MMSYSERR_NOERROR : c.expected;
        // With WAVE_FORMAT_QUERY no handle is returned, so a null handle pointer is passed.
        EXPECT_EQ(waveOutOpen(nullptr, c.device, &c.format, 0, 0, WAVE_FORMAT_QUERY), query);
        HWAVEOUT out = nullptr;
        EXPECT_EQ(waveOutOpen(&out, c.device, &c.format, 0, 0, c.flags), c.expected);
        // A refused open must leave the device closed.
        EXPECT_FALSE(Device().IsOpen() && c.expected != MMSYSERR_NOERROR);
        if (out) {
            EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
        }
    }
}

TEST_F(WaveOutTest, AMissingOrBusyDeviceIsReportedAsThePlatformDoes) {
    struct Case {
        Availability availability;
        UINT devices;
        MMRESULT query, open, caps;
    };
    // A busy device is still counted and its format still passes a query, but opening it fails
    // with MMSYSERR_ALLOCATED; a missing one is counted as zero devices and every call gets
    // MMSYSERR_BADDEVICEID.
    for (Case c :
         {Case{Availability::Present, 1, MMSYSERR_NOERROR, MMSYSERR_NOERROR, MMSYSERR_NOERROR},
          Case{Availability::Busy, 1, MMSYSERR_NOERROR, MMSYSERR_ALLOCATED, MMSYSERR_NOERROR},
          Case{Availability::Missing, 0, MMSYSERR_BADDEVICEID, MMSYSERR_BADDEVICEID,
               MMSYSERR_BADDEVICEID}}) {
        SCOPED_TRACE(int(c.availability));
        Device().SetAvailability(c.availability);
        WAVEFORMATEX format = Format();
        EXPECT_EQ(waveOutGetNumDevs(), c.devices);
        EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY), c.query);
        HWAVEOUT out = nullptr;
        EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), c.open);
        WAVEOUTCAPS caps;
        EXPECT_EQ(waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps), c.caps);
        if (out) {
            EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
        }
    }
}

TEST_F(WaveOutTest, TheCapsOfferOneVolumeAndMono8Bit) {
    WAVEOUTCAPS caps;
    // The fill pattern shows which bytes the call left untouched.
    std::memset(&caps, 0xAB, sizeof caps);
    ASSERT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.dwSupport, WAVECAPS_VOLUME);
    EXPECT_EQ(caps.wChannels, 1);
    EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_1M08);
    // A smaller size gets only the start of the caps.
    WAVEOUTCAPS part;
    std::memset(&part, 0xAB, sizeof part);
    // Four bytes cover only the manufacturer and product ids; dwSupport keeps the fill pattern.
    ASSERT_EQ(waveOutGetDevCaps(WAVE_MAPPER, &part, 4), MMSYSERR_NOERROR);
    EXPECT_EQ(part.wMid, caps.wMid);
    EXPECT_EQ(part.dwSupport, 0xABABABABu);
    // A null caps pointer is refused, not written through.
    EXPECT_EQ(waveOutGetDevCaps(WAVE_MAPPER, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
}

// What a callback heard: the message and its buffer.
struct Heard {
    UINT message;
    const WAVEHDR* header;
    bool operator==(const Heard&) const = default;
};

// RecordingCallback may run on a thread other than the test's, so every use of g_heard takes this
// lock.
std::mutex g_heardMutex;
std::vector<Heard> g_heard;

// param1 carries the buffer's header with MM_WOM_DONE and is null with MM_WOM_OPEN and
// MM_WOM_CLOSE.
void RecordingCallback(HWAVEOUT, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
    std::lock_guard lock(g_heardMutex);
    g_heard.push_back({message, reinterpret_cast<const WAVEHDR*>(param1)});
}

TEST_F(WaveOutTest, CallbacksHearOpenEachBufferAndClose) {
    // A window of the recorder class records the messages it gets, for the CALLBACK_WINDOW case.
    HWND window =
        CreateWindow(RecorderClass(), "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    struct Case {
        std::string name;
        DWORD flags;
        DWORD_PTR callback;
    };
    for (const Case& c :
         {Case{"window", CALLBACK_WINDOW, reinterpret_cast<DWORD_PTR>(window)},
          Case{"function", CALLBACK_FUNCTION, reinterpret_cast<DWORD_PTR>(&RecordingCallback)}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing recorded by the window or the function. Only one of them
        // receives notices per case, so merging the two lists keeps each case's order.
        Recorded().clear();
        {
            std::lock_guard lock(g_heardMutex);
            g_heard.clear();
        }
        Open(c.flags, c.callback);
        const HWAVEOUT handle = m_out;
        auto heard = [&] {
            // The timer thread's notices have gone out, and the window has had its messages.
            platform::SyncTimerThread();
            DispatchPending();
            std::vector<Heard> all;
            for (const RecordedMessage& m : RecordedOf({MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_CLOSE})) {
                // Each window message's wParam carries the device handle.
                EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(handle));
                all.push_back({m.message, reinterpret_cast<const WAVEHDR*>(m.lParam)});
            }
            std::lock_guard lock(g_heardMutex);
            all.insert(all.end(), g_heard.begin(), g_heard.end());
            return all;
        };
        Buffer a(TestSound(kTenthOfASecond, 1)), b(TestSound(kTenthOfASecond, 2));
        Queue(a);
        Queue(b);
        // At 101 ms the first buffer is done and the second, due at 201 ms, is not.
        Advance(101);
        EXPECT_EQ(heard(), (std::vector<Heard>{{MM_WOM_OPEN, nullptr}, {MM_WOM_DONE, &a.header}}));
        // A reset gives the rest back, each with its notice.
        ASSERT_EQ(waveOutReset(m_out), MMSYSERR_NOERROR);
        Close();
        EXPECT_EQ(heard(), (std::vector<Heard>{{MM_WOM_OPEN, nullptr},
                                               {MM_WOM_DONE, &a.header},
                                               {MM_WOM_DONE, &b.header},
                                               {MM_WOM_CLOSE, nullptr}}));
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace lumen::test
