// What the stand-ins for the lobby and an activity share: a window titled as the real program's,
// the doorman's window found by its class, activation reported to it as every program started
// with /LM does, and a life that ends with the test's configuration home, so that no stand-in
// outlives a failed test.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace standin {

// The titles of the real lobby and of the activity the stand-ins play.
constexpr const char* kLobbyTitle = "Pippin and Tasker Nursery Main Menu";
constexpr const char* kActivityTitle = "Pippin and Tasker Nursery Critter Kit";

struct Program {
    std::string title;
    // Called once the window exists and after each timer tick of about 20 ms; answers true when
    // the program is done (it then ends with exit code 0).
    bool (*step)(HWND self, HWND doorman, int tick) = nullptr;
    // The doorman closed the window (WM_CLOSE); answers true when the program ends now, false
    // when it goes on until a later step answers true.
    bool (*closed)(HWND doorman) = nullptr;
    // Answers true when this start keeps the single-instance rule: another program's window of
    // the same title is brought to the top and this one ends at once, without a word.
    bool (*single)() = nullptr;
};

// Runs the program: answers the exit code (3 when it gave up: the test's home is gone, or half
// an hour has passed).
int Run(int argc, char** argv, const Program& program);

// Whether the program's command line holds word as one of its arguments.
bool HasArgument(const char* word);

}  // namespace standin
