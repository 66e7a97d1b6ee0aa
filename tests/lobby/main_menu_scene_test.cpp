// The menu scene seeing a child off through a hot spot: Tasker steps up and back and says
// goodbye, then Pippin waves and speaks, each cue started only once the one before ran out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "lobby/main_menu_scene.h"
#include "lobby/menu_runtime.h"
#include "lobby/runtime/runtime_ready.h"
#include "lobby/scene_stack.h"
#include "platform/win/message_queue.h"
#include "tests/lobby/runtime_scene.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/sound_items.h"

namespace {

using lumen::test::RuntimeScene;
using lumen::tools::ArchiveWriter;

// The menu's two groups with both pictures of each figure, and the two goodbye cues, each a
// tenth of a second.
ArchiveWriter GoodbyeItems() {
    ArchiveWriter scene;
    for (uint16_t id : {1020, 1022, 1027, 1030, 1032, 1037})
        scene.Add("SPR", id, lumen::test::SpriteItem(lumen::test::Picture(4, 4, [id](int, int) {
                      return uint8_t(id % 100);
                  })));
    std::vector<uint8_t> samples(1102);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i % 2 ? 160 : 96);
    const std::vector<uint8_t> sound =
        lumen::tools::MakeSoundItem(samples, lumen::tools::SoundForm::Raw).value();
    for (uint16_t id : {1070, 1080}) {
        const int32_t talker = id == 1070 ? 1037 : 1027;
        scene.Add("SND", id, sound);
        scene.Add("CUE", id, *lumen::tools::MakeCueListItem({{0, 1, talker}}));
    }
    return scene;
}

// What the child sees and hears, one line per change, taken at every engine tick: the figures'
// pictures as their animations show them, by their number within the scene (Tasker's with his
// place) and the sounds started since the
// tick before.
struct Watch {
    RuntimeScene* scene = nullptr;
    MainMenuSceneBase* menu = nullptr;
    std::string figures;
    size_t traced = 0;
    int clickOnSound = 0;  // a click arrives as this sound starts
    std::vector<std::string> log;
};
Watch g_watch;

std::string Figures() {
    SceneElement& a = g_watch.menu->GroupA()->Figure();
    SceneElement& b = g_watch.menu->GroupB()->Figure();
    const ShortPoint at = b.GetPoint();
    return "A " + std::to_string(GetAnimImage(a.Anim())) + ", B " +
           std::to_string(GetAnimImage(b.Anim())) + " at " + std::to_string(at.x) + "," +
           std::to_string(at.y);
}

void Look() {
    if (const std::string now = Figures(); now != g_watch.figures) {
        g_watch.figures = now;
        g_watch.log.push_back(now);
    }
    const std::vector<std::string> trace = g_watch.scene->TraceEvents();
    for (; g_watch.traced < trace.size(); ++g_watch.traced) {
        const std::string& event = trace[g_watch.traced];
        if (event.rfind("sound ", 0) != 0) continue;
        const int id = std::stoi(event.substr(6));
        g_watch.log.push_back("sound " + std::to_string(id));
        if (id == g_watch.clickOnSound) PostMessage(g_watch.scene->Window(), WM_LBUTTONDOWN, 0, 0);
    }
}

TEST(MainMenuScene, LeavingByAHotSpotShowsTheGoodbyeInOrder) {
    const std::vector<std::string> stepUp = {"A 20, B 32 at 200,282", "A 20, B 30 at 200,354",
                                             "sound 1070"};
    const std::vector<std::string> wave = {"A 22, B 30 at 200,354", "A 20, B 30 at 200,354",
                                           "sound 1080"};
    struct Case {
        const char* what;
        int clickOnSound;
        std::vector<std::string> log;
    } cases[] = {
        {"both cues to their end", 0, {}},
        {"a click cutting Tasker's goodbye short: Pippin stays still", 1070, stepUp},
    };
    cases[0].log = stepUp;
    cases[0].log.insert(cases[0].log.end(), wave.begin(), wave.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeScene s(ArchiveWriter(), std::string(), GoodbyeItems());
        CreateMenuRuntime();
        CreateSceneStack();
        SetRuntimeReady(true);
        auto* menu = new MainMenuSceneBase(false);
        Push(menu);
        RunPending();  // entered: the menu is built
        ASSERT_TRUE(menu->GroupA() && menu->GroupB());
        g_watch = Watch{};
        g_watch.scene = &s;
        g_watch.menu = menu;
        g_watch.figures = Figures();
        g_watch.traced = s.TraceEvents().size();
        g_watch.clickOnSound = c.clickOnSound;
        lumen::test::g_archiveTestScene.onTick = Look;

        menu->QueryLeave();
        Look();
        EXPECT_EQ(g_watch.log, c.log);

        lumen::test::g_archiveTestScene.onTick = nullptr;
        SetRuntimeReady(false);
        ClearSceneStack();
        DestroyMenuRuntime();
    }
}

}  // namespace
