// Where a real program finds the modules it opens only when it needs them: the SDL backend when
// it runs under SDL, the PDF writer when it prints. A program run headless that never prints
// loads neither SDL nor cairo. It opens a module beside itself, else the one its build made; a
// module that cannot be opened is named on standard error and the program goes on without it
// (headless, or with its print failing as a print does). What the program loaded is read from
// the dynamic loader's own account of it (LD_DEBUG=files). Only a program inside the build folder
// falls back on the module the build made; a copy elsewhere is an installation of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::CopyFromProgramFolder;
using lumen::test::ProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// The loader names a file it merely tries, too; a file it maps gets a link map.
bool Loaded(const std::string& account, const std::string& file) {
    return account.find("file=" + file + " [0];  generating link map") != std::string::npos;
}

enum class Beside { Nothing, Module, Damaged, CutShort };
enum class From { Nowhere, Beside, Build };

struct Module {
    const char* file;
    const char* library;  // what it loads in turn
};
const Module kSdl{"liblumen_sdl.so", "libSDL2-2.0.so.0"};
const Module kPdf{"liblumen_pdf.so", "libcairo.so.2"};

// The programs' folder has the module (CopyFromProgramFolder put it there).
void Place(const TempFolder& programs, const Module& module, Beside beside) {
    if (beside == Beside::Nothing) std::filesystem::remove(programs.File(module.file));
    if (beside == Beside::Damaged) programs.Write(module.file, "not a library\n");
    if (beside == Beside::CutShort) lumen::test::CutModuleShort(programs, module.file);
}

void ExpectLoadedFrom(const std::string& account, const TempFolder& programs, const Module& module,
                      From from) {
    SCOPED_TRACE(module.file);
    EXPECT_EQ(Loaded(account, module.library), from != From::Nowhere) << account;
    EXPECT_EQ(Loaded(account, programs.File(module.file)), from == From::Beside) << account;
    EXPECT_EQ(Loaded(account, ProgramFolder() + "/" + module.file), from == From::Build) << account;
}

TEST(HostModules, AProgramLoadsAModuleOnlyWhenItNeedsItAndFromBesideItselfFirst) {
    enum class Copied { Elsewhere, InTheBuildFolder };
    struct Case {
        const char* what;
        Copied copied;
        const char* backend;
        bool prints;
        Beside besideSdl, besidePdf;
        From sdl, pdf;
        bool printed;
        const char* said;  // on standard error, or nothing
    } cases[] = {
        {"headless", Copied::Elsewhere, "headless", false, Beside::Module, Beside::Module,
         From::Nowhere, From::Nowhere, false, nullptr},
        {"under SDL, the module beside the program", Copied::Elsewhere, "sdl", false,
         Beside::Module, Beside::Module, From::Beside, From::Nowhere, false, nullptr},
        {"under SDL, none beside, in the build folder: the build's", Copied::InTheBuildFolder,
         "sdl", false, Beside::Nothing, Beside::Nothing, From::Build, From::Nowhere, false,
         nullptr},
        {"under SDL, none beside, elsewhere: none", Copied::Elsewhere, "sdl", false,
         Beside::Nothing, Beside::Nothing, From::Nowhere, From::Nowhere, false,
         "lumen: the SDL backend could not be loaded: liblumen_sdl.so was not found"},
        {"under SDL, a damaged one beside", Copied::Elsewhere, "sdl", false, Beside::Damaged,
         Beside::Module, From::Nowhere, From::Nowhere, false,
         "lumen: the SDL backend could not be loaded: "},
        {"under SDL, one cut short beside", Copied::Elsewhere, "sdl", false, Beside::CutShort,
         Beside::Module, From::Nowhere, From::Nowhere, false,
         "lumen: the SDL backend could not be loaded: "},
        {"printing, the writer beside the program", Copied::Elsewhere, "headless", true,
         Beside::Module, Beside::Module, From::Nowhere, From::Beside, true, nullptr},
        {"printing, none beside, in the build folder: the build's", Copied::InTheBuildFolder,
         "headless", true, Beside::Nothing, Beside::Nothing, From::Nowhere, From::Build, true,
         nullptr},
        {"printing, none beside, elsewhere: none", Copied::Elsewhere, "headless", true,
         Beside::Nothing, Beside::Nothing, From::Nowhere, From::Nowhere, false,
         "lumen: the PDF writer could not be loaded: liblumen_pdf.so was not found"},
        {"printing, a damaged one beside", Copied::Elsewhere, "headless", true, Beside::Module,
         Beside::Damaged, From::Nowhere, From::Nowhere, false,
         "lumen: the PDF writer could not be loaded: "},
        {"printing, one cut short beside", Copied::Elsewhere, "headless", true, Beside::Module,
         Beside::CutShort, From::Nowhere, From::Nowhere, false,
         "lumen: the PDF writer could not be loaded: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder programs =
            c.copied == Copied::Elsewhere
                ? TempFolder()
                : TempFolder(std::filesystem::path(ProgramFolder()).parent_path().string());
        CopyFromProgramFolder(programs,
                              {"Critter", "Critter0.res", "Critter2.res", "CRVNFNT1.FON"});
        Place(programs, kSdl, c.besideSdl);
        Place(programs, kPdf, c.besidePdf);
        TempHome home;
        TempFolder output;
        // The print button; a print that fails shows a box, which takes its default. The script's
        // time passes on the virtual clock under SDL too: what is loaded does not depend on it.
        home.Write("script",
                   c.prints ? "wait 2500\nclick 600 455\nwait 3000\nquit\n" : "wait 3000\nquit\n");
        ProgramRunner runner(home.Path());
        runner.SendStandardErrorTo(output.File("stderr"));
        const int id = runner.Start(programs.File("Critter"), {},
                                    {{"LUMEN_SCRIPT", home.File("script")},
                                     {"LUMEN_BACKEND", c.backend},
                                     {"LUMEN_CLOCK", "virtual"},
                                     {"SDL_VIDEODRIVER", "offscreen"},
                                     {"SDL_AUDIODRIVER", "dummy"},
                                     {"LD_DEBUG", "files"}});
        ASSERT_NE(id, 0);
        EXPECT_EQ(runner.Wait(id), std::optional<int>(0));
        EXPECT_TRUE(runner.WaitForEvent("Critter", "exit 0"));
        const std::string account = output.Read("stderr");
        ExpectLoadedFrom(account, programs, kSdl, c.sdl);
        ExpectLoadedFrom(account, programs, kPdf, c.pdf);
        EXPECT_EQ(runner.TraceText().find("Critter print ") != std::string::npos, c.printed)
            << runner.TraceText();
        if (c.said) {
            EXPECT_NE(account.find(c.said), std::string::npos) << account;
        }
    }
}

}  // namespace
