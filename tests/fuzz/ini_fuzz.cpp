// INI files are outside input: any bytes must parse, and an edit of any parsed text must read
// back. The first bytes choose the names and the value; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/ini_document.h"

namespace {

// Names drawn from a small alphabet so that they often meet the document's own names, in
// either case, with and without blanks.
std::string Name(uint8_t seed) {
    static constexpr std::string_view kAlphabet = "aAbB ;[]=\"'";
    std::string name;
    for (int i = 0; i < 1 + (seed >> 6); ++i) {
        name += kAlphabet[(seed + i * 7) % kAlphabet.size()];
    }
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        lumen::platform::IniDocument::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    const std::string section = Name(data[0]);
    const std::string key = Name(data[1]);
    const std::string other = Name(data[2]);
    // Never starts or ends with a blank or a quote, so it reads back exactly as written.
    const std::string value = "x" + Name(data[3]) + "v";
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    using lumen::platform::IniDocument;
    IniDocument doc = IniDocument::Parse(text);
    if (doc.Text() != text) __builtin_trap();
    (void)doc.SectionNames();
    (void)doc.KeyNames(section);

    doc.DeleteKey(section, other);
    if (IniDocument::Parse(doc.Text()).Get(section, other)) __builtin_trap();

    if (doc.Set(section, key, value)) {
        IniDocument again = IniDocument::Parse(doc.Text());
        if (again.Get(section, key) != value) __builtin_trap();
        if (!again.HasSection(section)) __builtin_trap();
    }
    return 0;
}
