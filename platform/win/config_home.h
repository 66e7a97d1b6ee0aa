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
std::string PrintFolderHostPath();                    // <home>/print

// Forgets everything taken from the home (its path, the drive table) so that the next use reads
// the environment and the files again. Tests call it after switching LUMEN_HOME.
void ReloadConfiguration();

}  // namespace lumen::platform

namespace lumen::platform {
// Grows at every ReloadConfiguration; caches of what was read from the home compare it.
unsigned ConfigGeneration();
}  // namespace lumen::platform
