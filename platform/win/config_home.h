// The configuration home: registry file, Windows folder, drive table, print and runtime folders.
#pragma once

#include <string>

namespace lumen::platform {

// The home's host folder: LUMEN_HOME, else $XDG_CONFIG_HOME/pippin-tasker, else
// ~/.config/pippin-tasker. Created on first use with windows/, print/ and run/ (run/ mode 0700).
std::string ConfigHome();

std::string ConfigHomeFile(const std::string& name);  // ConfigHome() + "/" + name
std::string WindowsFolderHostPath();                  // <home>/windows
std::string RuntimeFolderHostPath();                  // <home>/run
// <home>/print: finished print jobs, and a job's ".partial-<process>-<job>.pdf" while it is
// printed. The first use in a run removes the partial files that killed programs left there,
// unless another program of the suite is using the folder (as for <home>/temp below).
std::string PrintFolderHostPath();
// The name of a job's file in <home>/print while it is printed.
std::string PartialPrintFileName(long process, int job);

// The user's own folders, mode 0700, made on first use (the path is answered even when that
// fails, so that what is then done there fails with the host's reason):
// <home>/prefs holds the preferences file and recorded sounds when the program folder is not
// this user's to write; <home>/temp holds the programs' temporary files. Temporary files never go
// to the system's shared temporary folder. The first use of <home>/temp in a run removes the
// temporary files ("*.TMP") that killed programs left there, unless another program of the suite
// is using the folder; from then on this program counts as using it until it ends.
std::string PrefsFolderHostPath();
std::string TempFolderHostPath();

// Forgets everything taken from the home (its path, the drive table) so that the next use reads
// the environment and the files again. Tests call it after switching LUMEN_HOME.
void ReloadConfiguration();

}  // namespace lumen::platform

namespace lumen::platform {
// Grows at every ReloadConfiguration; caches of what was read from the home compare it.
unsigned ConfigGeneration();
}  // namespace lumen::platform
