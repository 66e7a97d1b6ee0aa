/*
 * Forwards trace writing and quoting unchanged to the backend.
 */
#include "platform/win/trace.h"

#include "platform/backend/trace.h"

namespace lumen::platform {

void Trace(std::string_view event) {
    backend::Trace(event);
}

std::string TraceQuoted(std::string_view text) {
    return backend::TraceQuoted(text);
}

}  // namespace lumen::platform
