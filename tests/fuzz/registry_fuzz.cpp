// Registry files are outside input: any bytes must either parse or be refused with a message,
// and whatever parses must be written out in a form that reads back as the same tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/registry_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using lumen::platform::FormatRegistryText;
    using lumen::platform::ParseRegistryText;
    using lumen::platform::RegistryTree;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RegistryTree tree;
    std::string error;
    if (!ParseRegistryText(text, "fuzz.reg", tree, &error)) {
        if (error.rfind("fuzz.reg:", 0) != 0) __builtin_trap();
        return 0;
    }
    const std::string formatted = FormatRegistryText(tree);
    RegistryTree again;
    if (!ParseRegistryText(formatted, "formatted.reg", again, &error)) __builtin_trap();
    if (!(again == tree)) __builtin_trap();
    if (FormatRegistryText(again) != formatted) __builtin_trap();
    return 0;
}
