// The runtime folder is where the suite's programs find one another: without it the lobby would
// come up and show its menu, but could neither reach the doorman nor be reached, so no card
// would start anything. The doorman says so instead of starting such a suite.
#include <string>
#include <vector>

#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "platform/win/config_home.h"
#include "platform/win/message_box.h"

namespace doorman {

bool RuntimeFolderReady() {
    const std::vector<lumen::platform::RuntimeFolderFailure> failures =
        lumen::platform::RuntimeFolderFailures();
    if (failures.empty()) return true;
    std::string text = kNoRuntimeFolderText;
    text += "\n";
    for (const lumen::platform::RuntimeFolderFailure& failure : failures)
        text += "\n" + failure.folder + ": " + failure.reason;
    MessageBox(nullptr, text.c_str(), kTitlePrefix, MB_OK | MB_ICONSTOP);
    return false;
}

}  // namespace doorman
