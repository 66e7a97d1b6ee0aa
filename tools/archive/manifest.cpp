/*
 * Turns a text manifest into an archive. ParseManifest reads each meaningful line into a tag, id,
 * flags and source, and records one message per bad line while keeping the good ones.
 * BuildArchiveFromManifest reads each source relative to the manifest's folder. It converts PNG
 * and WAV sources under the matching tags, copies all other sources raw, and adds every item to an
 * ArchiveWriter. The archive is written only when the parse and every item succeed.
 */
#include "tools/archive/manifest.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/archive/archive_writer.h"
#include "tools/archive/png_conversion.h"
#include "tools/archive/wav_conversion.h"

namespace lumen::tools {

namespace {

// '\r' counts as blank so that CRLF lines parse. '\n' never reaches here because lines are split
// on it first.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The next blank-separated word from text at pos; empty at the end of the line.
std::string_view NextWord(std::string_view text, size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// Hex is used only with a 0x prefix and at least one digit after it; a bare "0x" stays base 10 and
// fails at the 'x'. The whole word must be consumed, so "12a", "-1" and anything above 65535 fail.
bool ParseNumber(std::string_view word, bool allowHex, uint16_t& value) {
    int base = 10;
    if (allowHex && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    unsigned long number = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number, base);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || number > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(number);
    return true;
}

// Whether the source file's name ends in the extension, without regard to case.
bool HasExtension(const std::string& source, const char* extension) {
    // Only the source's ending is lowered, so "Pic.PNG" matches, but the extension must be given
    // in lowercase.
    std::string want = extension;
    if (source.size() < want.size()) return false;
    std::string ending = source.substr(source.size() - want.size());
    for (char& c : ending)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ending == want;
}

}  // namespace

bool ParseManifest(std::string_view text, const std::string& name, std::vector<ManifestItem>* items,
                   std::vector<std::string>* errors) {
    bool ok = true;
    int lineNumber = 0;
    size_t start = 0;
    // After a trailing newline, start equals text.size(). That pass sees an empty line and breaks,
    // so an empty text and a last line without '\n' are both handled.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] == '#') {
            if (end == text.size()) break;
            continue;
        }
        auto complain = [&](const std::string& why) {
            if (errors) errors->push_back(name + ":" + std::to_string(lineNumber) + ": " + why);
            ok = false;
        };
        ManifestItem item;
        item.line = lineNumber;
        // A missing word comes back empty. Flags cannot be left out: in "SPR 1 a.png" the source
        // name is taken as flags and fails.
        item.tag = std::string(NextWord(line, pos));
        std::string_view id = NextWord(line, pos);
        std::string_view flags = NextWord(line, pos);
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        std::string_view source = line.substr(pos);
        while (!source.empty() && IsBlank(source.back()))
            source.remove_suffix(1);
        item.source = std::string(source);

        // Only the first fault of a line is reported, and a good line is kept only when items is
        // given.
        if (!TagValue(item.tag))
            complain("the tag \"" + item.tag + "\" is not three or four characters");
        else if (!ParseNumber(id, false, item.id))
            complain("the id \"" + std::string(id) + "\" is not a number from 0 to 65535");
        else if (!ParseNumber(flags, true, item.flags))
            complain("the flags \"" + std::string(flags) + "\" are not a number from 0 to 65535");
        else if (item.source.empty())
            complain("no source file");
        else if (items)
            items->push_back(item);
        if (end == text.size()) break;
    }
    return ok;
}

bool BuildArchiveFromManifest(const std::string& manifestPath, const std::string& archivePath,
                              std::vector<std::string>* errors) {
    auto fail = [&](const std::string& why) {
        if (errors) errors->push_back(why);
        return false;
    };
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) return fail("cannot read " + manifestPath);
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<ManifestItem> items;
    if (!ParseManifest(text.str(), manifestPath, &items, errors)) return false;
    // A bare file name has an empty parent_path, so its sources are read relative to the current
    // directory.
    const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    ArchiveWriter writer;
    bool ok = true;
    // A bad item does not stop the loop, so one run reports every bad item.
    for (const ManifestItem& item : items) {
        const std::filesystem::path source = folder / item.source;
        // Indexed PNG pictures become image items and palettes.
        if (HasExtension(item.source, ".png") && (item.tag == "SPR" || item.tag == "PAL")) {
            std::string why;
            auto data = item.tag == "SPR" ? SpriteItemFromPng(source.string(), &why)
                                          : PaletteItemFromPng(source.string(), &why);
            if (!data || !writer.Add(item.tag, item.id, std::move(*data), item.flags, &why))
                ok = fail(manifestPath + ":" + std::to_string(item.line) + ": " + why);
            continue;
        }
        // WAV files become sound items of 8-bit mono samples at 11025 Hz.
        if (HasExtension(item.source, ".wav") && item.tag == "SND") {
            std::string why;
            auto data = SoundItemFromWav(source.string(), &why);
            if (!data || !writer.Add(item.tag, item.id, std::move(*data), item.flags, &why))
                ok = fail(manifestPath + ":" + std::to_string(item.line) + ": " + why);
            continue;
        }
        std::error_code ec;
        std::ifstream file;
        // With the error_code, a missing path or a folder neither throws nor opens, and both
        // report "cannot read".
        if (std::filesystem::is_regular_file(source, ec)) file.open(source, std::ios::binary);
        if (!file.is_open()) {
            ok = fail(manifestPath + ":" + std::to_string(item.line) + ": cannot read " +
                      source.string());
            continue;
        }
        std::vector<uint8_t> data{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
        std::string why;
        if (!writer.Add(item.tag, item.id, std::move(data), item.flags, &why))
            ok = fail(manifestPath + ":" + std::to_string(item.line) + ": " + why);
    }
    // When any item failed, nothing is written, so an existing file at archivePath is left as it
    // was.
    if (!ok) return false;
    std::string why;
    if (!writer.WriteFile(archivePath, &why)) return fail(why);
    return true;
}

}  // namespace lumen::tools
