// The recording dialog driven by scripts: record, stop, play back, save and cancel through
// RecordSound; the time limit; its messages for every failure it can meet; and that the file it
// was opened for is never lost or left half written.
#include "engine/sound/sound_record_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_texts.h"
#include "engine/sound/loaded_sound.h"
#include "engine/sound/sound_api.h"
#include "platform/backend/clock.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/script.h"
#include "platform/win/file_services.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/string_table.h"
#include "tests/sound/recording_fixture.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Availability = backend::HeadlessAudioIn::Availability;

const std::string kRecord = "answer 53252\n", kStop = "answer 53253\n", kPlay = "answer 53254\n";

std::string Wait(int ms) {
    return "wait " + std::to_string(ms) + "\n";
}

class RecordDialogTest : public RecordingTest {
protected:
    RecordDialogTest() { WriteItems({{2100, RecordedItem("mine.snd")}}); }

    // The next dialog runs this script; the trace starts afresh.
    void Script(const std::string& script) {
        // The trace is deleted first so that Shown() sees only the events of the dialog that this
        // script drives, not those left by an earlier case.
        std::filesystem::remove(m_windowing.Home().File("trace"));
        // The last dialog's device notices have gone out before their backend is replaced.
        platform::SyncTimerThread();
        // The parsed steps drive a new headless backend on the virtual clock, so each wait in the
        // script advances test time rather than real time.
        auto parsed = backend::ParseScript(script, "test script");
        backend::SetBackendForTest(std::make_unique<backend::HeadlessBackend>(
            parsed.steps, backend::VirtualClockForTest(), "test script"));
    }
    // The message boxes' texts and the dialog's end, in order.
    std::vector<std::string> Shown() {
        // Dialog-end lines are kept whole and message boxes are cut down to their text, both in
        // trace order, so one vector compares what the user saw and how the dialog closed.
        std::vector<std::string> shown;
        for (const std::string& event : m_windowing.TraceEvents()) {
            if (event.rfind("dialog ", 0) == 0) shown.push_back(event);
            if (event.rfind("msgbox ", 0) == 0) {
                // msgbox "<caption>" "<text>" -> <answer>: the text.
                const size_t open = event.find("\" \"");
                const size_t close = event.rfind("\" -> ");
                shown.push_back(event.substr(open + 3, close - open - 3));
            }
        }
        return shown;
    }
    static std::string Text(UINT id) {
        // The buffer starts zeroed, so it stays terminated whatever LoadString copies into it.
        char text[256] = {};
        LoadString(nullptr, id, text, sizeof text);
        return text;
    }
    Bytes Mine() { return ReadFile(UserFile("mine.snd")); }
    bool MineExists() { return std::filesystem::exists(UserFile("mine.snd")); }
    void ExpectNoTemporaryFiles() {
        // Both the temporary folder and the user folder are checked, so a leftover file starting
        // with snd in either one fails the case.
        EXPECT_EQ(FilesStartingWith(TempFolder(), "snd"), std::vector<std::string>{});
        EXPECT_EQ(FilesStartingWith(UserFolder(), "snd"), std::vector<std::string>{});
    }
};

// These are the trace lines for the dialog's end, closed with ok or cancelled. The last one is
// expected only in the failure cases where nothing was recorded.
const std::string kSaved = "dialog 24580 \"Recording...\" -> ok";
const std::string kCancelled = "dialog 24580 \"Recording...\" -> 0";
const std::string kCancelledUnused = "dialog 24580 \"\" -> 0";

Bytes Prefix(const Bytes& bytes, size_t length) {
    // The length is clamped to the size, so asking for more than the vector holds returns the
    // whole vector instead of running past its end.
    return Bytes(bytes.begin(), bytes.begin() + long(std::min(length, bytes.size())));
}

TEST_F(RecordDialogTest, RecordStopAndSaveOrCancel) {
    const Bytes old = TestSound(30000, 5);
    struct Case {
        const char* name;
        std::optional<Bytes> before;
        uint32_t limit;
        std::string script;
        int result;
        // The recorded length, when one is saved: the time between Record and Stop, give or take
        // the millisecond that the clock's busy-wait steps may add or take.
        size_t least, most;
        // The single entry Shown() must return: only the dialog's end, with no message box.
        std::string end;
    } cases[] = {
        {"record a second and save", std::nullopt, 5000,
         kRecord + Wait(1000) + kStop + "answer ok\n", 1, 11000, 11050, kSaved},
        // The new recording replaces a longer one whole: nothing of the old one's tail stays.
        {"save over a longer recording", old, 5000, kRecord + Wait(1000) + kStop + "answer ok\n", 1,
         11000, 11050, kSaved},
        {"the time limit stops recording with what was recorded", std::nullopt, 500,
         kRecord + Wait(2000) + "answer ok\n", 1, 5512, 5512, kSaved},
        {"cancel keeps the earlier recording", old, 5000,
         kRecord + Wait(1000) + kStop + "answer cancel\n", 0, 0, 0, kCancelled},
        {"cancel while recording", old, 5000, kRecord + Wait(300) + "answer cancel\n", 0, 0, 0,
         kCancelled},
        {"cancel with no earlier recording leaves none", std::nullopt, 5000,
         kRecord + Wait(500) + kStop + "answer cancel\n", 0, 0, 0, kCancelled},
    };
    // The manager is opened once at 11025 Hz, and each case below only resets mine.snd and the
    // script, so one second of sound is about 11025 bytes.
    ASSERT_TRUE(Manager().Open(11025, 1750, AdultSettings()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts either from no file or from the given earlier recording, so cancel can
        // be checked to leave the file exactly as it was.
        std::filesystem::remove(UserFile("mine.snd"));
        if (c.before) WriteFile(UserFile("mine.snd"), *c.before);
        Script(c.script);
        // RecordSound returns 1 when the dialog is closed with ok and the recording saved, and 0
        // when it is cancelled.
        EXPECT_EQ(RecordSound(100, c.limit, "Say something!"), c.result);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.end});
        if (c.result == 1) {
            const Bytes saved = Mine();
            EXPECT_GE(saved.size(), c.least);
            EXPECT_LE(saved.size(), c.most);
            // What the microphone heard, from its start, in order across the two buffers.
            EXPECT_EQ(saved, Prefix(Heard(), saved.size()));
        } else if (c.before) {
            EXPECT_EQ(Mine(), *c.before);
        } else {
            EXPECT_FALSE(MineExists());
        }
        ExpectNoTemporaryFiles();
        // The engine has its sound device back.
        EXPECT_TRUE(Device().IsOpen());
        // The capture device must be closed again, or the next case's dialog could not open it.
        EXPECT_FALSE(backend::TheHeadlessCapture().IsOpen());
    }
}

// A recording holds exactly the time recorded, however late the input device's notices come:
// here the thread that sends them gets no turn at all, as on a machine too busy to run it.
TEST_F(RecordDialogTest, ARecordingHoldsExactlyTheTimeRecordedHoweverLateTheNoticesCome) {
    // Five seconds, the time limit: the four seconds heard, then silence.
    Bytes expected = Heard();
    // Five seconds at 11025 bytes a second is 55125 bytes, and the padding value 128 is the
    // midpoint of 8-bit unsigned samples, that is, silence.
    expected.resize(55125, 128);
    for (bool starved : {false, true}) {
        SCOPED_TRACE(starved ? "notice thread starved" : "notice thread free");
        std::filesystem::remove(UserFile("mine.snd"));
        // The script waits 6000 ms, past the 5000 ms limit, so the limit ends the recording rather
        // than a Stop.
        Script(kRecord + Wait(6000) + "answer ok\n");
        platform::HoldNoticeThreadForTest(starved);
        EXPECT_EQ(RecordSound(100, 5000, "Take your time"), 1);
        // The notice thread is released straight after the dialog, so a starved case cannot hold
        // it for the next case or for other tests.
        platform::HoldNoticeThreadForTest(false);
        EXPECT_EQ(Shown(), std::vector<std::string>{kSaved});
        const Bytes saved = Mine();
        EXPECT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected);
        ExpectNoTemporaryFiles();
    }
}

TEST_F(RecordDialogTest, PlayBackWhatWasRecordedOrWhatWasThere) {
    const Bytes existing = TestSound(25000, 9);
    struct Case {
        const char* name;
        std::optional<Bytes> before;
        std::string script;
        bool whole;  // the whole recording is played, else it is stopped early
    } cases[] = {
        {"a short recording from one buffer", std::nullopt,
         kRecord + Wait(500) + kStop + kPlay + Wait(2000) + "answer ok\n", true},
        {"a long recording streams through both buffers", std::nullopt,
         kRecord + Wait(2500) + kStop + kPlay + Wait(4000) + "answer ok\n", true},
        {"the earlier recording", existing, kPlay + Wait(4000) + "answer cancel\n", true},
        {"stopped at once", existing, kPlay + Wait(300) + kStop + Wait(2000) + "answer cancel\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(UserFile("mine.snd"));
        if (c.before) WriteFile(UserFile("mine.snd"), *c.before);
        Script(c.script);
        // Played output is cleared before each dialog, so the comparison sees only what this
        // dialog sent to the device.
        Device().ClearPlayed();
        RecordSound(100, 5000, "Listen");
        const Bytes file = Mine();
        ASSERT_FALSE(file.empty());
        const Bytes played = Device().Played();
        if (c.whole) {
            EXPECT_EQ(played, file);
        } else {
            // About 300 ms, then nothing more.
            EXPECT_GE(played.size(), 3300u);
            EXPECT_LE(played.size(), 3400u);
            EXPECT_EQ(played, Prefix(file, played.size()));
        }
        // With an earlier recording and no Record, the file must be unchanged whether the dialog
        // ended with ok or cancel.
        if (c.before) {
            EXPECT_EQ(file, *c.before);
        }
        ExpectNoTemporaryFiles();
    }
}

TEST_F(RecordDialogTest, EveryFailureIsToldAndTheFileStaysAsItWas) {
    const Bytes old = TestSound(5000, 4);
    struct Case {
        const char* name;
        Availability input;
        backend::HeadlessAudioOut::Availability output;
        bool tempGone;      // no temporary file can be made
        bool targetFolder;  // the recorded file's name is taken by a folder
        std::string script;
        std::vector<std::string> shown;
    } cases[] = {
        {"no input device",
         Availability::Missing,
         backend::HeadlessAudioOut::Availability::Present,
         false,
         false,
         "",
         {Text(IDS_REC_OPEN_INPUT), kCancelledUnused}},
        {"the input device is busy",
         Availability::Busy,
         backend::HeadlessAudioOut::Availability::Present,
         false,
         false,
         "",
         {Text(IDS_SOUND_CARD_BUSY), kCancelledUnused}},
        {"the output device is busy",
         Availability::Present,
         backend::HeadlessAudioOut::Availability::Busy,
         false,
         false,
         kPlay + "answer ok\nanswer cancel\n",
         {Text(IDS_SOUND_CARD_BUSY), kCancelledUnused}},
        {"no output device",
         Availability::Present,
         backend::HeadlessAudioOut::Availability::Missing,
         false,
         false,
         kPlay + "answer ok\nanswer cancel\n",
         {Text(IDS_PLAY_OPEN_OUTPUT), kCancelledUnused}},
        {"no temporary file for recording",
         Availability::Present,
         backend::HeadlessAudioOut::Availability::Present,
         true,
         false,
         kRecord + "answer ok\nanswer cancel\n",
         {Text(IDS_REC_TEMP_OPEN), kCancelledUnused}},
        {"the target cannot be written",
         Availability::Present,
         backend::HeadlessAudioOut::Availability::Present,
         false,
         true,
         kRecord + Wait(500) + kStop + "answer ok\nanswer ok\nanswer cancel\n",
         {Text(IDS_REC_SAVE), kCancelled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all is used because the previous case may have left a folder under this name
        // rather than a file.
        std::filesystem::remove_all(UserFile("mine.snd"));
        if (c.targetFolder) {
            std::filesystem::create_directories(UserFile("mine.snd"));
        } else {
            WriteFile(UserFile("mine.snd"), old);
        }
        backend::TheHeadlessCapture().SetAvailability(c.input);
        Device().SetAvailability(c.output);
        // The temporary folder is broken only for the one case and mended straight after the
        // dialog, so later cases can make their temporary files.
        if (c.tempGone) BreakTempFolder();
        Script(c.script);
        // Every failure ends with 0, because each script finishes with cancel after the message
        // box is answered.
        EXPECT_EQ(RecordSound(100, 5000, "Oops"), 0);
        if (c.tempGone) MendTempFolder();
        // Both devices are made present again before the checks, so a failed expectation cannot
        // leave the next case with a missing or busy device.
        backend::TheHeadlessCapture().SetAvailability(Availability::Present);
        Device().SetAvailability(backend::HeadlessAudioOut::Availability::Present);
        EXPECT_EQ(Shown(), c.shown);
        if (c.targetFolder) {
            EXPECT_TRUE(std::filesystem::is_directory(UserFile("mine.snd")));
        } else {
            EXPECT_EQ(Mine(), old);
        }
        ExpectNoTemporaryFiles();
    }
}

// A dialog whose recording vanishes just before Save or Play, as when something else cleans the
// temporary folder.
class VanishingDlg : public CSoundRecordDlg {
public:
    using CSoundRecordDlg::CSoundRecordDlg;
    // Each flag deletes the dialog's temporary file at one moment only: just before the base class
    // handles OK, or just before it handles the Play command.
    bool beforeSave = false, beforePlay = false;

protected:
    void OnOK() override {
        if (beforeSave) DeleteFile(TempPath().c_str());
        CSoundRecordDlg::OnOK();
    }
    // Only the Play command triggers the delete; every other command goes straight to the base
    // class.
    BOOL OnCommand(UINT nID) override {
        if (beforePlay && nID == UINT(kPlayId)) DeleteFile(TempPath().c_str());
        return CSoundRecordDlg::OnCommand(nID);
    }
};

TEST_F(RecordDialogTest, AFailedSaveKeepsTheDialogAndCancelThenKeepsTheFile) {
    const Bytes old = TestSound(5000, 4);
    struct Case {
        const char* name;
        bool beforeSave, beforePlay;
        std::string script;
        std::vector<std::string> shown;
    } cases[] = {
        {"the recording vanishes before Save",
         true,
         false,
         kRecord + Wait(500) + kStop + "answer ok\nanswer ok\nanswer cancel\n",
         {Text(IDS_REC_READ), kCancelled}},
        {"the earlier recording vanishes before Play",
         false,
         true,
         kPlay + "answer ok\nanswer cancel\n",
         {Text(IDS_REC_TEMP_READ), kCancelledUnused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(UserFile("mine.snd"), old);
        Script(c.script);
        VanishingDlg dialog("Again", WindowsUserFile("mine.snd").c_str(), 5000, 50, RGB(0, 0, 255));
        dialog.beforeSave = c.beforeSave;
        dialog.beforePlay = c.beforePlay;
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(Shown(), c.shown);
        // In both cases the user's file keeps the old sound: the failed save did not touch it, and
        // the cancel kept it.
        EXPECT_EQ(Mine(), old);
        ExpectNoTemporaryFiles();
    }
}

// A dialog whose earlier temporary file cannot be deleted when Record starts (read-only until
// the recording is over).
class StuckTempDlg : public CSoundRecordDlg {
public:
    using CSoundRecordDlg::CSoundRecordDlg;

protected:
    // On Record, the current temporary file is marked read-only while the base class handles the
    // command, so its delete fails. The file is made writable again afterwards, so the cleanup
    // when the dialog ends can remove it.
    BOOL OnCommand(UINT nID) override {
        const std::string earlier = TempPath();
        // With no temporary path there is nothing to lock, so the command is passed through
        // unchanged.
        if (nID != UINT(kRecordId) || earlier.empty()) return CSoundRecordDlg::OnCommand(nID);
        SetFileAttributes(earlier.c_str(), FILE_ATTRIBUTE_READONLY);
        const BOOL handled = CSoundRecordDlg::OnCommand(nID);
        SetFileAttributes(earlier.c_str(), FILE_ATTRIBUTE_NORMAL);
        return handled;
    }
};

// The temporary file a delete left behind is not forgotten: it goes when the dialog ends.
TEST_F(RecordDialogTest, ATemporaryFileThatCouldNotBeDeletedGoesWhenTheDialogEnds) {
    const Bytes old = TestSound(5000, 4);
    const std::string saveOrCancel[] = {"answer ok\n", "answer cancel\n"};
    for (const std::string& end : saveOrCancel) {
        SCOPED_TRACE(end);
        WriteFile(UserFile("mine.snd"), old);
        // The ok right after Record dismisses the message box about the failed delete; recording
        // then goes on until Stop, and the dialog ends with ok or cancel.
        Script(kRecord + "answer ok\n" + Wait(500) + kStop + end);
        StuckTempDlg dialog("Again", WindowsUserFile("mine.snd").c_str(), 5000, 50, RGB(0, 0, 255));
        dialog.DoModal();
        const std::vector<std::string> shown = Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), Text(IDS_REC_TEMP_DELETE));
        // Whether the dialog saved or cancelled, the file whose delete failed must be gone once
        // the dialog has ended.
        ExpectNoTemporaryFiles();
    }
}

TEST_F(RecordDialogTest, WithoutATitleTheButtonsMoveUpAndLeftAndTheBarStays) {
    RECT bars[2];
    const char* titles[] = {"A title", nullptr};
    for (int i = 0; i < 2; ++i) {
        Script("answer cancel\n");
        CSoundRecordDlg dialog(titles[i], WindowsUserFile("mine.snd").c_str(), 5000, 50,
                               RGB(0, 0, 255));
        dialog.DoModal();
        // ProgressRect is read after DoModal returns, so it reflects the layout of the dialog that
        // just ran, with a title or with none.
        bars[i] = dialog.ProgressRect();
    }
    // Without a title, both edges of the bar shift 5 to the left, while top and bottom stay at 95
    // and 115.
    EXPECT_EQ(bars[1].left, bars[0].left - 5);
    EXPECT_EQ(bars[1].right, bars[0].right - 5);
    for (const RECT& bar : bars) {
        EXPECT_EQ(bar.top, 95);
        EXPECT_EQ(bar.bottom, 115);
    }
}

TEST_F(RecordDialogTest, ALongerTimeLimitStopsAtTheLongestRecordingWhichThenPlays) {
    ASSERT_TRUE(Manager().Open(11025, 1750, AdultSettings()));
    // The script waits three times the longest recording and the limit is four times it, so the
    // longest-recording cap stops the recording before either Stop or the limit could.
    Script(kRecord + Wait(int(kLongestRecordingMs) * 3) + kStop + "answer ok\n");
    EXPECT_EQ(RecordSound(100, kLongestRecordingMs * 4, nullptr), 1);
    // The milliseconds are divided by 1000 first, so any fraction of a second is dropped before
    // the result is multiplied by the bytes per second.
    const size_t longest = kLongestRecordingMs / 1000 * kRecordingBytesPerSecond;
    EXPECT_GE(Mine().size(), longest - 50);
    EXPECT_LE(Mine().size(), longest + 50);
    // Item 2100 names mine.snd from the fixture's constructor, so loading it checks that the
    // longest recording can be played as a sound.
    EXPECT_NE(Manager().LoadSound(2100), nullptr);
}

}  // namespace
}  // namespace lumen::test
