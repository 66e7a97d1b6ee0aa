/*
 * Turns script text into ScriptSteps. ParseScript splits the text into lines, drops blank lines
 * and '#' comments, and hands each remaining line to ParseLine. ParseLine lowercases the first
 * word and passes the rest to one Parse* helper for each argument shape. A helper reports a bad
 * line by throwing BadLine, which ParseScript catches, records as a "file:line: why" problem and
 * then goes on to the next line. LoadScriptFile reads a whole file and prints those problems, and
 * ScriptFileFromEnvironment picks which file a program uses.
 */
#include "platform/backend/headless/script.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/backend/program_name.h"
#include "platform/backend/trace.h"
#include "platform/win/virtual_keys.h"

namespace lumen::backend {

namespace {

// Screen points travel in 16-bit message parameters.
constexpr unsigned long long kLargestCoordinate = 32767;
// Both answer and set accept control ids in this same 0 to 65535 range.
constexpr unsigned long long kLargestControlId = 65535;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are stripped; any other byte, such as a carriage return, stays part of the
// text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Takes the next blank-separated word off the front of rest.
std::string_view NextWord(std::string_view& rest) {
    // Leading blanks are skipped first, so repeated calls walk the line word by word; at the end
    // of the line the word is empty, which every caller treats as absent.
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// Lowers ASCII only: bytes outside A-Z, non-ASCII ones included, pass unchanged, so matching does
// not depend on the locale.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return lower;
}

// A whole decimal number from 0 to largest.
std::optional<unsigned long long> Number(std::string_view word, unsigned long long largest) {
    unsigned long long value = 0;
    // from_chars takes no sign or leading blank for an unsigned value and reports overflow as an
    // error, and end must reach the word's end, so "12" gives 12 while "12x", "+5" and "-1" fail.
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || value > largest)
        return std::nullopt;
    return value;
}

// Thrown out of a line's parse with the reason; the line is then skipped.
struct BadLine {
    std::string why;
};

// Any word left over fails the line, so steps with a fixed number of words reject extras such as
// "quit now".
void ExpectEnd(std::string_view rest) {
    std::string_view extra = NextWord(rest);
    if (!extra.empty()) throw BadLine{"unexpected " + TraceQuoted(extra) + " after the step"};
}

int Coordinate(std::string_view word) {
    std::optional<unsigned long long> value = Number(word, kLargestCoordinate);
    // The bound keeps the value within int, so the cast keeps it exactly.
    if (!value) throw BadLine{TraceQuoted(word) + " is not a screen coordinate (0 to 32767)"};
    return int(*value);
}

// command only names the step in the message, e.g. "rclick needs X and Y".
void ParsePoint(std::string_view rest, const std::string& command, ScriptStep& step) {
    std::string_view x = NextWord(rest);
    std::string_view y = NextWord(rest);
    if (x.empty() || y.empty()) throw BadLine{command + " needs X and Y"};
    step.x = Coordinate(x);
    step.y = Coordinate(y);
    ExpectEnd(rest);
}

void ParseKey(std::string_view rest, ScriptStep& step) {
    std::string_view name = NextWord(rest);
    if (name.empty()) throw BadLine{"key needs a key name"};
    std::optional<unsigned> vk = VirtualKeyFromName(name);
    if (!vk) throw BadLine{"unknown key " + TraceQuoted(name)};
    step.vk = *vk;
    // Every further word must be a modifier. Modifiers may come in any order, and a repeated one
    // just sets its flag again, so "key A +shift +ctrl" gives vk 'A' with ctrl and shift.
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        std::string modifier = Lower(word);
        if (modifier == "+ctrl")
            step.ctrl = true;
        else if (modifier == "+shift")
            step.shift = true;
        else if (modifier == "+alt")
            step.alt = true;
        else
            throw BadLine{"unknown modifier " + TraceQuoted(word) + " (+ctrl, +shift or +alt)"};
    }
}

void ParseAnswer(std::string_view rest, ScriptStep& step) {
    std::string_view word = NextWord(rest);
    if (word.empty()) throw BadLine{"answer needs a word"};
    // The word is stored lowercased, so the list below and later users compare lower case only.
    step.word = Lower(word);
    static constexpr std::string_view kWords[] = {"ok",    "cancel", "yes",   "no",
                                                  "retry", "abort",  "ignore"};
    bool known = false;
    for (std::string_view knownWord : kWords)
        known = known || step.word == knownWord;
    // A word outside the list passes only as a control id, e.g. "1001"; step.word then holds those
    // digits.
    if (!known && !Number(step.word, kLargestControlId)) {
        throw BadLine{
            TraceQuoted(word) +
            " is not an answer (ok, cancel, yes, no, retry, abort, ignore or a control id)"};
    }
    ExpectEnd(rest);
}

void ParseSet(std::string_view rest, ScriptStep& step) {
    std::string_view id = NextWord(rest);
    // The value is all the rest of the line, with inner blanks kept and outer ones trimmed, so
    // "set 1001 hello world" gives "hello world"; for that reason no ExpectEnd check applies.
    std::string_view value = Trim(rest);
    if (id.empty() || value.empty()) throw BadLine{"set needs a control id and a value"};
    std::optional<unsigned long long> control = Number(id, kLargestControlId);
    if (!control) throw BadLine{TraceQuoted(id) + " is not a control id (0 to 65535)"};
    step.control = int(*control);
    step.value = std::string(value);
}

void ParseScreenshot(std::string_view rest, ScriptStep& step) {
    std::string_view file = Trim(rest);
    if (file.empty()) throw BadLine{"screenshot needs a file name"};
    // Outer blanks are already trimmed, so a tab is refused only inside the name; bytes from 0x80
    // up pass, which keeps UTF-8 names usable.
    for (char c : file) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) throw BadLine{"the file name holds a control character"};
    }
    step.file = std::string(file);
}

ScriptStep ParseLine(std::string_view text) {
    using Kind = ScriptStep::Kind;
    std::string_view rest = text;
    std::string_view commandWord = NextWord(rest);
    std::string command = Lower(commandWord);
    ScriptStep step;
    // Each branch sets kind before parsing its arguments; a thrown BadLine discards the partly
    // filled step.
    if (command == "wait") {
        step.kind = Kind::Wait;
        std::string_view ms = NextWord(rest);
        if (ms.empty()) throw BadLine{"wait needs a number of milliseconds"};
        // The bound is kLongestScriptWaitMs, so the waits accepted span 0 to 4294967295 as the
        // message says.
        std::optional<unsigned long long> value = Number(ms, kLongestScriptWaitMs);
        if (!value)
            throw BadLine{TraceQuoted(ms) + " is not a number of milliseconds (0 to 4294967295)"};
        step.ms = *value;
        ExpectEnd(rest);
    } else if (command == "click" || command == "rclick" || command == "down" || command == "up" ||
               command == "move") {
        step.kind = command == "click"    ? Kind::Click
                    : command == "rclick" ? Kind::RightClick
                    : command == "down"   ? Kind::Down
                    : command == "up"     ? Kind::Up
                                          : Kind::Move;
        // All five pointer steps share the same point parsing; only kind tells them apart.
        ParsePoint(rest, command, step);
    } else if (command == "key") {
        step.kind = Kind::Key;
        ParseKey(rest, step);
    } else if (command == "answer") {
        step.kind = Kind::Answer;
        ParseAnswer(rest, step);
    } else if (command == "set") {
        step.kind = Kind::Set;
        ParseSet(rest, step);
    } else if (command == "screenshot") {
        step.kind = Kind::Screenshot;
        ParseScreenshot(rest, step);
    } else if (command == "activate" || command == "deactivate" || command == "quit") {
        step.kind = command == "activate"     ? Kind::Activate
                    : command == "deactivate" ? Kind::Deactivate
                                              : Kind::Quit;
        ExpectEnd(rest);
    } else {
        // The word is quoted as written, before lowering, so the report shows the script's own
        // spelling.
        throw BadLine{"unknown step " + TraceQuoted(commandWord)};
    }
    return step;
}

}  // namespace

std::optional<unsigned> VirtualKeyFromName(std::string_view name) {
    std::string key = Lower(name);
    if (key.empty()) return std::nullopt;
    if (key.size() == 1) {
        char c = key[0];
        // A single letter maps to its upper-case ASCII code and a digit to its own code: "q" gives
        // 81 ('Q') and "7" gives 55.
        if (c >= 'a' && c <= 'z') return unsigned(c - 'a' + 'A');
        if (c >= '0' && c <= '9') return unsigned(c);
        return std::nullopt;
    }
    // A longer name starting with f must be F1 to F12. "f5" gives VK_F1 + 4, while "f0", "f13" and
    // "f01" (leading zero) fail. A lone "f" was already taken as a letter above.
    if (key[0] == 'f') {
        std::optional<unsigned long long> n = Number(std::string_view(key).substr(1), 12);
        if (n && *n >= 1 && key[1] != '0') return unsigned(VK_F1 + *n - 1);
        return std::nullopt;
    }
    static constexpr struct {
        std::string_view name;
        unsigned vk;
    } kNamed[] = {
        {"space", VK_SPACE},   {"enter", VK_RETURN}, {"return", VK_RETURN},  {"escape", VK_ESCAPE},
        {"esc", VK_ESCAPE},    {"tab", VK_TAB},      {"backspace", VK_BACK}, {"delete", VK_DELETE},
        {"insert", VK_INSERT}, {"home", VK_HOME},    {"end", VK_END},        {"pgup", VK_PRIOR},
        {"pgdn", VK_NEXT},     {"left", VK_LEFT},    {"right", VK_RIGHT},    {"up", VK_UP},
        {"down", VK_DOWN},
    };
    // Linear search over the table; aliases such as enter/return and escape/esc map to the same
    // code.
    for (const auto& named : kNamed) {
        if (key == named.name) return named.vk;
    }
    return std::nullopt;
}

ParsedScript ParseScript(std::string_view text, std::string_view fileName) {
    ParsedScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        // A last line with no newline gets npos and takes the rest of the text; a trailing newline
        // leaves text empty, so no extra empty line is counted.
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The count is taken before blank and comment lines are skipped, so steps and problems
        // carry the line's real number in the file.
        ++lineNumber;
        // A carriage return before the newline is dropped, so CRLF files parse the same as LF
        // ones.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        // '#' marks a comment only at the start of the trimmed line; a '#' later in a line is part
        // of it.
        if (line.empty() || line.front() == '#') continue;
        try {
            ScriptStep step = ParseLine(line);
            step.line = lineNumber;
            script.steps.push_back(std::move(step));
        } catch (const BadLine& bad) {
            script.problems.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) +
                                      ": " + bad.why);
        }
    }
    return script;
}

std::vector<ScriptStep> LoadScriptFile(const std::string& path) {
    // Read in binary mode so the bytes reach ParseScript unchanged; carriage returns are handled
    // there.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the script; the program runs without one\n",
                     path.c_str());
        return {};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParsedScript script = ParseScript(text, path);
    for (const std::string& problem : script.problems)
        std::fprintf(stderr, "%s; the line is skipped\n", problem.c_str());
    return std::move(script.steps);
}

std::string ScriptFileFromEnvironment() {
    std::string own = "LUMEN_SCRIPT_" + ProgramName();
    // An empty value counts as unset. The per-program variable wins over the shared one.
    if (const char* file = std::getenv(own.c_str()); file && *file) return file;
    if (const char* file = std::getenv("LUMEN_SCRIPT"); file && *file) return file;
    return {};
}

}  // namespace lumen::backend
