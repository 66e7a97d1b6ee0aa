// The application CD: waiting for the resource path's drive and asking the user to insert the CD.
// Every file operation on an archive that fails is repeated while AskInsertCD says go on.
#pragma once

// Cleared while the start-up search for archive 0 runs (and by the lobby while it probes other
// modules' archives): a failing archive operation then gives up without a box.
extern int g_archiveSearchDone;
// Set when the user cancelled the insert-CD box: the program is ending, so every further question
// gives up silently.
extern int g_insertCdCancelled;

// Only on Windows 95: while the root of the resource path's drive ("D:\" from its first letter)
// does not exist, asks AskInsertCD. False when it says stop; true when the root exists (and at
// once on other versions).
bool WaitForAppCD();

// True = stop. Stops without a box while the archive search runs or after a cancel. Otherwise
// shows engine text 40000 with OK and Cancel: OK answers go on (and the whole screen is redrawn);
// Cancel sets g_insertCdCancelled and throws the exit exception.
bool AskInsertCD();
