// The trace: one line per observable event, appended to the file named by LUMEN_TRACE, so tests
// and scripted runs can follow what every program of the suite did, in order.
#pragma once

#include <string>
#include <string_view>

namespace lumen::backend {

// Appends "<ms> <program> <event>\n" (the clock's milliseconds, ProgramName()) when LUMEN_TRACE
// names a file; nothing otherwise. Each line is one write() in append mode, so the lines of
// several processes tracing to the same file never interleave. event is one line: texts in it go
// through TraceQuoted.
void Trace(std::string_view event);

// Tests: watch is called with each event just after its line was appended (from the thread that
// traced it), until it is set back to null.
void SetTraceWatchForTest(void (*watch)(std::string_view event));

// text in double quotes with C-style escapes: \n, \r, \t, \", \\ and \xHH (two lower-case hex
// digits) for the other control bytes. Other bytes are kept as they are.
std::string TraceQuoted(std::string_view text);

}  // namespace lumen::backend
