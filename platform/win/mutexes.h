// Named mutexes shared by the programs of one configuration home, for the one use the suite has
// for them: deciding, without a race, that a program is the only copy of itself that runs.
#pragma once

#include "platform/win/process.h"
#include "platform/win/types.h"

// The mutex of this name (null: ERROR_INVALID_PARAMETER; only named ones are offered). The first
// program to create a name holds it until it closes the handle or ends, however it ends; a
// CreateMutex of a name that is held (by another program, or through another handle of this one)
// answers a handle with ERROR_ALREADY_EXISTS, else with ERROR_SUCCESS. initialOwner is accepted
// and not consulted: nothing waits on these mutexes. Null with the error when there is no runtime
// folder (ERROR_PATH_NOT_FOUND) or it cannot hold the name. The name's file is made only in the
// checked runtime folder and never opened through a link. The handle is closed with CloseHandle.
HANDLE CreateMutex(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCSTR name);

namespace lumen::platform {

// Closes a handle that CreateMutex made; false for any other handle.
bool CloseMutexHandle(HANDLE handle);

}  // namespace lumen::platform
