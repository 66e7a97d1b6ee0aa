/*
 * Maps drive letters to host folders and drive kinds, read from the "drives" file in the
 * configuration home. A table has 26 optional slots, one per letter, and starts with only C: on
 * the host root. CurrentDrives reparses the file whenever the configuration generation changes,
 * prints any problems to stderr, and hands out a copy.
 */
#include "platform/win/drive_table.h"

#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/win/atomic_file.h"
#include "platform/win/config_home.h"

namespace lumen::platform {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Matching ignores case; on an unknown word it returns false and leaves kind as it was.
bool ParseKind(std::string_view word, DriveKind& kind) {
    std::string lower;
    for (char c : word)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "fixed")
        kind = DriveKind::Fixed;
    else if (lower == "cdrom")
        kind = DriveKind::CdRom;
    else if (lower == "remote")
        kind = DriveKind::Remote;
    else if (lower == "removable")
        kind = DriveKind::Removable;
    else
        return false;
    return true;
}

// Guards the shared table and the generation it was loaded for.
std::mutex g_mutex;
unsigned g_loadedGeneration = 0;
// State made on first use: the programs' static module objects reach it before this file's
// own static objects would exist.
DriveTable& TheTable() {
    // Heap-allocated and never deleted, so it is not destroyed while other static objects may
    // still use it at exit.
    static DriveTable* value = new DriveTable();
    return *value;
}

}  // namespace

// Parse starts from this default, so a file without a C: line keeps C: on "/", and a C: line
// replaces it.
DriveTable::DriveTable() {
    m_drives['C' - 'A'] = Drive{'C', "/", DriveKind::Fixed};
}

DriveTable DriveTable::Parse(std::string_view text, const std::string& fileName,
                             std::vector<std::string>* errors) {
    DriveTable table;
    int lineNumber = 0;
    // Messages read "path:line: why"; with null errors, bad lines are only skipped.
    auto complain = [&](const std::string& why) {
        if (errors) errors->push_back(fileName + ":" + std::to_string(lineNumber) + ": " + why);
    };
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read, and a trailing newline adds no empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // A '#' anywhere starts a comment, so a folder cannot contain one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;

        if (line.size() < 2 || !std::isalpha(static_cast<unsigned char>(line[0])) ||
            line[1] != ':') {
            complain(
                "a drive line starts with a letter and a colon, as in \"D: /media/cdrom cdrom\"");
            continue;
        }
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        std::string_view rest = Trim(line.substr(2));
        // The kind is the last word, so the folder may hold spaces: "D: /media/my disk cdrom"
        // gives "/media/my disk".
        size_t lastSpace = rest.find_last_of(" \t");
        if (lastSpace == std::string_view::npos) {
            complain(
                "a drive line needs a host folder and a kind (fixed, cdrom, remote, removable)");
            continue;
        }
        DriveKind kind;
        if (!ParseKind(rest.substr(lastSpace + 1), kind)) {
            complain("unknown drive kind \"" + std::string(rest.substr(lastSpace + 1)) +
                     "\" (fixed, cdrom, remote, removable)");
            continue;
        }
        std::string folder(Trim(rest.substr(0, lastSpace)));
        if (folder.empty() || folder[0] != '/') {
            complain("the host folder must be an absolute path");
            continue;
        }
        if (folder.size() >= 4096) {
            complain("the host folder is too long");
            continue;
        }
        // Trailing slashes go, but the root stays: "/mnt/d//" becomes "/mnt/d".
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        // A later line for the same letter replaces the earlier one.
        table.Set(Drive{letter, folder, kind});
    }
    return table;
}

const Drive* DriveTable::Find(char letter) const {
    // Case is ignored; characters other than letters fall outside 0 to 25 and give null.
    int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (index < 0 || index >= 26 || !m_drives[index]) return nullptr;
    return &*m_drives[index];
}

void DriveTable::Set(const Drive& drive) {
    int index = std::toupper(static_cast<unsigned char>(drive.letter)) - 'A';
    // Characters other than letters are ignored; the stored letter is upper case.
    if (index < 0 || index >= 26) return;
    Drive d = drive;
    d.letter = static_cast<char>('A' + index);
    m_drives[index] = d;
}

std::vector<Drive> DriveTable::All() const {
    std::vector<Drive> all;
    // Drives come out in letter order, A to Z.
    for (const auto& d : m_drives)
        if (d) all.push_back(*d);
    return all;
}

DriveTable CurrentDrives() {
    std::lock_guard lock(g_mutex);
    unsigned generation = ConfigGeneration();
    // If the file cannot be read, the table falls back to the default with only C:.
    if (g_loadedGeneration != generation) {
        std::string path = ConfigHomeFile("drives");
        std::string error;
        std::optional<std::string> text = ReadWholeFile(path, &error);
        if (!error.empty()) std::fprintf(stderr, "lumen: %s\n", error.c_str());
        std::vector<std::string> errors;
        TheTable() = text ? DriveTable::Parse(*text, path, &errors) : DriveTable();
        for (const auto& e : errors)
            std::fprintf(stderr, "lumen: %s\n", e.c_str());
        g_loadedGeneration = generation;
    }
    // A copy, taken under the lock, so a later reload never changes what the caller holds.
    return TheTable();
}

}  // namespace lumen::platform
