// The drive table is a file of the configuration home that anyone may write: any bytes must parse
// into drives of absolute host folders (the lines that cannot be understood named by their line),
// written out again as the same table; and with the table in force every drive's paths must go to
// its own folder and back, and none may climb out of it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/config_home.h"
#include "platform/win/drive_table.h"
#include "platform/win/file_services.h"
#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

using lumen::platform::Drive;
using lumen::platform::DriveKind;
using lumen::platform::DriveTable;

const char* KindWord(DriveKind kind) {
    switch (kind) {
        case DriveKind::Removable:
            return "removable";
        case DriveKind::Fixed:
            return "fixed";
        case DriveKind::Remote:
            return "remote";
        case DriveKind::CdRom:
            return "cdrom";
    }
    return "";
}

UINT DriveType(DriveKind kind) {
    switch (kind) {
        case DriveKind::Removable:
            return DRIVE_REMOVABLE;
        case DriveKind::Fixed:
            return DRIVE_FIXED;
        case DriveKind::Remote:
            return DRIVE_REMOTE;
        case DriveKind::CdRom:
            return DRIVE_CDROM;
    }
    return DRIVE_UNKNOWN;
}

bool SameDrives(const std::vector<Drive>& a, const std::vector<Drive>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].letter != b[i].letter || a[i].hostFolder != b[i].hostFolder ||
            a[i].kind != b[i].kind)
            return false;
    return true;
}

// A name no drive's folder is expected to hold, so resolving it reads folders and never writes.
constexpr char kName[] = "Lumen-Fuzz-Name";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const DriveTable table = DriveTable::Parse(text, "fuzz", &errors);
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    for (const std::string& error : errors) {
        if (error.rfind("fuzz:", 0) != 0) __builtin_trap();
        const size_t line = std::stoul(error.substr(5));
        if (line < 1 || line > lines) __builtin_trap();
    }
    const std::vector<Drive> drives = table.All();
    std::string again;
    for (const Drive& d : drives) {
        const std::string& folder = d.hostFolder;
        if (d.letter < 'A' || d.letter > 'Z' || table.Find(d.letter) == nullptr) __builtin_trap();
        if (folder.empty() || folder[0] != '/' || folder.size() >= 4096) __builtin_trap();
        if (folder.size() > 1 && folder.back() == '/') __builtin_trap();
        // Written with a slash at its end, so that blanks the folder ends in stay part of it.
        again += std::string(1, d.letter) + ": " + (folder == "/" ? folder : folder + "/") + " " +
                 KindWord(d.kind) + "\n";
    }
    errors.clear();
    if (!SameDrives(DriveTable::Parse(again, "again", &errors).All(), drives) || !errors.empty())
        __builtin_trap();

    // The table in force, as the home's file.
    {
        std::ofstream out(lumen::fuzz::PrivateFolder() + "/home/drives",
                          std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
    }
    lumen::platform::ReloadConfiguration();
    if (!SameDrives(lumen::platform::CurrentDrives().All(), drives)) __builtin_trap();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        const Drive* drive = table.Find(letter);
        if (GetDriveType(root.c_str()) != (drive ? DriveType(drive->kind) : DRIVE_NO_ROOT_DIR))
            __builtin_trap();
        std::string host;
        if (!drive) {
            if (lumen::platform::ResolveWindowsPath(root + kName, host)) __builtin_trap();
            continue;
        }
        const std::string& folder = drive->hostFolder;
        const std::string expected = (folder == "/" ? "" : folder) + "/" + kName;
        if (!lumen::platform::ResolveWindowsPath(root + "Sub\\..\\" + kName, host) ||
            host != expected)
            __builtin_trap();
        SetLastError(0);
        if (lumen::platform::ResolveWindowsPath(root + "Sub\\..\\..\\" + kName, host) ||
            GetLastError() != ERROR_BAD_PATHNAME)
            __builtin_trap();
        // Back to a Windows path (of this drive or one whose folder lies deeper) and to the host.
        const std::string windows = lumen::platform::HostToWindowsPath(expected);
        if (windows.size() < 3 || windows[1] != ':' || windows[2] != '\\') __builtin_trap();
        if (!lumen::platform::ResolveWindowsPath(windows, host) || host != expected)
            __builtin_trap();
    }
    const std::string current = lumen::platform::CurrentWindowsFolder();
    if (current.size() < 3 || current[1] != ':' || current[2] != '\\') __builtin_trap();
    lumen::fuzz::RestoreDriveTable();
    return 0;
}
