// The module list is written by the installer, or by a person, in the registry file or (under
// Win32s) in "corvane.ini": any text must give at most kMostModules command lines, each of which
// fits 260 bytes with its NUL and holds none, and a scene-1 archive name for the lobby; the
// doorman's menu command line likewise. The first byte chooses the file; the rest is its text.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/module_list.h"
#include "lobby/module_archive.h"
#include "platform/win/config_home.h"
#include "platform/win/registry_tree.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

const module_list::Names kNames = {"Software\\Corvane\\Pippin and Tasker Nursery\\Modules",
                                   "Pippin and Tasker Nursery", "NumModules", "Module"};

void Write(const std::string& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

void CheckCommandLine(const std::string& line) {
    if (line.size() >= module_list::kValueRoom || line.find('\0') != std::string::npos)
        __builtin_trap();
    if (line.empty()) return;
    const std::string archive = ModuleArchiveName(line);
    if (archive.size() < 5 || archive.compare(archive.size() - 5, 5, "1.res") != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    [[maybe_unused]] static const bool mapped = (lumen::fuzz::MapWindowsFolder(), true);
    if (size < 1) return 0;
    const bool fromIni = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string menu;
    if (fromIni) {
        Write(lumen::platform::WindowsFolderHostPath() + "/corvane.ini", text);
        menu = module_list::ProfileText(kNames.section, "Menu");
    } else {
        // A file the registry refuses is the registry's own target's; it names no list.
        lumen::platform::RegistryTree tree;
        if (!lumen::platform::ParseRegistryText(text, "registry.reg", tree, nullptr)) return 0;
        Write(lumen::platform::ConfigHomeFile("registry.reg"), text);
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kNames.key.c_str(), 0, KEY_READ, &key) ==
            ERROR_SUCCESS) {
            module_list::QueryText(key, "Menu", menu);
            RegCloseKey(key);
        }
    }
    CheckCommandLine(menu);
    const std::vector<std::string> lines = module_list::ReadCommandLines(kNames, fromIni);
    if (lines.size() > size_t(module_list::kMostModules)) __builtin_trap();
    for (const std::string& line : lines)
        CheckCommandLine(line);
    return 0;
}
