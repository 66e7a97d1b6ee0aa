// A test program on the engine: one scene with one static, whose callbacks write "note" lines to
// the trace so that end-to-end tests can follow clicks and keys through the engine.
#include <string>

#include "engine/core/activity_module.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/idle_list.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_api.h"
#include "platform/win/trace.h"
#include "shell/lmf_app.h"

namespace {

SceneTable g_scene;

void Note(const std::string& what) {
    lumen::platform::Trace("note " + what);
}

class CProbeModule : public CActivityModule {
public:
    CProbeModule() : CActivityModule("Probe", "Scene Probe", 2, &g_scene) {}
    void OnStart() override {
        // The Back button quits from the first scene only when the grown-ups allow it.
        m_settings.exitAllowed = 1;
    }
    // What this run read from the preferences file; the next run finds both one higher.
    void NotePreferences() {
        Note("prefs " + std::to_string(m_settings.scanRate) + " " +
             std::to_string(m_moduleSettings[0]));
        ++m_settings.scanRate;
        ++m_moduleSettings[0];
    }
};

CProbeModule theModule;
CLmfApp theApp;

void EndBusyLater() {
    Note("idle");
    EndBusy();
}

}  // namespace

int main(int argc, char** argv) {
    g_scene.onEnter = [] {
        const POINT origin = g_engine->SceneOrigin();
        g_engine->StaticList()->AddStatic(&g_engine->BackgroundSurface(),
                                          POINT{origin.x + 100, origin.y + 100}, 2005, 0, true);
        Note("enter");
        theModule.NotePreferences();
    };
    g_scene.onStaticClick = [](CLumStatic*, int16_t item) -> int16_t {
        Note("static " + std::to_string(item));
        return 1;
    };
    g_scene.onAnimCallback = [](CLumAnim*, int16_t value) {
        Note("anim " + std::to_string(value));
    };
    g_scene.onKey = [](UINT vk) -> int16_t {
        Note("key " + std::to_string(vk));
        if (vk == 'B') {
            // Busy for half a second: clicks meanwhile are lost.
            BeginBusy();
            g_engine->IdleList()->Add(EndBusyLater, 31);
        } else if (vk == 'C') {
            g_engine->SetClipRect(RECT{0, 0, 320, 240});
        } else if (vk == 'D') {
            g_engine->SetClipRect(RECT{0, 0, 0, 0});
        } else if (vk == 'W') {
            // A callback that waits ten seconds; the program may close meanwhile.
            WaitTicks(600);
            Note("waited");
        } else if (vk == 'E') {
            // Anims that never end by themselves: one loops for ever, one waits for a signal
            // that nothing raises. Waiting for all of them must come back.
            CLumAnim* looping = AddAnimAt(0, 0, 2);
            AnimAddInstr(looping, OpDelay, 5);
            AnimAddInstr(looping, OpRestart, 0);
            CLumAnim* waiting = AddAnimAt(0, 0, 2);
            AnimAddInstr(waiting, OpWaitSignal, 3);
            AnimAddInstr(waiting, OpEnd, 0);
            WaitAnimDone(kAllAnims);
            Note("anims ended");
        } else if (vk == 'F') {
            // An anim that takes ten seconds, waited for; the program may close meanwhile.
            CLumAnim* slow = AddAnimAt(0, 0, 2);
            AnimAddInstr(slow, OpDelay, 600);
            AnimAddInstr(slow, OpEnd, 0);
            WaitAnimDone(slow);
            Note("anim waited");
        } else if (vk == 'U') {
            // The screen brought up to date at once while a picture's program delays two seconds:
            // the anims are run on to their end first.
            CLumAnim* late = AddAnimAt(0, 0, 2005);
            AnimAddInstr(late, OpDelay, 120);
            AnimAddInstr(late, OpEnd, 0);
            UpdateScreenWith(0);
            Note("updated");
        } else if (vk == 'P') {
            // A two-second sound played and waited for, as the grown-ups' volume sample is.
            PlaySoundAndWait(2007, 100);
            Note("played");
        } else if (vk == 'M') {
            // A picture that waits half a second, moves 200 pixels right, waits again, then
            // signals a second anim, which plays sound 6, and calls the scene back.
            CLumAnim* mover = AddAnimAt(20, 20, 2005);
            AnimAddInstr(mover, OpDelay, 30);
            AnimAddInstr(mover, OpMoveBy, AnimPackHalves(200, 0));
            AnimAddInstr(mover, OpDelay, 30);
            AnimAddInstr(mover, OpRaiseSignal, 7);
            AnimAddInstr(mover, OpNotify, 42);
            AnimAddInstr(mover, OpEnd, 0);
            CLumAnim* singer = AddAnimAt(0, 0, 2);
            AnimAddInstr(singer, OpWaitSignal, 7);
            AnimAddInstr(singer, OpPlaySound, 6);
            AnimAddInstr(singer, OpEnd, 0);
        }
        return 0;
    };
    return AfxWinMain(argc, argv);
}
