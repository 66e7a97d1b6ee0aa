/*
 * Tests the headless script reader. ParseScript turns text into ScriptStep records and collects
 * problems as "file:line: message" strings. VirtualKeyFromName maps key names to virtual-key
 * codes. ScriptFileFromEnvironment picks the script path from environment variables, and
 * LoadScriptFile reads a file into steps. Describe flattens each step into one line of text, so
 * whole scripts compare as string lists.
 */
#include "platform/backend/headless/script.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/program_name.h"
#include "platform/win/virtual_keys.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::backend::ParseScript;
using lumen::backend::ScriptStep;
using Kind = ScriptStep::Kind;

// A step in one line of text, so a table can say what each script line must become.
std::string Describe(const ScriptStep& s) {
    // Line numbers count from 1 over every line of the text, blank and comment lines included.
    std::string text = std::to_string(s.line) + ": ";
    // Kinds with fields of their own return here; the pointer kinds break out and get their X and
    // Y appended at the end.
    switch (s.kind) {
        case Kind::Wait:
            return text + "wait " + std::to_string(s.ms);
        case Kind::Click:
            text += "click";
            break;
        case Kind::RightClick:
            text += "rclick";
            break;
        case Kind::Down:
            text += "down";
            break;
        case Kind::Up:
            text += "up";
            break;
        case Kind::Move:
            text += "move";
            break;
        case Kind::Key:
            // Modifiers always print in the order ctrl, shift, alt, whatever their script order:
            // "key f12 +ALT +shift" becomes "1: key 123 shift alt".
            return text + "key " + std::to_string(s.vk) + (s.ctrl ? " ctrl" : "") +
                   (s.shift ? " shift" : "") + (s.alt ? " alt" : "");
        case Kind::Answer:
            return text + "answer " + s.word;
        case Kind::Set:
            // The brackets show the value's edges. Outer spaces are trimmed and inner ones kept,
            // so "set 7  Hello  world  " becomes [Hello  world].
            return text + "set " + std::to_string(s.control) + " [" + s.value + "]";
        case Kind::Screenshot:
            return text + "screenshot [" + s.file + "]";
        case Kind::Activate:
            return text + "activate";
        case Kind::Deactivate:
            return text + "deactivate";
        case Kind::Quit:
            return text + "quit";
    }
    // Reached only by Click, RightClick, Down, Up and Move, so "click 10 20" becomes "1: click 10
    // 20".
    return text + " " + std::to_string(s.x) + " " + std::to_string(s.y);
}

struct ScriptCase {
    const char* text;
    std::vector<std::string> steps;
    // Defaults to empty, so cases that parse cleanly leave it out.
    std::vector<std::string> problems = {};
};

TEST(ScriptTest, ParsesStepsAndReportsBadLines) {
    // Step words ignore case (WAIT, Quit), and answer words come back lower-cased. Ranges are 0 to
    // 4294967295 for wait, 0 to 32767 for coordinates and 0 to 65535 for control ids. A bad line
    // yields a problem and no step.
    const std::vector<ScriptCase> cases = {
        {"wait 0\nwait 4294967295\nWAIT 250", {"1: wait 0", "2: wait 4294967295", "3: wait 250"}},
        {"click 10 20\nrclick 0 32767\ndown 1 2\nup 3 4\nmove 5 6",
         {"1: click 10 20", "2: rclick 0 32767", "3: down 1 2", "4: up 3 4", "5: move 5 6"}},
        {"key X +ctrl\nkey f12 +ALT +shift\nkey space +shift +ctrl +alt\nkey 7",
         {"1: key 88 ctrl", "2: key 123 shift alt", "3: key 32 ctrl shift alt", "4: key 55"}},
        {"answer OK\nanswer 1001\nanswer ignore",
         {"1: answer ok", "2: answer 1001", "3: answer ignore"}},
        {"set 1002 1\nset 7  Hello  world  ", {"1: set 1002 [1]", "2: set 7 [Hello  world]"}},
        {"screenshot shots/first scene.png\nscreenshot /tmp/a.png",
         {"1: screenshot [shots/first scene.png]", "2: screenshot [/tmp/a.png]"}},
        {"activate\ndeactivate\nQuit", {"1: activate", "2: deactivate", "3: quit"}},
        // Blank lines, comments, indentation and CRLF line ends; numbers keep counting.
        {"# start\r\n\r\n   \t\n  click 1 2  \r\n\t# wait 5\nwait 5",
         {"4: click 1 2", "6: wait 5"}},
        {"", {}},
        {"wait", {}, {"s.txt:1: wait needs a number of milliseconds"}},
        {"wait 4294967296\nwait -1\nwait 10ms\nwait 1 2",
         {},
         {"s.txt:1: \"4294967296\" is not a number of milliseconds (0 to 4294967295)",
          "s.txt:2: \"-1\" is not a number of milliseconds (0 to 4294967295)",
          "s.txt:3: \"10ms\" is not a number of milliseconds (0 to 4294967295)",
          "s.txt:4: unexpected \"2\" after the step"}},
        {"click 1\nmove -1 5\nrclick 32768 0\nclick 1 2 3",
         {},
         {"s.txt:1: click needs X and Y", "s.txt:2: \"-1\" is not a screen coordinate (0 to 32767)",
          "s.txt:3: \"32768\" is not a screen coordinate (0 to 32767)",
          "s.txt:4: unexpected \"3\" after the step"}},
        {"key\nkey F13\nkey A +meta\nkey A ctrl",
         {},
         {"s.txt:1: key needs a key name", "s.txt:2: unknown key \"F13\"",
          "s.txt:3: unknown modifier \"+meta\" (+ctrl, +shift or +alt)",
          "s.txt:4: unknown modifier \"ctrl\" (+ctrl, +shift or +alt)"}},
        {"answer\nanswer maybe\nanswer 70000\nanswer ok now",
         {},
         {"s.txt:1: answer needs a word",
          "s.txt:2: \"maybe\" is not an answer (ok, cancel, yes, no, retry, abort, ignore or a "
          "control id)",
          "s.txt:3: \"70000\" is not an answer (ok, cancel, yes, no, retry, abort, ignore or a "
          "control id)",
          "s.txt:4: unexpected \"now\" after the step"}},
        {"set\nset 5\nset x 1",
         {},
         {"s.txt:1: set needs a control id and a value",
          "s.txt:2: set needs a control id and a value",
          "s.txt:3: \"x\" is not a control id (0 to 65535)"}},
        {"screenshot\nscreenshot a\x01.png\nquit now\njump 1 2\n\x7f\xff",
         {},
         {"s.txt:1: screenshot needs a file name",
          "s.txt:2: the file name holds a control character",
          "s.txt:3: unexpected \"now\" after the step", "s.txt:4: unknown step \"jump\"",
          "s.txt:5: unknown step \"\\x7f\xff\""}},
        // A bad line is skipped; the lines around it still count.
        {"click 1 2\nclick one two\nkey A",
         {"1: click 1 2", "3: key 65"},
         {"s.txt:2: \"one\" is not a screen coordinate (0 to 32767)"}},
    };
    for (const ScriptCase& c : cases) {
        // Labels any failure with the script text it came from.
        SCOPED_TRACE(c.text);
        // The second argument is the name used at the start of each problem.
        lumen::backend::ParsedScript script = ParseScript(c.text, "s.txt");
        std::vector<std::string> steps;
        for (const ScriptStep& step : script.steps)
            steps.push_back(Describe(step));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(script.problems, c.problems);
    }
}

TEST(ScriptTest, NulBytesMakeALineBad) {
    static constexpr char kText[] = "wait 1\nwait 2\0 3\nkey A";
    // The literal holds a NUL, so the length comes from sizeof, minus the terminator, rather than
    // from the first NUL.
    const std::string text(kText, sizeof kText - 1);
    lumen::backend::ParsedScript script = ParseScript(text, "s.txt");
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[1].line, 3);
    ASSERT_EQ(script.problems.size(), 1u);
    // rfind at position 0 returns 0 only when the problem starts with that prefix.
    EXPECT_EQ(script.problems[0].rfind("s.txt:2: ", 0), 0u) << script.problems[0];
}

TEST(ScriptTest, KeyNamesInAnyCase) {
    // Letters map to their upper-case character code, and digits to their own character.
    const std::vector<std::pair<const char*, unsigned>> names = {
        {"a", 'A'},
        {"Z", 'Z'},
        {"0", '0'},
        {"9", '9'},
        {"F1", VK_F1},
        {"f10", VK_F10},
        {"F12", VK_F12},
        {"space", VK_SPACE},
        {"ENTER", VK_RETURN},
        {"Return", VK_RETURN},
        {"escape", VK_ESCAPE},
        {"Esc", VK_ESCAPE},
        {"TAB", VK_TAB},
        {"BackSpace", VK_BACK},
        {"DELETE", VK_DELETE},
        {"insert", VK_INSERT},
        {"HOME", VK_HOME},
        {"end", VK_END},
        {"PgUp", VK_PRIOR},
        {"PGDN", VK_NEXT},
        {"left", VK_LEFT},
        {"RIGHT", VK_RIGHT},
        {"Up", VK_UP},
        {"down", VK_DOWN},
    };
    for (const auto& [name, vk] : names) {
        EXPECT_EQ(lumen::backend::VirtualKeyFromName(name), std::optional<unsigned>(vk)) << name;
    }
    // Rejected are the empty name, F keys outside 1 to 12 or with a leading zero, several letters,
    // punctuation, modifier names and trailing text.
    for (const char* bad : {"", "F0", "F13", "F01", "AB", "!", "shift", "ctrl", "f1x"}) {
        EXPECT_EQ(lumen::backend::VirtualKeyFromName(bad), std::nullopt) << bad;
    }
}

// Saves and restores the script variables and the program name around a test.
class ScriptEnvironmentTest : public ::testing::Test {
protected:
    // With the program name set to Critter, the program's own variable is LUMEN_SCRIPT_Critter.
    // Both variables are saved before any test changes them.
    void SetUp() override {
        lumen::backend::SetProgramNameForTest("Critter");
        Save("LUMEN_SCRIPT");
        Save("LUMEN_SCRIPT_Critter");
    }
    void TearDown() override {
        // Variables that were absent before the test are unset again, not set to an empty value.
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        lumen::backend::SetProgramNameForTest("");
    }
    void Save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        // nullopt records that the variable was absent, which differs from set but empty.
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // A null value means the test wants the variable unset.
    static void Put(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(ScriptEnvironmentTest, TheProgramsOwnVariableComesFirst) {
    struct Case {
        const char* general;
        const char* own;
        const char* expected;
    };
    // The own variable wins whenever it is non-empty; with neither set, the result is an empty
    // string.
    const std::vector<Case> cases = {
        {nullptr, nullptr, ""},
        {"all.txt", nullptr, "all.txt"},
        {nullptr, "critter.txt", "critter.txt"},
        {"all.txt", "critter.txt", "critter.txt"},
        {"all.txt", "", "all.txt"},  // set but empty counts as unset
    };
    for (const Case& c : cases) {
        Put("LUMEN_SCRIPT", c.general);
        Put("LUMEN_SCRIPT_Critter", c.own);
        EXPECT_EQ(lumen::backend::ScriptFileFromEnvironment(), c.expected);
    }
}

TEST(ScriptFileTest, LoadsAFileAndSurvivesAMissingOne) {
    lumen::test::TempFolder folder;
    // The bogus line is dropped, so only two steps remain.
    folder.Write("s.txt", "click 1 2\nbogus\nquit\n");
    std::vector<ScriptStep> steps = lumen::backend::LoadScriptFile(folder.File("s.txt"));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].kind, Kind::Quit);
    // Quit keeps its real line number even though the line before it was dropped.
    EXPECT_EQ(steps[1].line, 3);
    // A missing file yields no steps.
    EXPECT_TRUE(lumen::backend::LoadScriptFile(folder.File("missing.txt")).empty());
}

}  // namespace
