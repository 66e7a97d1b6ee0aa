#include "doorman/departures.h"

#include <algorithm>
#include <vector>

#include "platform/win/timing.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace doorman {
namespace {

struct Departure {
    HANDLE process = nullptr;  // a handle of its own, closed once it is forgotten
    DWORD processId = 0;
    DWORD threadId = 0;  // its main thread, the one that has its windows
    std::string commandLine;
    uint64_t since = 0;     // on the host's clock, when it set out
    uint64_t nextLook = 0;  // ms after since
    lumen::platform::ProgramActivity lastSeen;
    bool hadWindow = false;  // a window of it was seen since it set out
    bool saidItLeaves = false;
    bool saidBusy = false;
    bool ended = false;  // its time ran out: ended by the doorman, or found ended
    uint64_t endedAt = 0;
};

std::vector<Departure>& TheDepartures() {
    static std::vector<Departure> departures;
    return departures;
}

ProgramLook g_look = nullptr;

std::optional<lumen::platform::ProgramActivity> Look(HANDLE process) {
    return g_look ? g_look(process) : lumen::platform::LookAtProgram(process);
}

BOOL NoteWindow(HWND, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

bool HasWindow(DWORD threadId) {
    bool found = false;
    if (threadId) EnumThreadWindows(threadId, NoteWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Its time has run out. Only a program still there is ended, and only one that was is traced.
void End(Departure& departure, uint64_t now,
         const std::optional<lumen::platform::ProgramActivity>& seen) {
    if (!(seen && seen->Ended()) && TerminateProcess(departure.process, 1))
        lumen::platform::Trace("terminate " + lumen::platform::TraceQuoted(departure.commandLine));
    departure.ended = true;
    departure.endedAt = now;
}

// Looks at one departure whose look is due: ends it, or sets its next look.
void LookAt(Departure& departure, uint64_t now) {
    const uint64_t away = now - departure.since;
    const bool overBound = away >= kBusyDepartureBoundMs;
    const std::optional<lumen::platform::ProgramActivity> seen = Look(departure.process);
    // A program that took its windows down has closed: what it does now is its end.
    if (HasWindow(departure.threadId))
        departure.hadWindow = true;
    else if (departure.hadWindow)
        departure.saidItLeaves = true;
    bool more = true;
    if (!seen) {
        // Gone meanwhile, its end still to be collected; or the host shows nothing of it (no
        // /proc to read), so busy cannot be told from hung: it has the time up to the bound, no
        // longer.
        more = !overBound;
    } else if (seen->Ended()) {
        // Its end is still to be collected: looked at again in a moment.
        more = !overBound;
    } else if (seen->Stopped() || overBound) {
        more = false;
    } else if (seen->BusySince(departure.lastSeen)) {
        // Said once: the trace shows why a program on its way out was given more time.
        if (!departure.saidBusy)
            lumen::platform::Trace("busy " + lumen::platform::TraceQuoted(departure.commandLine));
        departure.saidBusy = true;
    } else {
        more = departure.saidItLeaves;
    }
    if (!more) {
        End(departure, now, seen);
        return;
    }
    if (seen) departure.lastSeen = *seen;
    // Given more time only within the bound: the last look comes at the bound itself.
    departure.nextLook = std::min<uint64_t>(away + kBusyDepartureLookMs, kBusyDepartureBoundMs);
}

}  // namespace

void Depart(const PROCESS_INFORMATION& record, const std::string& commandLine) {
    std::vector<Departure>& departures = TheDepartures();
    if (!record.dwProcessId ||
        std::any_of(departures.begin(), departures.end(),
                    [&](const Departure& d) { return d.processId == record.dwProcessId; }))
        return;
    Departure departure;
    departure.process = OpenProcess(0, FALSE, record.dwProcessId);
    if (!departure.process) return;  // it has ended
    departure.processId = record.dwProcessId;
    departure.threadId = record.dwThreadId;
    departure.commandLine = commandLine;
    departure.since = lumen::platform::HostMonotonicMs();
    departure.nextLook = kDepartureGraceMs;
    departure.hadWindow = HasWindow(record.dwThreadId);
    if (auto seen = Look(departure.process)) departure.lastSeen = *seen;
    departures.push_back(std::move(departure));
}

void HeardEndNotice(DWORD processId) {
    for (Departure& departure : TheDepartures())
        if (departure.processId == processId) departure.saidItLeaves = true;
}

DWORD LookAtDepartures() {
    std::vector<Departure>& departures = TheDepartures();
    const uint64_t now = lumen::platform::HostMonotonicMs();
    uint64_t wait = INFINITE;
    for (auto it = departures.begin(); it != departures.end();) {
        Departure& departure = *it;
        const bool gone = WaitForSingleObject(departure.process, 0) != WAIT_TIMEOUT;
        if (gone || (departure.ended && now - departure.endedAt >= kEndedDepartureGoneMs)) {
            CloseHandle(departure.process);
            it = departures.erase(it);
            continue;
        }
        if (!departure.ended && now - departure.since >= departure.nextLook) LookAt(departure, now);
        const uint64_t due = departure.ended ? departure.endedAt + kEndedDepartureGoneMs
                                             : departure.since + departure.nextLook;
        wait = std::min<uint64_t>(wait, due > now ? due - now : 0);
        ++it;
    }
    return static_cast<DWORD>(wait);
}

bool Departing(DWORD processId) {
    const std::vector<Departure>& departures = TheDepartures();
    return std::any_of(departures.begin(), departures.end(),
                       [&](const Departure& d) { return d.processId == processId; });
}

void SeeDeparturesOut() {
    for (DWORD wait = LookAtDepartures(); wait != INFINITE; wait = LookAtDepartures())
        WaitForSingleObject(TheDepartures().front().process, wait);
}

void SetProgramLookForTest(ProgramLook look) {
    g_look = look;
}

}  // namespace doorman
