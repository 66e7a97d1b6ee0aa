#include "doorman/departures.h"

#include <algorithm>
#include <vector>

#include "platform/win/timing.h"
#include "platform/win/trace.h"

namespace doorman {
namespace {

struct Departure {
    HANDLE process = nullptr;  // a handle of its own, closed once it is forgotten
    DWORD processId = 0;
    std::string commandLine;
    DWORD since = 0;     // GetTickCount() when it set out
    DWORD nextLook = 0;  // ms after since
    lumen::platform::ProgramActivity lastSeen;
    bool ended = false;  // terminated by the doorman
    DWORD endedAt = 0;
};

std::vector<Departure>& TheDepartures() {
    static std::vector<Departure> departures;
    return departures;
}

void End(Departure& departure, DWORD now) {
    lumen::platform::Trace("terminate " + lumen::platform::TraceQuoted(departure.commandLine));
    TerminateProcess(departure.process, 1);
    departure.ended = true;
    departure.endedAt = now;
}

// Looks at one departure whose look is due: ends it, or sets its next look.
void LookAt(Departure& departure, DWORD now) {
    const DWORD away = now - departure.since;
    const std::optional<lumen::platform::ProgramActivity> seen =
        lumen::platform::LookAtProgram(departure.process);
    if (!seen) {
        // Gone meanwhile: forgotten once its end has been collected.
        departure.nextLook = away + kBusyDepartureLookMs;
        return;
    }
    if (seen->Ended() && away < kBusyDepartureBoundMs) {
        // Its end is still to be collected: looked at again in a moment.
        departure.nextLook = std::min(away + kBusyDepartureLookMs, kBusyDepartureBoundMs);
        return;
    }
    if (away >= kBusyDepartureBoundMs || seen->Stopped() || !seen->BusySince(departure.lastSeen)) {
        End(departure, now);
        return;
    }
    // Said once: the trace shows why a program on its way out was given more time.
    if (departure.nextLook == kDepartureGraceMs)
        lumen::platform::Trace("busy " + lumen::platform::TraceQuoted(departure.commandLine));
    departure.lastSeen = *seen;
    departure.nextLook = std::min(away + kBusyDepartureLookMs, kBusyDepartureBoundMs);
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
    departure.commandLine = commandLine;
    departure.since = GetTickCount();
    departure.nextLook = kDepartureGraceMs;
    if (auto seen = lumen::platform::LookAtProgram(departure.process)) departure.lastSeen = *seen;
    departures.push_back(std::move(departure));
}

DWORD LookAtDepartures() {
    std::vector<Departure>& departures = TheDepartures();
    const DWORD now = GetTickCount();
    DWORD wait = INFINITE;
    for (auto it = departures.begin(); it != departures.end();) {
        Departure& departure = *it;
        const bool gone = WaitForSingleObject(departure.process, 0) != WAIT_TIMEOUT;
        if (gone || (departure.ended && now - departure.endedAt >= kEndedDepartureGoneMs)) {
            CloseHandle(departure.process);
            it = departures.erase(it);
            continue;
        }
        if (!departure.ended && now - departure.since >= departure.nextLook) LookAt(departure, now);
        const DWORD due = departure.ended ? departure.endedAt + kEndedDepartureGoneMs - now
                                          : departure.since + departure.nextLook - now;
        wait = std::min(wait, due);
        ++it;
    }
    return wait;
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

}  // namespace doorman
