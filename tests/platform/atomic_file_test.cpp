// Replacing a whole file: killed at any step the file is the old one or the new one whole, and
// nothing is left beside it that the next write does not clear.
#include "platform/win/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/killed_write.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::ReplacementStep;
using lumen::platform::WriteFileAtomically;
using lumen::test::NamesIn;
using lumen::test::TempFolder;

class AtomicFileTest : public ::testing::Test {
protected:
    ~AtomicFileTest() override { lumen::platform::UseUnnamedFilesForTest(true); }
    std::string Path() const { return m_folder.File("registry.reg"); }
    TempFolder m_folder;
};

TEST_F(AtomicFileTest, AWriteKilledAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    const std::string oldText(5000, 'o'), newText(9000, 'n');
    const std::vector<std::string> alone{"registry.reg"};
    const std::vector<std::string> staged{".registry.reg.new", "registry.reg"};
    struct Case {
        bool unnamed;  // the file system has unnamed files
        ReplacementStep step;
        bool replaced;                          // the new file is in place
        const std::vector<std::string>* after;  // what the folder holds
    } cases[] = {
        {true, ReplacementStep::Created, false, &alone},
        {true, ReplacementStep::Written, false, &alone},
        {true, ReplacementStep::Synced, false, &alone},
        // Named but not yet in place: the new file is there whole under the stage name.
        {true, ReplacementStep::Named, false, &staged},
        {true, ReplacementStep::Replaced, true, &alone},
        {false, ReplacementStep::Created, false, &staged},
        {false, ReplacementStep::Written, false, &staged},
        {false, ReplacementStep::Synced, false, &staged},
        {false, ReplacementStep::Replaced, true, &alone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unnamed ? "unnamed" : "named") + " step " +
                     std::to_string(int(c.step)));
        lumen::platform::UseUnnamedFilesForTest(c.unnamed);
        ASSERT_TRUE(WriteFileAtomically(Path(), oldText));
        ASSERT_TRUE(lumen::test::RunKilledAt(c.step, [&] {
            // Two writes, so that a kill after the first meets a part of the file only.
            lumen::platform::FileReplacement r(Path());
            r.Write(newText.data(), 4000);
            r.Write(newText.data() + 4000, newText.size() - 4000);
            r.Commit();
        }));
        EXPECT_EQ(m_folder.Read("registry.reg"), c.replaced ? newText : oldText);
        EXPECT_EQ(NamesIn(m_folder.Path()), *c.after);
        if (c.after == &staged && c.step != ReplacementStep::Created &&
            c.step != ReplacementStep::Written) {
            EXPECT_EQ(m_folder.Read(".registry.reg.new"), newText);
        }
        // The next write clears what the killed one left.
        ASSERT_TRUE(WriteFileAtomically(Path(), "third"));
        EXPECT_EQ(m_folder.Read("registry.reg"), "third");
        EXPECT_EQ(NamesIn(m_folder.Path()), alone);
    }
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheFileAndNothingBesideIt) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed);
        lumen::platform::UseUnnamedFilesForTest(unnamed);
        // The name is taken by a folder, which a file cannot replace.
        std::filesystem::create_directories(m_folder.File("taken/inner"));
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(m_folder.File("taken"), "text", &error));
        EXPECT_NE(error.find(m_folder.File("taken")), std::string::npos) << error;
        EXPECT_EQ(NamesIn(m_folder.Path()), std::vector<std::string>{"taken"});
        EXPECT_EQ(NamesIn(m_folder.File("taken")), std::vector<std::string>{"inner"});
        // A folder that is not there.
        error.clear();
        EXPECT_FALSE(WriteFileAtomically(m_folder.File("missing/file"), "text", &error));
        EXPECT_NE(error.find("No such file"), std::string::npos) << error;
        std::filesystem::remove_all(m_folder.File("taken"));
    }
}

TEST_F(AtomicFileTest, TheNewFileKeepsTheOldOnesPermissions) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed);
        lumen::platform::UseUnnamedFilesForTest(unnamed);
        ASSERT_TRUE(WriteFileAtomically(Path(), "one"));
        ::chmod(Path().c_str(), 0600);
        ASSERT_TRUE(WriteFileAtomically(Path(), "two"));
        struct stat st {};
        ASSERT_EQ(::stat(Path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(m_folder.Read("registry.reg"), "two");
        std::filesystem::remove(Path());
    }
}

}  // namespace
