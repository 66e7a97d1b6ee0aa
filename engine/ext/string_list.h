// Numbered string lists ('IST' items) and the filling of sentence templates. An item is a 16-bit
// header word the engine does not interpret, then zero-terminated strings one after the other;
// entry n (from 1) is the n-th string. Items come from outside: every read stays inside the item
// and the caller's buffer, and a short or damaged item counts as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Entry n of an item's bytes (0 or below gives entry 1). Nothing for an item shorter than its
// header, one whose strings do not end with a zero byte (cut short), or an n beyond its strings.
std::optional<std::string_view> StringListEntry(const uint8_t* item, size_t size, int n);

// Copies entry n of the list into buffer, zero included; an absolute id opens its scene's archive
// when needed. 1 when copied; 0, with an empty buffer (when size allows), for a missing or damaged
// list, an entry beyond its strings, or an entry longer than size - 1.
int16_t LoadListString(char* buffer, int16_t listId, int16_t n, int16_t size);

// Replaces every occurrence of token in buffer (a text of at most size - 1 characters and its
// zero), searching again from the start after each replacement. 1 when at least one was
// replaced; 0, the buffer unchanged, when the token does not occur, and for calls that are
// refused: an empty token, a text that holds the token, a buffer without its zero within size,
// or a result longer than size - 1.
int16_t ReplaceToken(char* buffer, const char* token, const char* text, int16_t size);
