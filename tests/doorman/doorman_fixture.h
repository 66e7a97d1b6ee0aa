// The doorman in-process: a fresh home and headless backend, the doorman's window made as the
// program makes it, and the lobby and modules standing in as a program that says nothing (it
// runs on until the test's home is gone, or ends at once as a killed program), so the spawn
// lines of the trace show what the doorman started.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "engine/core/doorman_messages.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/trace.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/windows_path.h"
#include "tests/support/waiting.h"
#include "tests/support/windowing.h"

namespace doorman_test {

constexpr const char* kModulesKey = "Software\\Corvane\\Pippin and Tasker Nursery\\Modules";
constexpr const char* kIniSection = "Pippin and Tasker Nursery";

// The Windows command line of a stand-in program built beside the tests ("...\standin_quiet.exe").
inline std::string StandIn(const std::string& name) {
    return lumen::platform::HostToWindowsPath(std::string(DOORMAN_STANDIN_FOLDER) + "/" + name) +
           ".exe";
}

inline void SetRegistryText(const std::string& key, const std::string& name,
                            const std::string& value, DWORD type = REG_SZ) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueEx(handle, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>(value.size() + 1)),
        ERROR_SUCCESS);
    RegCloseKey(handle);
}

inline void SetRegistryNumber(const std::string& key, const std::string& name, DWORD value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(handle, name.c_str(), 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

// The trace line of a start of this command line.
inline std::string Spawned(const std::string& commandLine) {
    return "spawn " + lumen::backend::TraceQuoted(commandLine);
}

// The trace line of the doorman bringing this titled window to the front.
inline std::string Fronted(const std::string& title) {
    return "front " + lumen::backend::TraceQuoted(title);
}

// One doorman's world; a table test makes one per case.
class DoormanRig {
public:
    explicit DoormanRig(const std::string& script = std::string()) : m_windowing(script) {
        lumen::platform::Settings().version = lumen::platform::WindowsVersion::Win95;
        lumen::platform::SetProcessForTest("/opt/nursery/doorman", {});
        doorman::doormanWindow = nullptr;
        doorman::firstActivation = true;
        doorman::firstMenuStart = true;
        doorman::RegisterDoormanResources();
        UnregisterClass(kDoormanClass, nullptr);
    }
    ~DoormanRig() {
        lumen::platform::RestoreLibrariesForTest();
        lumen::platform::Settings().version = lumen::platform::WindowsVersion::Win95;
        DestroyWindow(doorman::doormanWindow);
        UnregisterClass(kDoormanClass, nullptr);
        doorman::doormanWindow = nullptr;
    }

    // The lobby and three modules in the registry; module 1 names a program that is not there.
    void InstallSuite() {
        SetRegistryText(kModulesKey, "Menu", Lobby());
        SetRegistryNumber(kModulesKey, "NumModules", 3);
        SetRegistryText(kModulesKey, "Module0", Module(0));
        SetRegistryText(kModulesKey, "Module1", "C:\\nowhere\\Tales.exe");
        SetRegistryText(kModulesKey, "Module2", Module(2));
    }
    // Programs that behave: they run until the test is over.
    std::string Lobby() const { return StandIn("standin_quiet") + " linger"; }
    std::string Module(int i) const {
        return StandIn("standin_quiet") + " linger module" + std::to_string(i);
    }
    // A program that ends without a word, as a killed one does.
    std::string Silent() const { return StandIn("standin_quiet"); }

    // Makes the window and reads the configuration as DoormanMain does, without showing it.
    HWND MakeDoorman() {
        HWND window = doorman::CreateDoormanWindow(nullptr);
        EXPECT_NE(window, nullptr);
        doorman::doormanWindow = window;
        if (doorman::ReadMenuPath()) doorman::ReadModuleList();
        return window;
    }

    // Dispatches every message there is now, as the doorman's loop would; WM_QUIT is noted.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                m_quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Dispatches what comes, as it comes, until the trace holds event among its events from
    // number `from` on.
    ::testing::AssertionResult PumpUntil(const std::string& event, size_t from = 0) {
        return lumen::test::WaitFor(
            "the event " + event,
            [&] {
                Pump();
                std::vector<std::string> events = m_windowing.TraceEvents();
                return events.size() > from && std::find(events.begin() + static_cast<long>(from),
                                                         events.end(), event) != events.end();
            },
            [&] {
                std::string seen;
                for (const std::string& e : m_windowing.TraceEvents())
                    seen += "  " + e + "\n";
                return seen;
            });
    }
    // Sends a message to the doorman, then dispatches what it queued.
    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        SendMessage(doorman::doormanWindow, message, wParam, lParam);
        Pump();
    }
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        PostMessage(doorman::doormanWindow, message, wParam, lParam);
    }

    // The trace events that start with one of the prefixes ("spawn", "display", "msgbox").
    std::vector<std::string> Events(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> out;
        for (const std::string& e : m_windowing.TraceEvents())
            for (const char* p : prefixes)
                if (e.rfind(p, 0) == 0) out.push_back(e);
        return out;
    }
    std::vector<std::string> Spawns() const { return Events({"spawn"}); }
    std::vector<std::string> Displays() const { return Events({"display"}); }

    // Whether the doorman ended: its window is gone and it asked to quit with code 1.
    bool Ended() {
        Pump();
        return m_quitCode == 1 && !IsWindow(doorman::doormanWindow);
    }

    lumen::test::WindowingTest m_windowing;
    int m_quitCode = -1;  // none yet
};

class DoormanTest : public ::testing::Test, protected DoormanRig {};

}  // namespace doorman_test
