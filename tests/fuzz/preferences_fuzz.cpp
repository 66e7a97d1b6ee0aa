// The preferences file is written by every program of the suite and may be cut short or damaged:
// any bytes must load as a record and a module block (or the defaults), and a save afterwards
// must write a whole file of the record and the block.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/adult_settings.h"
#include "engine/core/current_user.h"
#include "platform/win/windows_path.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    (void)environment;  // the engine whose folders name the file
    char folder[MAX_PATH] = {}, name[MAX_PATH] = {};
    if (!GetPrefsDirectory(folder, sizeof folder)) return 0;
    GetPrefsFileName(name, sizeof name);
    std::string host;
    std::string windowsPath = folder;
    if (windowsPath.empty() || windowsPath.back() != '\\') windowsPath += '\\';
    windowsPath += name;
    if (!lumen::platform::ResolveWindowsPath(windowsPath, host)) return 0;
    {
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    AdultSettings settings;
    settings.Load();
    settings.LoadModuleBlock();
    if (settings.Save() && std::filesystem::file_size(host) != AdultSettings::kSize + 44)
        __builtin_trap();
    return 0;
}
