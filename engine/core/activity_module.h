// The module object code that all activity programs share. Each program's module object derives
// from it with its module key, activity title, scene number and scene table.
#pragma once

#include <cstdint>

#include "engine/core/engine_core.h"

class CActivityModule : public CEngineCore {
public:
    CActivityModule(const char* moduleKey, const char* activityTitle, int sceneNumber,
                    SceneTable* sceneTable);
    // The shutdown at process end, when the view's WM_DESTROY has not already done it. It runs
    // here because the engine part's destructor no longer reaches this object's operations.
    ~CActivityModule() override;

    const char* GetModuleKey() override { return m_key; }
    const char* GetProductTitle() override { return "Pippin and Tasker Nursery"; }
    const char* GetVersionString() override { return "3.0"; }
    void ApplySettings() override;
    void OnShutdown() override;
    SceneTable* GetScene(int scene) override;
    int Quit() override;
    int16_t RunAdultOptions() override;
    int GetFirstScene() override { return m_sceneNumber; }
    void* GetModuleSettings(int16_t* size) override;
    int16_t GetIntroRepeat() override { return 0; }
    const char* GetProductKey() override { return "Nursry"; }
    double GetGamma(int) override { return 1.0; }
    void GetScreenSize(int* width, int* height) override;

    HWND GetDoormanWindow() const override { return m_doormanWindow; }
    // Whether the program was started by the doorman: its command line holds "/LM".
    bool IsStartedByDoorman() const override;
    // An activity's leave button lets the scene say goodbye; Ctrl+X and a close by the system
    // still end the program at once.
    bool AsksBeforeQuitting() const override { return true; }
    const char* GetWindowTitle() override { return m_windowTitle; }
    bool QuitPosted() const { return m_quitPosted != 0; }
    bool LeaveSuite() const { return m_leaveSuite != 0; }
    const uint8_t* ModuleSettingsBlock() const { return m_moduleSettings; }
    // The copy of the grown-ups' settings that the options dialog edits.
    const AdultSettings& SettingsCopy() const { return m_settingsCopy; }

protected:
    static constexpr int kModuleSettingsSize = 44;

    char m_windowTitle[64] = {};
    AdultSettings m_settingsCopy;
    uint8_t m_moduleSettings[kModuleSettingsSize] = {};
    HWND m_doormanWindow = nullptr;
    // The end notice's wParam (0 the lobby, 1 an activity) and, when the program ends without
    // Quit, its lParam (1: the suite ends with it).
    WPARAM m_endNoticeSender = 1;
    LPARAM m_endNoticeWithoutQuit = 1;
    int m_quitPosted = 0;
    int m_leaveSuite = 0;

private:
    const char* m_key;
    int m_sceneNumber;
    SceneTable* m_sceneTable;
};
