// The platform error code (GetLastError) for a host errno value.
#pragma once

#include "platform/win/types.h"

namespace lumen::platform {
DWORD ErrorFromErrno(int error);
}
