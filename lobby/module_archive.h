// Where a module's scene-1 archive lies: its name from the module's command line, and the search
// through the places an installation may have put it.
#pragma once

#include <string>

class CResMgr;

// The archive of the program that the command line starts, as the doorman will run it: its first
// argument (quotes honoured), with the extension of the last path component replaced by
// "1.res" ("1.res" appended when it has none). "C:\Suite\Critter.exe /x" gives
// "C:\Suite\Critter1.res".
std::string ModuleArchiveName(const std::string& commandLine);

// Opens the first of: the archive name itself; the resource path (ending in a backslash) and
// the archive's file name; "C:\Data\" and the file name; that path on each CD-ROM drive from D
// to Z. The insert-CD question stays silent while the search runs, and speaks again afterwards
// whatever happens. False when none opens.
bool OpenModuleArchive(CResMgr& archive, const std::string& archiveName,
                       const std::string& resourcePath);
