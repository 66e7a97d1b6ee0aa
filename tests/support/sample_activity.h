// Preparing an activity's test on the sample installation's archives: a clean engine display and
// item list, and the program's folder in the test's home holding copies of the sample files, with
// the process taken to be the program there; and the fixture that runs the activity's module on
// them in process. Header-only: the test programs that use it link the engine, and each defines
// LUMEN_SAMPLE_FOLDER (the build's sample installation).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loaded_item_list.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/dib_g.h"
#include "platform/win/process.h"
#include "tests/support/run_checks.h"
#include "tests/support/windowing.h"

namespace lumen::test {

inline void PrepareSampleActivity(WindowingTest& windowing, const std::string& key,
                                  std::initializer_list<const char*> files) {
    namespace fs = std::filesystem;
    TheLoadedItemList().RemoveAll();
    CDibG::ShutdownDisplay();
    CDibG::SetupDisplay(nullptr, 1, 0);
    const std::string prog = windowing.Home().File("prog");
    fs::create_directories(prog);
    for (const char* name : files)
        fs::copy_file(std::string(LUMEN_SAMPLE_FOLDER) + "/" + name, prog + "/" + name,
                      fs::copy_options::overwrite_existing);
    lumen::platform::SetProcessForTest(prog + "/" + key, {});
}

// An activity's module in process on the sample archives, on the headless backend. A test prepares
// the program folder and the module with Prepare (or PrepareSampleActivity and CreateModule, to
// change the copied files first), may change the settings, then enters the scene with Enter.
template <class Module>
class SampleActivityTest : public ::testing::Test {
protected:
    void Prepare(const std::string& key, std::initializer_list<const char*> files) {
        PrepareSampleActivity(windowing, key, files);
        CreateModule();
    }
    void CreateModule() {
        module = std::make_unique<Module>();
        module->InitEngine();
    }
    // Starts the engine, which must enter the activity's scene.
    void Enter(SceneTable& scene) {
        module->StartEngine();
        ASSERT_EQ(module->CurrentSceneTable(), &scene);
    }
    void TearDown() override {
        if (module) module->Shutdown();
        module.reset();
        CDibG::ShutdownDisplay();
    }

    // The ids of the sounds played since the last MarkSounds.
    void MarkSounds() { m_mark = windowing.TraceEvents().size(); }
    std::vector<int> SoundsSinceMark() { return SoundIds(windowing.TraceEvents(), m_mark); }

    WindowingTest windowing;
    std::unique_ptr<Module> module;

private:
    size_t m_mark = 0;
};

}  // namespace lumen::test
