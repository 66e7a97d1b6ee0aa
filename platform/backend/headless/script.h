// The steps of a LUMEN_SCRIPT file, which drive a program on the headless backend: one step a
// line, blank lines and lines starting with '#' ignored.
//
//   wait MS                       MS milliseconds of program time pass
//   click X Y | rclick X Y        a left / right click at screen point X,Y
//   down X Y | up X Y | move X Y  the left button pressed / released there, or the mouse moved
//   key NAME [+ctrl] [+shift] [+alt]
//   answer WORD                   the next message box or dialog is answered with WORD
//   set ID VALUE                  in the open dialog, control ID gets VALUE (the rest of the line)
//   screenshot FILE               the screen as a PNG (FILE is the rest of the line)
//   activate | deactivate         the program's window gains or loses activation
//   quit                          the host asks the main window to close
//
// Step words, key names and modifiers are read in any case. A script is outside input: a line
// that cannot be understood is reported and skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::backend {

struct ScriptStep {
    enum class Kind {
        Wait,
        Click,
        RightClick,
        Down,
        Up,
        Move,
        Key,
        Answer,
        Set,
        Screenshot,
        Activate,
        Deactivate,
        Quit,
    };
    Kind kind = Kind::Wait;
    int line = 0;                                   // in the script file, from 1
    uint64_t ms = 0;                                // Wait
    int x = 0, y = 0;                               // Click ... Move
    unsigned vk = 0;                                // Key: a VK_* code
    bool ctrl = false, shift = false, alt = false;  // Key
    std::string word;   // Answer: lower case (ok, cancel, yes, no, retry, abort, ignore, digits)
    int control = 0;    // Set
    std::string value;  // Set
    std::string file;   // Screenshot
};

// The longest wait a step may ask for (about 49 days).
constexpr uint64_t kLongestScriptWaitMs = 0xFFFFFFFFu;

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::vector<std::string> problems;  // "file:line: why", one per skipped line
};

// Parses a script's text; fileName only labels the problems.
ParsedScript ParseScript(std::string_view text, std::string_view fileName);

// Reads and parses the file at path, reporting its problems (and a file that cannot be read) on
// standard error. An unreadable file gives no steps.
std::vector<ScriptStep> LoadScriptFile(const std::string& path);

// The script file for this program: LUMEN_SCRIPT_<ProgramName()> when set, else LUMEN_SCRIPT;
// empty when neither is.
std::string ScriptFileFromEnvironment();

// The VK_* code of a script key name (A-Z, 0-9, F1-F12, SPACE, ENTER or RETURN, ESCAPE or ESC,
// TAB, BACKSPACE, DELETE, INSERT, HOME, END, PGUP, PGDN, LEFT, RIGHT, UP, DOWN; any case).
std::optional<unsigned> VirtualKeyFromName(std::string_view name);

}  // namespace lumen::backend
