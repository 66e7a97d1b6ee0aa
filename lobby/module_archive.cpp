/*
 * Finds a module's scene-1 archive. The name comes from the command line's program with its
 * extension swapped for "1.res", and the search tries the name as given, the resource path, a
 * fixed data folder and every CD-ROM drive. The insert-CD question stays quiet for the whole
 * search.
 */
#include "lobby/module_archive.h"

#include "engine/core/cd_prompt.h"
#include "engine/core/current_user.h"
#include "engine/core/res_mgr.h"

namespace {

constexpr int kCdRomDriveKind = 4;

// The insert-CD question is silent while an instance lives.
class SilentCdPrompt {
public:
    // The old value is put back on every return path, including a search that finds nothing.
    SilentCdPrompt() : m_saved(g_archiveSearchDone) { g_archiveSearchDone = 0; }
    ~SilentCdPrompt() { g_archiveSearchDone = m_saved; }
    SilentCdPrompt(const SilentCdPrompt&) = delete;
    SilentCdPrompt& operator=(const SilentCdPrompt&) = delete;

private:
    int m_saved;
};

// The command line's first word: a quoted part up to its closing quote, else up to a blank.
std::string ProgramOf(const std::string& commandLine) {
    // A blank command line gives an empty program, and so the bare name "1.res".
    const size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    if (commandLine[start] == '"') {
        // An unclosed quote takes the rest of the line: "\"C:\\A B\\x.exe" gives C:\A B\x.exe.
        const size_t close = commandLine.find('"', start + 1);
        return commandLine.substr(
            start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    }
    const size_t end = commandLine.find_first_of(" \t", start);
    return commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string ModuleArchiveName(const std::string& commandLine) {
    std::string program = ProgramOf(commandLine);
    const size_t slash = program.find_last_of("\\/:");
    const size_t dot = program.rfind('.');
    // Only a dot after the last separator counts: "C:\v1.2\App" keeps its dot and gives
    // "C:\v1.2\App1.res".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) program.erase(dot);
    return program + "1.res";
}

bool OpenModuleArchive(CResMgr& archive, const std::string& archiveName,
                       const std::string& resourcePath) {
    SilentCdPrompt silent;
    if (archive.Open(archiveName.c_str())) return true;
    // Only a backslash splits off the file name here; without one the whole name is joined to the
    // resource path.
    const size_t slash = archiveName.find_last_of('\\');
    const std::string fileName =
        slash == std::string::npos ? archiveName : archiveName.substr(slash + 1);
    if (archive.Open((resourcePath + fileName).c_str())) return true;
    std::string data = "C:\\Data\\" + fileName;
    if (archive.Open(data.c_str())) return true;
    // Drive indexes 3 to 25 stand for D to Z; other drive kinds are passed over.
    for (int drive = 'D' - 'A'; drive <= 'Z' - 'A'; ++drive) {
        if (GetDriveKind(drive) != kCdRomDriveKind) continue;
        // The first character of "C:\Data\..." is the drive letter, so overwriting it moves the
        // same path to that drive.
        data[0] = char('A' + drive);
        if (archive.Open(data.c_str())) return true;
    }
    return false;
}
