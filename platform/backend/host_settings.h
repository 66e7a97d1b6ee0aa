// The settings that select the backend and the emulated platform (LUMEN_* variables), with
// overrides for tests. They sit at the bottom layer so that every layer may read them.
#pragma once

#include <string>

namespace lumen::platform {

enum class WindowsVersion { Win95, NT4, NT351, Win32s };
enum class ClockKind { Virtual, Real };
enum class BackendKind { Headless, Sdl };

struct HostSettings {
    BackendKind backend = BackendKind::Sdl;
    // The backend was chosen (LUMEN_BACKEND, or a test), not guessed from whether there is a
    // display.
    bool backendNamed = false;
    ClockKind clock = ClockKind::Real;
    WindowsVersion version = WindowsVersion::Win95;
    // The emulated desktop: LUMEN_SCREEN, else under sdl the real desktop's size, else 1024 x 768.
    int screenWidth = 1024;
    int screenHeight = 768;
    int screenBits = 8;
    int screenPlanes = 1;  // tests only: a display with more than one colour plane
};

// The settings in force: read from the environment on first use; tests may change them.
HostSettings& Settings();

// Reads LUMEN_BACKEND, LUMEN_CLOCK, LUMEN_WINVER and LUMEN_SCREEN again. A value that cannot be
// understood keeps the default and is reported once on standard error.
void ReloadSettingsFromEnvironment();

// Parses a LUMEN_WINVER value ("95", "nt4", "nt351", "win32s", any case).
bool ParseWindowsVersion(const std::string& text, WindowsVersion& version);

}  // namespace lumen::platform
