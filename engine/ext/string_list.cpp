#include "engine/ext/string_list.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/res_mgr.h"

namespace {

constexpr size_t kHeaderSize = 2;

}  // namespace

std::optional<std::string_view> StringListEntry(const uint8_t* item, size_t size, int n) {
    if (!item || size <= kHeaderSize || item[size - 1] != 0) return std::nullopt;
    const char* at = reinterpret_cast<const char*>(item) + kHeaderSize;
    const char* end = reinterpret_cast<const char*>(item) + size;
    for (int i = 1; i < n; ++i) {
        at += std::strlen(at) + 1;  // the last byte is a zero, so every string ends in the item
        if (at >= end) return std::nullopt;
    }
    return std::string_view(at);
}

int16_t LoadListString(char* buffer, int16_t listId, int16_t n, int16_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    std::vector<uint8_t> item;
    if (!ReadItemBytes(MakeResTag("IST"), listId, &item)) return 0;
    const std::optional<std::string_view> entry = StringListEntry(item.data(), item.size(), n);
    if (!entry || entry->size() >= size_t(size)) return 0;
    std::memcpy(buffer, entry->data(), entry->size());
    buffer[entry->size()] = 0;
    return 1;
}

int16_t ReplaceToken(char* buffer, const char* token, const char* text, int16_t size) {
    if (!buffer || !token || !text || size <= 0 || !*token) return 0;
    if (!std::memchr(buffer, 0, size_t(size))) return 0;
    const std::string_view wanted(token);
    if (std::string_view(text).find(wanted) != std::string_view::npos) return 0;
    std::string work(buffer);
    size_t at = work.find(wanted);
    if (at == std::string::npos) return 0;
    // A replacement can make a new occurrence across its edges; a text as long as the token
    // could do so back and forth, so the number of rounds is bounded as well as the length.
    const size_t room = size_t(size) - 1;
    for (size_t rounds = 0; at != std::string::npos; ++rounds) {
        work.replace(at, wanted.size(), text);
        if (work.size() > room || rounds > 4 * room) return 0;
        at = work.find(wanted);
    }
    std::memcpy(buffer, work.c_str(), work.size() + 1);
    return 1;
}
