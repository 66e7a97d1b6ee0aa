// The application CD: the insert-CD question, waiting for the resource path's drive, and the
// resource-file box of a scene's archive.
#include <gtest/gtest.h>

#include "engine/core/engine_texts.h"
#include "platform/backend/host_settings.h"
#include "platform/win/string_table.h"
#include "tests/engine/archive_files.h"
#include "tests/engine/engine_module.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ArchiveTestModule;
using lumen::test::Box;
using lumen::test::BoxesOf;
using lumen::test::ThrowsExit;
using lumen::test::WindowingTest;
using WindowsVersion = lumen::platform::WindowsVersion;

// The expected box text is read from the string table under IDS_INSERT_CD, so every comparison
// below follows whatever that table holds instead of a copied literal.
std::string InsertCdText() {
    return lumen::platform::LoadStringText(IDS_INSERT_CD);
}

class CdPromptTest : public ::testing::Test {
protected:
    // Each test ends with the version set back to Win95, because the drive test sets it per case
    // and its last case, Win32s, would otherwise reach later tests.
    void TearDown() override { lumen::platform::Settings().version = WindowsVersion::Win95; }
};

TEST_F(CdPromptTest, TheQuestionStopsSilentlyDuringTheSearchAndAfterACancel) {
    // The answers are used in order, one per box shown: OK, then Cancel; the third answer is never
    // used because the third call shows no box.
    WindowingTest t("answer ok\nanswer cancel\nanswer ok\n");
    EXPECT_TRUE(AskInsertCD());  // no engine
    ArchiveTestModule module;
    EXPECT_TRUE(AskInsertCD());  // the start-up search runs
    EXPECT_TRUE(BoxesOf(t.TraceEvents()).empty());

    // Once the search is marked done and the render lock is cleared, the question shows a box; OK
    // makes it return false and leaves the lock as it found it.
    g_archiveSearchDone = 1;
    module.SetRenderLock(0);
    EXPECT_FALSE(AskInsertCD());  // OK: go on, with the render lock as it was
    EXPECT_FALSE(module.RenderLocked());
    // The second box gets Cancel, which ends the program and sets g_insertCdCancelled to 1.
    EXPECT_TRUE(ThrowsExit([] { AskInsertCD(); }));
    EXPECT_EQ(g_insertCdCancelled, 1);
    EXPECT_TRUE(AskInsertCD());  // the program is ending: no third box
    EXPECT_EQ(BoxesOf(t.TraceEvents()),
              (std::vector<std::string>{Box(InsertCdText(), "ok"), Box(InsertCdText(), "cancel")}));
}

TEST_F(CdPromptTest, OnWindows95AMissingDriveRootIsAskedForUntilItIsThere) {
    struct Case {
        WindowsVersion version;
        bool discIn;
        bool cancelled;  // by the second answer
        int boxes;
    } cases[] = {
        {WindowsVersion::Win95, false, true, 2},
        {WindowsVersion::Win95, true, false, 0},
        {WindowsVersion::NT4, false, false, 0},
        {WindowsVersion::Win32s, false, false, 0},
    };
    for (const Case& c : cases) {
        WindowingTest t("answer ok\nanswer cancel\n");
        // The drives file maps E: to the home's "cd" folder as a CD-ROM drive; writing cd/readme
        // creates that folder, which is what makes the disc count as in.
        t.Home().Write("drives", "E: " + t.Home().File("cd") + " cdrom\n");
        if (c.discIn) t.Home().Write("cd/readme", "");
        lumen::platform::Settings().version = c.version;
        ArchiveTestModule module;
        module.SetResourcePath("E:\\");
        g_archiveSearchDone = 1;
        bool answer = false;
        // Win95 without the disc shows a box, OK asks again and the second box's Cancel exits,
        // which gives 2 boxes; with the disc in, or under NT4 or Win32s, the call returns true and
        // shows none.
        EXPECT_EQ(ThrowsExit([&] { answer = WaitForAppCD(); }), c.cancelled);
        if (!c.cancelled) {
            EXPECT_TRUE(answer);
        }
        EXPECT_EQ(BoxesOf(t.TraceEvents()).size(), size_t(c.boxes));

        // During the start-up search the drive is only found missing.
        g_archiveSearchDone = 0;
        // With the search flag and the cancel flag both cleared, no box is shown and the result is
        // only the drive check: true with the disc in or on any version but Win95.
        g_insertCdCancelled = 0;
        EXPECT_EQ(WaitForAppCD(), c.discIn || c.version != WindowsVersion::Win95);
    }
}

TEST_F(CdPromptTest, AnArchiveOnAMissingCdAsksForTheCdBeforeOpening) {
    WindowingTest t("answer cancel\n");
    t.Home().Write("drives", "E: " + t.Home().File("cd") + " cdrom\n");
    ArchiveTestModule module;
    module.SetResourcePath("E:\\");
    g_archiveSearchDone = 1;
    CResMgr archive;
    // The drive is missing, so the insert-CD box comes before the archive is opened; its Cancel
    // exits, so Open never returns.
    EXPECT_TRUE(ThrowsExit([&] { archive.Open("E:\\Critter3.res"); }));
    EXPECT_EQ(BoxesOf(t.TraceEvents()), (std::vector<std::string>{Box(InsertCdText(), "cancel")}));
}

TEST_F(CdPromptTest, AMissingSceneArchiveIsAskedForAgainUntilCancelEndsTheProgram) {
    WindowingTest t("answer ok\nanswer cancel\n");
    // The folder ends in a backslash, so the box text below is simply the folder followed by
    // "Critter3.res".
    const std::string folder = lumen::platform::HostToWindowsPath(t.Home().File("res")) + "\\";
    lumen::test::WriteBareArchive(t.Home().File("res/Critter2.res"));
    ArchiveTestModule module;
    module.SetModuleKey();
    module.SetResourcePath(folder);
    g_archiveSearchDone = 1;

    // Only Critter2.res exists; item 2345 resolves to archive 2's file, as its open state follows
    // the open and close of archive 2.
    EXPECT_TRUE(module.OpenResourceFile(2, true));
    EXPECT_TRUE(module.GetResourceFile(2345)->IsOpen());
    module.CloseResourceFile(2);
    EXPECT_FALSE(module.GetResourceFile(2345)->IsOpen());
    // With false as the second argument, a missing archive only returns false and shows no box.
    EXPECT_FALSE(module.OpenResourceFile(3, false));
    EXPECT_TRUE(BoxesOf(t.TraceEvents()).empty());

    // With true, each failed open shows the retry box: OK tries again and fails again, and Cancel
    // exits.
    EXPECT_TRUE(ThrowsExit([&] { module.OpenResourceFile(3, true); }));
    const std::string text = "Unable to open resource file " + folder +
                             "Critter3.res.\nPress OK to try reading again. Press Cancel to Exit "
                             "Program.";
    EXPECT_EQ(BoxesOf(t.TraceEvents()),
              (std::vector<std::string>{Box(text, "ok"), Box(text, "cancel")}));
    // Cancelling this box leaves g_insertCdCancelled at 0, unlike a Cancel of the insert-CD
    // question.
    EXPECT_EQ(g_insertCdCancelled, 0);
}

}  // namespace
