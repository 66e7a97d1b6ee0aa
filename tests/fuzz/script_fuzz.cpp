// Script files are outside input: any bytes must parse into valid steps and reasons, and the
// headless backend must run whatever steps come out. Screenshot steps are dropped before the run,
// so the fuzzer never writes files where its input says.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/script_runner.h"

using lumen::backend::ScriptStep;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lumen::backend::ParsedScript script = lumen::backend::ParseScript(text, "fuzz");

    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    if (script.steps.size() + script.problems.size() > lines) __builtin_trap();
    for (const std::string& problem : script.problems) {
        if (problem.rfind("fuzz:", 0) != 0) __builtin_trap();
    }
    int lastLine = 0;
    std::vector<ScriptStep> runnable;
    for (const ScriptStep& step : script.steps) {
        if (step.line <= lastLine || size_t(step.line) > lines) __builtin_trap();
        lastLine = step.line;
        if (step.x < 0 || step.y < 0 || step.ms > lumen::backend::kLongestScriptWaitMs)
            __builtin_trap();
        if (step.kind == ScriptStep::Kind::Key && step.vk == 0) __builtin_trap();
        if (step.kind == ScriptStep::Kind::Screenshot && step.file.empty()) __builtin_trap();
        if (step.kind != ScriptStep::Kind::Screenshot) runnable.push_back(step);
    }

    lumen::backend::VirtualClock clock;
    lumen::backend::HeadlessBackend backend(std::move(runnable), clock, "fuzz");
    backend.ShowWindow(true);
    lumen::backend::MessageBoxRequest box;
    box.buttons = {"yes", "no", "cancel"};
    for (size_t round = 0; round <= script.steps.size() && !backend.ScriptFinished(); ++round) {
        while (backend.PollInput()) {
        }
        if (round % 3 == 1) {
            // Default answers closer together than this wait out the rest at the real pace.
            clock.Advance(lumen::backend::ScriptRunner::kDefaultAnswerSpacingMs);
            backend.ShowMessageBox(box);
        }
        if (round % 3 == 2) backend.NextDialogAction();
        // Past the last step time would pass at the real pace; a fuzzer has none to spare.
        if (!backend.ScriptFinished()) backend.WaitForInput(0);
    }
    return 0;
}
