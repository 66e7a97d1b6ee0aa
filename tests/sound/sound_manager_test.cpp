// The sound manager and the flat sound calls, heard through the headless device: sounds from the
// module's archives, channels, queuing, reversal, activation, the waits, and start-up's sound
// step.
#include "engine/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/current_user.h"
#include "engine/core/engine_texts.h"
#include "engine/sound/sound_api.h"
#include "platform/backend/audio_out.h"
#include "platform/backend/headless/headless_capture.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/string_table.h"
#include "platform/win/wave_out.h"
#include "platform/win/window.h"
#include "tests/sound/sound_engine.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;
using tools::SoundForm;
using Availability = backend::HeadlessAudioOut::Availability;

// Returns a followed by b: what one channel plays back to back, or what the device played across
// two sessions.
Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// True only for an exact line; a line that merely contains the text does not count.
bool Traced(const std::vector<std::string>& events, const std::string& line) {
    return std::find(events.begin(), events.end(), line) != events.end();
}

class SoundManagerTest : public SoundEngineTest {};

TEST_F(SoundManagerTest, ASoundFromAnArchivePlaysByteForByteInEveryForm) {
    const Bytes sound = SpeechLike(25000);
    struct Case {
        SoundForm form;
        Bytes expected;
    };
    // Raw and Zlib items must come out as the stored bytes; the Blocks form must come out as
    // DecodedBlocks makes it, which need not equal the input.
    const std::vector<Case> cases = {
        {SoundForm::Raw, sound},
        {SoundForm::Zlib, sound},
        {SoundForm::Blocks, DecodedBlocks(sound)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.form));
        Device().ClearPlayed();
        WriteArchives({{2, {{2005, tools::MakeSoundItem(sound, c.form).value()}}}});
        ASSERT_TRUE(OpenSound());
        // PlaySound returns the channel it took, 1..8.
        const int16_t channel = PlaySound(5);  // local: scene 2's item 2005
        EXPECT_GE(channel, 1);
        EXPECT_LE(channel, 8);
        EXPECT_TRUE(IsSoundPlaying(channel));
        // -1 asks whether any channel plays.
        EXPECT_TRUE(IsSoundPlaying(-1));
        PlayOut();
        EXPECT_FALSE(IsSoundPlaying(channel));
        ExpectedOutput expected;
        expected.Mix(0, c.expected);
        EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
        // The trace names the absolute item and the channel, e.g. "sound 2005 3" for channel 3.
        EXPECT_TRUE(Traced(m_windowing.TraceEvents(), "sound 2005 " + std::to_string(channel)));
        // Freed and closed so the next case loads item 2005 from the archive just rewritten.
        UnloadAllSounds();
        m_module.CloseResourceFile(2);
    }
}

TEST_F(SoundManagerTest, ASoundOnAnotherChannelIsMixedIn) {
    const Bytes first = TestSound(9000, 1), second = TestSound(6000, 2);
    WriteArchives({{2, {{2005, RawItem(first)}, {2006, RawItem(second)}}}});
    ASSERT_TRUE(OpenSound());
    // A channel in 1..8 is used as asked and returned.
    EXPECT_EQ(PlaySoundOnChannel(5, 1), 1);
    // A channel outside 1..8 asks for a free one.
    const int16_t channel = PlaySoundOnChannel(6, 9);
    EXPECT_NE(channel, 1);
    EXPECT_GE(channel, 2);
    EXPECT_LE(channel, 8);
    PlayOut();
    // The second joins from the first buffer mixed after the three queued when output started.
    ExpectedOutput expected;
    expected.Mix(0, first);
    expected.Mix(3 * kBuffer, second);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

TEST_F(SoundManagerTest, ASoundPlayedOnABusyChannelFollowsWithoutAGap) {
    // Three chunks, then a sound queued while the first plays.
    const Bytes first = TestSound(25000, 3), second = TestSound(5000, 4);
    WriteArchives({{2, {{2005, RawItem(first)}, {2006, RawItem(second)}}}});
    ASSERT_TRUE(OpenSound());
    ASSERT_EQ(PlaySoundOnChannel(5, 3), 3);
    // 100 ms in, the 25000-sample first sound (about 2.3 s at 11025 Hz) still plays, so this play
    // on channel 3 queues behind it.
    Advance(100);
    ASSERT_EQ(PlaySoundOnChannel(6, 3), 3);
    PlayOut();
    ExpectedOutput expected;
    // Both sounds from offset 0: the second's first sample directly follows the first's last.
    expected.Mix(0, Concat(first, second));
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

TEST_F(SoundManagerTest, AChannelPlaysOnlyTheFirstThirtyTwoChunksOfALongerSound) {
    // 338,020 bytes: 33 chunks of 10,240 plus 100. Only the first 327,680 bytes are expected.
    const Bytes sound = TestSound(33 * 10240 + 100, 5);
    WriteArchives({{2, {{2005, RawItem(sound)}}}});
    ASSERT_TRUE(OpenSound());
    PlaySound(5);
    // 32 s outlasts those 327,680 samples, about 29.7 s at 11025 Hz.
    Advance(32000);
    ExpectedOutput expected;
    expected.Mix(0, Bytes(sound.begin(), sound.begin() + 32 * 10240));
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

// A play whose sound cannot load (a recorded file not made yet) leaves no channel taken: the
// next sound gets a free channel instead of waiting behind one that plays.
TEST_F(SoundManagerTest, AFailedPlayLeavesItsChannelFree) {
    WriteArchives(
        {{2, {{2005, RawItem(TestSound(30000, 1))}, {2006, RawItem(TestSound(100, 2))}}}});
    ASSERT_TRUE(OpenSound());
    // The background sound lasts about 2.7 s. The short ones, 100 samples each, are over well
    // within the 600 ms advanced below.
    const int16_t background = PlaySound(5);
    // Every other channel plays a short sound that starts later and is over soon.
    Advance(10);
    // kChannelCount - 1 plays, one for each remaining channel, and none may land on background.
    for (int i = 1; i < CSoundManager::kChannelCount; ++i)
        ASSERT_NE(PlaySound(6), background);
    Advance(600);
    ASSERT_TRUE(IsSoundPlaying(background));
    // Twice as many failed plays as there are channels. Each still returns an in-range channel
    // number, yet nothing plays on it.
    for (int i = 0; i < 2 * CSoundManager::kChannelCount; ++i) {
        const int16_t channel = PlaySound(7);  // no such sound
        EXPECT_GE(channel, 1);
        EXPECT_LE(channel, CSoundManager::kChannelCount);
        EXPECT_FALSE(IsSoundPlaying(channel));
    }
    // Only sounds 5 and 6 are loaded; the failed loads added no entry.
    EXPECT_EQ(Manager().LoadedCount(), 2u);
    const int16_t next = PlaySound(6);
    EXPECT_NE(next, background);
    EXPECT_TRUE(IsSoundPlaying(next));
}

TEST_F(SoundManagerTest, ANegativeIdPlaysASeparateReversedCopy) {
    const Bytes sound = TestSound(3000, 6);
    WriteArchives({{2, {{2250, RawItem(sound)}}}});
    ASSERT_TRUE(OpenSound());
    // Resolved in scene 2 to -2250. The reversed copy has its own entry beside the forward 2250,
    // so LoadedCount reaches 2.
    PlaySound(-250);
    PlayOut();
    PlaySound(250);
    PlayOut();

    ASSERT_EQ(Manager().LoadedCount(), 2u);
    const Bytes backwards(sound.rbegin(), sound.rend());
    EXPECT_EQ(SamplesOf(Manager().FindLoaded(-2250)), backwards);
    EXPECT_EQ(SamplesOf(Manager().FindLoaded(2250)), sound);
    // Each output ran dry and started again from the ring's first buffer.
    ExpectedOutput expected;
    expected.Mix(0, backwards);
    expected.Mix(3 * kBuffer, sound);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

TEST_F(SoundManagerTest, DeactivationStopsEverySoundAndReleasesTheDeviceUntilActivation) {
    const Bytes sound = TestSound(30000, 7);
    WriteArchives({{2, {{2005, RawItem(sound)}}}});
    ASSERT_TRUE(OpenSound());
    PlaySound(5);
    Advance(200);  // 2205 samples

    Manager().SetActive(0);
    EXPECT_FALSE(Device().IsOpen());
    EXPECT_FALSE(IsSoundPlaying(-1));
    EXPECT_EQ(Manager().LoadedCount(), 0u);
    Advance(1000);
    const Bytes heard = Device().Played();
    // Only the 2205 samples already played reach the output. The 1000 ms advanced afterwards add
    // none, so nothing queued outlives deactivation.
    ASSERT_EQ(heard.size(), 2205u);
    EXPECT_EQ(heard, Bytes(sound.begin(), sound.begin() + 2205));
    // Another program may take the device now.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
    HWAVEOUT other = nullptr;
    ASSERT_EQ(waveOutOpen(&other, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // Closed at once, so reactivation below can open the device.
    waveOutClose(other);

    Manager().SetActive(1);
    EXPECT_TRUE(Device().IsOpen());
    PlaySound(5);
    PlayOut();
    ExpectedOutput again;
    again.Mix(0, sound);
    // Played is not cleared across deactivation, so the second session's output follows the
    // first's.
    EXPECT_EQ(Device().Played(), Concat(heard, again.Buffers(kBuffer)));
}

TEST_F(SoundManagerTest, StopKeepsTheSoundsKeptLoadedAndUnloadFreesAll) {
    WriteArchives({{2, {{2005, RawItem(TestSound(100, 8))}, {2006, RawItem(TestSound(50, 9))}}}});
    ASSERT_TRUE(OpenSound());
    PreloadSound(5);
    PreloadSound(6);
    // Only 6 is kept. StopAllSounds frees 5 and leaves 6, whose freeOnStop is 0.
    KeepSoundLoaded(6);
    EXPECT_EQ(Manager().LoadedCount(), 2u);
    StopAllSounds();
    EXPECT_EQ(Manager().LoadedCount(), 1u);
    ASSERT_NE(Manager().FindLoaded(2006), nullptr);
    EXPECT_EQ(Manager().FindLoaded(2006)->freeOnStop, 0);
    // UnloadAllSounds frees kept sounds too.
    UnloadAllSounds();
    EXPECT_EQ(Manager().LoadedCount(), 0u);
}

TEST_F(SoundManagerTest, WithoutADeviceNothingPlaysButSoundsStillLoad) {
    WriteArchives({{2, {{2005, RawItem(TestSound(100, 10))}}}});
    struct Case {
        std::string name;
        Availability availability;
    };
    // The availability set by each case carries into the next. Present comes first, so its case
    // sees a manager that was simply never opened; it makes no OpenSound call.
    for (const Case& c :
         {Case{"never opened", Availability::Present}, Case{"no device", Availability::Missing},
          Case{"device in use", Availability::Busy}}) {
        SCOPED_TRACE(c.name);
        Device().SetAvailability(c.availability);
        if (c.availability != Availability::Present) {
            EXPECT_FALSE(OpenSound());
        }
        EXPECT_FALSE(Manager().IsOpen());
        // -1 is the no-channel result while closed.
        EXPECT_EQ(PlaySound(5), -1);
        EXPECT_FALSE(IsSoundPlaying(-1));
        PreloadSound(5);
        EXPECT_EQ(Manager().LoadedCount(), 1u);
        StopAllSounds();  // stops nothing while closed, so frees nothing
        EXPECT_EQ(Manager().LoadedCount(), 1u);
        UnloadAllSounds();
        EXPECT_EQ(Manager().LoadedCount(), 0u);
        Manager().SetActive(1);  // no effect while closed
        EXPECT_FALSE(Device().IsOpen());
    }
}

TEST_F(SoundManagerTest, OpeningSetsTheGrownUpsVolumeWhenTheyChoseOne) {
    struct Case {
        int32_t custom;
        int16_t percent;
        DWORD volume;
    };
    // With customVolume 0, the device volume is left as found, 0xFFFFFFFF here. Otherwise 0xFFFF
    // is scaled by the percentage on both halves, e.g. 65535*50/100 = 32767 = 0x7FFF. Percentages
    // outside 0..100 act as the nearer end.
    const Case cases[] = {
        {0, 50, 0xFFFFFFFF},  // left as the device had it
        {1, 50, 0x7FFF7FFF},
        {1, 100, 0xFFFFFFFF},
        {1, 0, 0},
        // The percentage comes from the preferences file.
        {1, 250, 0xFFFFFFFF},
        {1, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.custom) + " " + std::to_string(c.percent));
        AdultSettings settings;
        settings.customVolume = c.custom;
        settings.volumeSlot = c.percent;
        ASSERT_TRUE(OpenSound(settings));
        // Starts at 1, a value no case expects, so a call that wrote nothing would fail the
        // comparison.
        DWORD volume = 1;
        ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
        EXPECT_EQ(volume, c.volume);
    }
    // The device's own volume comes back when the engine closes it.
    Manager().SetActive(0);
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    // 0xFFFFFFFF is the volume found before any open, as the customVolume 0 case showed.
    EXPECT_EQ(volume, 0xFFFFFFFFu);
}

TEST_F(SoundManagerTest, AnArchiveOpenedForASoundStaysOpenOnlyWhenTheSoundLoaded) {
    WriteArchives({{3, {{3001, RawItem(TestSound(100, 11))}}}});
    // An absolute id opens its scene's archive, here 3, on demand.
    ASSERT_NE(Manager().LoadSound(3001), nullptr);
    EXPECT_TRUE(m_module.GetResourceFile(3001)->IsOpen());
    // Closed by hand so the next lookup's effect on it can be seen.
    m_module.CloseResourceFile(3);

    EXPECT_EQ(Manager().LoadSound(3002), nullptr);  // not in the archive
    // The archive opened for the failed lookup is closed again.
    EXPECT_FALSE(m_module.GetResourceFile(3002)->IsOpen());
    EXPECT_EQ(Manager().LoadSound(4001), nullptr);  // no such archive: no question asked
    EXPECT_EQ(Manager().LoadSound(-32768), nullptr);
    EXPECT_EQ(Manager().LoadedCount(), 1u);
    // None of these failures showed a message box, the missing archive 4 included.
    EXPECT_TRUE(BoxesOf(m_windowing.TraceEvents()).empty());
}

TEST_F(SoundManagerTest, SoundIdsAreResolvedAgainstTheCurrentScene) {
    WriteArchives({{0, {{5, RawItem(TestSound(10, 12))}}},
                   {1, {{1005, RawItem(TestSound(10, 13))}}},
                   {2, {{2005, RawItem(TestSound(10, 14))}}}});
    struct Case {
        int scene;
        int16_t id;
        int16_t loaded;
    };
    // 5 and 990 are local ids and gain scene*1000, keeping the sign: in scene 2, 5 becomes 2005
    // and -5 becomes -2005; in scene 1, 990 becomes 1990; scene 0 leaves 5. 1005 and -1005 pass
    // through unchanged.
    const Case cases[] = {{2, 5, 2005},    {2, -5, -2005},    {0, 5, 5},
                          {2, 1005, 1005}, {2, -1005, -1005}, {1, 990, 1990}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + ": " + std::to_string(c.id));
        m_module.SetScene(c.scene);
        EXPECT_EQ(NormaliseSoundId(c.id), c.loaded);
    }
    // An absolute id opens its scene's archive.
    EXPECT_TRUE(m_module.GetResourceFile(1005)->IsOpen());
    // A negative absolute id loads the reversed copy, under -1005.
    PreloadSound(-1005);
    EXPECT_NE(Manager().FindLoaded(-1005), nullptr);
}

// PlaySoundAndWait, with a message waiting for a window when it starts.
TEST_F(SoundManagerTest, PlayAndWaitEndsWithTheSoundOrAtAClickOrKeyThatIsThenHandled) {
    const Bytes sound = TestSound(4000, 15);
    WriteArchives({{2, {{2005, RawItem(sound)}}}});
    struct Case {
        std::string name;
        UINT message;
        int16_t percent;
        bool endsAtOnce;
    };
    const std::vector<Case> cases = {
        {"another message is dispatched and the wait goes on", WM_USER + 5, 100, false},
        {"a click ends the wait", WM_LBUTTONDOWN, 50, true},
        {"a key press ends the wait", WM_KEYDOWN, 100, true},
    };
    HWND window = CreateWindow(RecorderClass(), "w", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(OpenSound());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier messages are dispatched and the record emptied, so only this case's posted
        // message is counted.
        DispatchPending();
        Recorded().clear();
        Device().ClearPlayed();
        PostMessage(window, c.message, 0, 0);
        // The percentage sets the device volume for this play; the 50 case checks the scaling
        // below.
        PlaySoundAndWait(2005, c.percent);  // an absolute id: not resolved
        EXPECT_EQ(IsSoundPlaying(-1), c.endsAtOnce);
        // A wait that the sound ended ends once its last sample has been played.
        if (!c.endsAtOnce) {
            EXPECT_GE(Device().Played().size(), sound.size());
        }
        // Exactly once: the message that ended the wait, or was dispatched during it, is neither
        // dropped nor handled twice.
        EXPECT_EQ(RecordedOf({c.message}).size(), 1u);
        DWORD volume = 0;
        waveOutGetVolume(nullptr, &volume);
        EXPECT_EQ(volume, SoundVolumeFromPercent(c.percent));

        PlayOut();
        // The low word of a waveOut volume is the left channel. It becomes the gain applied to
        // each 8-bit sample of the expected output.
        const uint16_t gain = uint16_t(volume & 0xFFFF);
        ExpectedOutput expected;
        expected.Mix(0, sound);
        Bytes heard = expected.Buffers(kBuffer);
        for (uint8_t& sample : heard)
            sample = backend::ApplyGain(sample, gain);
        EXPECT_EQ(Device().Played(), heard);
    }
    DestroyWindow(window);
}

TEST_F(SoundManagerTest, HasVolumeControlAsksTheDevice) {
    EXPECT_TRUE(HasVolumeControl());
    Device().SetAvailability(Availability::Missing);
    EXPECT_FALSE(HasVolumeControl());
}

// Until the grown-ups allow it, recording is not offered, however ready the input device is.
TEST_F(SoundManagerTest, NoRecordingIsOfferedYet) {
    // The input device is forced present, so only recordingAllowed decides CanRecordSound.
    backend::TheHeadlessCapture().SetAvailability(backend::HeadlessAudioIn::Availability::Present);
    ASSERT_TRUE(Manager().CanRecord());
    m_module.Settings().recordingAllowed = 0;
    EXPECT_FALSE(CanRecordSound());
    m_module.Settings().recordingAllowed = 1;
    EXPECT_TRUE(CanRecordSound());
    // Puts the capture device back as the environment configures it, for later tests.
    backend::ReloadCaptureFromEnvironment();
}

// A sound whose scene archive is missing asks for it; Cancel ends the program.
TEST(SoundIds, AMissingSceneArchiveIsAskedForAndCancelEndsTheProgram) {
    // The scripted answer makes the engine's message box return cancel.
    WindowingTest windowing("answer cancel\n");
    SoundTestModule module(windowing.Home().Path());
    const std::string path =
        platform::HostToWindowsPath(windowing.Home().Path()) + "\\Critter5.res";
    // 5001 is absolute in scene 5, whose Critter5.res is missing. The engine asks for the archive,
    // gets cancel and ends the program, which ThrowsExit detects.
    EXPECT_TRUE(ThrowsExit([] { PlaySound(5001); }));
    // The expected text is the IDS_RESOURCE_FILE string with the archive's Windows-style path in
    // its percent argument.
    const std::string text =
        platform::FormatPercentArgs(platform::LoadStringText(IDS_RESOURCE_FILE), {path});
    EXPECT_EQ(BoxesOf(windowing.TraceEvents()), std::vector<std::string>{Box(text, "cancel")});
}

// Start-up opens the device at the grown-ups' volume; shutdown frees every sound.
TEST_F(SoundTest, StartUpOpensTheDeviceAndShutdownUnloadsEverySound) {
    const std::string folder = m_windowing.Home().File("prog");
    std::filesystem::create_directories(folder);
    // The program appears to run from folder, where the engine looks for Critter0.res, the scene
    // archives and the preferences file.
    platform::SetProcessForTest(folder + "/Critter", {});
    WriteArchive(folder + "/Critter0.res", tools::ArchiveWriter());
    tools::ArchiveWriter scene;
    scene.Add("SND", 2005, RawItem(TestSound(500, 16)));
    WriteArchive(folder + "/Critter2.res", scene);
    // The preferences file lies beside the program.
    AdultSettings settings;
    settings.customVolume = 1;
    settings.volumeSlot = 40;
    // kSize zero bytes for Write to fill, so the file has exactly the record's size.
    std::string record(AdultSettings::kSize, '\0');
    settings.Write(reinterpret_cast<uint8_t*>(record.data()));
    m_windowing.Home().Write("prog/Nursry.PRF", record);
    ArchiveTestModule module;

    module.InitEngine();
    ASSERT_TRUE(module.SoundManager().IsOpen());
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    // 40 percent of 0xFFFF is 26214 = 0x6666, on both halves.
    EXPECT_EQ(volume, 0x66666666u);
    module.StartEngine();
    EXPECT_GE(PlaySound(5), 1);
    EXPECT_EQ(module.SoundManager().LoadedCount(), 1u);
    module.Shutdown();
    // Shutdown frees the sound loaded by the play, though it was never stopped or unloaded by
    // hand.
    EXPECT_EQ(module.SoundManager().LoadedCount(), 0u);
}

}  // namespace
}  // namespace lumen::test
