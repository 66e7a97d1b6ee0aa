// The lobby's module object: the engine's per-program interface for the suite's menu, and the
// list of installed modules, each with its open scene-1 archive and its descriptor.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/activity_module.h"
#include "lobby/dyn_array.h"
#include "lobby/module_descriptor.h"

// One accepted module: its scene-1 archive, which the entry owns and keeps open, and a copy of
// its descriptor.
struct ModuleEntry {
    CResMgr* archive = nullptr;
    ModuleDescriptor descriptor;
};

// Whether the menu plays its opening; "/LP" on the command line clears it.
extern int16_t g_playOpening;

// The menu scene's callbacks, which the main menu fills.
extern SceneTable g_lobbySceneTable;

class CLobbyModule : public CActivityModule {
public:
    // The module number is the i of the list's "Module<i>" value, however many before it were
    // missing or rejected, so that it names the same module in the doorman's list.
    using ModuleSink = std::function<void(const ModuleDescriptor& descriptor, int16_t number)>;

    CLobbyModule();
    ~CLobbyModule() override;
    // The program's module object (the last one made), or null.
    static CLobbyModule* Instance();

    const char* GetProductTitle() override { return "Pippin and Tasker nursery"; }
    void ApplySettings() override;
    void OnShutdown() override;
    int Quit() override;
    int16_t RunAdultOptions() override;
    CResMgr* GetResourceFile(int16_t resourceId) override;
    // The menu's exit button quits at once: its scene's may-leave callback belongs to leaving by
    // a hot spot.
    bool AsksBeforeQuitting() const override { return false; }
    // While the menu's scene is current, the menu's own word (LobbyTickAtRest): a menu at rest
    // lets the program sleep through its ticks.
    bool SceneTickAtRest() const override;

    // The module list (read as the doorman reads it), from the INI file under Win32s, else from
    // the registry; every accepted module's descriptor and number go to sink, in the list's order.
    void ReadModuleList(const ModuleSink& sink);
    // 1 when the module's archive was found and holds a descriptor: an entry is appended and the
    // descriptor copied to *descriptor. Else 0, and nothing is kept.
    int LoadModuleResources(const char* modulePath, ModuleDescriptor* descriptor);
    // Asks the doorman to start module number; 1 when asked, 0 (at once) without a doorman.
    int PostStartModule(int16_t number);
    // The menu's pressed item comes back.
    void OnModuleStartFailed(int module) override;
    // Closes and frees every entry; the array keeps its block.
    void FreeModuleEntries();

    const CDynArray& ModuleEntries() const { return m_moduleEntries; }
    const ModuleEntry* EntryAt(uint32_t index) const {
        return static_cast<const ModuleEntry*>(m_moduleEntries.GetAt(index));
    }

private:
    CDynArray m_moduleEntries;
};
