// Wave-in over the headless capture device: what it hears from a WAV file, buffers filled and
// given back in order with their counts, stop and reset, the window notices, and the errors of a
// missing, busy or already open device and of formats it does not take.
#include "platform/win/wave_in.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/backend/headless/headless_capture.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/window.h"
#include "tests/sound/sound_fixture.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;

WAVEFORMATEX Format(DWORD rate = 11025, WORD channels = 1, WORD bits = 8) {
    // The format is PCM. With the defaults, 11025 Hz mono 8-bit gives 11025 bytes a second and a
    // block align of 1; cbSize is 0, since PCM has no extra bytes.
    return WAVEFORMATEX{WAVE_FORMAT_PCM,           channels, rate, rate * channels * bits / 8,
                        WORD(channels * bits / 8), bits,     0};
}

void Put16(Bytes& out, unsigned v) {
    // Values are written little-endian, low byte first, as RIFF requires; Put32 is two Put16
    // calls, low half first.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A RIFF WAVE file of PCM frames (already in the file's sample format).
Bytes Wav(uint32_t rate, uint16_t channels, uint16_t bits, const Bytes& frames) {
    Bytes out{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 8 for the fmt chunk
    // header, 16 for its body, 8 for the data chunk header, and the frames. For 2 frames that is
    // 38.
    Put32(out, uint32_t(4 + 8 + 16 + 8 + frames.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    // Format tag 1 is PCM; the rate, byte-rate and block-align fields follow the same formulas as
    // Format().
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * bits / 8);
    Put16(out, channels * bits / 8);
    Put16(out, bits);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, uint32_t(frames.size()));
    out.insert(out.end(), frames.begin(), frames.end());
    return out;
}

struct Buffer {
    explicit Buffer(size_t size) : data(size, 0) {
        header.lpData = reinterpret_cast<LPSTR>(data.data());
        header.dwBufferLength = DWORD(size);
    }
    // Copying is deleted because header.lpData points into this object's own data; a copy would
    // point into the original's vector.
    Buffer(const Buffer&) = delete;
    DWORD Flags() const { return platform::WaveHeaderFlags(header); }
    // Only the first dwBytesRecorded bytes are returned, the part the device reports as filled.
    Bytes Recorded() const { return Bytes(data.begin(), data.begin() + header.dwBytesRecorded); }
    Bytes data;
    WAVEHDR header{};
};

class WaveInTest : public SoundTest {
protected:
    ~WaveInTest() override {
        // The device is reset and closed here if a test ended early with it still open, so the
        // next test can open it.
        if (m_in) {
            waveInReset(m_in);
            waveInClose(m_in);
        }
        ::unsetenv("LUMEN_CAPTURE");
        backend::ReloadCaptureFromEnvironment();
    }
    // LUMEN_CAPTURE as a program would find it.
    void Capture(const std::string& value) {
        ::setenv("LUMEN_CAPTURE", value.c_str(), 1);
        // The capture source is reloaded after setenv, because changing the variable alone does
        // not affect the device.
        backend::ReloadCaptureFromEnvironment();
    }
    void CaptureFile(const Bytes& bytes) {
        // The file is written into the windowing home folder and LUMEN_CAPTURE is pointed at it,
        // so the device reads these bytes as its input.
        const std::string path = m_windowing.Home().File("capture.wav");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Capture(path);
    }
    void Open(DWORD flags = CALLBACK_NULL, DWORD_PTR callback = 0) {
        WAVEFORMATEX format = Format();
        ASSERT_EQ(waveInOpen(&m_in, WAVE_MAPPER, &format, callback, 0, flags), MMSYSERR_NOERROR);
    }
    void Add(Buffer& buffer) {
        ASSERT_EQ(waveInPrepareHeader(m_in, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(m_in, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    static void Sync() { platform::SyncTimerThread(); }

    HWAVEIN m_in = nullptr;
};

Bytes Ramp(size_t length) {
    Bytes samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = uint8_t((i * 3 + i / 256) & 0xFF);
    return samples;
}

TEST_F(WaveInTest, BuffersFillInOrderFromTheCaptureFile) {
    const Bytes mono = Ramp(4000);
    // The same sound as 16-bit stereo (both channels alike) and at twice the rate.
    Bytes stereo16, mono22050;
    for (uint8_t s : mono) {
        // Each 8-bit sample becomes a signed 16-bit sample centred on 0: 128 gives 0 and 0 gives
        // -32768, that is 0x8000. The same value goes to both channels.
        const unsigned sample = unsigned(int16_t((int(s) - 128) * 256)) & 0xFFFF;
        for (int c = 0; c < 2; ++c)
            Put16(stereo16, sample);
        mono22050.push_back(s);
        // At 22050 Hz each sample is followed by s + 1, so only taking the first sample of every
        // pair gives back the mono sound.
        mono22050.push_back(uint8_t(s + 1));
    }
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"8-bit mono at 11025 Hz", Wav(11025, 1, 8, mono)},
        {"16-bit stereo", Wav(11025, 2, 16, stereo16)},
        {"22050 Hz, every other sample taken", Wav(22050, 1, 8, mono22050)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureFile(c.file);
        Open();
        Buffer a(1000), b(1000), partial(1000);
        Add(a);
        Add(b);
        Add(partial);
        ASSERT_EQ(waveInStart(m_in), MMSYSERR_NOERROR);
        // 2,205 samples in 200 ms: two buffers full, the third part filled.
        Advance(200);
        Sync();
        // DONE without INQUEUE means the buffer was handed back; the third buffer, still being
        // filled, must remain INQUEUE.
        EXPECT_EQ(a.Flags() & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        EXPECT_EQ(b.Flags() & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        EXPECT_EQ(partial.Flags() & (WHDR_DONE | WHDR_INQUEUE), WHDR_INQUEUE);
        EXPECT_EQ(a.Recorded(), Bytes(mono.begin(), mono.begin() + 1000));
        EXPECT_EQ(b.Recorded(), Bytes(mono.begin() + 1000, mono.begin() + 2000));
        // Stop gives back the buffer being filled with what it holds.
        ASSERT_EQ(waveInStop(m_in), MMSYSERR_NOERROR);
        EXPECT_EQ(partial.Flags() & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        EXPECT_EQ(partial.Recorded(), Bytes(mono.begin() + 2000, mono.begin() + 2205));
        ASSERT_EQ(waveInClose(m_in), MMSYSERR_NOERROR);
        m_in = nullptr;
    }
}

TEST_F(WaveInTest, SilenceWithoutAFileAndPastItsEnd) {
    struct Case {
        const char* name;
        std::string capture;
        Bytes expected;
    } cases[] = {
        {"no file named", "", Bytes(500, 128)},
        {"a file that is not a WAV", "/nonexistent/capture.wav", Bytes(500, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty value or a path that is not a WAV both make the device record 128, the 8-bit
        // silence value. 100 ms is 1102 samples, enough to fill all 500 bytes.
        Capture(c.capture);
        Open();
        Buffer a(500);
        Add(a);
        waveInStart(m_in);
        Advance(100);
        Sync();
        EXPECT_EQ(a.Recorded(), c.expected);
        waveInClose(m_in);
        m_in = nullptr;
    }
    // A short file: its samples, then silence.
    CaptureFile(Wav(11025, 1, 8, Bytes{1, 2, 3}));
    Open();
    Buffer a(6);
    Add(a);
    waveInStart(m_in);
    // 10 ms is 110 samples, more than the 6-byte buffer holds, so the 3 file samples are followed
    // by 3 bytes of silence.
    Advance(10);
    Sync();
    EXPECT_EQ(a.Recorded(), (Bytes{1, 2, 3, 128, 128, 128}));
}

TEST_F(WaveInTest, StopKeepsEmptyBuffersQueuedAndResetGivesEveryOneBack) {
    CaptureFile(Wav(11025, 1, 8, Ramp(3000)));
    HWND window =
        CreateWindow(RecorderClass(), "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Open(CALLBACK_WINDOW, reinterpret_cast<DWORD_PTR>(window));
    Buffer a(1000), b(1000), c(1000);
    Add(a);
    Add(b);
    Add(c);
    // Nothing is taken before the start.
    Advance(100);
    Sync();
    EXPECT_EQ(a.Flags() & WHDR_DONE, 0u);
    waveInStart(m_in);
    Advance(100);  // 1,102 samples: a full, b holds 102
    waveInStop(m_in);
    // Stop handed back b, which held 102 samples; c had none, so it stays queued.
    EXPECT_EQ(b.header.dwBytesRecorded, 102u);
    EXPECT_EQ(c.Flags() & (WHDR_DONE | WHDR_INQUEUE), WHDR_INQUEUE);
    // Stopped: time passes without filling c.
    Advance(200);
    Sync();
    EXPECT_EQ(c.Flags() & WHDR_DONE, 0u);
    // Close and unprepare are both refused while c is still queued; only Reset returns c, marked
    // done with 0 bytes.
    EXPECT_EQ(waveInClose(m_in), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInUnprepareHeader(m_in, &c.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    waveInReset(m_in);
    EXPECT_EQ(c.Flags() & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
    EXPECT_EQ(c.header.dwBytesRecorded, 0u);
    ASSERT_EQ(waveInClose(m_in), MMSYSERR_NOERROR);
    m_in = nullptr;
    Sync();
    // Notices are posted from the timer thread, so it is synced and the pending messages are
    // dispatched before the recorded messages are read.
    DispatchPending();
    std::vector<std::pair<UINT, LPARAM>> heard;
    for (const RecordedMessage& m : RecordedOf({MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_CLOSE}))
        heard.emplace_back(m.message, m.lParam);
    auto header = [](Buffer& buffer) { return reinterpret_cast<LPARAM>(&buffer.header); };
    // Each data notice carries the address of the header it hands back. The order shows a, b, then
    // c, and c comes only from the Reset.
    EXPECT_EQ(heard, (std::vector<std::pair<UINT, LPARAM>>{{MM_WIM_OPEN, 0},
                                                           {MM_WIM_DATA, header(a)},
                                                           {MM_WIM_DATA, header(b)},
                                                           {MM_WIM_DATA, header(c)},
                                                           {MM_WIM_CLOSE, 0}}));
}

TEST_F(WaveInTest, DevicesAndFormatsItRefuses) {
    struct Case {
        const char* name;
        std::string capture;
        WAVEFORMATEX format;
        UINT devices;
        MMRESULT query, open;
    } cases[] = {
        {"present", "", Format(), 1, MMSYSERR_NOERROR, MMSYSERR_NOERROR},
        {"missing", "missing", Format(), 0, MMSYSERR_BADDEVICEID, MMSYSERR_BADDEVICEID},
        {"busy", "busy", Format(), 1, MMSYSERR_NOERROR, MMSYSERR_ALLOCATED},
        {"16 bits", "", Format(11025, 1, 16), 1, WAVERR_BADFORMAT, WAVERR_BADFORMAT},
        {"stereo", "", Format(11025, 2, 8), 1, WAVERR_BADFORMAT, WAVERR_BADFORMAT},
        {"4000 Hz", "", Format(4000), 1, WAVERR_BADFORMAT, WAVERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Capture(c.capture);
        EXPECT_EQ(waveInGetNumDevs(), c.devices);
        EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.query);
        // A query opens nothing.
        EXPECT_FALSE(backend::TheHeadlessCapture().IsOpen());
        HWAVEIN in = nullptr;
        EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &c.format, 0, 0, CALLBACK_NULL), c.open);
        if (in) {
            // One program at a time.
            HWAVEIN second = nullptr;
            // While one handle is open, a second open of the same device fails.
            EXPECT_EQ(waveInOpen(&second, WAVE_MAPPER, &c.format, 0, 0, CALLBACK_NULL),
                      MMSYSERR_ALLOCATED);
            EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
        }
    }
    Capture("");
    WAVEFORMATEX format = Format();
    HWAVEIN in = nullptr;
    // Device 5 does not exist, and a flag value the device does not know is refused.
    EXPECT_EQ(waveInOpen(&in, 5, &format, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &format, 0, 0, 0x00050000), MMSYSERR_INVALFLAG);
    Open();
    Buffer unprepared(10);
    // A header must be prepared before it can be added.
    EXPECT_EQ(waveInAddBuffer(m_in, &unprepared.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    // A handle that was never returned by an open is refused, as is a null handle.
    EXPECT_EQ(waveInStart(reinterpret_cast<HWAVEIN>(uintptr_t(0x1234))), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInClose(nullptr), MMSYSERR_INVALHANDLE);
}

TEST(WaveFiles, OnlyWholePcmWavesParse) {
    const Bytes good = Wav(11025, 1, 8, Bytes{10, 20});
    struct Case {
        const char* name;
        Bytes bytes;
        bool parses;
    } cases[] = {
        {"good", good, true},
        {"empty", Bytes{}, false},
        {"not RIFF", Bytes(good.size(), 'x'), false},
        {"data before fmt",
         [] {
             // This RIFF has a data chunk but no fmt chunk before it, so the format is unknown and
             // the parse fails.
             Bytes b{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a'};
             Put32(b, 1);
             b.push_back(7);
             return b;
         }(),
         false},
        {"data chunk longer than the file", Bytes(good.begin(), good.end() - 1), false},
        {"24 bits", Wav(11025, 1, 24, Bytes(6, 0)), false},
        {"6 channels", Wav(11025, 6, 8, Bytes(6, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<backend::CaptureSource> source =
            backend::ParseWav(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(source.has_value(), c.parses);
        if (source) {
            // A successful parse yields the data chunk's samples exactly: the two samples of the
            // good file.
            EXPECT_EQ(source->samples, (Bytes{10, 20}));
        }
    }
}

}  // namespace
}  // namespace lumen::test
