// The grown-ups' options: the options dialog driven through the headless script (every choice,
// OK, Cancel and both ways of leaving), what it stores and saves, its second dialog for switch
// input, the volume sample, help, print set-up with the Windows profile's printers, and the
// program's version read back for the About box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/activity_module.h"
#include "engine/core/adult_options_dlg.h"
#include "engine/core/picture_about_dlg.h"
#include "engine/core/scanner.h"
#include "engine/graphics/picture_print.h"
#include "engine/sound/sound_manager.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/trace.h"
#include "platform/win/display_settings.h"
#include "platform/win/process.h"
#include "platform/win/wave_out.h"
#include "platform/win/windows_path.h"
#include "tests/engine/drawing_fixture.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::WindowingTest;

// Handed by address to every OptionsModule, so it lives at namespace scope and outlasts each
// module built from it.
SceneTable g_scene;

// A Critter Kit module object whose program folder (where the preferences file goes) and
// resource path are folders of the test's home.
class OptionsModule : public CActivityModule {
public:
    // The prog folder is made before its path is converted and stored, because the preferences
    // file the tests read back (PrefsFile) is written into it. The folder is stored as a Windows
    // path with a trailing backslash.
    explicit OptionsModule(const lumen::test::TempHome& home)
        : CActivityModule("Critter", "Critter Kit", 2, &g_scene) {
        std::filesystem::create_directories(home.File("prog"));
        const std::string folder = lumen::platform::HostToWindowsPath(home.File("prog")) + "\\";
        // Copies at most one byte fewer than the field holds, so a longer path is cut and this
        // call never writes the field's last byte.
        std::strncpy(m_programFolder, folder.c_str(), sizeof m_programFolder - 1);
        // The default resource folder. The help test replaces it through SetResourcePath after
        // construction and before the dialog runs.
        std::strncpy(m_resourcePath, "D:\\Nursery", sizeof m_resourcePath - 1);
    }
    // Follows the same cut-to-size rule as the constructor. The help test uses it to pick the
    // folder the help file name is built from.
    void SetResourcePath(const char* path) {
        std::strncpy(m_resourcePath, path, sizeof m_resourcePath - 1);
    }
};

// The record the tests start from: every field away from what the dialog would write, so that
// a field it forgets or writes wrongly shows.
AdultSettings StartingSettings() {
    AdultSettings s;
    s.customVolume = 0;
    // Own-volume slot 50 lies between slider positions: 50 × 7 / 100 = 3.5, which the open-dialog
    // table shows rounding up to position 4.
    s.volumeSlot = 50;
    s.printingOn = 1;
    s.colourPrinting = 1;
    s.exitAllowed = 1;
    s.sceneSoundOn = 0;
    s.secondButton = 0;
    s.switchInput = 0;
    // A rate the switch-options slider can show. The switch test replaces it with 30 to see a rate
    // the slider cannot show.
    s.scanRate = 8;
    s.automaticProgression = 1;
    s.recordingAllowed = 0;
    s.reserved = {7, 8, 9};
    // A fill with no zero byte, so the DEVMODE name read out of these bytes runs to its full
    // CCHDEVICENAME length. The print test's cancelled case expects exactly that.
    s.printerSettings.fill(0x5A);
    std::strcpy(s.printerDriver.data(), "winspool");
    // The stored device the print test starts on. Its profile lists Laser as installed.
    std::strcpy(s.printerDevice.data(), "Laser");
    std::strcpy(s.printerPort.data(), "LPT1:");
    return s;
}

// Serialises through the record's own Write, so comparing two results compares exactly the kSize
// bytes that also open the preferences file, fields the test never names included.
std::vector<uint8_t> Bytes(const AdultSettings& s) {
    std::vector<uint8_t> out(AdultSettings::kSize);
    s.Write(out.data());
    return out;
}

// When the file does not exist the stream fails and the iterator pair is empty. The cancel cases
// rely on this and expect an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Keeps the trace events that start with kind, for example every "dialog …" line of a run.
std::vector<std::string> EventsOf(const WindowingTest& t, const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& e : t.TraceEvents())
        if (e.rfind(kind, 0) == 0) out.push_back(e);
    return out;
}

// One run of the options flow under a script, from the starting record.
struct OptionsRun {
    // The initialiser list builds t before module, as their declaration order below requires,
    // because the module's constructor uses t.Home(). Wave volume is set to full on each run, so a
    // volume read afterwards comes from this run's slider.
    explicit OptionsRun(const std::string& script, const AdultSettings& start = StartingSettings())
        : t(script), module(t.Home()) {
        start.CopyTo(module.Settings());
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }
    // Returns 1 after OK or Cancel and 2 after leaving by the Exit button or the File menu, as the
    // cases below expect.
    int16_t Run() { return module.RunAdultOptions(); }
    std::string PrefsFile() { return t.Home().File("prog/Nursry.PRF"); }

    WindowingTest t;
    OptionsModule module;
};

// Each case runs one scripted dialog from StartingSettings and checks three things: the record,
// the preferences file, and the print mode it leaves.
TEST(AdultOptions, OkStoresAndSavesEveryChoiceAndCancelLeavesEverythingAlone) {
    // The defaults equal the starting record's values. A case names only the fields its script
    // changes. printMode is 1 while colour printing stays on and 2 once 212 or 213 turns it off.
    struct Case {
        std::string script;
        int16_t result;
        std::string how;
        // Expected fields after the run, from the starting record.
        int printingOn = 1, colour = 1, printMode = 1, exitAllowed = 1, switchInput = 0,
            customVolume = 0, volume = 50;
        bool saved = true;
    };
    // Slider positions are sevenths of 100 percent, rounded. For example, "set 209 3" gives 3 ×
    // 100 / 7 = 42.86, stored as 43. In the cancel case every set is discarded, so nothing is
    // expected to change.
    std::vector<Case> cases = {
        {.script = "answer ok\n", .result = 1, .how = "ok"},
        {.script = "set 212 1\nanswer ok\n", .result = 1, .how = "ok", .colour = 0, .printMode = 2},
        {.script = "set 213 1\nanswer ok\n",
         .result = 1,
         .how = "ok",
         .printingOn = 0,
         .colour = 0,
         .printMode = 2},
        {.script = "set 218 1\nanswer ok\n", .result = 1, .how = "ok", .exitAllowed = 0},
        {.script = "set 214 1\nanswer ok\n", .result = 1, .how = "ok", .switchInput = 1},
        {.script = "set 208 1\nset 209 3\nanswer ok\n",
         .result = 1,
         .how = "ok",
         .customVolume = 1,
         .volume = 43},
        // The slider only moves with the own-volume radio chosen.
        {.script = "set 209 3\nanswer ok\n", .result = 1, .how = "ok"},
        // Back to the default volume: the percent chosen on the way is kept.
        {.script = "set 208 1\nset 209 7\nset 207 1\nanswer ok\n",
         .result = 1,
         .how = "ok",
         .volume = 100},
        {.script = "set 213 1\nset 218 1\nset 208 1\nset 209 1\nanswer cancel\n",
         .result = 1,
         .how = "cancel",
         .saved = false},
        // Leaving, by the Exit button or the File menu, closes as OK does.
        {.script = "set 218 1\nanswer 1035\n", .result = 2, .how = "ok", .exitAllowed = 0},
        {.script = "set 213 1\nanswer 32778\n",
         .result = 2,
         .how = "ok",
         .printingOn = 0,
         .colour = 0,
         .printMode = 2},
        // Return to Module does nothing.
        {.script = "answer 32777\nanswer cancel\n", .result = 1, .how = "cancel", .saved = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Print mode is global state. Clearing it before each run means GetPrintMode afterwards
        // shows only what this run set, and the cancel cases can expect 0.
        SetPrintMode(0);
        OptionsRun run(c.script);
        EXPECT_EQ(run.Run(), c.result);
        // Exactly one dialog event per run: the options dialog, closed the way the case names.
        EXPECT_EQ(EventsOf(run.t, "dialog"),
                  std::vector<std::string>{"dialog 206 \"Adult Options\" -> " + c.how});
        // Starts from the same record the run started from, and takes the case's fields only when
        // the dialog saved.
        AdultSettings expected = StartingSettings();
        if (c.saved) {
            expected.printingOn = c.printingOn;
            expected.colourPrinting = c.colour;
            expected.exitAllowed = c.exitAllowed;
            expected.switchInput = c.switchInput;
            expected.customVolume = c.customVolume;
            expected.volumeSlot = c.volume;  // the engine's record holds the int16 sign-extended
            expected.sceneSoundOn = 1;       // every save from the dialog switches it on
        }
        const AdultSettings& now = run.module.Settings();
        // Whole-record comparison, so a field the dialog touched without the case naming it fails
        // here too.
        EXPECT_EQ(Bytes(now), Bytes(expected));
        // Only a run that returns 2 asks the suite to be left.
        EXPECT_EQ(run.module.LeaveSuite(), c.result == 2);
        const std::vector<uint8_t> file = ReadFile(run.PrefsFile());
        if (!c.saved) {
            EXPECT_TRUE(file.empty());
            EXPECT_EQ(run.module.ModuleSettingsBlock()[10], 0);
            EXPECT_EQ(GetPrintMode(), 0);
            continue;
        }
        // The file holds the kSize-byte settings record followed by a 44-byte module block. Byte
        // 10 of that block is the print mode and byte 11 is zero.
        ASSERT_EQ(file.size(), AdultSettings::kSize + 44);
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + AdultSettings::kSize),
                  Bytes(now));
        EXPECT_EQ(file[AdultSettings::kSize + 10], c.printMode);
        EXPECT_EQ(file[AdultSettings::kSize + 11], 0);
        EXPECT_EQ(run.module.ModuleSettingsBlock()[10], c.printMode);
        // The prints made from now on follow the choice.
        EXPECT_EQ(GetPrintMode(), c.printMode);
    }
    // Print mode is left at 0 after the loop, as each case found it.
    SetPrintMode(0);
}

// Looks at the dialog's controls as it opens, then cancels.
class LookedAtOptions : public CAdultOptionsDlg {
public:
    // Pushed in the order of the ids listed in OnInitDialog, so the expected vectors are in
    // ascending id order.
    std::vector<int> checked;  // the checked radio buttons
    int sliderPosition = -1;
    bool sliderEnabled = false, optionsEnabled = false;

protected:
    // The base class fills the controls from the loaded settings first. Only then are the checks
    // and the slider read, and the result is passed on unchanged.
    BOOL OnInitDialog() override {
        BOOL r = CAdultOptionsDlg::OnInitDialog();
        for (int id : {207, 208, 211, 212, 213, 214, 215, 217, 218})
            if (IsDlgButtonChecked(id)) checked.push_back(id);
        sliderPosition = m_volumeSlider.GetPos();
        sliderEnabled = m_volumeSlider.IsWindowEnabled();
        optionsEnabled = GetDlgItem(IDC_SWITCH_OPTIONS)->IsWindowEnabled();
        return r;
    }
};

TEST(AdultOptions, TheDialogOpensOnTheStoredChoices) {
    // The radio ids as these rows pair them: 207 default volume and 208 own volume; 211 colour
    // printing, 212 printing without colour, 213 printing off; 214 switch input on and 215 off;
    // 217 leaving allowed and 218 not allowed.
    struct Case {
        int customVolume, volume, printingOn, colour, exitAllowed, switchInput;
        std::vector<int> checked;
        int sliderPosition;
        bool sliderEnabled, optionsEnabled;
    } cases[] = {
        {1, 50, 1, 1, 1, 1, {208, 211, 214, 217}, 4, true, true},  // 3.5 rounds up
        {0, 0, 1, 0, 0, 0, {207, 212, 215, 218}, 0, false, false},
        {1, 100, 0, 1, 1, 0, {208, 213, 215, 217}, 7, true, false},
        {1, 42, 0, 0, 0, 1, {208, 213, 214, 218}, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume);
        WindowingTest t("answer cancel\n");
        OptionsModule module(t.Home());
        AdultSettings s = StartingSettings();
        s.customVolume = c.customVolume;
        s.volumeSlot = c.volume;
        s.printingOn = c.printingOn;
        s.colourPrinting = c.colour;
        s.exitAllowed = c.exitAllowed;
        s.switchInput = c.switchInput;
        LookedAtOptions dialog;
        dialog.LoadSettings(s);
        // LoadSettings leaves the dialog's result at 1 before it is shown.
        EXPECT_EQ(dialog.m_result, 1);
        // The script answers cancel, so the modal loop ends with IDCANCEL after OnInitDialog has
        // recorded the controls.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.checked, c.checked);
        EXPECT_EQ(dialog.sliderPosition, c.sliderPosition);
        EXPECT_EQ(dialog.sliderEnabled, c.sliderEnabled);
        EXPECT_EQ(dialog.optionsEnabled, c.optionsEnabled);
    }
}

// The icons of the open options dialog, seen once: each icon control's size and the pixels it
// shows on the screen.
struct IconsSeen {
    bool seen = false;
    std::vector<SIZE> sizes;
    std::vector<std::vector<COLORREF>> pixels;
};
// A timer callback gets no user pointer, so what it sees is kept in a global that each test
// resets.
IconsSeen g_icons;

// Fires every 20 ms during the modal loop. It acts only once, and only when the active window has
// the volume control, that is, when the options dialog is up.
void LookAtIcons(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = GetActiveWindow();
    if (g_icons.seen || !dialog || !GetDlgItem(dialog, IDC_VOLUME)) return;
    g_icons.seen = true;
    HDC screen = GetDC(nullptr);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassName(child, name, int(sizeof name));
        // The low five style bits are the static control's type mask. Only STATIC children of type
        // SS_ICON are measured.
        if (std::string(name) != "STATIC" || (GetWindowLong(child, GWL_STYLE) & 0x1F) != SS_ICON)
            continue;
        RECT r;
        GetWindowRect(child, &r);
        g_icons.sizes.push_back(SIZE{r.right - r.left, r.bottom - r.top});
        std::vector<COLORREF> shown;
        // Reads the icon's area pixel by pixel from the screen DC, so only what was really drawn
        // counts.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                shown.push_back(GetPixel(screen, x, y));
        g_icons.pixels.push_back(shown);
    }
    ReleaseDC(nullptr, screen);
}

// Beside each group of choices stands its icon: four different 32 x 32 pictures.
TEST(AdultOptions, EachGroupShowsItsIcon) {
    // The 100 ms wait keeps the dialog open long enough for the 20 ms timer to fire at least once.
    WindowingTest t("wait 100\nanswer cancel\n");
    OptionsModule module(t.Home());
    g_icons = IconsSeen();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookAtIcons);
    CAdultOptionsDlg dialog;
    dialog.LoadSettings(StartingSettings());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_icons.seen);
    ASSERT_EQ(g_icons.sizes.size(), 4u);
    // Pixels differing from the button face count as drawn. More than 150 of a 32 × 32 icon's 1024
    // pixels must be drawn.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_icons.sizes[i].cx, 32);
        EXPECT_EQ(g_icons.sizes[i].cy, 32);
        const auto drawn = std::count_if(g_icons.pixels[i].begin(), g_icons.pixels[i].end(),
                                         [&](COLORREF c) { return c != face; });
        EXPECT_GT(drawn, 150);
        // Each icon is compared with every earlier one, so no two of the four show the same
        // pixels.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(g_icons.pixels[i], g_icons.pixels[j]) << j;
    }
}

// Answer 216 presses Options…, which opens dialog 222. In it, 224 set to 1 turns automatic
// progression off and 225 moves the scan-rate slider.
TEST(AdultOptions, TheSwitchOptionsDialogSetsScanRateAndProgression) {
    struct Case {
        std::string script;
        int switchInput, scanRate;  // stored before
        int storedRate, automatic;
        std::vector<std::string> dialogs;
    } cases[] = {
        {"answer 216\nset 224 1\nset 225 12\nanswer ok\nanswer ok\n",
         1,
         8,
         12,
         0,
         {"dialog 222 \"Single Switch Input Options\" -> ok",
          "dialog 206 \"Adult Options\" -> ok"}},
        {"answer 216\nset 224 1\nset 225 12\nanswer cancel\nanswer ok\n",
         1,
         8,
         8,
         1,
         {"dialog 222 \"Single Switch Input Options\" -> cancel",
          "dialog 206 \"Adult Options\" -> ok"}},
        // The slider starts at the stored rate; a rate beyond it is refused.
        {"answer 216\nset 225 29\nanswer ok\nanswer ok\n",
         1,
         8,
         8,
         1,
         {"dialog 222 \"Single Switch Input Options\" -> ok",
          "dialog 206 \"Adult Options\" -> ok"}},
        // A stored rate the slider cannot show (the fallback record's 30) starts it at 0.
        {"answer 216\nanswer ok\nanswer ok\n",
         1,
         30,
         0,
         1,
         {"dialog 222 \"Single Switch Input Options\" -> ok",
          "dialog 206 \"Adult Options\" -> ok"}},
        // Options... is disabled while switch input is off; choosing On enables it.
        {"answer 216\nanswer ok\n", 0, 8, 8, 1, {"dialog 206 \"Adult Options\" -> ok"}},
        {"set 214 1\nanswer 216\nset 225 4\nanswer ok\nanswer ok\n",
         0,
         8,
         4,
         1,
         {"dialog 222 \"Single Switch Input Options\" -> ok",
          "dialog 206 \"Adult Options\" -> ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AdultSettings start = StartingSettings();
        start.switchInput = c.switchInput;
        start.scanRate = int16_t(c.scanRate);
        OptionsRun run(c.script, start);
        EXPECT_EQ(run.Run(), 1);
        EXPECT_EQ(run.module.Settings().scanRate, c.storedRate);
        EXPECT_EQ(run.module.Settings().automaticProgression, c.automatic);
        EXPECT_EQ(EventsOf(run.t, "dialog"), c.dialogs);
    }
}

// The slider plays the sample at its own volume even in a cancelled dialog. The wave-out volume
// left behind is therefore the one the last position chose.
TEST(AdultOptions, TheVolumeSliderPlaysTheSampleAtItsVolume) {
    struct Case {
        int position, percent;
    } cases[] = {{3, 43}, {4, 57}, {7, 100}, {0, 0}, {1, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // From a position of its own, so that every case moves the slider.
        AdultSettings start = StartingSettings();
        start.customVolume = 1;
        // Every case must move the slider. Slot 50 opens at position 4, so the case moving to
        // position 4 starts from 100 (position 7) instead.
        start.volumeSlot = c.position == 4 ? 100 : 50;
        OptionsRun run("set 209 " + std::to_string(c.position) + "\nanswer cancel\n", start);
        EXPECT_EQ(run.Run(), 1);
        DWORD volume = 0;
        ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
        EXPECT_EQ(volume, SoundVolumeFromPercent(c.percent));
    }
}

// Answer 220 is the Help button and 32779 the Help menu item. Both ask for the same file, hence
// two identical help events and no message box.
TEST(AdultOptions, HelpAsksForTheProductsHelpFileAndNothingElse) {
    struct Case {
        const char* resourcePath;
        lumen::platform::WindowsVersion version;
        std::string file;
    } cases[] = {
        {"D:\\Nursery", lumen::platform::WindowsVersion::Win95, "D:\\Nursery\\Nursry4.HLP"},
        {"D:\\Nursery\\", lumen::platform::WindowsVersion::NT4, "D:\\Nursery\\Nursry4.HLP"},
        {"C:\\", lumen::platform::WindowsVersion::Win32s, "C:\\Nursry3.HLP"},
    };
    // The Windows version is process-wide, so it is restored after the loop.
    const lumen::platform::WindowsVersion saved = lumen::platform::Settings().version;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        lumen::platform::Settings().version = c.version;
        OptionsRun run("answer 220\nanswer 32779\nanswer cancel\n");
        run.module.SetResourcePath(c.resourcePath);
        EXPECT_EQ(run.Run(), 1);
        const std::string traced = "help " + lumen::backend::TraceQuoted(c.file);
        EXPECT_EQ(EventsOf(run.t, "help"), (std::vector<std::string>{traced, traced}));
        EXPECT_TRUE(EventsOf(run.t, "msgbox").empty());
    }
    lumen::platform::Settings().version = saved;
}

// The stored printer names after a run.
struct Printer {
    std::string driver, device, port, modeName;
    // Defaulted equality lets EXPECT_EQ compare whole results, and the operator below prints them
    // on failure.
    bool operator==(const Printer&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Printer& p) {
    return out << p.driver << "|" << p.device << "|" << p.port << "|" << p.modeName;
}

// Each name is read with strnlen bounded by its field's size, so a field with no terminator is
// read no further than its end.
Printer StoredPrinter(const AdultSettings& s) {
    auto text = [](const auto& field) {
        return std::string(field.data(), strnlen(field.data(), field.size()));
    };
    DEVMODE mode;
    // The printer settings bytes are copied into a DEVMODE. Its device name is bounded by
    // CCHDEVICENAME in the same way.
    std::memcpy(&mode, s.printerSettings.data(), sizeof mode);
    return Printer{text(s.printerDriver), text(s.printerDevice), text(s.printerPort),
                   std::string(mode.dmDeviceName, strnlen(mode.dmDeviceName, CCHDEVICENAME))};
}

TEST(AdultOptions, PrintSetupChoosesAmongTheProfilesPrintersWithinTheStoredFields) {
    // A WIN.INI in the test home: [windows] names the default printer and [devices] the installed
    // ones, the last with a name and port longer than the stored fields.
    const std::string profile =
        "[windows]\ndevice=PDF Printer,winspool,PDF:\n"
        "[devices]\nPDF Printer=winspool,PDF:\nLaser=laserjet,LPT1:\n"
        "A Printer With A Name Much Longer Than Its Field=averylongdrivername,"
        "PORT-NAME-MUCH-LONGER-THAN-ITS-FIELD:\n";
    const std::string longName = "A Printer With A Name Much Longer Than Its Field";
    // What Laser's stored settings hold: the starting record's bytes, its name untouched.
    const std::string unchanged(
        reinterpret_cast<const char*>(StartingSettings().printerSettings.data()), CCHDEVICENAME);
    struct Case {
        std::string script;
        std::string storedDevice;
        Printer after;
    } cases[] = {
        // The stored printer is installed: the dialog starts on it and keeps its settings, the
        // names coming from the profile.
        {"answer 32776\nanswer ok\nanswer ok\n", "Laser", {"laserjet", "Laser", "LPT1:", "Laser"}},
        {"answer 32776\nset 1120 PDF Printer\nanswer ok\nanswer ok\n",
         "Laser",
         {"winspool", "PDF Printer", "PDF:", "PDF Printer"}},
        // A printer no longer installed: the dialog starts on the default one.
        {"answer 32776\nanswer ok\nanswer ok\n",
         "Gone",
         {"winspool", "PDF Printer", "PDF:", "PDF Printer"}},
        // Cancelled: nothing changes.
        {"answer 32776\nset 1120 PDF Printer\nanswer cancel\nanswer ok\n",
         "Laser",
         {"winspool", "Laser", "LPT1:", unchanged.substr(0, unchanged.find('\0'))}},
        // Names longer than their fields are cut within them.
        {"answer 32776\nset 1120 " + longName + "\nanswer ok\nanswer ok\n",
         "Laser",
         {"averylongdri", longName.substr(0, 31), "PORT-NAME-MUCH-LONGER-THAN-ITS-",
          longName.substr(0, 31)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " from " + c.storedDevice);
        AdultSettings start = StartingSettings();
        // Zeroed before the copy, so no byte of the starting "Laser" survives after a shorter or
        // longer name.
        start.printerDevice.fill(0);
        std::strcpy(start.printerDevice.data(), c.storedDevice.c_str());
        OptionsRun run(c.script, start);
        // Written after OptionsRun has made the home and before the dialog runs, which is when
        // print set-up reads the profile.
        run.t.Home().Write("windows/WIN.INI", profile);
        EXPECT_EQ(run.Run(), 1);
        EXPECT_EQ(StoredPrinter(run.module.Settings()), c.after);
        EXPECT_EQ(run.module.Settings().printerDriver.back(), '\0');
        EXPECT_EQ(run.module.Settings().printerDevice.back(), '\0');
        EXPECT_EQ(run.module.Settings().printerPort.back(), '\0');
    }
}

// Print set-up still offers the profile's one printer and stores its names in full, although every
// stored name byte is set.
TEST(AdultOptions, StoredPrinterNamesThatFillTheirFieldsAreReadNoFurther) {
    // A preferences file written elsewhere: every name byte set, no terminator anywhere.
    AdultSettings start = StartingSettings();
    start.printerDriver.fill('D');
    start.printerDevice.fill('V');
    start.printerPort.fill('P');
    OptionsRun run("answer 32776\nanswer ok\nanswer ok\n", start);
    run.t.Home().Write("windows/WIN.INI", "[devices]\nPDF Printer=winspool,PDF:\n");
    EXPECT_EQ(run.Run(), 1);
    EXPECT_EQ(StoredPrinter(run.module.Settings()),
              (Printer{"winspool", "PDF Printer", "PDF:", "PDF Printer"}));
}

// No WIN.INI is written, so there are no printers. One message box appears, and the stored device
// and settings bytes stay as they started.
TEST(AdultOptions, PrintSetupWithoutPrintersSaysSoAndChangesNothing) {
    OptionsRun run("answer 32776\nanswer ok\nanswer ok\n");
    EXPECT_EQ(run.Run(), 1);
    EXPECT_EQ(EventsOf(run.t, "msgbox").size(), 1u);
    EXPECT_EQ(StoredPrinter(run.module.Settings()).device, "Laser");
    EXPECT_EQ(run.module.Settings().printerSettings, StartingSettings().printerSettings);
}

// Quoted paths are taken whole without their quotes. Unquoted ones end at the first space, leading
// spaces are skipped, and an empty line gives an empty path.
TEST(AdultOptions, TheProgramPathIsFoundInACopyOfTheCommandLine) {
    struct Case {
        const char* commandLine;
        std::string path;
    } cases[] = {
        {"C:\\nursery\\Critter.exe /LM", "C:\\nursery\\Critter.exe"},
        {"\"C:\\Program Files\\Nursery\\Critter.EXE\" /LM /r",
         "C:\\Program Files\\Nursery\\Critter.EXE"},
        {"  C:\\nursery\\Critter.exe", "C:\\nursery\\Critter.exe"},
        {"C:\\nursery\\Critter /LM", "C:\\nursery\\Critter"},
        {"\"C:\\My Nursery\\Critter\" /LM", "C:\\My Nursery\\Critter"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPictureAboutDlg::ProgramPathFromCommandLine(c.commandLine), c.path)
            << c.commandLine;
}

// The program sits in a folder whose name has a space, with and without arguments after it. The
// version is read from the program file itself.
TEST(AdultOptions, TheAboutBoxReadsTheProgramsOwnVersionAndLeavesTheCommandLineAlone) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"/LM", "/r"}}) {
        WindowingTest t;
        std::filesystem::create_directories(t.Home().File("My Nursery"));
        lumen::platform::SetProcessForTest(t.Home().File("My Nursery/Critter"), arguments);
        // Copied before the version is read, so the comparison afterwards sees any change made to
        // the process's command line.
        const std::string before = GetCommandLine();
        {
            // The module exists only while the version is read. The command line is compared after
            // it is destroyed.
            OptionsModule module(t.Home());
            EXPECT_EQ(CPictureAboutDlg::ProgramFileVersion(), "3.0") << before;
        }
        EXPECT_EQ(std::string(GetCommandLine()), before);
    }
}

// A started Critter Kit on its first scene (2), for the options chord and the About picture:
// archive 0 holds the palette, the bottom buttons (100-107) and the About picture (108), archive
// 2 the scene's palette and background.
constexpr int kPictureWidth = 240, kPictureHeight = 150;

// Indices run from 20 to 219, so the picture never uses index 0, which the text-strip count looks
// for. For example, (25, 14) gives 20 + (2 + 2) % 200 = 24.
uint8_t AboutPixel(int x, int y) {
    return uint8_t(20 + (x / 10 + y / 7) % 200);
}

struct ChordScene {
    explicit ChordScene(const std::string& script, int switchInput = 1) : windowing(script) {
        // The statics are shared by every ChordScene, so each case resets the table and the entry
        // count before the engine starts.
        g_sceneTable = SceneTable();
        g_sceneTable.onEnter = [] { ++g_entered; };
        g_entered = 0;
        std::filesystem::create_directories(windowing.Home().File("prog"));
        // The program path points into prog, where both archives are written.
        lumen::platform::SetProcessForTest(windowing.Home().File("prog/Critter"), {});
        lumen::tools::ArchiveWriter a0;
        a0.Add("PAL", 0, lumen::test::PaletteItem(lumen::test::TestColours()));
        a0.Add("SPR", 1, lumen::test::SpriteItem(lumen::test::Picture(4, 4, [](int, int) {
                   return uint8_t(200);
               })));
        a0.Add("SPR", 108,
               lumen::test::SpriteItem(
                   lumen::test::Picture(kPictureWidth, kPictureHeight, AboutPixel)));
        for (int id = 100; id <= 107; ++id)
            a0.Add("SPR", uint16_t(id),
                   lumen::test::SpriteItem(
                       lumen::test::Picture(16, 16, [](int, int) { return uint8_t(230); })));
        lumen::test::WriteArchive(windowing.Home().File("prog/Critter0.res"), a0);
        lumen::tools::ArchiveWriter a2;
        a2.Add("PAL", 2000, lumen::test::PaletteItem(lumen::test::TestColours()));
        a2.Add("SPR", 2000, lumen::test::SpriteItem(lumen::test::Picture(640, 480, [](int x, int) {
                   return uint8_t(10 + x % 200);
               })));
        lumen::test::WriteArchive(windowing.Home().File("prog/Critter2.res"), a2);
        // The settings are changed and saved between InitEngine and StartEngine, so the first
        // scene entry already follows them. With switch input on, scanning is active at the start.
        module.InitEngine();
        module.Settings().exitAllowed = 1;
        module.Settings().switchInput = switchInput;
        module.Settings().Save();
        module.StartEngine();
    }
    // Releases the held keys as well, in case a failing case left the chord down.
    ~ChordScene() {
        module.Shutdown();
        HoldChord(false);
    }
    // Ctrl and Shift down (or up) as the program sees them while it handles a key.
    static void HoldChord(bool down) { lumen::test::HoldKeys({VK_CONTROL, VK_SHIFT}, down); }
    // Ctrl+Shift+G as one key handled with both modifiers down. The answer is what HandleKey
    // returns: 1 after the dialog, 0 when leaving.
    int16_t PressChord() {
        HoldChord(true);
        const int16_t answer = module.HandleKey('G');
        HoldChord(false);
        return answer;
    }

    class Module : public lumen::test::ArchiveTestModule {
    public:
        // Only scene 2 has a table. Any other scene number gets none.
        SceneTable* GetScene(int scene) override { return scene == 2 ? &g_sceneTable : nullptr; }
    };

    // Static, because the captureless onEnter lambda can only count entries through a static
    // member.
    static inline SceneTable g_sceneTable;
    static inline int g_entered = 0;
    lumen::test::WindowingTest windowing;
    lumen::test::DisplayScope display{lumen::test::DisplayPath::PlainDib};
    Module module;
};

// Whether scanning was on, sampled while the options dialog was open.
std::vector<bool> g_scanningSeen;
// Runs every 10 ms inside the dialog's modal loop. Each sample records whether the scanner was
// active at that moment.
void SampleScanning(HWND, UINT, UINT_PTR, DWORD) {
    if (g_engine && g_engine->Scanner()) g_scanningSeen.push_back(g_engine->Scanner()->IsActive());
}

// While the dialog is open scanning is never active. Afterwards the scene is entered again with
// the new settings, except when leaving.
TEST(AdultOptionsChord, TheChordRunsTheDialogAndTheSceneFollowsItsAnswer) {
    struct Case {
        std::string script;
        int switchInput;
        int16_t answer;
        int entered;         // scene entries, the first one included
        bool scanningAfter;  // as the settings say once the scene is entered again
        int printingOn, quits;
    } cases[] = {
        {"wait 50\nanswer cancel\n", 1, 1, 2, true, 1, 0},
        {"wait 50\nset 215 1\nanswer ok\n", 1, 1, 2, false, 1, 0},
        {"wait 50\nset 214 1\nset 213 1\nanswer ok\n", 0, 1, 2, true, 0, 0},
        // Leaving: the module's Quit answers, and the scene is not entered again.
        {"wait 50\nset 213 1\nanswer 1035\n", 1, 0, 1, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ChordScene s(c.script, c.switchInput);
        // StartEngine has entered scene 2 once, before the chord.
        ASSERT_EQ(ChordScene::g_entered, 1);
        EXPECT_EQ(s.module.Scanner()->IsActive(), c.switchInput == 1);
        g_scanningSeen.clear();
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, SampleScanning);
        EXPECT_EQ(s.PressChord(), c.answer);
        KillTimer(nullptr, timer);
        EXPECT_FALSE(g_scanningSeen.empty());
        EXPECT_EQ(std::count(g_scanningSeen.begin(), g_scanningSeen.end(), true), 0);
        // The module stays in its options state only in the leaving case, whose Quit has been
        // counted.
        EXPECT_EQ(s.module.InOptions(), c.quits == 1);
        EXPECT_EQ(ChordScene::g_entered, c.entered);
        EXPECT_EQ(s.module.CurrentScene(), 2);
        if (c.entered == 2) {
            EXPECT_EQ(s.module.Scanner()->IsActive(), c.scanningAfter);
        }
        EXPECT_EQ(s.module.Settings().printingOn, c.printingOn);
        EXPECT_EQ(s.module.quits, c.quits);
        EXPECT_EQ(s.module.LeaveSuite(), c.quits == 1);
        EXPECT_EQ(EventsOf(s.windowing, "dialog").size(), 1u);
    }
}

// What the About box showed, seen once while it was open.
struct AboutSeen {
    // Filled by the timer callback, which sees the About box once. Each test resets it.
    bool seen = false;
    int pictureMismatches = 0;
    int blackInTextStrip = 0;
    RECT client{}, ok{};
};
AboutSeen g_about;

// dynamic_cast picks out the About box among the active windows, since the options dialog is
// active before it.
void LookAtAbout(HWND, UINT, UINT_PTR, DWORD) {
    auto* about = dynamic_cast<CPictureAboutDlg*>(CWnd::FromHandlePermanent(GetActiveWindow()));
    if (!about || g_about.seen) return;
    g_about.seen = true;
    about->GetClientRect(&g_about.client);
    about->GetDlgItem(IDOK)->GetWindowRect(&g_about.ok);
    // The OK rectangle is turned into client coordinates, so it can be tested against picture
    // points.
    about->ScreenToClient(&g_about.ok);
    POINT origin{0, 0};
    about->ClientToScreen(&origin);
    // The picture everywhere outside the text strip and the button.
    for (int y = 0; y < kPictureHeight; y += 5)
        for (int x = 0; x < kPictureWidth; x += 5) {
            POINT p{x, y};
            // Every fifth pixel is compared, except those under the button and those in the 60 ×
            // 32 strip at the bottom left where the version text goes.
            if (PtInRect(&g_about.ok, p) || (y >= kPictureHeight - 32 && x < 60)) continue;
            g_about.pictureMismatches +=
                lumen::test::ScreenIndex(origin.x + x, origin.y + y) != AboutPixel(x, y);
        }
    // Counts index-0 pixels in a 32 × 22 block of the strip. The picture itself never has index 0
    // there.
    for (int y = kPictureHeight - 32; y < kPictureHeight - 10; ++y)
        for (int x = 8; x < 40; ++x)
            g_about.blackInTextStrip += lumen::test::ScreenIndex(origin.x + x, origin.y + y) == 0;
}

TEST(AdultOptionsChord, TheAboutBoxShowsThePictureWithTheVersionOnIt) {
    // Answer 32780 opens the About box from the options dialog's menu. The wait lets the timer
    // look at it, OK closes it, and cancel closes the options dialog.
    ChordScene s("wait 50\nanswer 32780\nwait 100\nanswer ok\nanswer cancel\n");
    g_about = AboutSeen();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookAtAbout);
    EXPECT_EQ(s.PressChord(), 1);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_about.seen);
    EXPECT_EQ(g_about.client.right, kPictureWidth);
    EXPECT_EQ(g_about.client.bottom, kPictureHeight);
    const LONG bw = g_about.ok.right - g_about.ok.left, bh = g_about.ok.bottom - g_about.ok.top;
    // The OK button sits 20 pixels from the picture's right edge and 15 from its bottom, whatever
    // its size.
    EXPECT_EQ(g_about.ok.left, kPictureWidth - bw - 20);
    EXPECT_EQ(g_about.ok.top, kPictureHeight - bh - 15);
    EXPECT_EQ(g_about.pictureMismatches, 0);
    EXPECT_GT(g_about.blackInTextStrip, 10);  // "3.0"
    EXPECT_EQ(EventsOf(s.windowing, "dialog"),
              (std::vector<std::string>{"dialog 239 \"\" -> ok",
                                        "dialog 206 \"Adult Options\" -> cancel"}));
}

}  // namespace
