// A program on a real X server with no window manager, as a kiosk session or a nursery computer
// that starts straight into it has, under the SDL backend's x11 driver. (The whole suite on such
// a screen, with and without a window manager: full_screen_picture_test.cpp.)
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/doorman/doorman_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

using lumen::backend::PngImage;

// A program run alone takes the real desktop's size for the emulated one under sdl, whether its
// display is never switched ("/R") or switched and restored again; LUMEN_SCREEN still chooses
// another, and headless keeps its own. A restored window that fits on the display shows the whole
// emulated desktop, so its screenshot has that size.
TEST(NoWindowManager, AProgramAloneTakesTheRealDesktopsSize) {
    constexpr int kRealWidth = 1280, kRealHeight = 1024;
    lumen::test::XServer x(kRealWidth, kRealHeight);
    ASSERT_EQ(x.Error(), "");
    lumen::test::TempFolder programs;
    lumen::test::CopyFromProgramFolder(programs, {"Critter", "Critter0.res", "Critter2.res"});
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        const char* steps;  // before the screenshot
        int width, height;
        const char* displays;  // the display's changes
    } cases[] = {
        {"never switched", {}, {"/R"}, "wait 1500\n", kRealWidth, kRealHeight, "restore, restore"},
        {"switched, then restored",
         {},
         {},
         "wait 1500\ndeactivate\nwait 500\n",
         kRealWidth,
         kRealHeight,
         "640x480, restore"},
        {"LUMEN_SCREEN",
         {{"LUMEN_SCREEN", "800x600x8"}},
         {"/R"},
         "wait 1500\n",
         800,
         600,
         "restore, restore"},
        {"headless",
         {{"LUMEN_BACKEND", "headless"}},
         {"/R"},
         "wait 1500\n",
         1024,
         768,
         "restore, restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::TempHome home;
        const std::string shot = home.File("shot.png");
        home.Write("script", std::string(c.steps) + "screenshot " + shot + "\nquit\n");
        std::map<std::string, std::string> environment = {{"LUMEN_BACKEND", "sdl"},
                                                          {"SDL_VIDEODRIVER", "x11"},
                                                          {"SDL_AUDIODRIVER", "dummy"},
                                                          {"DISPLAY", x.Name()},
                                                          {"LUMEN_SCRIPT", home.File("script")}};
        for (const auto& [name, value] : c.environment)
            environment[name] = value;
        lumen::test::ProgramRunner runner(home.Path());
        const int id = runner.Start(programs.File("Critter"), c.arguments, environment);
        // Its exit code is not looked at: the sanitizers may find leaks in the host's own
        // libraries behind SDL's x11 driver.
        ASSERT_TRUE(runner.Wait(id).has_value());
        ASSERT_TRUE(runner.WaitForEvent("Critter", "exit 0"));
        PngImage image;
        std::string error;
        ASSERT_TRUE(lumen::backend::ReadPng(shot, &image, &error)) << error;
        EXPECT_EQ(std::to_string(image.width) + "x" + std::to_string(image.height),
                  std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string displays;
        for (const std::string& event : runner.EventsOf("Critter"))
            if (event.rfind("display ", 0) == 0)
                displays += (displays.empty() ? "" : ", ") + event.substr(8);
        EXPECT_EQ(displays, c.displays);
    }
}

}  // namespace
}  // namespace doorman_test
