// Every fuzz program works in a folder of its own, so that copies running at once (or libFuzzer's
// jobs) never share a file: the configuration home, the temporary folder and the user's folders
// lie inside it, and its drive table maps C: to a folder inside it and names no other drive but
// the home's Windows folder where a target asks for it, so no Windows path an input names can
// reach outside it. It is made before the first input and removed when the program ends.
#pragma once

#include <string>

namespace lumen::fuzz {

// The folder's host path.
const std::string& PrivateFolder();

// The host folder of drive C: inside it.
std::string DriveCFolder();

// Writes the private drive table back (for a target that replaced it) and reloads the
// configuration.
void RestoreDriveTable();

// Adds drive W: for the home's Windows folder to the private drive table, so that the profile
// files there (WIN.INI, corvane.ini) can be read, as on a machine whose drive C: holds the home.
void MapWindowsFolder();

}  // namespace lumen::fuzz
