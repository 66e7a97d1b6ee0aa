// Where a real program finds its SDL backend: a program run headless never loads SDL; under SDL
// it opens the module beside itself, else the one its build made; a module that cannot be opened
// is named on standard error and the program runs headless. What the program loaded is read from
// the dynamic loader's own account of it (LD_DEBUG=files).
#include <gtest/gtest.h>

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

TEST(SdlModule, AProgramLoadsSdlOnlyUnderItAndFromBesideItselfFirst) {
    enum class Beside { Nothing, Module, Damaged };
    struct Case {
        const char* what;
        const char* backend;
        Beside beside;
        bool sdlLoaded;
        bool fromBeside;   // the module opened is the one beside the program
        const char* said;  // on standard error, or nothing
    } cases[] = {
        {"headless", "headless", Beside::Module, false, false, nullptr},
        {"under SDL, the module beside the program", "sdl", Beside::Module, true, true, nullptr},
        {"under SDL, none beside: the build's", "sdl", Beside::Nothing, true, false, nullptr},
        {"under SDL, a damaged one beside", "sdl", Beside::Damaged, false, false,
         "lumen: the SDL backend could not be loaded: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder programs;
        CopyFromProgramFolder(programs,
                              {"Critter", "Critter0.res", "Critter2.res", "CRVNFNT1.FON"});
        if (c.beside == Beside::Module) CopyFromProgramFolder(programs, {"liblumen_sdl.so"});
        if (c.beside == Beside::Damaged) programs.Write("liblumen_sdl.so", "not a library\n");
        TempHome home;
        TempFolder output;
        home.Write("script", "wait 3000\nquit\n");
        ProgramRunner runner(home.Path());
        runner.SendStandardErrorTo(output.File("stderr"));
        const int id = runner.Start(programs.File("Critter"), {},
                                    {{"LUMEN_SCRIPT", home.File("script")},
                                     {"LUMEN_BACKEND", c.backend},
                                     {"SDL_VIDEODRIVER", "offscreen"},
                                     {"SDL_AUDIODRIVER", "dummy"},
                                     {"LD_DEBUG", "files"}});
        ASSERT_NE(id, 0);
        EXPECT_EQ(runner.Wait(id), std::optional<int>(0));
        EXPECT_TRUE(runner.WaitForEvent("Critter", "exit 0"));
        const std::string account = output.Read("stderr");
        EXPECT_EQ(Loaded(account, "libSDL2-2.0.so.0"), c.sdlLoaded) << account;
        EXPECT_EQ(Loaded(account, programs.File("liblumen_sdl.so")), c.fromBeside) << account;
        EXPECT_EQ(Loaded(account, ProgramFolder() + "/liblumen_sdl.so"),
                  c.sdlLoaded && !c.fromBeside)
            << account;
        if (c.said) {
            EXPECT_NE(account.find(c.said), std::string::npos) << account;
        }
    }
}

}  // namespace
