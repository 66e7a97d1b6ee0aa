// The printers WIN.INI names, and the default one a fresh configuration home gets.
#include <strings.h>

#include <vector>

#include "platform/win/printing.h"
#include "platform/win/profile.h"

namespace lumen::platform {
namespace {

// The default printer's port is FILE:, which names no CUPS queue, so its documents are only kept
// as PDFs.
constexpr char kDefaultName[] = "Lumen PDF";
constexpr char kDefaultDriver[] = "PDF";
constexpr char kDefaultPort[] = "FILE:";

// Strips spaces and tabs from both ends; a string that is all blanks becomes empty.
std::string Trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> DeviceKeys() {
    std::vector<char> buffer(32768);
    DWORD n = GetProfileString("devices", nullptr, "", buffer.data(), DWORD(buffer.size()));
    std::vector<std::string> keys;
    // The keys arrive as NUL-ended names; the walk stops at the returned count or at an empty
    // name.
    for (size_t at = 0; at < n && buffer[at];) {
        std::string key(buffer.data() + at);
        at += key.size() + 1;
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

void EnsureDefaultPrinter() {
    std::vector<std::string> keys = DeviceKeys();
    // The default is written only when the section has no keys at all, even ones whose entries are
    // unusable.
    if (keys.empty()) {
        WriteProfileString("devices", kDefaultName,
                           (std::string(kDefaultDriver) + "," + kDefaultPort).c_str());
    }
    char device[256];
    GetProfileString("windows", "device", "", device, sizeof device);
    // When no default is set, the first usable entry becomes it, in the form "name,driver,port".
    // With none, nothing is written.
    if (Trimmed(device).empty()) {
        std::vector<PrinterEntry> printers = ListPrinters();
        if (printers.empty()) return;
        const PrinterEntry& p = printers.front();
        WriteProfileString("windows", "device", (p.name + "," + p.driver + "," + p.port).c_str());
    }
}

std::vector<PrinterEntry> ListPrinters() {
    std::vector<PrinterEntry> printers;
    for (const std::string& key : DeviceKeys()) {
        char value[512];
        GetProfileString("devices", key.c_str(), "", value, sizeof value);
        // "driver,port[,more ports]": the first port is the printer's.
        std::string text = value;
        size_t comma = text.find(',');
        if (comma == std::string::npos) continue;
        std::string ports = text.substr(comma + 1);
        PrinterEntry entry{Trimmed(key), Trimmed(text.substr(0, comma)),
                           Trimmed(ports.substr(0, ports.find(',')))};
        if (entry.name.empty() || entry.driver.empty() || entry.port.empty()) continue;
        printers.push_back(entry);
    }
    return printers;
}

std::optional<std::string> SystemQueueOfPort(const std::string& port) {
    constexpr char kPrefix[] = "CUPS:";
    constexpr size_t kLength = sizeof kPrefix - 1;
    // The prefix is matched without regard to case, and a bare "CUPS:" is refused. For example,
    // "cups: office " yields the queue "office".
    if (port.size() <= kLength || ::strncasecmp(port.c_str(), kPrefix, kLength) != 0)
        return std::nullopt;
    std::string queue = Trimmed(port.substr(kLength));
    if (queue.empty()) return std::nullopt;
    return queue;
}

}  // namespace lumen::platform
