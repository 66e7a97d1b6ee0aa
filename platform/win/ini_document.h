// The text of an INI file, parsed for lookups and small edits that leave every other byte as it
// was: comments, blank lines, unknown lines, line endings and the written case of names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::platform {

// Lines are split at "\n" ("\r\n" counts as one ending; a lone "\r" is part of the line). After
// leading blanks a line is blank, a comment (";"), a section header ("[name]", the name taken up
// to the first "]"), or a key line ("key=value", split at the first "="). Anything else (a "["
// without "]", no "=", an empty key) is kept but never read. Keys before the first header belong
// to no section. Names are compared without regard to ASCII case and with surrounding blanks
// ignored. Sections of the same name count as one, in file order; of duplicate keys the first one
// is read and changed.
class IniDocument {
public:
    static IniDocument Parse(std::string_view text);

    // The document as bytes: exactly the parsed text when nothing was changed.
    std::string Text() const;

    // The value of the first matching key, surrounding blanks and one pair of matching quotes
    // (' or ") removed; nothing when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    bool HasSection(std::string_view section) const;
    // Each name once, in file order, as first written.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;

    // Replaces the value of the key in place (keeping the key line's text up to the value), or
    // adds "key=value" after the section's last key line, or adds the section at the end after a
    // blank line. New lines take the document's line ending. Returns false, changing nothing,
    // when a name or the value cannot be written as one line that reads back as this key: a
    // line break or NUL anywhere, a "]" in the section name, an empty key, a key holding "=" or
    // starting with "[" or ";".
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Remove every line of the key (duplicates too) or every line of the section, header to the
    // next header. Return whether anything was removed.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        std::string text;    // without its ending
        std::string ending;  // "\r\n", "\n", or "" for a last line without one
        Kind kind = Kind::Other;
        std::string name;       // section or key name, blanks trimmed
        size_t valueStart = 0;  // for a key line: where the value begins (after "=" and blanks)
    };

    static Line ParseLine(std::string text, std::string ending);
    // Calls visit(index, line) for each line inside the named section(s), headers excluded.
    template <typename Visit>
    void ForEachLineIn(std::string_view section, Visit visit) const;
    std::string NewLineEnding() const;
    void InsertLine(size_t at, std::string text);

    std::vector<Line> m_lines;
};

}  // namespace lumen::platform
