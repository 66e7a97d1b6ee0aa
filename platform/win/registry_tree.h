// The HKEY_LOCAL_MACHINE tree and its "REGEDIT4" text form: the reader that the registry calls
// (and the fuzz target) run on whatever the file holds, and the writer that produces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/registry.h"

namespace lumen::platform {

// Beyond these a file is damaged and a call is refused, so that no file, however made, can make
// the reader or the writer run out of memory. The first two are Windows' own limits.
constexpr size_t kRegistryMaxKeyNameLength = 255;
constexpr size_t kRegistryMaxDepth = 512;
constexpr size_t kRegistryMaxValueNameLength = 16383;
constexpr size_t kRegistryMaxValueSize = size_t{1} << 20;

struct RegistryValue {
    std::string name;  // as first written; empty for the key's default value
    DWORD type = REG_NONE;
    std::string data;  // what RegQueryValueEx answers: REG_SZ with its NUL, REG_DWORD 4 bytes LE
};

struct RegistryKey {
    std::string name;                          // as first written
    std::map<std::string, size_t> children;    // folded name -> index in RegistryTree::keys
    std::vector<RegistryValue> values;         // in the order they were created
    std::map<std::string, size_t> valueIndex;  // folded name -> index in values
};

// Keys live in one flat vector linked by index, so that no walk over a deep tree recurses.
struct RegistryTree {
    static constexpr size_t kRoot = 0;
    static constexpr size_t kNone = SIZE_MAX;

    std::vector<RegistryKey> keys{RegistryKey{"HKEY_LOCAL_MACHINE", {}, {}, {}}};

    size_t Child(size_t key, std::string_view name) const;    // kNone when absent
    size_t Find(const std::vector<std::string>& path) const;  // names below the root
    // The key at path, made with its missing parents; *created tells whether anything was made.
    size_t Create(const std::vector<std::string>& path, bool* created = nullptr);

    const RegistryValue* FindValue(size_t key, std::string_view name) const;
    // Replaces the value's type and data, keeping its place and the case of its first name.
    void SetValue(size_t key, std::string_view name, DWORD type, std::string data);
    bool DeleteValue(size_t key, std::string_view name);
    // Unlinks the child with everything below it; false when there is none. The unlinked keys
    // stay in the vector, out of every walk, until the tree is read afresh.
    bool DeleteChild(size_t key, std::string_view name);

    // Same keys and values with the same names, cases and order (however the keys are indexed).
    friend bool operator==(const RegistryTree& a, const RegistryTree& b);
};

// Names are compared without regard to ASCII case.
std::string FoldRegistryName(std::string_view name);

// Reads a whole file. On failure *error is "<fileName>:<line>: <why>" and tree is left empty.
bool ParseRegistryText(std::string_view text, const std::string& fileName, RegistryTree& tree,
                       std::string* error);

// "REGEDIT4", a blank line, then every key (parents first, siblings sorted without regard to
// case; the root only when it holds values), each followed by its values and a blank line.
std::string FormatRegistryText(const RegistryTree& tree);

}  // namespace lumen::platform
