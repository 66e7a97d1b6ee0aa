// A test program on the engine: one scene whose text box, once the opening is over, is read aloud
// with its words lit at the sentence's cues, after which a talking face narrates until the end or
// a click. Its tick callback writes "note word <n>" and "note face <item>" lines to the trace as
// the lit word and the face's picture change, and the players' answers follow as "note read <r>"
// and "note narration <r>". The scene archive is the sample generator's spoken-text archive.
#include <memory>
#include <string>

#include "engine/core/activity_module.h"
#include "engine/core/anim_api.h"
#include "engine/ext/narration.h"
#include "engine/ext/read_aloud.h"
#include "engine/ext/string_list.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "platform/backend/trace.h"
#include "shell/lmf_app.h"
#include "tests/e2e/probe/talk_probe.h"
#include "tests/support/lit_word.h"
#include "tools/sample/spoken_content.h"

namespace {

using namespace lumen::tools::sample;

SceneTable g_scene;
CText* g_box = nullptr;
CLumAnim* g_face = nullptr;
std::unique_ptr<lumen::test::LitWord> g_lit;
int g_word = -1, g_picture = -1;

void Note(const std::string& what) {
    lumen::backend::Trace("note " + what);
}

class CTalkModule : public CActivityModule {
public:
    CTalkModule() : CActivityModule("Talk", "Talk Probe", 2, &g_scene) {}
};

CTalkModule theModule;
CLmfApp theApp;

}  // namespace

int main(int argc, char** argv) {
    g_scene.onEnter = [] {
        SetTextFont(kTalkFont);
        char text[256];
        LoadListString(text, kSpokenTexts, 1, int16_t(sizeof text));
        g_box = CreateTextBox(text, kTalkRect, 0);
        g_lit = std::make_unique<lumen::test::LitWord>(g_box);
        g_face = AddAnimAt(kFaceX, kFaceY, kFaceAtRest);
        Note("enter");
    };
    g_scene.onIntroDone = [] {
        int16_t channel = 0;
        const int16_t sentence[] = {kSpokenSentence, 0};
        Note("read " + std::to_string(ReadTextAloud(g_box, &channel, sentence)));
        const int16_t narration[] = {kSpokenNarration, 0};
        Note("narration " + std::to_string(PlayNarration(g_face, 1, 1, &channel, narration)));
    };
    g_scene.onTick = [] {
        if (const int word = (*g_lit)(); word != g_word)
            Note("word " + std::to_string(g_word = word));
        if (const int picture = GetAnimImage(g_face); picture != g_picture)
            Note("face " + std::to_string(g_picture = picture));
    };
    g_scene.onExit = [] { g_lit.reset(); };
    return AfxWinMain(argc, argv);
}
