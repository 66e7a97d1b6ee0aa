/*
 * Turns REGEDIT4 text into a RegistryTree, and the tree back into text, and holds the tree's
 * lookup and edit methods that the parser and the registry calls share. The Parser reads one line
 * at a time and keeps the index of the current key: a key line creates its path through Create,
 * and each value line after it is stored with SetValue on that key. Keys and values keep the
 * spelling they were given, but they are found through maps keyed by the ASCII-lowercased name, so
 * lookups ignore case. ParseRegistryText hands back either the whole tree or an empty one.
 * FormatRegistryText writes parents before children, with siblings in folded order.
 */
#include "platform/win/registry_tree.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace lumen::platform {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRootName = "HKEY_LOCAL_MACHINE";

// Only A-Z are folded. Every other byte, including the bytes of multibyte characters, must match
// exactly.
char FoldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first, so std::equal never reads past the end of b.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldChar(x) == FoldChar(y);
           });
}

// Lets "DWORD:" and "Hex:" parse the same as their lowercase forms.
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

// Only spaces and tabs are removed. NextLine strips the carriage return before it calls this.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to 8 hex digits and nothing else.
bool ParseHexNumber(std::string_view digits, DWORD& value) {
    // Leading zeros count toward the eight digits, and nine digits could overflow 32 bits. For
    // example, "0001f" gives 31, while "000000001" fails.
    if (digits.empty() || digits.size() > 8) return false;
    value = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return false;
        value = (value << 4) | static_cast<DWORD>(d);
    }
    return true;
}

// Several editors begin a text file they save with the UTF-8 byte-order mark; it is no part of
// the first line.
std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (text.substr(0, kMark.size()) == kMark) text.remove_prefix(kMark.size());
    return text;
}

// Holds references to the file name and the tree, so both must outlive it; ParseRegistryText keeps
// it a temporary within one expression.
class Parser {
public:
    Parser(std::string_view text, const std::string& fileName, RegistryTree& tree)
        : m_text(WithoutByteOrderMark(text)), m_fileName(fileName), m_tree(tree) {}

    bool Run(std::string* error) {
        bool ok = ParseLines();
        // The message names the line where parsing stopped, or the first line of a continued hex
        // list, e.g. "registry.reg:7: bad hex byte in hex: list".
        if (!ok && error) *error = m_fileName + ":" + std::to_string(m_line) + ": " + m_why;
        return ok;
    }

private:
    // The next line without its line break and surrounding blanks; false at the end.
    bool NextLine(std::string_view& line) {
        // When the text ends with "\n", m_pos reaches the size exactly, so no empty line is
        // invented after it.
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        // When there is no newline, m_pos becomes size + 1, and that still ends the next call.
        m_pos = end + 1;
        ++m_line;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        return true;
    }

    bool Fail(std::string why) {
        m_why = std::move(why);
        return false;
    }

    bool ParseLines() {
        bool seenHeader = false;
        std::string_view line;
        while (NextLine(line)) {
            // Blank lines and comments are skipped even before the header, so the header need not
            // be the first line.
            if (line.empty() || line.front() == ';') continue;
            if (!seenHeader) {
                // The header must match exactly, including case: "regedit4" fails.
                if (line != kHeader) return Fail("first line is not REGEDIT4");
                seenHeader = true;
            } else if (line.front() == '[') {
                if (!ParseKeyLine(line)) return false;
            } else if (line.front() == '"' || line.front() == '@') {
                if (!ParseValueLine(line)) return false;
            } else {
                return Fail("line is not a [key] line, a \"Name\"=value line or a ; comment");
            }
        }
        return true;
    }

    bool ParseKeyLine(std::string_view line) {
        // "[-KEY]" would delete a key when merged into a live registry; here it only means that
        // the values under it belong to no key.
        if (line.size() > 1 && line[1] == '-') {
            // m_key goes to kNone with m_skipping set, so the value lines that follow are accepted
            // and then dropped instead of failing as keyless.
            m_key = RegistryTree::kNone;
            m_skipping = true;
            return true;
        }
        // "[" alone fails here. "[]" passes, but its empty path then fails the root check.
        if (line.back() != ']' || line.size() < 2) return Fail("key line does not end with ]");
        std::string_view path = line.substr(1, line.size() - 2);
        size_t slash = path.find('\\');
        // With no backslash, substr takes the whole path, so "[HKEY_LOCAL_MACHINE]" selects the
        // root with no names. The root name matches without regard to case.
        if (!SameName(path.substr(0, slash), kRootName))
            return Fail("key is not under HKEY_LOCAL_MACHINE, the only root of this registry");
        std::vector<std::string> names;
        if (slash != std::string_view::npos) {
            path.remove_prefix(slash + 1);
            // Only one trailing backslash is dropped. "[HKEY_LOCAL_MACHINE\]" leaves an empty path
            // and fails as an empty name.
            if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
            for (;;) {
                size_t next = path.find('\\');
                std::string_view name = path.substr(0, next);
                if (name.empty()) return Fail("key path holds an empty name");
                if (name.size() > kRegistryMaxKeyNameLength)
                    return Fail("key name is longer than 255 characters");
                // The check comes before the push, so at most kRegistryMaxDepth names are
                // accepted.
                if (names.size() == kRegistryMaxDepth)
                    return Fail("key path is more than 512 levels deep");
                names.emplace_back(name);
                if (next == std::string_view::npos) break;
                path.remove_prefix(next + 1);
            }
        }
        // Create reuses keys that already exist, so a key listed twice merges its values. A later
        // value of the same name replaces the earlier one.
        m_key = m_tree.Create(names);
        m_skipping = false;
        return true;
    }

    // A quoted string at the start of s, with \\ and \" escapes; the rest of s follows it.
    bool ParseQuoted(std::string_view& s, std::string& out, size_t limit, const char* tooLong) {
        // The caller guarantees s starts with the opening quote, so the scan starts at index 1.
        size_t i = 1;
        for (;;) {
            if (i >= s.size()) return Fail("string has no closing quote");
            char c = s[i];
            if (c == '"') break;
            if (c == '\\') {
                if (i + 1 >= s.size()) return Fail("string has no closing quote");
                c = s[i + 1];
                if (c != '\\' && c != '"') return Fail("bad escape in string (only \\\\ and \\\")");
                ++i;
            }
            // The limit counts characters after unescaping: the source "a\\b" counts as 3.
            if (out.size() >= limit) return Fail(tooLong);
            out.push_back(c);
            ++i;
        }
        // Drops the string and its closing quote: from "ab"=x, the text =x remains.
        s.remove_prefix(i + 1);
        return true;
    }

    bool ParseHexList(std::string_view list, std::string& out) {
        list = Trim(list);
        // An empty list gives a zero-length value.
        if (list.empty()) return true;
        for (;;) {
            size_t comma = list.find(',');
            std::string_view item = Trim(list.substr(0, comma));
            // An item holds one or two digits: "a" gives 0x0a and "1f" gives 0x1f. An empty item,
            // from a doubled or trailing comma, fails, as do three digits.
            int hi = item.size() == 2 ? HexDigit(item[0]) : 0;
            int lo = item.empty() || item.size() > 2 ? -1 : HexDigit(item.back());
            if (hi < 0 || lo < 0) return Fail("bad hex byte in hex: list");
            if (out.size() >= kRegistryMaxValueSize) return Fail("value is larger than 1 MiB");
            out.push_back(static_cast<char>((hi << 4) | lo));
            if (comma == std::string_view::npos) return true;
            list.remove_prefix(comma + 1);
        }
    }

    bool ParseValueLine(std::string_view line) {
        // After "[-KEY]", m_key is kNone but m_skipping is set, so the line is still checked in
        // full.
        if (m_key == RegistryTree::kNone && !m_skipping)
            return Fail("value line comes before any key line");
        std::string name;
        if (line.front() == '@') {
            // '@' is the unnamed value. Its name stays empty, the same as a quoted "" name.
            line.remove_prefix(1);
        } else if (!ParseQuoted(line, name, kRegistryMaxValueNameLength,
                                "value name is longer than 16383 characters")) {
            return false;
        }
        line = Trim(line);
        if (line.empty() || line.front() != '=') return Fail("value line is not \"Name\"=value");
        line = Trim(line.substr(1));

        DWORD type = REG_NONE;
        std::string data;
        // Nothing in the tree is touched, so a value set earlier under this name stays.
        if (line == "-") {
            return true;  // a deletion when merged; here simply no value
        } else if (!line.empty() && line.front() == '"') {
            type = REG_SZ;
            // The limit is one less than the maximum to leave room for the NUL added below, so the
            // stored data never exceeds kRegistryMaxValueSize.
            if (!ParseQuoted(line, data, kRegistryMaxValueSize - 1, "value is larger than 1 MiB"))
                return false;
            if (!Trim(line).empty()) return Fail("text after the closing quote");
            data.push_back('\0');
        } else if (StartsWithFolded(line, "dword:")) {
            std::string_view digits = Trim(line.substr(6));
            DWORD value = 0;
            // Tested before ParseHexNumber so an overlong number gets its own message.
            if (digits.size() > 8) return Fail("dword has more than 8 hex digits");
            if (!ParseHexNumber(digits, value)) return Fail("bad hex digits in dword");
            type = REG_DWORD;
            // Stored least significant byte first: dword:00000102 gives the bytes 02 01 00 00.
            for (int i = 0; i < 4; ++i)
                data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        } else if (StartsWithFolded(line, "hex")) {
            line.remove_prefix(3);
            // Plain "hex:" means REG_BINARY. The number in "hex(N):" is hex, so "hex(2):" is type
            // 2 and "hex(10):" is type 16.
            type = REG_BINARY;
            if (!line.empty() && line.front() == '(') {
                size_t close = line.find(')');
                // "hex()" gives an empty digit string and fails here.
                if (close == std::string_view::npos ||
                    !ParseHexNumber(line.substr(1, close - 1), type))
                    return Fail("bad type number in hex(N):");
                line.remove_prefix(close + 1);
            }
            if (line.empty() || line.front() != ':')
                return Fail("value line is not \"Name\"=value");
            line.remove_prefix(1);
            // A list may go on over lines that end with a backslash.
            std::string joined;
            // Remembered so that a failure anywhere in a continued list reports the line where the
            // list began.
            size_t startLine = m_line;
            while (!line.empty() && line.back() == '\\') {
                joined.append(line.substr(0, line.size() - 1));
                // Each byte takes up to three characters ("xx,") plus blanks. The 4x bound stops
                // memory growth before ParseHexList checks its own byte limit.
                if (joined.size() > 4 * kRegistryMaxValueSize) {
                    m_line = startLine;
                    return Fail("value is larger than 1 MiB");
                }
                // NextLine trims, so continuation lines may be indented. The backslash test runs
                // on the trimmed line.
                if (!NextLine(line)) return Fail("hex list goes on past the end of the file");
            }
            joined.append(line);
            if (!ParseHexList(joined, data)) {
                m_line = startLine;
                return false;
            }
        } else {
            return Fail("value line is not \"Name\"=value");
        }
        // Under "[-KEY]" the value was parsed only to check it, and is not stored.
        if (!m_skipping) m_tree.SetValue(m_key, name, type, std::move(data));
        return true;
    }

    std::string_view m_text;
    const std::string& m_fileName;
    RegistryTree& m_tree;
    size_t m_pos = 0;
    size_t m_line = 0;
    std::string m_why;
    size_t m_key = RegistryTree::kNone;
    bool m_skipping = false;  // under a "[-KEY]" line
};

// Escapes only the backslash and the quote, the two escapes ParseQuoted accepts, so the text reads
// back unchanged.
void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

// Writes lowercase pairs joined by commas on one line: the bytes 0x01 0xAB give "01,ab".
void AppendHex(std::string& out, std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(',');
        auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
}

// A string goes in quotes when it reads back as itself: one NUL at its end and no line break.
bool QuotableString(std::string_view data) {
    // A REG_SZ with no final NUL, an inner NUL or a line break fails this test. AppendValue then
    // writes it as hex(1):, which keeps its exact bytes.
    if (data.empty() || data.back() != '\0') return false;
    std::string_view text = data.substr(0, data.size() - 1);
    return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

void AppendValue(std::string& out, const RegistryValue& value) {
    if (value.name.empty())
        out.push_back('@');
    else
        AppendQuoted(out, value.name);
    out.push_back('=');
    if (value.type == REG_SZ && QuotableString(value.data)) {
        AppendQuoted(out, std::string_view(value.data).substr(0, value.data.size() - 1));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD v = 0;
        // Rebuilds the number from bytes stored least significant first: 02 01 00 00 becomes
        // dword:00000102.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(value.data[i]);
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(v));
        out += digits;
    } else {
        // Every other type, including a REG_DWORD that is not 4 bytes long, is written as hex(N):.
        if (value.type == REG_BINARY) {
            out += "hex:";
        } else {
            char prefix[24];
            std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
            out += prefix;
        }
        AppendHex(out, value.data);
    }
    out.push_back('\n');
}

}  // namespace

// The folded copy is the key of both the children map and the valueIndex map.
std::string FoldRegistryName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = FoldChar(c);
    return folded;
}

size_t RegistryTree::Child(size_t key, std::string_view name) const {
    const auto& children = keys[key].children;
    auto it = children.find(FoldRegistryName(name));
    return it == children.end() ? kNone : it->second;
}

// An empty path gives the root. The result is kNone as soon as one name is missing.
size_t RegistryTree::Find(const std::vector<std::string>& path) const {
    size_t key = kRoot;
    for (const std::string& name : path) {
        key = Child(key, name);
        if (key == kNone) break;
    }
    return key;
}

// Each missing name is appended as a new key with the spelling given. An existing key keeps its
// first spelling. *created is true when any key was added.
size_t RegistryTree::Create(const std::vector<std::string>& path, bool* created) {
    size_t key = kRoot;
    if (created) *created = false;
    for (const std::string& name : path) {
        std::string folded = FoldRegistryName(name);
        auto it = keys[key].children.find(folded);
        if (it != keys[key].children.end()) {
            key = it->second;
            continue;
        }
        // The index is taken before the push. keys only grows, so the indices stored in the
        // children maps stay valid.
        size_t child = keys.size();
        keys.push_back(RegistryKey{name, {}, {}, {}});
        keys[key].children.emplace(std::move(folded), child);
        key = child;
        if (created) *created = true;
    }
    return key;
}

const RegistryValue* RegistryTree::FindValue(size_t key, std::string_view name) const {
    const RegistryKey& k = keys[key];
    auto it = k.valueIndex.find(FoldRegistryName(name));
    return it == k.valueIndex.end() ? nullptr : &k.values[it->second];
}

void RegistryTree::SetValue(size_t key, std::string_view name, DWORD type, std::string data) {
    RegistryKey& k = keys[key];
    // emplace keeps an existing entry, so setting "NAME" over "Name" keeps the stored spelling
    // "Name" and changes only the type and data.
    auto [it, added] = k.valueIndex.emplace(FoldRegistryName(name), k.values.size());
    if (added) k.values.push_back(RegistryValue{std::string(name), type, {}});
    RegistryValue& value = k.values[it->second];
    value.type = type;
    value.data = std::move(data);
}

bool RegistryTree::DeleteValue(size_t key, std::string_view name) {
    RegistryKey& k = keys[key];
    auto it = k.valueIndex.find(FoldRegistryName(name));
    if (it == k.valueIndex.end()) return false;
    // Erasing from the vector shifts every later value down one place, so the index entries above
    // gone are lowered to match.
    size_t gone = it->second;
    k.valueIndex.erase(it);
    k.values.erase(k.values.begin() + static_cast<std::ptrdiff_t>(gone));
    for (auto& entry : k.valueIndex)
        if (entry.second > gone) --entry.second;
    return true;
}

bool RegistryTree::DeleteChild(size_t key, std::string_view name) {
    // Only the parent's map entry is removed. The subtree's keys stay in keys but can no longer be
    // reached by Find or FormatRegistryText.
    return keys[key].children.erase(FoldRegistryName(name)) > 0;
}

bool operator==(const RegistryTree& a, const RegistryTree& b) {
    // Walks both trees together from their roots with an explicit stack, pairing keys by position.
    std::vector<std::pair<size_t, size_t>> pending{{RegistryTree::kRoot, RegistryTree::kRoot}};
    while (!pending.empty()) {
        auto [ia, ib] = pending.back();
        pending.pop_back();
        const RegistryKey& ka = a.keys[ia];
        const RegistryKey& kb = b.keys[ib];
        // Names compare exactly, so two trees that differ only in a name's case are unequal.
        // Values must also appear in the same order.
        if (ka.name != kb.name || ka.values.size() != kb.values.size() ||
            ka.children.size() != kb.children.size())
            return false;
        for (size_t i = 0; i < ka.values.size(); ++i) {
            const RegistryValue& va = ka.values[i];
            const RegistryValue& vb = kb.values[i];
            if (va.name != vb.name || va.type != vb.type || va.data != vb.data) return false;
        }
        // Both maps are ordered by folded name, so equal trees pair up child by child.
        for (auto ca = ka.children.begin(), cb = kb.children.begin(); ca != ka.children.end();
             ++ca, ++cb) {
            // The first member is the folded name, so child names that differ only in case still
            // pair up here.
            if (ca->first != cb->first) return false;
            pending.emplace_back(ca->second, cb->second);
        }
    }
    return true;
}

bool ParseRegistryText(std::string_view text, const std::string& fileName, RegistryTree& tree,
                       std::string* error) {
    // The tree is cleared both before and after, so a failed parse never leaves half a tree
    // behind.
    tree = RegistryTree{};
    if (Parser(text, fileName, tree).Run(error)) return true;
    tree = RegistryTree{};
    return false;
}

std::string FormatRegistryText(const RegistryTree& tree) {
    std::string out = "REGEDIT4\n\n";
    // Depth first with each key's children in folded-name order: parents come before their
    // children and siblings are sorted without regard to case.
    std::vector<std::pair<size_t, std::string>> pending{
        {RegistryTree::kRoot, std::string(kRootName)}};
    while (!pending.empty()) {
        auto [index, path] = std::move(pending.back());
        pending.pop_back();
        const RegistryKey& key = tree.keys[index];
        // The root is written only when it holds values, so an empty tree formats as just the
        // header and a blank line.
        if (index != RegistryTree::kRoot || !key.values.empty()) {
            out += '[';
            out += path;
            out += "]\n";
            for (const RegistryValue& value : key.values)
                AppendValue(out, value);
            out += '\n';
        }
        // Children are pushed in reverse so that popping from the back visits them in map order.
        // Children "b" and "A" are pushed as b then A, so A is written first.
        for (auto it = key.children.rbegin(); it != key.children.rend(); ++it)
            pending.emplace_back(it->second, path + '\\' + tree.keys[it->second].name);
    }
    return out;
}

}  // namespace lumen::platform
