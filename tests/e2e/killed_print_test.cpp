// A program killed while it prints leaves its job's partial file in the print folder: the next
// program that prints while no other one uses the folder clears it, and a partial file of a
// program that still runs stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/killed_write.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::CopyFromProgramFolder;
using lumen::test::NamesIn;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// The partial files in the print folder, which the first program makes.
std::vector<std::string> PartialFiles(const TempHome& home) {
    std::vector<std::string> partial;
    if (!std::filesystem::is_directory(home.File("print"))) return partial;
    for (const std::string& name : NamesIn(home.File("print")))
        if (name.rfind(".partial-", 0) == 0) partial.push_back(name);
    return partial;
}

TEST(KilledPrintRun, APartialFileGoesAtTheNextPrintOnceItsProgramIsGone) {
    TempFolder programs;
    CopyFromProgramFolder(programs, {"Critter", "Critter0.res", "Critter2.res", "PalTile",
                                     "PalTile0.res", "PalTile4.res", "CRVNFNT1.FON"});
    TempHome home;
    // Critter Kit's page cannot be ended: its document stays open while the error box waits for
    // an answer that comes only after a day of real time.
    home.Write("critter", "wait 2500\nclick 600 455\nwait 86400000\nanswer ok\n");
    home.Write("paltile", "wait 9000\nclick 577 457\nwait 3000\nquit\n");
    ProgramRunner runner(home.Path());
    const int printing = runner.Start(programs.File("Critter"), {},
                                      {{"LUMEN_SCRIPT", home.File("critter")},
                                       {"LUMEN_CLOCK", "real"},
                                       {"LUMEN_PRINT_FAIL", "endpage"}});
    ASSERT_TRUE(lumen::test::WaitFor(
        "Critter Kit's partial print file", [&] { return !PartialFiles(home).empty(); },
        [&] { return runner.TraceText(); }));
    const std::vector<std::string> left = PartialFiles(home);

    // Another program prints while Critter Kit still runs: its partial file stays.
    const auto printOnce = [&] {
        const int id = runner.StartScripted(programs.File("PalTile"), home.File("paltile"));
        EXPECT_EQ(runner.Wait(id), 0);
    };
    printOnce();
    EXPECT_EQ(PartialFiles(home), left);

    runner.Kill(printing);
    EXPECT_EQ(PartialFiles(home), left);
    printOnce();
    EXPECT_EQ(PartialFiles(home), std::vector<std::string>{});

    // Both prints of the other program became documents.
    EXPECT_EQ(NamesIn(home.File("print")),
              (std::vector<std::string>{"PalTile's Picture (2).pdf", "PalTile's Picture.pdf"}))
        << runner.TraceText();
}

}  // namespace
