// Preparing an activity's test on the sample installation's archives: a clean engine display and
// item list, and the program's folder in the test's home holding copies of the sample files, with
// the process taken to be the program there. Header-only: the test programs that use it link the
// engine, and each defines LUMEN_SAMPLE_FOLDER (the build's sample installation).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dib_g.h"
#include "platform/win/process.h"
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

}  // namespace lumen::test
