// A display that is there and a window module that cannot be opened (missing beside a program
// copied elsewhere, damaged, cut short by an interrupted copy, or another library under its name)
// is a broken installation: the program says so and ends with a failure, starting nothing and
// leaving nothing running, on a private X server. Only where no display is there does the suite
// run without a window.
#include <filesystem>
#include <map>
#include <string>

#include "platform/backend/sdl_module.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

enum class Module { None, Damaged, CutShort, Another };

// The programs' folder has the module (CopyFromProgramFolder put it there).
void Place(const lumen::test::TempFolder& programs, Module module) {
    const std::string file = programs.File("liblumen_sdl.so");
    switch (module) {
        case Module::None:
            std::filesystem::remove(file);
            break;
        case Module::Damaged:
            programs.Write("liblumen_sdl.so", "not a library\n");
            break;
        case Module::CutShort:
            lumen::test::CutModuleShort(programs, "liblumen_sdl.so");
            break;
        case Module::Another:
            std::filesystem::copy_file(lumen::test::ProgramFolder() + "/liblumen_pdf.so", file,
                                       std::filesystem::copy_options::overwrite_existing);
            break;
    }
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(BrokenInstallation, WithADisplayThereAnUnusableWindowModuleEndsTheProgram) {
    lumen::test::XServer x(640, 480);
    ASSERT_EQ(x.Error(), "");
    const std::string broken =
        "lumen: a display was found, but the window module cannot be opened: the installation "
        "is broken.\n";
    const std::string noDisplay = "lumen: no display was found, so the suite runs without a window";
    struct Case {
        const char* what;
        const char* program;
        Module module;
        bool displayThere;
    } cases[] = {
        {"the doorman, none beside", "doorman", Module::None, true},
        {"the doorman, a damaged one", "doorman", Module::Damaged, true},
        {"the doorman, one cut short", "doorman", Module::CutShort, true},
        {"the doorman, another library", "doorman", Module::Another, true},
        {"an activity, none beside", "Critter", Module::None, true},
        {"the doorman, none beside, a display that is not there", "doorman", Module::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When the suite runs, the stand-in lobby asks for the activity, which ends back into the
        // lobby, which ends the suite.
        SuiteRun run(StandIn("standin_lobby"), {StandIn("standin_activity")});
        lumen::test::TempFolder programs;
        lumen::test::CopyFromProgramFolder(programs, {c.program});
        Place(programs, c.module);
        run.Runner().Unset("LUMEN_BACKEND");
        run.Runner().SendStandardErrorTo(programs.File("stderr"));
        const int id = run.Runner().Start(
            programs.File(c.program), {},
            {{"DISPLAY", c.displayThere ? x.Name() : ":65000"}, {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_NE(id, 0);
        EXPECT_EQ(run.Runner().Wait(id),
                  std::optional<int>(c.displayThere ? lumen::backend::kBrokenInstallationExit : 1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(id));
        const std::string said = programs.Read("stderr");
        EXPECT_TRUE(Has(said, "lumen: the SDL backend could not be loaded: ")) << said;
        EXPECT_EQ(Has(said, broken), c.displayThere) << said;
        EXPECT_EQ(Has(said, noDisplay), !c.displayThere) << said;
        EXPECT_EQ(Has(run.Runner().TraceText(), " spawn "), !c.displayThere)
            << run.Runner().TraceText();
    }
}

}  // namespace
}  // namespace doorman_test
