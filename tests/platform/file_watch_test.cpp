// The watch that spares reading the shared display-mode file until it changes: every way the
// file changes is seen once, other files in the folder are not.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/win/file_watch.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::FileWatch;
using lumen::test::TempFolder;

TEST(FileWatch, SeesEachChangeOfItsFileOnce) {
    TempFolder folder;
    // The watched file does not exist yet.
    FileWatch watch(folder.Path(), "display");
    EXPECT_TRUE(watch.Changed()) << "the first look reads the file";
    EXPECT_FALSE(watch.Changed());

    struct Step {
        const char* what;
        std::function<void()> act;
        bool changed;
    } steps[] = {
        {"written", [&] { folder.Write("display", "640 480\n"); }, true},
        {"nothing", [] {}, false},
        {"another file", [&] { folder.Write("other", "x"); }, false},
        {"replaced by a rename",
         [&] {
             folder.Write("display.new", "640 480\n");
             // A file replaced through a rename must be seen, not only a file written in place.
             std::rename(folder.File("display.new").c_str(), folder.File("display").c_str());
         },
         true},
        {"removed", [&] { std::remove(folder.File("display").c_str()); }, true},
    };
    // Each step must report its change exactly once, and nothing until the next change.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(watch.Changed(), step.changed) << step.what;
        EXPECT_FALSE(watch.Changed()) << "seen once: " << step.what;
    }
}

TEST(FileWatch, AFolderThatCannotBeWatchedAlwaysSaysChanged) {
    // Without a folder to watch, every look reports a change.
    FileWatch watch("/nonexistent/folder", "display");
    EXPECT_TRUE(watch.Changed());
    EXPECT_TRUE(watch.Changed());
}

}  // namespace
