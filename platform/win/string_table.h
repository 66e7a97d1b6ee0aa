// The program's string table (ids to texts), LoadString over it, and the framework's "%1".."%9"
// substitution. Each program has one table for the whole process, so the HINSTANCE that
// LoadString takes is not consulted.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win/types.h"

// Copies the text of id into buffer: at most size - 1 characters and a NUL. Returns the
// characters copied. A missing id copies an empty string (when size > 0), returns 0 and sets
// ERROR_RESOURCE_NAME_NOT_FOUND. A null buffer or size <= 0 copies nothing and returns 0.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

namespace lumen::platform {

// Adds entries to the process's table; an id already there gets the new text. Safe to call from
// static initialisation. A null text counts as empty.
void RegisterStringTable(std::initializer_list<std::pair<UINT, const char*>> entries);

// The text of id, empty when the table has none.
std::string LoadStringText(UINT id);

// Replaces "%1".."%9" with the matching argument. A "%n" beyond the arguments and every other
// "%" sequence stay as written; substituted arguments are not scanned again.
std::string FormatPercentArgs(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace lumen::platform
