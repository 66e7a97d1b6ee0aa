#include "platform/win/process.h"

#include <unistd.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/backend/trace.h"
#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"

namespace lumen::platform {
namespace {

std::mutex g_mutex;
bool g_known = false;
std::string g_hostPath;
std::vector<std::string> g_arguments;
std::string g_commandLine;

std::string HostExecutable() {
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string("/program");
}

std::vector<std::string> HostArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty()) args.erase(args.begin());  // argv[0] is replaced by the program's path
    return args;
}

std::string Quoted(const std::string& s) {
    return s.find(' ') == std::string::npos && !s.empty() ? s : "\"" + s + "\"";
}

void EnsureKnown() {
    if (g_known) return;
    g_hostPath = HostExecutable();
    g_arguments = HostArguments();
    g_known = true;
}

std::string ModuleFileNameLocked() {
    EnsureKnown();
    std::string windows = HostToWindowsPath(g_hostPath);
    size_t slash = windows.find_last_of('\\');
    std::string name = slash == std::string::npos ? windows : windows.substr(slash + 1);
    if (name.find('.') == std::string::npos) windows += ".exe";
    return windows;
}

}  // namespace

void InitProcess(int argc, char** argv) {
    {
        std::lock_guard lock(g_mutex);
        g_hostPath = HostExecutable();
        g_arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
        g_known = true;
    }
    lumen::backend::Trace("start " + lumen::backend::TraceQuoted(GetCommandLine()));
}

void SetProcessForTest(const std::string& hostPath, const std::vector<std::string>& arguments) {
    std::lock_guard lock(g_mutex);
    g_hostPath = hostPath;
    g_arguments = arguments;
    g_known = true;
}

std::string ModuleFileName() {
    std::lock_guard lock(g_mutex);
    return ModuleFileNameLocked();
}

}  // namespace lumen::platform

LPSTR GetCommandLine() {
    using namespace lumen::platform;
    std::lock_guard lock(g_mutex);
    std::string line = Quoted(ModuleFileNameLocked());
    for (const std::string& a : g_arguments)
        line += " " + Quoted(a);
    // The answer stays valid until the next call, as callers keep the pointer only briefly.
    g_commandLine = line;
    return g_commandLine.data();
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
    if (module != nullptr || !fileName || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = lumen::platform::ModuleFileName();
    size_t n = name.size() < size ? name.size() : size - 1;
    std::memcpy(fileName, name.data(), n);
    fileName[n] = '\0';
    if (n < name.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(n);
}
