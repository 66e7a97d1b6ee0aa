// The SDL backend is a module of its own (liblumen_sdl.so, see host_module.h), opened the first
// time a program asks for it: a program run headless, as every test and script is, never maps
// SDL and the tree of libraries behind it, which would otherwise be most of its start-up.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_geometry.h"

namespace lumen::backend {

struct SdlEntryPoints {
    // The backend over SDL's video; null when there is none, after saying why on standard error.
    std::unique_ptr<Backend> (*makeBackend)();
    // The size of the real desktop; empty when SDL's video finds no display.
    PixelSize (*desktopSize)();
};

// Called by the backend's code as soon as it is loaded.
void RegisterSdlBackend(const SdlEntryPoints& entries);

// The registered backend, opening the module first if none is; null when it cannot be opened
// and no display is there. When a display is there, a module that cannot be opened ends the
// program with kBrokenInstallationExit, after saying so on standard error.
const SdlEntryPoints* SdlBackendEntries();
inline constexpr int kBrokenInstallationExit = 2;

// A display is there but refuses the program, or SDL cannot open it: says so on standard error,
// naming the display and what its server (or SDL) answered, and ends the program with
// kUnopenableDisplayExit. Running without a window instead would leave the suite running unseen,
// holding the home, so that the next start would find it and end at once.
[[noreturn]] void EndForUnopenableDisplay(const std::string& display, const std::string& why);
inline constexpr int kUnopenableDisplayExit = 3;

// The display went away under the running program (its X server ended): the program ends, once,
// on the thread that met the loss, whichever thread that is, and with kLostDisplayExit. Another
// thread that meets the loss meanwhile waits for that end. Nothing runs the exit handlers and
// static destructors while the program's other threads still run: this program's display mode is
// given back (through the action set below), the trace's exit line is written, one line goes to
// standard error, and the process ends at once. A copy of the program made by fork (a box's
// child) only ends.
[[noreturn]] void EndForLostDisplay();
inline constexpr int kLostDisplayExit = 4;

// What EndForLostDisplay gives back before the program ends (the shared display mode, when this
// program switched it). Set once, at the program's first moment, with the process it belongs to.
void SetLostDisplayRestore(void (*restore)());

}  // namespace lumen::backend
