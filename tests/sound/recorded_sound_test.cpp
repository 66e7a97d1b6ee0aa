// Recorded sounds outside the dialog: items of the recorded-file form play their file, names that
// would leave the user's folder are refused, whether recording is possible, and the backups that
// throw new recordings away without ever losing the file that was there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/sound_api.h"
#include "engine/sound/sound_manager.h"
#include "platform/backend/headless/headless_capture.h"
#include "tests/sound/recording_fixture.h"
#include "tests/support/killed_write.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Reversed(Bytes bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The chunks a sound of this length is cut into.
std::vector<int32_t> ChunksOf(size_t length) {
    std::vector<int32_t> chunks(length / 10240, 10240);
    if (length % 10240) chunks.push_back(int32_t(length % 10240));
    return chunks;
}

TEST_F(RecordingTest, RecordedFileItemsPlayTheirFilesSamples) {
    const Bytes recorded = TestSound(15000, 3);
    WriteFile(UserFile("mine.snd"), recorded);
    WriteFile(UserFile("empty.snd"), {});
    // The longest a recording can be, and a file one byte longer, which is none.
    const Bytes longest = TestSound(kLongestRecordedFile, 4);
    WriteFile(UserFile("longest.snd"), longest);
    WriteFile(UserFile("longer.snd"), TestSound(kLongestRecordedFile + 1, 4));
    WriteItems({{2100, RecordedItem("mine.snd")},
                {2101, RecordedItem("empty.snd")},
                {2102, RecordedItem("gone.snd")},
                {2103, RecordedItem("longest.snd")},
                {2104, RecordedItem("longer.snd")}});
    struct Case {
        int16_t id;
        bool loads;
        Bytes samples;
        std::vector<int32_t> chunks;
    } cases[] = {
        {2100, true, recorded, {10240, 4760}},
        {-2100, true, Reversed(recorded), {10240, 4760}},
        {2101, false, {}, {}},  // no samples
        {2102, false, {}, {}},  // no file
        {2103, true, longest, ChunksOf(kLongestRecordedFile)},
        {2104, false, {}, {}},  // longer than a recording can be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LoadedSound* sound = Manager().LoadSound(c.id);
        ASSERT_EQ(sound != nullptr, c.loads);
        if (!sound) continue;
        EXPECT_EQ(SamplesOf(sound), c.samples);
        EXPECT_EQ(ChunkLengthsOf(sound), c.chunks);
    }
    EXPECT_TRUE(RecordedSoundExists(100));
    EXPECT_FALSE(RecordedSoundExists(102));
    // Played through the mixer like any other sound.
    ASSERT_TRUE(Manager().Open(11025, 1750, AdultSettings()));
    Device().ClearPlayed();
    PlaySound(100);
    Advance(3000);
    const Bytes played = Device().Played();
    const auto start =
        std::find_if(played.begin(), played.end(), [](uint8_t b) { return b != 128; });
    ASSERT_GE(size_t(played.end() - start), recorded.size());
    EXPECT_EQ(Bytes(start, start + long(recorded.size())), recorded);
}

TEST_F(RecordingTest, NamesThatLeaveTheUsersFolderAreRefused) {
    // Files where each refused name would lead, so that a slip would find something to read.
    WriteFile(m_windowing.Home().File("outside.snd"), TestSound(100, 1));
    std::filesystem::create_directories(UserFolder() + "/sub");
    WriteFile(UserFile("sub/inner.snd"), TestSound(100, 2));
    WriteFile(UserFile("good.snd"), TestSound(100, 3));
    const std::string tooLong(kMaxRecordedFileName + 1, 'a');
    WriteFile(UserFile(tooLong.substr(0, 200)), TestSound(100, 4));
    struct Case {
        uint16_t id;
        std::string name;
        bool accepted;
    } cases[] = {
        {2110, "good.snd", true},
        {2111, "..\\outside.snd", false},
        {2112, "../outside.snd", false},
        {2113, "sub\\inner.snd", false},
        {2114, "C:outside.snd", false},
        {2115, "..", false},
        {2116, "...", false},
        {2117, "", false},
        {2118, tooLong, false},
        {2119, "a*.snd", false},
        {2120, std::string("tab\tname"), false},
    };
    std::map<uint16_t, Bytes> items;
    for (const Case& c : cases)
        items[c.id] = RecordedItem(c.name);
    // A name that never ends inside the item.
    items[2121] = Bytes{'F', 'E', 0, 0, 'g', 'o', 'o', 'd'};
    WriteItems(items);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t local = int16_t(c.id - 2000);
        EXPECT_EQ(Manager().LoadSound(int16_t(c.id)) != nullptr, c.accepted);
        EXPECT_EQ(RecordedSoundExists(local), c.accepted);
        EXPECT_EQ(BackupRecordedSound(local), c.accepted);
    }
    EXPECT_EQ(Manager().LoadSound(2121), nullptr);
    EXPECT_FALSE(BackupRecordedSound(121));
    // Refused items never show the dialog.
    EXPECT_EQ(RecordSound(111, 5000, "x"), 0);
    EXPECT_EQ(RecordSound(121, 5000, "x"), 0);
    for (const std::string& event : m_windowing.TraceEvents())
        EXPECT_EQ(event.rfind("dialog", 0), std::string::npos) << event;
    DiscardRecordedBackups();
}

TEST_F(RecordingTest, RecordingNeedsAnInputDeviceAndTheGrownUpsLeave) {
    using Availability = backend::HeadlessAudioIn::Availability;
    struct Case {
        Availability device;
        int allowed;
        bool can;
    } cases[] = {
        {Availability::Present, 1, true},
        {Availability::Busy, 1, true},  // there is a device; it may be free when recording starts
        {Availability::Missing, 1, false},
        {Availability::Present, 0, false},
    };
    for (const Case& c : cases) {
        backend::TheHeadlessCapture().SetAvailability(c.device);
        m_module.Settings().recordingAllowed = c.allowed;
        EXPECT_EQ(CanRecordSound(), c.can) << int(c.device) << " " << c.allowed;
        EXPECT_FALSE(backend::TheHeadlessCapture().IsOpen());
    }
}

TEST_F(RecordingTest, RestoringPutsBackWhatWasThereAndNeverLosesAFile) {
    const Bytes before = TestSound(3000, 1), first = TestSound(2000, 2), second = TestSound(500, 3);
    struct Case {
        const char* name;
        bool existed;
        bool backupFails;  // no temporary file can be made when the backup is made
        int recordings;    // new recordings made after each backup
        bool restore;      // restore, else discard
        std::optional<Bytes> after;
    } cases[] = {
        {"restore an earlier file", true, false, 1, true, before},
        {"restore after two backups and recordings", true, false, 2, true, before},
        {"restore a file that did not exist", false, false, 1, true, std::nullopt},
        {"discard keeps the new recording", true, false, 1, false, first},
        {"a failed backup leaves the file as it is", true, true, 1, true, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = UserFile("mine.snd");
        std::filesystem::remove(file);
        if (c.existed) WriteFile(file, before);
        if (c.backupFails) BreakTempFolder();
        const Bytes recordings[] = {first, second};
        // Each recording is backed up before it is made, as the record-your-own dialog does;
        // the later ones are undone along with the first.
        for (int i = c.recordings - 1; i >= 0; --i) {
            Manager().BackupFile(WindowsUserFile("mine.snd"));
            WriteFile(file, recordings[i]);
        }
        if (c.backupFails) MendTempFolder();
        if (c.restore) {
            RestoreRecordedSounds();
        } else {
            DiscardRecordedBackups();
        }
        EXPECT_EQ(Manager().BackupCount(), 0u);
        if (c.after) {
            EXPECT_EQ(ReadFile(file), *c.after);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        // No backup file and no half-written copy is left behind.
        EXPECT_EQ(FilesStartingWith(TempFolder(), "sbk"), std::vector<std::string>{});
        EXPECT_EQ(FilesStartingWith(UserFolder(), "snd"), std::vector<std::string>{});
    }
}

// Putting a recording in place (Save, or a backup restored) is cut short at every step in turn:
// the recorded file is the old one or the new one whole, and nothing else is left in the user's
// folder that the next write does not clear.
TEST_F(RecordingTest, ARecordingPutInPlaceIsNeverLeftHalfWritten) {
    const Bytes before = TestSound(3000, 1), after = TestSound(25000, 2);
    const std::string source = TempFolder() + "/snd1.TMP";
    WriteFile(source, after);
    const std::string windowsSource = platform::HostToWindowsPath(source);
    for (const KilledStep& c : kKilledSteps) {
        SCOPED_TRACE(int(c.step));
        WriteFile(UserFile("mine.snd"), before);
        ASSERT_TRUE(RunKilledAt(c.step, [&] {
            ReplaceFileWithCopy(windowsSource, WindowsUserFile("mine.snd"), 1024);
        }));
        EXPECT_EQ(ReadFile(UserFile("mine.snd")), c.replaced ? after : before);
        if (c.staged) {
            EXPECT_EQ(ReadFile(UserFile(".mine.snd.new")), after);
            ASSERT_TRUE(ReplaceFileWithCopy(windowsSource, WindowsUserFile("mine.snd"), 1024));
        }
        EXPECT_EQ(NamesIn(UserFolder()), std::vector<std::string>{"mine.snd"});
    }
}

}  // namespace
}  // namespace lumen::test
