/*
 * Parses INI text into a vector of Line records, each keeping its raw text and its ending, so
 * Text() rejoins them byte for byte. ParseLine classifies a single line and records its trimmed
 * name and, for a key, the offset where the value starts. Lookups go through ForEachLineIn, which
 * tracks whether the latest header matches, so sections of the same name act as one. Edits
 * replace, insert or erase whole Line records, and every new or changed line goes back through
 * ParseLine so its kind and name stay consistent with its text.
 */
#include "platform/win/ini_document.h"

#include <algorithm>

namespace lumen::platform {
namespace {

// '\n' is not a blank because Parse has already cut lines at it; '\r' is, so a lone "\r" left
// inside a line trims away.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both sides are trimmed and lowered only in ASCII, so " Display " matches "DISPLAY", while any
// byte outside A-Z must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    a = Trim(a);
    b = Trim(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// The explicit length 3 keeps the NUL in the set; a literal passed without a length would end at
// the NUL.
bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

bool ContainsName(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return SameName(n, name); });
}

}  // namespace

// lead is kept apart from s so that valueStart is an offset into the full text. For "  a = 1":
// lead 2, "=" at 2 in s, start 2+2+1 = 5, the blank there is skipped, and valueStart is 6, the
// "1".
IniDocument::Line IniDocument::ParseLine(std::string text, std::string ending) {
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    std::string_view s = line.text;
    size_t lead = 0;
    while (lead < s.size() && IsBlank(s[lead]))
        ++lead;
    s.remove_prefix(lead);
    if (s.empty()) {
        line.kind = Kind::Blank;
    } else if (s.front() == ';') {
        line.kind = Kind::Comment;
    } else if (s.front() == '[') {
        // A "[" with no "]" stays Kind::Other; anything after "]" is ignored, so "[ Main ] x"
        // gives the name "Main".
        size_t close = s.find(']');
        if (close != s.npos) {
            line.kind = Kind::Section;
            line.name = Trim(s.substr(1, close - 1));
        }
    } else if (size_t eq = s.find('='); eq != s.npos) {
        std::string_view key = Trim(s.substr(0, eq));
        if (!key.empty()) {
            line.kind = Kind::Key;
            line.name = key;
            size_t start = lead + eq + 1;
            while (start < line.text.size() && IsBlank(line.text[start]))
                ++start;
            line.valueStart = start;
        }
    }
    return line;
}

// "a\r\nb" gives the line "a" with the ending "\r\n", then "b" with the ending "". A text that
// ends in "\n" gets no empty last line, and an empty text gives no lines at all.
IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == text.npos) {
            doc.m_lines.push_back(ParseLine(std::string(text.substr(pos)), ""));
            break;
        }
        // The nl > pos test keeps an empty line from looking back at the previous line's own "\r".
        size_t end = (nl > pos && text[nl - 1] == '\r') ? nl - 1 : nl;
        doc.m_lines.push_back(ParseLine(std::string(text.substr(pos, end - pos)),
                                        std::string(text.substr(end, nl + 1 - end))));
        pos = nl + 1;
    }
    return doc;
}

std::string IniDocument::Text() const {
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

// inside changes only at headers and starts false, so lines before the first header are never
// visited, whatever section name is asked for.
template <typename Visit>
void IniDocument::ForEachLineIn(std::string_view section, Visit visit) const {
    bool inside = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Section) {
            inside = SameName(line.name, section);
        } else if (inside) {
            visit(i, line);
        }
    }
}

// Once found is set, later duplicates are skipped. The quotes come off only in matching pairs of
// two or more characters: 'abc' gives abc, while "abc' and a lone " stay as written.
std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    std::optional<std::string> found;
    ForEachLineIn(section, [&](size_t, const Line& line) {
        if (found || line.kind != Kind::Key || !SameName(line.name, key)) return;
        std::string_view value = Trim(std::string_view(line.text).substr(line.valueStart));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        found = std::string(value);
    });
    return found;
}

bool IniDocument::HasSection(std::string_view section) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& line) {
        return line.kind == Kind::Section && SameName(line.name, section);
    });
}

// ContainsName compares by SameName, so "Main" and "MAIN" give one entry, spelled as in the first
// header.
std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Section && !ContainsName(names, line.name)) {
            names.push_back(line.name);
        }
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    ForEachLineIn(section, [&](size_t, const Line& line) {
        if (line.kind == Kind::Key && !ContainsName(names, line.name)) names.push_back(line.name);
    });
    return names;
}

std::string IniDocument::NewLineEnding() const {
    // The file's own style, judged by its first line; CRLF, the platform's, when it has none.
    if (!m_lines.empty() && m_lines.front().ending == "\n") return "\n";
    return "\r\n";
}

// at may equal the number of lines, which appends.
void IniDocument::InsertLine(size_t at, std::string text) {
    std::string ending = NewLineEnding();
    // A last line without an ending gets one so the new line does not join it.
    if (at > 0 && m_lines[at - 1].ending.empty()) m_lines[at - 1].ending = ending;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                   ParseLine(std::move(text), ending));
}

// Every check comes before any change, so a false result leaves the document untouched.
bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (HasLineBreakOrNul(section) || section.find(']') != section.npos) return false;
    if (key.empty() || HasLineBreakOrNul(key) || key.find('=') != key.npos || key.front() == '[' ||
        key.front() == ';') {
        return false;
    }
    if (HasLineBreakOrNul(value)) return false;

    std::optional<size_t> existing;
    ForEachLineIn(section, [&](size_t i, const Line& line) {
        if (!existing && line.kind == Kind::Key && SameName(line.name, key)) existing = i;
    });
    // The text up to valueStart is kept, so "  Key = old" becomes "  Key = new" with its spacing,
    // its case and its ending unchanged.
    if (existing) {
        Line& line = m_lines[*existing];
        std::string text = line.text.substr(0, line.valueStart);
        text += value;
        line = ParseLine(std::move(text), std::move(line.ending));
        return true;
    }

    std::string keyLine = std::string(key) + "=" + std::string(value);
    // New keys join the first part of a section that appears more than once.
    auto header = std::find_if(m_lines.begin(), m_lines.end(), [&](const Line& line) {
        return line.kind == Kind::Section && SameName(line.name, section);
    });
    if (header != m_lines.end()) {
        size_t at = static_cast<size_t>(header - m_lines.begin()) + 1;
        for (size_t i = at; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i) {
            if (m_lines[i].kind == Kind::Key) at = i + 1;
        }
        InsertLine(at, std::move(keyLine));
        return true;
    }
    // A blank line separates the new section unless the document is empty or already ends with a
    // blank line.
    if (!m_lines.empty() && m_lines.back().kind != Kind::Blank) InsertLine(m_lines.size(), "");
    InsertLine(m_lines.size(), "[" + std::string(section) + "]");
    InsertLine(m_lines.size(), std::move(keyLine));
    return true;
}
// The indexes are gathered first and erased from the back, so the ones not yet erased still point
// at the same lines.
bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    std::vector<size_t> doomed;
    ForEachLineIn(section, [&](size_t i, const Line& line) {
        if (line.kind == Kind::Key && SameName(line.name, key)) doomed.push_back(i);
    });
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return !doomed.empty();
}

// inside is set anew at each header, so a matching header and every line up to the next header of
// another name go; later parts of the same name go too.
bool IniDocument::DeleteSection(std::string_view section) {
    size_t before = m_lines.size();
    bool inside = false;
    std::erase_if(m_lines, [&](const Line& line) {
        if (line.kind == Kind::Section) inside = SameName(line.name, section);
        return inside;
    });
    return m_lines.size() != before;
}

}  // namespace lumen::platform
