// The configuration home: registry file, Windows folder, drive table, print and runtime folders.
#pragma once

#include <string>
#include <vector>

namespace lumen::platform {

// The home's host folder: LUMEN_HOME, else $XDG_CONFIG_HOME/pippin-tasker, else
// ~/.config/pippin-tasker. Created on first use with windows/ and print/.
std::string ConfigHome();

std::string ConfigHomeFile(const std::string& name);  // ConfigHome() + "/" + name
std::string WindowsFolderHostPath();                  // <home>/windows
// <home>/print: finished print jobs, and a job's ".partial-<process>-<job>.pdf" while it is
// printed. The first use in a run removes the partial files that killed programs left there,
// unless another program of the suite is using the folder (as for <home>/temp below).
std::string PrintFolderHostPath();
// The name of a job's file in <home>/print while it is printed.
std::string PartialPrintFileName(long process, int job);

// The runtime folder of the running programs (their sockets, published windows, the display
// and foreground state), one per home so that suites with different homes never meet:
// $XDG_RUNTIME_DIR/pippin-tasker/<the home's name> when XDG_RUNTIME_DIR names a folder, else, or
// when that one cannot be used, <home>/run. The home's name is a hash of its real path in hex
// digits, so no home path reaches another place. Made on first use; each folder made or used
// here must belong to this user and is made private (0700). When none can be used, a path under
// which nothing can be made is answered (kNoRuntimeFolder), so that what is then done there fails
// and no file goes to a refused folder: a link would take it elsewhere, another user's folder
// would show it to them.
std::string RuntimeFolderHostPath();
inline constexpr const char* kNoRuntimeFolder = "/dev/null/no-runtime-folder";

// A runtime folder that could not be used, and why.
struct RuntimeFolderFailure {
    std::string folder;
    std::string reason;
};
// Empty when the runtime folder can be used; else every folder tried, in order, with its reason.
std::vector<RuntimeFolderFailure> RuntimeFolderFailures();

// The user's own folders, mode 0700, made on first use (the path is answered even when that
// fails, so that what is then done there fails with the host's reason):
// <home>/prefs holds the preferences file and recorded sounds when the program folder is not
// this user's to write; <home>/temp holds the programs' temporary files. Temporary files never go
// to the system's shared temporary folder. The first use of <home>/temp in a run removes the
// temporary files ("*.TMP") that killed programs left there, unless another program of the suite
// is using the folder; from then on this program counts as using it until it ends.
std::string PrefsFolderHostPath();
std::string TempFolderHostPath();

// The configuration home held for this program until it ends, however it ends: an exclusive lock
// on the home folder itself, so it holds whatever the runtime folder (XDG_RUNTIME_DIR differs
// between a desktop session and an ssh or cron start) and needs no file in the home, which may be
// read-only. The home is reached as its path says, links included, so every path to one home
// meets the same lock. Nothing else locks the home folder: the registry's replacements there
// take turns under a lock of their own.
enum class HomeHold {
    Held,           // this program holds it now (or held it already)
    HeldElsewhere,  // another program holds it
    NotLockable,    // the home cannot be opened or its file system has no such locks; why on stderr
};
HomeHold HoldConfigHome();
// Lets go of it (tests).
void ReleaseConfigHome();

// Forgets everything taken from the home (its path, the drive table) so that the next use reads
// the environment and the files again. Tests call it after switching LUMEN_HOME.
void ReloadConfiguration();

}  // namespace lumen::platform

namespace lumen::platform {
// Grows at every ReloadConfiguration; caches of what was read from the home compare it.
unsigned ConfigGeneration();
}  // namespace lumen::platform
