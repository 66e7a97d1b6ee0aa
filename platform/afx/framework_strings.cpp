#include "platform/afx/framework_strings.h"

#include "platform/afx/framework_ids.h"
#include "platform/win/string_table.h"

namespace lumen::platform {

std::string FrameworkString(UINT id) {
    std::string text = LoadStringText(id);
    if (!text.empty()) return text;
    switch (id) {
        case AFX_IDP_NO_ERROR_AVAILABLE:
            return "No error message is available.";
        case AFX_IDS_RESOURCE_EXCEPTION:
            return "A required resource was unavailable.";
        case AFX_IDS_MEMORY_EXCEPTION:
            return "Out of memory.";
        case AFX_IDP_FAILED_TO_CREATE_DOC:
            return "Failed to create empty document.";
        case AFX_IDP_INTERNAL_FAILURE:
            return "Internal application error.";
        case AFX_IDP_COMMAND_FAILURE:
            return "Command failed.";
        default:
            return std::string();
    }
}

}  // namespace lumen::platform
