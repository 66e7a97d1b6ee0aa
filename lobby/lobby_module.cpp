/*
 * Implements the lobby's module object. The constructor registers the strings the module list is
 * read with, sets the window title and installs the menu's scene callbacks. ReadModuleList gets
 * the list's command lines, and LoadModuleResources opens each module's archive, reads its
 * descriptor and appends an owned entry. GetResourceFile then sends resource ids above 1100 to
 * those archives. FreeModuleEntries releases the entries at shutdown, before the adult options
 * dialog and in the destructor. Starting a module posts a message to the doorman window, and a
 * failed start comes back through OnModuleStartFailed.
 */
#include "lobby/lobby_module.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/doorman_messages.h"
#include "engine/core/module_list.h"
#include "lobby/lobby_scene_table.h"
#include "lobby/main_menu_scene.h"
#include "lobby/module_archive.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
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

CLobbyModule* g_instance = nullptr;

}  // namespace

CLobbyModule::CLobbyModule() : CActivityModule("Lobby", "Main Menu", 1, &g_lobbySceneTable) {
    // ReadModuleList looks these ids up, so they are registered before any list can be read.
    lumen::platform::RegisterStringTable({
        {IDS_MODULES_KEY, "Software\\Corvane\\Pippin and Tasker Nursery\\Modules"},
        {IDS_MODULE_COUNT, "NumModules"},
        {IDS_MODULE_PREFIX, "Module"},
        {IDS_INI_SECTION, "Pippin and Tasker Nursery"},
    });
    // snprintf cuts the title to the buffer and always ends it with a terminator.
    std::snprintf(m_windowTitle, sizeof m_windowTitle, "%s %s", GetProductTitle(), "Main Menu");
    m_endNoticeSender = 0;
    m_endNoticeWithoutQuit = 0;
    InstallLobbySceneTable(&g_lobbySceneTable);
    // Instance() returns the most recently constructed module; the destructor clears it only while
    // it still points here.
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

bool CLobbyModule::SceneTickAtRest() const {
    // Under any other scene table the lobby's at-rest word does not apply, and the answer is
    // false.
    return CurrentSceneTable() == &g_lobbySceneTable && LobbyTickAtRest();
}

void CLobbyModule::ApplySettings() {
    CActivityModule::ApplySettings();
    // Any "/LP" substring turns the opening off; the match is case-sensitive.
    if (std::strstr(GetCommandLine(), "/LP")) g_playOpening = 0;
}

void CLobbyModule::OnShutdown() {
    FreeModuleEntries();
    CActivityModule::OnShutdown();
    // With the handle dropped, PostStartModule returns 0 from here on.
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
            // The loop does not stop at a match: when two entries share an id, the later entry's
            // archive wins.
            if (d.image == resourceId || d.pressedImage == resourceId || d.sound1 == resourceId ||
                d.sound2 == resourceId)
                found = entry->archive;
        }
        // Ids of 1100 or less, and ids no entry claims, fall to the base module's lookup.
        if (found) return found;
    }
    return CActivityModule::GetResourceFile(resourceId);
}

void CLobbyModule::ReadModuleList(const ModuleSink& sink) {
    // The section name is cut to the 64 bytes the lobby gives it, as the INI read always did.
    const std::vector<std::string> commandLines = module_list::ReadCommandLines(
        {lumen::platform::LoadStringText(IDS_MODULES_KEY),
         lumen::platform::LoadStringText(IDS_INI_SECTION).substr(0, 63),
         lumen::platform::LoadStringText(IDS_MODULE_COUNT),
         lumen::platform::LoadStringText(IDS_MODULE_PREFIX)},
        CWinVersion().IsWin32s());
    for (size_t i = 0; i < commandLines.size(); ++i) {
        ModuleDescriptor descriptor;
        if (!commandLines[i].empty() && LoadModuleResources(commandLines[i].c_str(), &descriptor))
            sink(descriptor, int16_t(i));
    }
}

int CLobbyModule::LoadModuleResources(const char* modulePath, ModuleDescriptor* descriptor) {
    auto archive = std::make_unique<CResMgr>();
    // Returning here lets unique_ptr delete the unopened archive object.
    if (!OpenModuleArchive(*archive, ModuleArchiveName(modulePath), ResourcePath())) return 0;
    ModuleDescriptor read;
    if (!ReadModuleDescriptor(*archive, &read)) return 0;
    auto entry = std::make_unique<ModuleEntry>();
    entry->archive = archive.get();
    entry->descriptor = read;
    // When full, Add shows a message and leaves the count alone, so an unchanged count is the only
    // sign that it failed.
    const uint32_t before = m_moduleEntries.GetCount();
    m_moduleEntries.Add(entry.get());
    if (m_moduleEntries.GetCount() == before) return 0;  // the array could not grow
    // Ownership passes to the array only after the Add took; FreeModuleEntries later closes and
    // deletes both objects.
    archive.release();
    entry.release();
    // descriptor may be null; the entry keeps its own copy either way.
    if (descriptor) *descriptor = read;
    return 1;
}

int CLobbyModule::PostStartModule(int16_t number) {
    // Without a doorman window nothing is posted, not even the failure message.
    if (!m_doormanWindow) return 0;
    // A doorman that cannot be reached (it has ended) will never answer: the card comes back as
    // after a start that failed, through the same message, so the child can choose again.
    if (!PostMessage(m_doormanWindow, WM_DOORMAN_START_MODULE, WPARAM(number), 0))
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_DOORMAN_START_FAILED, WPARAM(number), 0);
    return 1;
}

void CLobbyModule::OnModuleStartFailed(int) {
    RestorePressedMenuItems();
}

void CLobbyModule::FreeModuleEntries() {
    for (uint32_t i = 0; i < m_moduleEntries.GetCount(); ++i) {
        auto* entry = static_cast<ModuleEntry*>(m_moduleEntries.GetAt(i));
        // Each element was stored by LoadModuleResources, so it is a ModuleEntry with an open
        // archive.
        entry->archive->Close();
        delete entry->archive;
        delete entry;
    }
    // Emptying the count makes a second call do nothing, so the several callers cannot free an
    // entry twice.
    m_moduleEntries.RemoveAt(0, m_moduleEntries.GetCount());
}
