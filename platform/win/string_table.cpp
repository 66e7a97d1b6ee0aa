/*
 * Keeps one process-wide map from ids to texts behind a single mutex, which both registration and
 * lookup lock. LoadString and LoadStringText copy the text out while that lock is held.
 * FormatPercentArgs does not touch the table.
 */
#include "platform/win/string_table.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/win/last_error.h"

namespace lumen::platform {
namespace {

struct StringTable {
    std::mutex mutex;
    std::map<UINT, std::string> texts;
};

// Built on first use, so that other files' static initialisers can register their strings.
StringTable& TheTable() {
    // Never destroyed, so the table stays usable at any point of the process's life.
    static StringTable* table = new StringTable;
    return *table;
}

std::optional<std::string> Lookup(UINT id) {
    StringTable& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.texts.find(id);
    if (it == table.texts.end()) return std::nullopt;
    // A copy made while the lock is held, so no reference into the map outlives it.
    return it->second;
}

}  // namespace

void RegisterStringTable(std::initializer_list<std::pair<UINT, const char*>> entries) {
    StringTable& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (const auto& [id, text] : entries)
        table.texts[id] = text ? text : "";
}

std::string LoadStringText(UINT id) {
    return Lookup(id).value_or(std::string());
}

std::string FormatPercentArgs(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "%1" names args[0]: with args {"a"}, "%1%2" becomes "a%2", and "%0" stays as written.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            size_t index = size_t(text[i + 1] - '1');
            if (index < args.size()) {
                out += *(args.begin() + index);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace lumen::platform

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::optional<std::string> text = lumen::platform::Lookup(id);
    if (!text) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // Truncates to size - 1 characters: a 10-character text with size 4 copies 3 and returns 3,
    // and size 1 writes only the NUL.
    size_t count = std::min(text->size(), size_t(size - 1));
    std::memcpy(buffer, text->data(), count);
    buffer[count] = '\0';
    return int(count);
}
