// The drive table: Windows drive letters mapped to host folders, each with a kind for
// GetDriveType. C: is the host root "/" and fixed unless the home's "drives" file says otherwise.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::platform {

enum class DriveKind { Removable, Fixed, Remote, CdRom };

struct Drive {
    char letter = 0;         // 'A'..'Z'
    std::string hostFolder;  // absolute, without a trailing slash ("/" stays "/")
    DriveKind kind = DriveKind::Fixed;
};

class DriveTable {
public:
    // The default table: only C:, the host root, fixed.
    DriveTable();

    // Parses the "drives" file: one "LETTER: HOST-FOLDER KIND" a line, "#" starts a comment.
    // Lines that cannot be understood are skipped and described in *errors as "name:line: why".
    static DriveTable Parse(std::string_view text, const std::string& fileName,
                            std::vector<std::string>* errors);

    const Drive* Find(char letter) const;  // any case; null when the letter has no drive
    void Set(const Drive& drive);
    std::vector<Drive> All() const;  // in letter order

private:
    std::array<std::optional<Drive>, 26> m_drives;
};

// The table in force: the home's "drives" file, read on first use and again after
// ReloadConfiguration(). Its complaints go to standard error once per reading.
DriveTable CurrentDrives();

}  // namespace lumen::platform
