// When the doorman switches the display: only on Windows 95 and NT 4, never when AUTORESIZE is
// off or its command line says "/r", and only through USER32's entry point when there is one.
#include "platform/win/display_settings.h"
#include "platform/win/profile.h"
#include "tests/doorman/doorman_fixture.h"

namespace doorman_test {
namespace {

using lumen::platform::WindowsVersion;

// One activation, the program's activation and deactivation, then the end: the display events.
std::vector<std::string> DisplayEventsOfARun(DoormanRig& rig) {
    rig.InstallSuite();
    rig.MakeDoorman();
    // The four steps in order (the doorman's activation, the program's activation, its
    // deactivation, the doorman window's end) each add at most one display event; in the expected
    // lists below, the two switches come first and the two restores last.
    rig.Send(WM_ACTIVATEAPP, TRUE);
    rig.Send(WM_DOORMAN_APP_ACTIVATED, 1);
    rig.Send(WM_DOORMAN_APP_DEACTIVATED, 1);
    // Destroying the doorman's window is the run's end and gives the last restore.
    DestroyWindow(doorman::doormanWindow);
    return rig.Displays();
}

TEST(DoormanDisplayMode, SwitchesOnlyWhereThePlatformAndThePersonAllow) {
    const std::vector<std::string> switches = {"display 640x480", "display 640x480",
                                               "display restore", "display restore"};
    // A forbidden switch restores instead, which changes nothing.
    const std::vector<std::string> restoresOnly = {"display restore", "display restore",
                                                   "display restore", "display restore"};
    struct Case {
        const char* what;
        WindowsVersion version;
        // The cases read these values case-insensitively: "ON", "on" and "yes" allow the switch;
        // "off" and "Off" forbid it.
        const char* registry;  // AUTORESIZE under Software\Corvane, or none
        const char* ini;       // AUTORESIZE in CORVANE.INI's COMMON section, or none
        std::vector<std::string> arguments;
        std::vector<std::string> displays;
    } cases[] = {
        {"Windows 95", WindowsVersion::Win95, nullptr, nullptr, {}, switches},
        {"NT 4", WindowsVersion::NT4, nullptr, nullptr, {}, switches},
        {"NT 3.51", WindowsVersion::NT351, nullptr, nullptr, {}, {}},
        {"Win32s", WindowsVersion::Win32s, nullptr, nullptr, {}, {}},
        {"registry off", WindowsVersion::Win95, "off", nullptr, {}, restoresOnly},
        {"registry on", WindowsVersion::Win95, "ON", nullptr, {}, switches},
        {"INI off", WindowsVersion::NT4, nullptr, "Off", {}, restoresOnly},
        {"/r", WindowsVersion::Win95, nullptr, nullptr, {"/r"}, restoresOnly},
        {"/R", WindowsVersion::Win95, nullptr, nullptr, {"/w", "/R"}, restoresOnly},
        {"other switches", WindowsVersion::Win95, "yes", "on", {"/w"}, switches},
    };
    // Each case gets its own rig, so the version, command line, registry and INI settings of one
    // case are not seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoormanRig rig;
        lumen::platform::Settings().version = c.version;
        // "/r" is matched in either case and anywhere on the command line, as in {"/w", "/R"};
        // "/w" alone changes nothing.
        lumen::platform::SetProcessForTest("/opt/nursery/doorman", c.arguments);
        if (c.registry) SetRegistryText("Software\\Corvane", "AUTORESIZE", c.registry);
        if (c.ini) WritePrivateProfileString("COMMON", "AUTORESIZE", c.ini, "CORVANE.INI");
        // NT 3.51 and Win32s expect no display events at all, not even restores, unlike a switch
        // forbidden by AUTORESIZE or "/r".
        EXPECT_EQ(DisplayEventsOfARun(rig), c.displays);
    }
}

TEST(DoormanDisplayMode, ASwitchPutsTheWindowsFrameBeyondTheScreen) {
    struct Case {
        WindowsVersion version;
        // On Windows 95 the rectangle reaches 11 pixels past the left and top of a 640x480 screen
        // and 7 past the right and bottom (-11 to 647); on NT 4 it reaches 7 past each side.
        RECT expected;  // the frame is wider on Windows 95
    } cases[] = {
        {WindowsVersion::Win95, {-11, -11, 647, 487}},
        {WindowsVersion::NT4, {-7, -7, 643, 483}},
    };
    for (const Case& c : cases) {
        DoormanRig rig;
        lumen::platform::Settings().version = c.version;
        rig.InstallSuite();
        HWND window = rig.MakeDoorman();
        // Only the doorman's activation is sent, so the rectangle read is the one left by the
        // first switch.
        rig.Send(WM_ACTIVATEAPP, TRUE);
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right,
                                     c.expected.bottom}));
    }
}

// Registered as USER32's plain ChangeDisplaySettings export, it forwards to ChangeDisplaySettings
// so that a case can have that name and no "A" export.
LONG PlainChangeDisplaySettings(DEVMODE* mode, DWORD flags) {
    return ChangeDisplaySettings(mode, flags);
}

TEST(DoormanDisplayMode, ChangesGoThroughUser32sEntryPointWhenThereIsOne) {
    struct Case {
        const char* what;
        bool hideLibrary;
        bool hideAnsiEntry;
        bool addPlainEntry;
        bool changes;
    } cases[] = {
        {"ChangeDisplaySettingsA", false, false, false, true},
        {"only ChangeDisplaySettings", false, true, true, true},
        {"no entry point", false, true, false, false},
        {"no USER32", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoormanRig rig;
        // The plain entry point, once added, stays in the table: the other cases hide it.
        if (c.addPlainEntry)
            lumen::platform::RegisterLibraryExport(
                "USER32", "ChangeDisplaySettings",
                reinterpret_cast<FARPROC>(&PlainChangeDisplaySettings));
        else
            lumen::platform::HideLibraryForTest("USER32", "ChangeDisplaySettings");
        // The "A" export is hidden after the plain one is set, so the doorman must fall back to
        // the plain name or change nothing.
        if (c.hideAnsiEntry)
            lumen::platform::HideLibraryForTest("USER32", "ChangeDisplaySettingsA");
        if (c.hideLibrary) lumen::platform::HideLibraryForTest("USER32");

        // The call reports success in every case, even when no entry point is found. Only
        // DisplayIsSwitched and the rig's display events tell whether a change happened.
        EXPECT_EQ(doorman::ChangeDisplayMode(640, 480, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(lumen::platform::DisplayIsSwitched(), c.changes);
        std::vector<std::string> displays;
        if (c.changes) displays.push_back("display 640x480");
        EXPECT_EQ(rig.Displays(), displays);
    }
}

}  // namespace
}  // namespace doorman_test
