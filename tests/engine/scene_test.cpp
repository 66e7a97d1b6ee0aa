// Scenes on a started engine over generated archives: entering (palette, origin, background,
// bottom buttons, callbacks, intro sounds and their wait), leaving and going back, resource ids,
// the tick, the click and key handlers and the render driver, checked on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/idle_list.h"
#include "engine/core/loaded_item_list.h"
#include "engine/core/lum_exception.h"
#include "engine/core/scanner.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_api.h"
#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"
#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/timing.h"
#include "tests/engine/drawing_fixture.h"
#include "tools/archive/scene_items.h"
#include "tools/archive/sound_items.h"

namespace {

using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;

constexpr int kWidth = 640, kHeight = 480;

uint8_t Background(int x, int y) {
    return uint8_t(10 + (x / 8 + y / 8) % 200);
}
// Each bottom-button picture is one colour of its own.
uint8_t ButtonColour(int id) {
    return uint8_t(220 + (id - 100));
}
constexpr uint8_t kStaticColour = 240;

// What the scene callbacks saw.
struct Calls {
    int enter = 0, introDone = 0, exit = 0, ticks = 0, printButton = 0;
    std::vector<int> scanChanges;
    std::vector<UINT> keys;
    std::vector<int> staticClicks;
    int16_t queryLeave = 0;
    bool postClickOnTick = false;
};
Calls g_calls;
SceneTable g_tables[10];

void FillTable(SceneTable& table) {
    table = SceneTable();
    table.onEnter = [] { ++g_calls.enter; };
    table.onIntroDone = [] { ++g_calls.introDone; };
    table.onExit = [] { ++g_calls.exit; };
    table.onTick = [] {
        ++g_calls.ticks;
        if (g_calls.postClickOnTick) {
            g_calls.postClickOnTick = false;
            PostMessage(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        }
    };
    table.onKey = [](UINT vk) -> int16_t {
        g_calls.keys.push_back(vk);
        return 0;
    };
    table.onStaticClick = [](CLumStatic*, int16_t item) -> int16_t {
        g_calls.staticClicks.push_back(item);
        return 1;
    };
    table.onPrintButton = [] { ++g_calls.printButton; };
    table.onScanModeChange = [](int16_t code) { g_calls.scanChanges.push_back(code); };
    table.onQueryLeave = []() -> int16_t { return g_calls.queryLeave; };
}

class SceneModule : public lumen::test::DrawingModule {
public:
    SceneTable* GetScene(int scene) override {
        return scene >= 2 && scene <= 4 ? &g_tables[scene] : nullptr;
    }
    void SetPreviousScene(int scene) { m_previousScene = scene; }
    // The activities queue no intro on their first scene; other programs repeat it.
    int16_t GetIntroRepeat() override { return introRepeat; }
    int16_t introRepeat = 0;
    // The grown-ups' dialog, answered with "go on with this scene".
    int16_t RunAdultOptions() override {
        ++optionsRuns;
        return 1;
    }
    int optionsRuns = 0;
    // The module's word on whether the scene's tick would find something to do.
    bool SceneTickAtRest() const override { return sceneTickAtRest; }
    bool sceneTickAtRest = false;
};

std::vector<uint8_t> Tone(size_t samples) {
    std::vector<uint8_t> s(samples);
    for (size_t i = 0; i < samples; ++i)
        s[i] = uint8_t(i % 2 ? 160 : 96);
    return lumen::tools::MakeSoundItem(s, lumen::tools::SoundForm::Raw).value();
}

// Archive 0: the palette, the scan highlight and the bottom buttons (16 x 16, hotspot 0, 0).
ArchiveWriter Archive0() {
    ArchiveWriter w;
    w.Add("PAL", 0, lumen::test::PaletteItem(lumen::test::TestColours()));
    w.Add("SPR", 1, SpriteItem(Picture(4, 4, [](int, int) { return uint8_t(200); })));
    for (int id = 100; id <= 107; ++id)
        w.Add("SPR", uint16_t(id),
              SpriteItem(Picture(16, 16, [id](int, int) { return ButtonColour(id); })));
    return w;
}

// A scene archive: its palette, a patterned background and a 16 x 16 picture at item 5.
ArchiveWriter SceneArchive(
    int scene, const std::vector<lumen::tools::Rgb>& colours = lumen::test::TestColours()) {
    ArchiveWriter w;
    const uint16_t base = uint16_t(scene * 1000);
    w.Add("PAL", base, lumen::test::PaletteItem(colours));
    w.Add("SPR", base, SpriteItem(Picture(kWidth, kHeight, Background)));
    w.Add("SPR", uint16_t(base + 5), SpriteItem(Picture(16, 16, [](int x, int) {
              return x < 12 ? kStaticColour : uint8_t(0);
          })));
    return w;
}

class SceneTest : public ::testing::Test {
protected:
    explicit SceneTest(std::vector<std::string> arguments = {}) {
        TheLoadedItemList().RemoveAll();
        g_calls = Calls();
        for (SceneTable& table : g_tables)
            FillTable(table);
        std::filesystem::create_directories(Home().File("prog"));
        lumen::platform::SetProcessForTest(Home().File("prog/Critter"), arguments);
        Write(0, Archive0());
        for (int scene : {2, 3})
            Write(scene, SceneArchive(scene));
    }
    ~SceneTest() override { module.Shutdown(); }

    lumen::test::TempHome& Home() { return windowing.Home(); }
    void Write(int digit, const ArchiveWriter& writer) {
        lumen::test::WriteArchive(Home().File("prog/Critter" + std::to_string(digit) + ".res"),
                                  writer);
    }
    // Start-up, then the first paint's start with exit allowed on the first scene.
    void Start(bool sceneSound = false) {
        module.InitEngine();
        module.Settings().exitAllowed = 1;
        module.Settings().sceneSoundOn = sceneSound ? 1 : 0;
        // Written out, as the first scene reads its module block from the file.
        module.Settings().Save();
        module.StartEngine();
    }
    std::vector<std::string> Events(const std::string& kind) {
        std::vector<std::string> out;
        for (const std::string& e : windowing.TraceEvents())
            if (e.rfind(kind, 0) == 0) out.push_back(e);
        return out;
    }
    // Paints the whole screen with the static colour index 0 (black).
    static void Blacken() {
        HDC dc = GetDC(nullptr);
        PatBlt(dc, 0, 0, kWidth, kHeight, BLACKNESS);
        ReleaseDC(nullptr, dc);
    }
    static std::vector<uint8_t> WholeScreen() {
        const lumen::backend::Screen& screen = lumen::backend::TheScreen();
        return {screen.Indices(), screen.Indices() + size_t(screen.Pitch()) * screen.Height()};
    }
    static int NonBlackPixels() {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += lumen::test::ScreenIndex(x, y) != 0;
        return count;
    }

    lumen::test::WindowingTest windowing;
    lumen::test::DisplayScope display{lumen::test::DisplayPath::PlainDib};
    SceneModule module;
};

TEST_F(SceneTest, EnteringTheFirstSceneDrawsBackgroundAndButtonsAndCallsTheScene) {
    Start();
    EXPECT_EQ(module.CurrentScene(), 2);
    EXPECT_EQ(Events("scene"), std::vector<std::string>{"scene 2"});
    EXPECT_EQ(g_calls.enter, 1);
    EXPECT_EQ(g_calls.introDone, 1);
    EXPECT_EQ(g_calls.scanChanges, std::vector<int>{1});
    EXPECT_EQ(module.BusyCount(), 0);
    EXPECT_FALSE(module.RenderLocked());
    for (POINT p : {POINT{0, 0}, POINT{321, 17}, POINT{639, 400}})
        EXPECT_EQ(lumen::test::ScreenIndex(p.x, p.y), Background(p.x, p.y)) << p.x << "," << p.y;
    // The Back button of the first scene stands at (6, height - 39); the others are not set up.
    EXPECT_EQ(lumen::test::ScreenIndex(6, kHeight - 39), ButtonColour(100));
    EXPECT_EQ(lumen::test::ScreenIndex(kWidth - 38, kHeight - 39), Background(kWidth - 38, 441));
    EXPECT_TRUE(module.GetResourceFile(2000)->IsOpen());
}

// The scene origin: the 'PNT' item of the scene's base id, else the centred size of the second
// one, else a centred 512 x 342 picture.
TEST_F(SceneTest, TheOriginComesFromThePointItemsOrCentresTheScenePicture) {
    struct Case {
        std::vector<std::pair<uint16_t, std::pair<int16_t, int16_t>>> items;
        POINT origin;
    };
    const Case cases[] = {
        {{{3000, {30, -4}}, {3001, {100, 100}}}, {30, -4}},
        {{{3001, {600, 401}}}, {20, 39}},
        {{}, {64, 69}},
    };
    // A 'PNT' item too short for its two values counts as missing.
    {
        ArchiveWriter w = SceneArchive(3);
        w.Add("PNT", 3000, std::vector<uint8_t>{30, 0});
        Write(3, w);
        Start();
        module.LeaveScene(false);
        module.GoToScene(3, true);
        EXPECT_EQ(module.SceneOrigin().x, 64);
        EXPECT_EQ(module.SceneOrigin().y, 69);
        module.LeaveScene(false);
        module.GoToScene(2, true);
    }
    for (const Case& c : cases) {
        ArchiveWriter w = SceneArchive(3);
        for (const auto& [id, value] : c.items)
            w.Add("PNT", id, lumen::tools::MakePointItem(value.first, value.second));
        Write(3, w);
        module.LeaveScene(false);
        module.GoToScene(3, true);
        EXPECT_EQ(module.SceneOrigin().x, c.origin.x);
        EXPECT_EQ(module.SceneOrigin().y, c.origin.y);
    }
}

TEST_F(SceneTest, LocalIdsResolveAgainstTheCurrentOrTheSecondaryScene) {
    Write(4, ArchiveWriter());
    Start();
    struct Case {
        int16_t limit, base, id, resolved;
    };
    const Case cases[] = {
        {1000, 0, 5, 2005},     {1000, 0, -5, -2005},   {1000, 0, 3007, 3007},
        {500, 4000, 600, 4600}, {500, 4000, 499, 2499}, {500, 4000, 990, 2990},
        {500, 0, 600, 600},
    };
    for (const Case& c : cases) {
        module.SetSecondaryScene(c.base);
        module.SetLocalIdLimit(c.limit);
        EXPECT_EQ(module.ResolveResourceId(c.id), c.resolved)
            << c.limit << " " << c.base << " " << c.id;
    }
    // An absolute id opens its archive; the secondary scene's archive is open while it is set.
    EXPECT_TRUE(module.GetResourceFile(3000)->IsOpen());
    module.SetSecondaryScene(4000);
    EXPECT_TRUE(module.GetResourceFile(4000)->IsOpen());
    module.SetSecondaryScene(0);
    EXPECT_FALSE(module.GetResourceFile(4000)->IsOpen());
}

TEST_F(SceneTest, GoingBackQuitsOnTheFirstSceneAndEntersThePreviousOneElsewhere) {
    Start();
    module.LeaveScene(true);
    module.GoToScene(3, true);
    EXPECT_EQ(module.CurrentScene(), 3);
    EXPECT_EQ(module.PreviousScene(), 2);
    // Scene 3 has the Back button of every other scene.
    EXPECT_EQ(lumen::test::ScreenIndex(6, kHeight - 39), ButtonColour(102));
    g_calls.scanChanges.clear();
    EXPECT_EQ(module.GoBack(), 0);
    EXPECT_EQ(module.CurrentScene(), 2);
    EXPECT_EQ(g_calls.exit, 2);
    EXPECT_EQ(g_calls.scanChanges, std::vector<int>{1});
    EXPECT_FALSE(module.GetResourceFile(3000)->IsOpen());
    EXPECT_EQ(module.quits, 0);
    module.GoBack();
    EXPECT_EQ(module.quits, 1);
    // Re-entering the scene recorded as the previous one reports code 4.
    module.SetPreviousScene(2);
    g_calls.scanChanges.clear();
    module.LeaveScene(false);
    module.GoToScene(2, true);
    EXPECT_EQ(g_calls.scanChanges, std::vector<int>{4});
}

// Palette 0's colours one entry further on, within the entries a palette display keeps: what
// palette 0 has at 222, this one has at 223.
std::vector<lumen::tools::Rgb> ShiftedColours() {
    std::vector<lumen::tools::Rgb> colours = lumen::test::TestColours();
    for (int i = 10; i <= 245; ++i)
        colours[size_t(i)] = lumen::test::TestColour(i == 10 ? 245 : i - 1);
    return colours;
}

// The bottom buttons' pictures are drawn in palette 0 and recoloured for each scene they are set
// up in, exactly once, whatever earlier scenes did and whatever a purge of loaded items took.
TEST_F(SceneTest, BottomButtonPicturesAreRecolouredOncePerScene) {
    for (int scene : {2, 3})
        Write(scene, SceneArchive(scene, ShiftedColours()));
    auto back = [] { return lumen::test::ScreenIndex(6, kHeight - 39); };
    Start();
    EXPECT_EQ(back(), ButtonColour(100) + 1);
    module.LeaveScene(false);
    module.GoToScene(3, true);
    EXPECT_EQ(back(), ButtonColour(102) + 1);
    // The first scene without exit does not set its Back button up; the one of scene 3 is kept.
    module.Settings().exitAllowed = 0;
    module.LeaveScene(false);
    module.GoToScene(2, true);
    module.LeaveScene(false);
    module.GoToScene(3, true);
    EXPECT_EQ(back(), ButtonColour(102) + 1);
    // The loaded pictures purged while the scene runs: the button and the next scene are not
    // touched by it.
    UnloadAllItems();
    module.AddDirtyRect(nullptr);
    module.UpdateScreen();
    EXPECT_EQ(back(), ButtonColour(102) + 1);
    module.LeaveScene(false);
    module.GoToScene(3, true);
    EXPECT_EQ(back(), ButtonColour(102) + 1);
}

TEST_F(SceneTest, NearestPaletteIndexWantsAStrictlyCloserEntry) {
    Start();
    EXPECT_EQ(module.NearestPaletteIndex(RGB(57, 198, 64), 0, 255), 57);
    Write(3, SceneArchive(3, std::vector<lumen::tools::Rgb>(256, lumen::tools::Rgb{0, 0, 0})));
    module.LeaveScene(false);
    module.GoToScene(3, true);
    EXPECT_EQ(module.NearestPaletteIndex(RGB(255, 255, 255), 10, 245), -1);
    EXPECT_EQ(module.ColourCodeToIndex(0, 10, 245), 10);
}

// The scene-change sound 991 and the intro sound 990: neither under the doorman; 990 only with
// the grown-ups' sound switch. Both come before the scene is set up and its picture fades in,
// except 990 under Win32s, which comes after the fade-in, under the doorman as well.
struct IntroCase {
    bool doorman, sceneSound, win32s;
    std::vector<std::string> beforeEntry, sounds;
    bool introAfterFadeIn = false;
};
void PrintTo(const IntroCase& c, std::ostream* out) {
    *out << (c.doorman ? "doorman" : "alone") << (c.sceneSound ? ", sound on" : ", sound off")
         << (c.win32s ? ", Win32s" : "");
}
// The version the engine reads when it is built, for the fixture's lifetime.
class VersionScope {
public:
    explicit VersionScope(lumen::platform::WindowsVersion version)
        : m_saved(lumen::platform::Settings().version) {
        lumen::platform::Settings().version = version;
    }
    ~VersionScope() { lumen::platform::Settings().version = m_saved; }

private:
    lumen::platform::WindowsVersion m_saved;
};
class SceneIntro : private VersionScope,
                   public SceneTest,
                   public ::testing::WithParamInterface<IntroCase> {
protected:
    SceneIntro()
        : VersionScope(GetParam().win32s ? lumen::platform::WindowsVersion::Win32s
                                         : lumen::platform::WindowsVersion::Win95),
          SceneTest(GetParam().doorman ? std::vector<std::string>{"/LM"}
                                       : std::vector<std::string>{}) {}
    // The sounds traced so far (the channel of the scene-change sound is whichever is free).
    std::vector<std::string> Sounds() {
        std::vector<std::string> sounds;
        for (const std::string& e : Events("sound"))
            sounds.push_back(e.substr(0, 10));
        return sounds;
    }
    // When the first intro sound was traced: "<ms> <program> sound 2990 ...".
    long long FirstIntroTime() {
        std::ifstream in(Home().File("trace"));
        long long ms = 0;
        std::string program, event;
        while (in >> ms >> program >> event) {
            std::string rest;
            std::getline(in, rest);
            if (event == "sound" && rest.rfind(" 2990", 0) == 0) return ms;
        }
        return -1;
    }
};
TEST_P(SceneIntro, SoundsBeforeOrAfterThePicture) {
    ArchiveWriter w = SceneArchive(2);
    w.Add("SND", 2990, Tone(200));
    w.Add("SND", 2991, Tone(200));
    Write(2, w);
    module.introRepeat = 2;
    static std::function<void()> s_atEntry;
    std::vector<std::string> beforeEntry;
    long long entryTime = 0;
    s_atEntry = [&] {
        beforeEntry = Sounds();
        entryTime = static_cast<long long>(lumen::backend::CurrentClock().PeekMs());
    };
    g_tables[2].onEnter = [] { s_atEntry(); };
    Start(GetParam().sceneSound);
    s_atEntry = nullptr;
    EXPECT_EQ(beforeEntry, GetParam().beforeEntry);
    EXPECT_EQ(Sounds(), GetParam().sounds);
    // Between the entry and the fade-in's end: the fade to black and the fade-in, 20 ticks each.
    // A fade counts whole ticks from wherever in a tick it starts, so each lasts more than 19.
    if (GetParam().introAfterFadeIn) {
        EXPECT_GE(FirstIntroTime(), entryTime + 2 * 19 * 1000 / 60);
    }
    EXPECT_FALSE(IsSoundPlaying(-1));  // the intro wait lasted until they ended
    EXPECT_EQ(g_calls.introDone, 1);
}
const std::vector<std::string> kChange = {"sound 2991"};
const std::vector<std::string> kIntro = {"sound 2990", "sound 2990"};
const std::vector<std::string> kBoth = {"sound 2991", "sound 2990", "sound 2990"};
INSTANTIATE_TEST_SUITE_P(, SceneIntro,
                         ::testing::Values(IntroCase{false, true, false, kBoth, kBoth},
                                           IntroCase{false, false, false, kChange, kChange},
                                           IntroCase{true, true, false, {}, {}},
                                           IntroCase{false, true, true, kChange, kBoth, true},
                                           IntroCase{true, true, true, {}, kIntro, true},
                                           IntroCase{false, false, true, kChange, kChange}));

TEST_F(SceneTest, AClickDuringTheIntroStopsItAndIsDropped) {
    ArchiveWriter w = SceneArchive(2);
    w.Add("SND", 2990, Tone(11025 * 3));
    Write(2, w);
    g_calls.postClickOnTick = true;
    module.introRepeat = 1;
    const uint32_t before = GetTicks();
    Start(true);
    EXPECT_LT(GetTicks() - before, 120u);  // well before the three seconds of the sound
    EXPECT_EQ(Events("sound 2990").size(), 1u);
    EXPECT_FALSE(IsSoundPlaying(-1));
    EXPECT_EQ(g_calls.introDone, 1);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
}

TEST_F(SceneTest, TheSceneTickRunsOncePerSixtiethAndABackRequestIsServedAtTheNextTick) {
    Start();
    const int ticks = g_calls.ticks;
    windowing.Advance(20);
    module.Tick();
    module.Tick();
    EXPECT_EQ(g_calls.ticks, ticks + 1);
    windowing.Advance(20);
    module.Tick();
    EXPECT_EQ(g_calls.ticks, ticks + 2);

    module.LeaveScene(false);
    module.GoToScene(3, true);
    RequestBack();
    EXPECT_EQ(module.CurrentScene(), 3);
    windowing.Advance(20);
    const int before = g_calls.ticks;
    module.Tick();
    EXPECT_EQ(module.CurrentScene(), 2);
    EXPECT_EQ(g_calls.ticks, before);  // the request keeps the scene tick from running
    EXPECT_FALSE(module.BackRequested());
}

// A program may sleep through a tick only when the tick would change nothing; each thing that a
// tick moves on keeps it awake while it lasts.
TEST_F(SceneTest, ATickHasNothingToDoOnlyWhileNothingWaitsForOne) {
    ArchiveWriter w = SceneArchive(2);
    w.Add("SND", 2100, Tone(11025));
    Write(2, w);
    g_tables[2].onTick = nullptr;
    EXPECT_TRUE(module.TickHasNothingToDo());  // before the start a tick returns at once
    Start();
    const RECT corner{0, 0, 8, 8};
    struct Case {
        const char* what;
        std::function<void()> make, undo;
        bool nothingToDo;
    };
    // An object with a program after its picture, a tick after it came (drawn, first steps
    // taken).
    CLumAnim* anim = nullptr;
    auto addObject = [&](std::vector<std::pair<int16_t, int32_t>> program) {
        return [&, program] {
            anim = AddAnimAt(40, 40, 5);
            for (auto [opcode, operand] : program)
                AnimAddInstr(anim, opcode, operand);
            windowing.Advance(20);
            module.Tick();
        };
    };
    // A scene tick, with the module's word on whether it would find something to do.
    auto sceneTick = [&](bool atRest) {
        return [&, atRest] {
            g_tables[2].onTick = [] {};
            module.sceneTickAtRest = atRest;
        };
    };
    auto noSceneTick = [&] {
        g_tables[2].onTick = nullptr;
        module.sceneTickAtRest = false;
    };
    const Case cases[] = {
        {"a quiet scene", [] {}, [] {}, true},
        {"an object at the end of its program", addObject({}), [&] { RemoveAnim(anim); }, true},
        {"an object waiting for a signal", addObject({{OpWaitSignal, 3}}),
         [&] { RemoveAnim(anim); }, true},
        {"a moving object",
         addObject({{OpMoveBy, AnimPackHalves(1, 0)}, {OpYield, 0}, {OpRestart, 0}}),
         [&] { RemoveAnim(anim); }, false},
        {"an object in a delay", addObject({{OpDelay, 30}, {OpMoveBy, AnimPackHalves(1, 0)}}),
         [&] { RemoveAnim(anim); }, false},
        {"the scene's tick", sceneTick(false), noSceneTick, false},
        {"the scene's tick, which the module says is at rest", sceneTick(true), noSceneTick, true},
        {"an idle callback", [&] { module.IdleList()->Add([] {}, 10); },
         [&] { module.IdleList()->RemoveAll(); }, false},
        {"a dirty rectangle", [&] { module.AddDirtyRect(&corner); },
         [&] { module.RemoveDirtyRect(nullptr); }, false},
        {"a sound playing", [] { PlaySoundOnChannel(2100, 1); }, [] { StopAllSounds(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(module.TickHasNothingToDo(), c.nothingToDo);
        if (c.nothingToDo) {
            // A tick now indeed leaves everything as it was.
            const std::vector<uint8_t> before = WholeScreen();
            windowing.Advance(20);
            module.Tick();
            EXPECT_EQ(WholeScreen(), before);
            EXPECT_TRUE(module.TickHasNothingToDo());
        }
        c.undo();
        windowing.Advance(20);
        module.Tick();
    }
    EXPECT_TRUE(module.TickHasNothingToDo());
}

TEST_F(SceneTest, ClicksTakeTheirRoad) {
    Start();
    module.Button(2).Init(POINT{kWidth - 38, kHeight - 39}, 0, 106, 107, 1);
    const int slot =
        module.StaticList()->AddStatic(&module.BackgroundSurface(), POINT{200, 200}, 2005, 0, true);
    ASSERT_GE(slot, 0);

    // Busy: ignored, and not even remembered as the last click.
    module.SetBusyCount(1);
    module.HandleClick(POINT{201, 201});
    module.SetBusyCount(0);
    EXPECT_TRUE(g_calls.staticClicks.empty());
    EXPECT_EQ(module.LastClick().x, 0);

    module.HandleClick(POINT{201, 201});
    EXPECT_EQ(g_calls.staticClicks, std::vector<int>{5});
    EXPECT_EQ(module.LastClick().x, 201);
    // Below the picture, the tolerant pass finds its first opaque ring point.
    module.HandleClick(POINT{203, 218});
    EXPECT_EQ(g_calls.staticClicks.size(), 2u);

    module.HandleClick(POINT{kWidth - 30, kHeight - 30});
    EXPECT_EQ(g_calls.printButton, 1);
    EXPECT_EQ(module.Button(2).State(), 0);

    // Outside the clip rectangle: a beep, not even the Back button.
    module.SetClipRect(RECT{100, 100, 300, 300});
    module.HandleClick(POINT{8, kHeight - 35});
    EXPECT_EQ(Events("beep").size(), 1u);
    EXPECT_EQ(module.quits, 0);
    module.SetClipRect(RECT{0, 0, 0, 0});
    module.HandleClick(POINT{8, kHeight - 35});
    EXPECT_EQ(module.quits, 1);
}

// A callback that changes the scene inside its own busy stretch: entering sets the counter to 0,
// so the stretch's end must not leave the engine deaf to every click and key after it.
TEST_F(SceneTest, ASceneChangeInsideABusyStretchLeavesInputTaken) {
    Start();
    BeginBusy();
    module.LeaveScene(false);
    module.GoToScene(3, true);
    EndBusy();
    EXPECT_EQ(module.BusyCount(), 0);
    module.HandleKey('A');
    EXPECT_EQ(g_calls.keys, std::vector<UINT>{'A'});
    ASSERT_GE(
        module.StaticList()->AddStatic(&module.BackgroundSurface(), POINT{200, 200}, 3005, 0, true),
        0);
    module.HandleClick(POINT{201, 201});
    EXPECT_EQ(g_calls.staticClicks, std::vector<int>{5});
}

TEST_F(SceneTest, KeysReachTheSceneAndTheScanKeysChangeTheInterval) {
    Start();
    module.HandleKey('A');
    module.SetBusyCount(1);
    module.HandleKey('B');
    module.SetBusyCount(0);
    EXPECT_EQ(g_calls.keys, std::vector<UINT>{'A'});

    CScanner* scanner = module.Scanner();
    ASSERT_NE(scanner, nullptr);
    scanner->SetActive(true);
    struct Case {
        int before;
        UINT key;
        int after;
    };
    for (const Case& c : {Case{390, VK_SUBTRACT, 390}, Case{375, VK_SUBTRACT, 390},
                          Case{30, VK_ADD, 30}, Case{45, VK_ADD, 30}}) {
        scanner->SetInterval(c.before);
        module.HandleKey(c.key);
        EXPECT_EQ(scanner->Interval(), c.after) << c.before;
    }
    scanner->SetActive(false);
}

TEST_F(SceneTest, OnlyTheDirtyRectanglesReachTheScreen) {
    Start();
    Blacken();
    RECT a{10, 10, 20, 30}, b{600, 470, 700, 500};
    module.AddDirtyRect(&a);
    module.AddDirtyRect(&b);
    module.UpdateScreen();
    EXPECT_EQ(NonBlackPixels(), 10 * 20 + 40 * 10);
    EXPECT_TRUE(module.DirtyList()->IsEmpty());
    // Nothing dirty, nothing drawn.
    Blacken();
    module.Tick();
    EXPECT_EQ(NonBlackPixels(), 0);
}

TEST_F(SceneTest, APaintRedrawsTheWholeScreenAndComposingDrawsNothing) {
    Start();
    Blacken();
    HDC hdc = GetDC(nullptr);
    CDC dc;
    dc.Attach(hdc);
    module.RenderDirtyRects(&dc, nullptr, 0, 0);
    EXPECT_EQ(NonBlackPixels(), kWidth * kHeight);

    // Code 5, and any code while printing, bring only the work surface up to date.
    Blacken();
    for (bool printing : {false, true}) {
        module.WorkSurface().FillIndex(0);
        module.SetPrinting(printing);
        module.AddDirtyRect(nullptr);
        module.RenderDirtyRects(&dc, module.DirtyList(), 0, printing ? 0 : 5);
        EXPECT_EQ(NonBlackPixels(), 0);
        EXPECT_EQ(module.WorkSurface().GetPixelAt(300, 300), Background(300, 300));
    }
    module.SetPrinting(false);
    dc.Detach();
    ReleaseDC(nullptr, hdc);
}

// The grown-ups' chord and the quit keys with their modifiers held: nothing while busy; Ctrl+Q
// only when enabled; Ctrl+X always; the chord needs Ctrl with Alt or Shift and its enabling; a
// letter that is none of them goes to the scene.
TEST_F(SceneTest, TheOptionsChordIsIgnoredWhileBusyAndQuitKeysQuit) {
    Start();
    struct Case {
        const char* what;
        int busy;
        bool ctrlQ, chord;
        std::initializer_list<UINT> held;
        UINT key;
        int quits, options;
        std::vector<UINT> sceneKeys;
    };
    const Case cases[] = {
        {"chord while busy", 1, true, true, {VK_CONTROL, VK_SHIFT}, 'G', 0, 0, {}},
        {"Ctrl+X while busy", 1, true, true, {VK_CONTROL}, 'X', 0, 0, {}},
        {"Ctrl+Q while busy", 1, true, true, {VK_CONTROL}, 'Q', 0, 0, {}},
        {"Ctrl+Shift+G", 0, true, true, {VK_CONTROL, VK_SHIFT}, 'G', 0, 1, {}},
        {"Ctrl+Alt+G", 0, true, true, {VK_CONTROL, VK_MENU}, 'G', 0, 1, {}},
        {"Ctrl+G", 0, true, true, {VK_CONTROL}, 'G', 0, 0, {'G'}},
        {"Shift+G", 0, true, true, {VK_SHIFT}, 'G', 0, 0, {'G'}},
        {"the chord switched off", 0, true, false, {VK_CONTROL, VK_SHIFT}, 'G', 0, 0, {'G'}},
        {"Ctrl+Q", 0, true, true, {VK_CONTROL}, 'Q', 1, 0, {}},
        {"Ctrl+Q switched off", 0, false, true, {VK_CONTROL}, 'Q', 0, 0, {'Q'}},
        {"Ctrl+X", 0, false, true, {VK_CONTROL}, 'X', 1, 0, {}},
        {"Q", 0, true, true, {}, 'Q', 0, 0, {'Q'}},
        {"X", 0, true, true, {}, 'X', 0, 0, {'X'}},
    };
    for (const Case& c : cases) {
        module.quits = 0;
        module.optionsRuns = 0;
        g_calls.keys.clear();
        module.EnableCtrlQ(c.ctrlQ);
        module.EnableOptionsChord(c.chord);
        module.SetBusyCount(c.busy);
        lumen::test::HoldKeys(c.held, true);
        module.HandleKey(c.key);
        lumen::test::HoldKeys(c.held, false);
        module.SetBusyCount(0);
        EXPECT_EQ(module.quits, c.quits) << c.what;
        EXPECT_EQ(module.optionsRuns, c.options) << c.what;
        EXPECT_EQ(g_calls.keys, c.sceneKeys) << c.what;
        EXPECT_EQ(module.CurrentScene(), 2) << c.what;
    }
}

// A scene whose archive has no palette shows in palette 0; a palette installed over the scene's
// gives way to the scene's own at the next paint.
TEST_F(SceneTest, ASceneWithoutItsPaletteUsesPaletteZeroAndTheScenesPaletteIsPutBack) {
    std::vector<lumen::tools::Rgb> own;
    for (const lumen::tools::Rgb& c : lumen::test::TestColours())
        own.push_back(lumen::tools::Rgb{c.green, c.blue, c.red});
    Write(2, SceneArchive(2, own));
    ArchiveWriter bare;
    bare.Add("SPR", 3000, SpriteItem(Picture(kWidth, kHeight, Background)));
    Write(3, bare);
    auto shows = [](const std::vector<lumen::tools::Rgb>& colours) {
        const lumen::tools::Rgb c = colours[Background(100, 100)];
        return lumen::backend::TheScreen().ColorAt(100, 100) ==
               (uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
    };
    auto paint = [this] {
        HDC hdc = GetDC(nullptr);
        CDC dc;
        dc.Attach(hdc);
        module.RenderDirtyRects(&dc, nullptr, 0, 0);
        dc.Detach();
        ReleaseDC(nullptr, hdc);
    };
    Start();
    EXPECT_EQ(module.PaletteId(), 2000);
    EXPECT_TRUE(shows(own));

    ASSERT_TRUE(module.SetScenePalette(0, false));
    paint();
    EXPECT_EQ(module.PaletteId(), 2000);
    EXPECT_TRUE(shows(own));

    module.LeaveScene(false);
    module.GoToScene(3, true);
    EXPECT_EQ(module.PaletteId(), 0);
    EXPECT_TRUE(shows(lumen::test::TestColours()));
    paint();
    EXPECT_EQ(module.PaletteId(), 0);
}

// Leaving with ask: a scene that answers its query runs its animations to their end before
// anything of it is freed. It waits only for those that can end: one that loops for ever and one
// that waits for a signal that nothing is left to raise would hold the scene for ever.
TEST_F(SceneTest, LeavingWithAskRunsTheAnimationsThatCanEndToTheirEndFirst) {
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "beside endless ones" : "alone");
        if (!module.IsRunning()) Start();
        if (endless) {
            CLumAnim* looping = AddAnimAt(0, 0, 5);
            AnimAddInstr(looping, OpDelay, 2);
            AnimAddInstr(looping, OpRestart, 0);
            CLumAnim* waiting = AddAnimAt(0, 0, 5);
            AnimAddInstr(waiting, OpWaitSignal, 9);
            AnimAddInstr(waiting, OpEnd, 0);
        }
        CLumAnim* anim = AddAnimAt(10, 10, 5);
        AnimAddInstr(anim, OpDelay, 30);
        AnimAddInstr(anim, OpMoveBy, AnimPackHalves(7, 0));
        AnimAddInstr(anim, OpEnd, 0);
        static POINT s_seen;
        static CLumAnim* s_anim;
        static int16_t s_state;
        s_anim = anim;
        g_tables[2].onExit = [] {
            s_seen = s_anim->GetPosition();
            s_state = g_engine->AnimList()->GetState();
        };
        g_calls.queryLeave = 1;
        module.LeaveScene(true);
        // The scene's own origin is (64, 69): the anim moved its 7 pixels before the exit ran.
        EXPECT_EQ(s_seen.x, 64 + 10 + 7);
        EXPECT_EQ(s_state, endless ? -2 : 1);
        g_tables[2].onExit = nullptr;
        module.GoToScene(2, true);
    }
}

// A window that closes while a callback waits (for the animations while leaving, for a sound to
// end) shuts the engine down as on any close, and the wait never returns into the callback's
// freed objects: the program ends instead.
TEST_F(SceneTest, AWindowClosedWhileACallbackWaitsEndsTheProgram) {
    ArchiveWriter w = SceneArchive(2);
    w.Add("SND", 2990, Tone(11025 * 3));
    Write(2, w);
    static SceneModule* s_module;
    s_module = &module;
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CLOSE) s_module->Shutdown();  // as the view's destruction does
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = "ClosingView";
    RegisterClass(&wc);
    const struct {
        const char* wait;
        std::function<void(SceneModule&)> run;
    } cases[] = {
        {"leaving",
         [](SceneModule& m) {
             CLumAnim* mover = AddAnimAt(10, 10, 5);
             AnimAddInstr(mover, OpDelay, 600);
             AnimAddInstr(mover, OpEnd, 0);
             g_calls.queryLeave = 1;
             m.LeaveScene(true);
         }},
        {"a sound", [](SceneModule&) { PlaySoundAndWait(990, 100); }},
    };
    for (const auto& c : cases) {
        g_calls = Calls();
        Start();
        HWND view = CreateWindowEx(0, "ClosingView", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
        PostMessage(view, WM_CLOSE, 0, 0);
        bool closed = false;
        try {
            c.run(module);
        } catch (CLumExceptionClosed* e) {
            delete e;
            closed = true;
        }
        EXPECT_TRUE(closed) << c.wait;
        EXPECT_FALSE(module.IsRunning()) << c.wait;
        EXPECT_EQ(g_calls.exit, 1) << c.wait;
        DestroyWindow(view);
    }
    UnregisterClass("ClosingView", nullptr);
}

// A callback's waits step the scene once per tick and sleep in between, instead of running
// ticks back to back for as long as they last.
TEST_F(SceneTest, WaitsRunOneFramePerTick) {
    Start();
    static int s_frames;
    s_frames = 0;
    g_tables[2].onAnimCallback = [](CLumAnim*, int16_t) { ++s_frames; };
    CLumAnim* counter = AddAnimAt(0, 0, 5);
    AnimAddInstr(counter, OpNotify, 0);
    AnimAddInstr(counter, OpYield, 0);
    AnimAddInstr(counter, OpRestart, 0);
    const DWORD before = timeGetTime();
    WaitTicks(60);
    EXPECT_GE(timeGetTime() - before, 1000u);
    EXPECT_LE(s_frames, 61);
    s_frames = 0;
    CLumAnim* mover = AddAnimAt(10, 10, 5);
    AnimDelay(mover, 30);
    EXPECT_EQ(WaitAnimDone(mover), 1);
    EXPECT_EQ(GetAnimState(mover), 1);
    EXPECT_LE(s_frames, 31);
}

// A wait that a callback runs again and again (WaitTicks(0) while a sound plays) runs a tick for
// each tick count or sound event and sleeps in between, instead of running ticks back to back.
TEST_F(SceneTest, AWaitRunAgainAndAgainTicksOncePerTickCount) {
    ArchiveWriter w = SceneArchive(2);
    w.Add("SND", 2100, Tone(11025));  // a second
    Write(2, w);
    Start();
    // Each tick takes one of these: those left count the ticks.
    constexpr int kPosted = 1000;
    for (int i = 0; i < kPosted; ++i)
        PostMessage(nullptr, WM_ACTIVATEAPP, 1, 0);
    const uint32_t start = GetTicks();
    const int16_t channel = PlaySoundOnChannel(2100, 1);
    while (IsSoundPlaying(channel))
        WaitTicks(0);
    const int counts = int(GetTicks() - start);
    int left = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_REMOVE))
        ++left;
    EXPECT_GE(counts, 60);
    // A tick per tick count; on the virtual clock the sound's buffers come back as the clock
    // moves to the next count, so they add none.
    EXPECT_LE(kPosted - left, counts + 1);
}

// A wait in the tick count that the last tick ended in sleeps until the next count, unless
// something came meanwhile: a message is taken in the same count.
TEST_F(SceneTest, AWaitInTheLastTicksCountSleepsUntilTheNextUnlessAMessageCame) {
    Start();
    for (bool message : {false, true}) {
        SCOPED_TRACE(message ? "a message came" : "nothing came");
        WaitTicks(0);
        WaitTicks(0);  // from the start of a tick count: the clock stood still in the sleep
        const uint32_t count = GetTicks();
        if (message) PostMessage(nullptr, WM_USER, 0, 0);
        WaitTicks(0);
        EXPECT_EQ(GetTicks(), message ? count : count + 1);
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
        }
    }
}

// Every transition ends with the whole picture on the screen; the paced ones take their time;
// code 5 draws nothing; the codes without a transition, and the dissolve without a saved screen
// copy, show the picture through the plain copy.
TEST_F(SceneTest, TransitionsBringTheWholePictureOntoTheScreen) {
    Start();
    HDC hdc = GetDC(nullptr);
    CDC dc;
    dc.Attach(hdc);
    struct Case {
        int code;
        bool paced;
    };
    const Case cases[] = {{-2, false}, {-1, false}, {1, true}, {2, true},  {3, true},
                          {7, true},   {8, true},   {9, true}, {10, true}, {0, false},
                          {6, false},  {11, false}, {4, false}};
    for (const Case& c : cases) {
        Blacken();
        const DWORD before = timeGetTime();
        module.AddDirtyRect(nullptr);
        module.RenderDirtyRects(&dc, module.DirtyList(), 0, c.code);
        EXPECT_EQ(NonBlackPixels(), kWidth * kHeight) << c.code;
        if (c.paced) {
            EXPECT_GT(timeGetTime() - before, 100u) << c.code;
        }
    }
    Blacken();
    module.AddDirtyRect(nullptr);
    module.RenderDirtyRects(&dc, module.DirtyList(), 0, 5);
    EXPECT_EQ(NonBlackPixels(), 0);
    dc.Detach();
    ReleaseDC(nullptr, hdc);
}

}  // namespace
