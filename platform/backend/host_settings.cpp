/*
 * Reads the LUMEN_* environment variables into one shared HostSettings. FromEnvironment builds a
 * fresh value from the defaults plus any variables that are set. Settings fills the global on its
 * first call under std::call_once and hands out a reference that tests may change, and
 * ReloadSettingsFromEnvironment rebuilds it. A value that is not understood is reported and leaves
 * the earlier choice in place.
 */
#include "platform/backend/host_settings.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/backend/sdl_module.h"

namespace lumen::platform {
namespace {

bool SameText(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// Both sides must lie from 1 to 8192 pixels.
bool UsableScreenSize(int width, int height) {
    return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

void Complain(const char* variable, const std::string& value) {
    std::fprintf(stderr, "lumen: %s=\"%s\" is not understood; the default is used\n", variable,
                 value.c_str());
}

HostSettings FromEnvironment() {
    HostSettings s;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // With either the X11 or the Wayland display variable set and non-empty, the guess is sdl;
    // otherwise it is headless.
    bool haveDisplay = (display && *display) || (wayland && *wayland);
    s.backend = haveDisplay ? BackendKind::Sdl : BackendKind::Headless;
    if (const char* v = std::getenv("LUMEN_BACKEND"); v && *v) {
        std::string text = v;
        if (SameText(text, "headless"))
            s.backend = BackendKind::Headless;
        else if (SameText(text, "sdl"))
            s.backend = BackendKind::Sdl;
        else
            Complain("LUMEN_BACKEND", text);
        // Only a recognised value counts as a choice; an unknown one leaves the guess standing and
        // backendNamed false.
        s.backendNamed = SameText(text, "headless") || SameText(text, "sdl");
    }
    // The clock's default follows the backend decided above, so LUMEN_BACKEND=headless alone gives
    // the virtual clock; LUMEN_CLOCK then overrides it.
    s.clock = s.backend == BackendKind::Headless ? ClockKind::Virtual : ClockKind::Real;
    if (const char* v = std::getenv("LUMEN_CLOCK"); v && *v) {
        std::string text = v;
        if (SameText(text, "virtual"))
            s.clock = ClockKind::Virtual;
        else if (SameText(text, "real"))
            s.clock = ClockKind::Real;
        else
            Complain("LUMEN_CLOCK", text);
    }
    if (const char* v = std::getenv("LUMEN_WINVER"); v && *v) {
        if (!ParseWindowsVersion(v, s.version)) Complain("LUMEN_WINVER", v);
    }
    bool screenNamed = false;
    if (const char* v = std::getenv("LUMEN_SCREEN"); v && *v) {
        int w = 0, h = 0, bits = 0;
        char tail = 0;
        // Exactly three fields must convert, because trailing text fills tail and makes sscanf
        // return 4: "800x600x8" is taken while "800x600x8px" is refused.
        if (std::sscanf(v, "%dx%dx%d%c", &w, &h, &bits, &tail) == 3 && UsableScreenSize(w, h) &&
            (bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
            s.screenWidth = w;
            s.screenHeight = h;
            s.screenBits = bits;
            screenNamed = true;
        } else {
            Complain("LUMEN_SCREEN", v);
        }
    }
    // Under sdl the emulated desktop is the real one, at 8 bits; the display switch and its
    // restore go from and back to it.
    if (!screenNamed && s.backend == BackendKind::Sdl) {
        // When the SDL module's entry points are absent or the desktop size is out of range, the
        // 1024 x 768 default stays; the bits stay at 8 either way.
        const backend::SdlEntryPoints* entries = backend::SdlBackendEntries();
        const backend::PixelSize desktop = entries ? entries->desktopSize() : backend::PixelSize{};
        if (UsableScreenSize(desktop.width, desktop.height)) {
            s.screenWidth = desktop.width;
            s.screenHeight = desktop.height;
        }
    }
    return s;
}

std::once_flag g_once;
HostSettings g_settings;

}  // namespace

bool ParseWindowsVersion(const std::string& text, WindowsVersion& version) {
    if (SameText(text, "95"))
        version = WindowsVersion::Win95;
    else if (SameText(text, "nt4"))
        version = WindowsVersion::NT4;
    else if (SameText(text, "nt351"))
        version = WindowsVersion::NT351;
    else if (SameText(text, "win32s"))
        version = WindowsVersion::Win32s;
    else
        return false;
    return true;
}

HostSettings& Settings() {
    // The lambda runs once even when several threads make the first call together.
    std::call_once(g_once, [] { g_settings = FromEnvironment(); });
    return g_settings;
}

void ReloadSettingsFromEnvironment() {
    // Calling Settings first uses up the once flag, so a later first call to Settings cannot
    // overwrite the reloaded values with another read.
    Settings();
    g_settings = FromEnvironment();
}

}  // namespace lumen::platform
