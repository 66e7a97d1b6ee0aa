// Programs on their way out. Every program the doorman asked to close, or that stopped being the
// running program (the lobby closed for an activity, an activity whose end was counted, the
// running program at the suite's end), is given a short grace to end by itself. Its time is the
// host's: other programs' time never stands still for the doorman's virtual clock. One that has
// not gone by then is judged by what it does. One that shows no sign of life is ended, traced as
// terminate "<command line>", with whatever it started in a process group of its own: frozen,
// waiting on a drive or a share that never answers, or a card's program that ignores the
// request. One still at work (a thread of it runs or waits on a disk, or it moved on since the
// last look; traced once as busy "<command line>"), and one that said it leaves (its end notice
// was counted, or it has taken its windows down and tears down: its threads, its display, its
// sound), are given more time, up to a hard bound; so is one the host shows nothing of. A frozen
// one (stopped by a signal) is ended at once. So no program of the suite outlives the doorman,
// and none keeps it from ending.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/process.h"
#include "platform/win/types.h"

namespace doorman {

constexpr DWORD kDepartureGraceMs = 3000;
constexpr DWORD kBusyDepartureBoundMs = 10000;
// How often a program on its way out is looked at once its grace has run out.
constexpr DWORD kBusyDepartureLookMs = 500;
// How long an ended program is still waited for: one blocked in the host may take a moment to go.
constexpr DWORD kEndedDepartureGoneMs = 1000;

// From now on the program of record is on its way out; one already on its way keeps the time it
// set out. Nothing when it has ended.
void Depart(const PROCESS_INFORMATION& record, const std::string& commandLine);

// The program with this process id sent its end notice: if it is on its way out, it is given the
// time it needs, up to the bound.
void HeardEndNotice(DWORD processId);

// Ends the programs whose time has run out and forgets those that have gone. Answers how long
// until it must be called again, in milliseconds on the host's clock; INFINITE when no program is
// on its way out.
DWORD LookAtDepartures();

// Whether the program is on its way out and is still waited for.
bool Departing(DWORD processId);

// At the doorman's end: waits for every program on its way out, ending the ones that do not go.
void SeeDeparturesOut();

// For tests: how a program on its way out is looked at (lumen::platform::LookAtProgram unless
// set; null sets it back).
using ProgramLook = std::optional<lumen::platform::ProgramActivity> (*)(HANDLE process);
void SetProgramLookForTest(ProgramLook look);

}  // namespace doorman
