// The trace, a service the platform offers the programs as it offers MessageBox: one line per
// observable event, appended to the file LUMEN_TRACE names, so that tests and scripted runs can
// follow what every program of the suite did, in order.
#pragma once

#include <string>
#include <string_view>

namespace lumen::platform {

// Appends "<ms> <program> <event>" (the clock's milliseconds, the program's name) when
// LUMEN_TRACE names a file; nothing otherwise. event is one line: texts in it go through
// TraceQuoted.
void Trace(std::string_view event);

// text in double quotes with C-style escapes: \n, \r, \t, \", \\ and \xHH for the other control
// bytes.
std::string TraceQuoted(std::string_view text);

}  // namespace lumen::platform
