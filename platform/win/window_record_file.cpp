/*
 * Writes and reads the text file that lists a program's windows for the other programs of the
 * suite. FormatWindowRecordFile writes a header line, a process line with the pid and identity,
 * then one line per window: its handle as 16 hex digits, thread id, visibility flag, and quoted
 * class name and title. ParseWindowRecordFile splits the text into lines and reads each one with
 * LineReader, a cursor over a single line. Any mismatch rejects the whole file, including a pid
 * other than the expected one.
 */
#include "platform/win/window_record_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/backend/trace.h"
#include "platform/win/window_handle.h"

namespace lumen::platform {
namespace {

// The first line must equal this exactly.
constexpr std::string_view kRecordHeader = "lumen-windows 1";

// Reads one line's fields, each separated by exactly one blank.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_line(line) {}

    bool Word(std::string_view& word) {
        // find gives npos when no blank follows, and min clamps that to the line's end. An empty
        // word fails, so two blanks in a row or an empty field are rejected. The blank after the
        // word is left for the caller's Literal(" ").
        size_t end = std::min(m_line.find(' ', m_pos), m_line.size());
        if (end == m_pos) return false;
        word = m_line.substr(m_pos, end - m_pos);
        m_pos = end;
        return true;
    }
    template <typename T>
    bool Number(T& value, int base = 10) {
        std::string_view word;
        if (!Word(word)) return false;
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
        return error == std::errc() && end == word.data() + word.size();
    }
    bool Literal(std::string_view text) {
        if (m_line.substr(m_pos, text.size()) != text) return false;
        m_pos += text.size();
        return true;
    }
    // Reads a double-quoted string and undoes backslash escapes. \x takes exactly two hex digits,
    // so \x0a adds the byte 10; any other escape letter fails.
    bool Quoted(std::string& out) {
        out.clear();
        if (!Literal("\"")) return false;
        while (m_pos < m_line.size()) {
            char c = m_line[m_pos++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_line.size()) return false;
            switch (m_line[m_pos++]) {
                case '\\':
                    out += '\\';
                    break;
                case '"':
                    out += '"';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'x': {
                    // Fewer than two characters left cannot hold the two hex digits.
                    if (m_line.size() - m_pos < 2) return false;
                    unsigned value = 0;
                    const char* first = m_line.data() + m_pos;
                    auto [end, error] = std::from_chars(first, first + 2, value, 16);
                    if (error != std::errc() || end != first + 2) return false;
                    out += static_cast<char>(value);
                    m_pos += 2;
                    break;
                }
                default:
                    return false;
            }
        }
        return false;  // no closing quote
    }
    bool AtEnd() const { return m_pos == m_line.size(); }

private:
    std::string_view m_line;
    size_t m_pos = 0;
};

}  // namespace

// For pid 1, window index 1, thread 7, visible: "window 0000000100000001 7 1 " followed by the two
// quoted strings.
std::string FormatWindowRecordFile(uint32_t pid, const std::string& identity,
                                   const std::vector<WindowRecord>& windows) {
    std::string text(kRecordHeader);
    text += "\nprocess " + std::to_string(pid) + " " + identity + "\n";
    for (const WindowRecord& w : windows) {
        char head[80];
        // At most 7 + 16 + 1 + 10 + 1 + 1 + 1 = 37 characters, well within 80.
        std::snprintf(head, sizeof head, "window %016llx %u %d ",
                      static_cast<unsigned long long>(WindowHandleValue(w.hwnd)), w.threadId,
                      w.visible ? 1 : 0);
        text += head;
        text += lumen::backend::TraceQuoted(w.className);
        text += ' ';
        text += lumen::backend::TraceQuoted(w.title);
        text += '\n';
    }
    return text;
}

// Any fault makes the whole file unusable: it was not written by a program of the suite.
std::optional<WindowRecordFile> ParseWindowRecordFile(std::string_view text, uint32_t pid) {
    // The text must end in a newline. Dropping it keeps the split from producing an empty last
    // line, while an empty line elsewhere fails as a window line.
    if (text.empty() || text.back() != '\n') return std::nullopt;
    text.remove_suffix(1);
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        // With npos the substring runs to the end of the text.
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The header and process lines are required; a file listing no windows is accepted.
    if (lines.size() < 2 || lines[0] != kRecordHeader) return std::nullopt;

    WindowRecordFile file;
    LineReader process(lines[1]);
    std::string_view identity;
    uint32_t filePid = 0;
    // The identity is read as one blank-free, nonempty word that ends the line.
    if (!process.Literal("process ") || !process.Number(filePid) || !process.Literal(" ") ||
        !process.Word(identity) || !process.AtEnd() || filePid != pid)
        return std::nullopt;
    file.identity = identity;

    for (size_t i = 2; i < lines.size(); ++i) {
        LineReader line(lines[i]);
        uint64_t hwnd = 0;
        unsigned visible = 0;
        WindowRecord record;
        if (!line.Literal("window ") || !line.Number(hwnd, 16) || !line.Literal(" ") ||
            !line.Number(record.threadId) || !line.Literal(" ") || !line.Number(visible) ||
            visible > 1 || !line.Literal(" ") || !line.Quoted(record.className) ||
            !line.Literal(" ") || !line.Quoted(record.title) || !line.AtEnd())
            return std::nullopt;
        record.hwnd = WindowHandleFromValue(hwnd);
        // The handle must carry the expected pid in its high half and a nonzero index, as
        // MakeWindowHandle builds it.
        if (WindowHandleProcess(record.hwnd) != pid || WindowHandleIndex(record.hwnd) == 0)
            return std::nullopt;
        record.processId = pid;
        record.visible = visible == 1;
        file.windows.push_back(std::move(record));
    }
    return file;
}

}  // namespace lumen::platform
