// Windows paths ("D:\Critter\CRITTER0.RES") to host paths and back, through the drive table.
#pragma once

#include <string>
#include <string_view>

namespace lumen::platform {

// Resolves a Windows path to a host path. Accepts "X:\a\b", "\a\b" (the current drive), and
// relative paths (the current folder); "/" counts as "\". Each component that does not exist
// as written is matched without regard to case among the folder's entries; a component that
// matches nothing is kept as written (so files can be created). Fails, setting the last error,
// when the drive has no entry in the table (ERROR_INVALID_DRIVE), when ".." would leave the
// drive's folder or the path is a UNC or device path (ERROR_BAD_PATHNAME), or when it is
// MAX_PATH characters or longer (ERROR_FILENAME_EXCED_RANGE).
bool ResolveWindowsPath(std::string_view windowsPath, std::string& hostPath);

// The Windows form of a host path: the drive whose folder holds it most closely, backslashes.
// "/opt/nursery/Critter" -> "C:\opt\nursery\Critter" with the default table.
std::string HostToWindowsPath(std::string_view hostPath);

// The current folder in Windows form, "C:\..." (from the host's current folder).
std::string CurrentWindowsFolder();

}  // namespace lumen::platform
