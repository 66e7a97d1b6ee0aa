// A test program on the engine: one scene with a text box that the switch scanner also visits;
// its text clicks write "note text <word>" lines to the trace, so that end-to-end tests can follow
// a click on a word, or a scan activation, through the engine.
#include <string>

#include "engine/core/activity_module.h"
#include "engine/ext/scan_target_text.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "platform/backend/trace.h"
#include "shell/lmf_app.h"
#include "tests/e2e/probe/words_probe.h"

namespace {

SceneTable g_scene;
CText* g_box = nullptr;

void Note(const std::string& what) {
    lumen::backend::Trace("note " + what);
}

class CWordsModule : public CActivityModule {
public:
    CWordsModule() : CActivityModule("Words", "Word Probe", 2, &g_scene) {}
};

CWordsModule theModule;
CLmfApp theApp;

}  // namespace

int main(int argc, char** argv) {
    g_scene.onEnter = [] {
        SetTextFont(kWordsFont);
        g_box = CreateTextBox(kWordsText, kWordsRect, 0);
        AddScanTargetText(-1, g_box, 0, 0, 0, 1);
        Note("enter");
    };
    g_scene.onTextClick = [](CText* text, int16_t word) -> int16_t {
        Note("text " + std::to_string(word) + (text == g_box ? "" : " of another box"));
        return 1;
    };
    return AfxWinMain(argc, argv);
}
