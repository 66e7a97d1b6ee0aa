#include "lobby/lobby_module.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/doorman_messages.h"
#include "lobby/lobby_scene_table.h"
#include "lobby/main_menu_scene.h"
#include "lobby/module_archive.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/string_table.h"
#include "platform/win/window.h"

int16_t g_playOpening = 1;
SceneTable g_lobbySceneTable;

namespace {

constexpr UINT IDS_MODULES_KEY = 57400;
constexpr UINT IDS_MODULE_COUNT = 57402;
constexpr UINT IDS_MODULE_PREFIX = 57403;
constexpr UINT IDS_INI_SECTION = 57404;
constexpr const char* kIniFile = "corvane.ini";
constexpr DWORD kModuleValueRoom = 260;

// The doorman reads the same list and knows no module when the count is beyond its 256: the
// lobby then offers none either, so that every item's number names a module the doorman can
// start (and the 16-bit counter never meets a count it cannot reach).
constexpr long long kMostModules = 256;

int16_t ModuleCount(long long count) {
    return count > 0 && count <= kMostModules ? int16_t(count) : 0;
}

CLobbyModule* g_instance = nullptr;

std::string ModuleValueName(int i) {
    return lumen::platform::LoadStringText(IDS_MODULE_PREFIX) + std::to_string(i);
}

}  // namespace

CLobbyModule::CLobbyModule() : CActivityModule("Lobby", "Main Menu", 1, &g_lobbySceneTable) {
    lumen::platform::RegisterStringTable({
        {IDS_MODULES_KEY, "Software\\Corvane\\Pippin and Tasker Nursery\\Modules"},
        {IDS_MODULE_COUNT, "NumModules"},
        {IDS_MODULE_PREFIX, "Module"},
        {IDS_INI_SECTION, "Pippin and Tasker Nursery"},
    });
    std::snprintf(m_windowTitle, sizeof m_windowTitle, "%s %s", GetProductTitle(), "Main Menu");
    m_endNoticeSender = 0;
    m_endNoticeWithoutQuit = 0;
    InstallLobbySceneTable(&g_lobbySceneTable);
    g_instance = this;
}

CLobbyModule* CLobbyModule::Instance() {
    return g_instance;
}

CLobbyModule::~CLobbyModule() {
    if (g_instance == this) g_instance = nullptr;
    // The engine's shutdown frees the entries; this is for a module object that never ran.
    FreeModuleEntries();
}

void CLobbyModule::ApplySettings() {
    CActivityModule::ApplySettings();
    if (std::strstr(GetCommandLine(), "/LP")) g_playOpening = 0;
}

void CLobbyModule::OnShutdown() {
    FreeModuleEntries();
    CActivityModule::OnShutdown();
    m_doormanWindow = nullptr;
}

int CLobbyModule::Quit() {
    const int result = CActivityModule::Quit();
    m_doormanWindow = nullptr;
    return result;
}

int16_t CLobbyModule::RunAdultOptions() {
    // The menu reads the list anew when the dialog lets it be entered again.
    FreeModuleEntries();
    return CActivityModule::RunAdultOptions();
}

CResMgr* CLobbyModule::GetResourceFile(int16_t resourceId) {
    if (resourceId > 1100) {
        CResMgr* found = nullptr;
        for (uint32_t i = 0; i < m_moduleEntries.GetCount(); ++i) {
            const ModuleEntry* entry = EntryAt(i);
            const ModuleDescriptor& d = entry->descriptor;
            if (d.image == resourceId || d.pressedImage == resourceId || d.sound1 == resourceId ||
                d.sound2 == resourceId)
                found = entry->archive;
        }
        if (found) return found;
    }
    return CActivityModule::GetResourceFile(resourceId);
}

void CLobbyModule::ReadModuleList(const ModuleSink& sink) {
    if (CWinVersion().IsWin32s())
        EnumerateModulesFromIni(sink);
    else
        EnumerateModulesFromRegistry(sink);
}

void CLobbyModule::EnumerateModulesFromRegistry(const ModuleSink& sink) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, lumen::platform::LoadStringText(IDS_MODULES_KEY).c_str(),
                     0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    uint8_t countBytes[4] = {};
    DWORD size = sizeof countBytes;
    DWORD type = 0;
    int16_t count = 0;
    if (RegQueryValueEx(key, lumen::platform::LoadStringText(IDS_MODULE_COUNT).c_str(), nullptr,
                        &type, countBytes, &size) == ERROR_SUCCESS &&
        size == sizeof countBytes)
        count = ModuleCount(uint32_t(countBytes[0] | countBytes[1] << 8 | countBytes[2] << 16 |
                                     uint32_t(countBytes[3]) << 24));
    for (int16_t i = 0; i < count; ++i) {
        // Room for the text and a NUL of our own: a value may come without one.
        char path[kModuleValueRoom + 1] = {};
        size = kModuleValueRoom;
        if (RegQueryValueEx(key, ModuleValueName(i).c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(path), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        path[size < kModuleValueRoom ? size : kModuleValueRoom] = '\0';
        ModuleDescriptor descriptor;
        if (*path && LoadModuleResources(path, &descriptor)) sink(descriptor, i);
    }
    RegCloseKey(key);
}

void CLobbyModule::EnumerateModulesFromIni(const ModuleSink& sink) {
    const std::string section = lumen::platform::LoadStringText(IDS_INI_SECTION).substr(0, 63);
    const int16_t count = ModuleCount(int(GetPrivateProfileInt(
        section.c_str(), lumen::platform::LoadStringText(IDS_MODULE_COUNT).c_str(), 0, kIniFile)));
    for (int16_t i = 0; i < count; ++i) {
        char path[kModuleValueRoom] = {};
        GetPrivateProfileString(section.c_str(), ModuleValueName(i).c_str(), "", path, sizeof path,
                                kIniFile);
        ModuleDescriptor descriptor;
        if (*path && LoadModuleResources(path, &descriptor)) sink(descriptor, i);
    }
}

int CLobbyModule::LoadModuleResources(const char* modulePath, ModuleDescriptor* descriptor) {
    auto archive = std::make_unique<CResMgr>();
    if (!OpenModuleArchive(*archive, ModuleArchiveName(modulePath), ResourcePath())) return 0;
    ModuleDescriptor read;
    if (!ReadModuleDescriptor(*archive, &read)) return 0;
    auto entry = std::make_unique<ModuleEntry>();
    entry->archive = archive.get();
    entry->descriptor = read;
    const uint32_t before = m_moduleEntries.GetCount();
    m_moduleEntries.Add(entry.get());
    if (m_moduleEntries.GetCount() == before) return 0;  // the array could not grow
    archive.release();
    entry.release();
    if (descriptor) *descriptor = read;
    return 1;
}

int CLobbyModule::PostStartModule(int16_t number) {
    if (!m_doormanWindow) return 0;
    PostMessage(m_doormanWindow, WM_DOORMAN_START_MODULE, WPARAM(number), 0);
    return 1;
}

void CLobbyModule::OnModuleStartFailed(int) {
    RestorePressedMenuItems();
}

void CLobbyModule::FreeModuleEntries() {
    for (uint32_t i = 0; i < m_moduleEntries.GetCount(); ++i) {
        auto* entry = static_cast<ModuleEntry*>(m_moduleEntries.GetAt(i));
        entry->archive->Close();
        delete entry->archive;
        delete entry;
    }
    m_moduleEntries.RemoveAt(0, m_moduleEntries.GetCount());
}
