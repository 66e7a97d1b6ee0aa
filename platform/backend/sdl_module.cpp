#include "platform/backend/sdl_module.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/display_probe.h"
#include "platform/backend/host_module.h"
#include "platform/backend/trace.h"

#ifndef LUMEN_SDL_MODULE
#define LUMEN_SDL_MODULE nullptr
#endif

namespace lumen::backend {

namespace {

constinit HostModule g_module("liblumen_sdl.so", LUMEN_SDL_MODULE, "the SDL backend");
SdlEntryPoints g_entries{};

std::atomic<void (*)()> g_lostDisplayRestore{nullptr};
std::atomic<pid_t> g_lostDisplayProcess{0};
std::atomic<bool> g_lostDisplayTaken{false};

// A display is there but the window module is not usable: the installation is broken. Running
// without a window would leave the suite running unseen for good, and its doorman holding the
// home; so the program says what is wrong and ends before it has started anything.
[[noreturn]] void EndForBrokenInstallation() {
    std::fprintf(stderr,
                 "lumen: a display was found, but the window module cannot be opened: the "
                 "installation is broken.\n");
    std::fflush(stderr);
    std::_Exit(kBrokenInstallationExit);
}

}  // namespace

void EndForUnopenableDisplay(const std::string& display, const std::string& why) {
    std::fprintf(stderr,
                 "lumen: the display \"%s\" is there, but no window can be opened on it: %s.\n",
                 display.c_str(), why.c_str());
    std::fflush(stderr);
    std::_Exit(kUnopenableDisplayExit);
}

void SetLostDisplayRestore(void (*restore)()) {
    g_lostDisplayProcess = ::getpid();
    g_lostDisplayRestore = restore;
}

void EndForLostDisplay() {
    // A fork's copy shares nothing of the program's to give back or trace.
    const pid_t owner = g_lostDisplayProcess;
    if (owner != 0 && ::getpid() != owner) ::_exit(kLostDisplayExit);
    if (g_lostDisplayTaken.exchange(true)) {
        // Another thread is ending the program: this one waits for the end, as it comes.
        for (;;)
            ::pause();
    }
    if (void (*restore)() = g_lostDisplayRestore.load()) restore();
    std::fprintf(stderr, "lumen: the display went away, so the program ends.\n");
    std::fflush(stderr);
    Trace("exit " + std::to_string(kLostDisplayExit));
    ::_exit(kLostDisplayExit);
}

void RegisterSdlBackend(const SdlEntryPoints& entries) {
    g_entries = entries;
    g_module.NoteLoaded();
}

const SdlEntryPoints* SdlBackendEntries() {
    if (g_module.Load()) return &g_entries;
    if (DisplayIsThere()) EndForBrokenInstallation();
    return nullptr;
}

}  // namespace lumen::backend
