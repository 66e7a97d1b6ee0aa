#include "engine/core/activity_module.h"

#include <cstdio>
#include <cstring>

#include "engine/core/adult_options_dlg.h"
#include "engine/core/doorman_messages.h"
#include "engine/core/picture_about_dlg.h"
#include "engine/graphics/picture_print.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
#include "platform/win/end_requests.h"
#include "platform/win/file_version.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/window.h"

CActivityModule::CActivityModule(const char* moduleKey, const char* activityTitle, int sceneNumber,
                                 SceneTable* sceneTable)
    : m_key(moduleKey), m_sceneNumber(sceneNumber), m_sceneTable(sceneTable) {
    const char* doormanClass =
        std::strcmp(GetProductKey(), "Nursry") == 0 ? kDoormanClass : kPorterClass;
    HWND doorman = FindWindow(doormanClass, nullptr);
    m_doormanWindow = IsStartedByDoorman() ? doorman : nullptr;
    std::snprintf(m_windowTitle, sizeof m_windowTitle, "%s %s", GetProductTitle(), activityTitle);
    // The program file's version, which the grown-ups' About box shows.
    lumen::platform::SetProgramFileVersion(GetVersionString());
}

CActivityModule::~CActivityModule() {
    Shutdown();
}

bool CActivityModule::IsStartedByDoorman() const {
    return std::strstr(GetCommandLine(), "/LM") != nullptr;
}

void CActivityModule::ApplySettings() {
    m_settings.CopyTo(m_settingsCopy);
    int16_t size = 0;
    GetModuleSettings(&size);
    SetPrintMode(!m_settingsCopy.printingOn ? 0 : m_settingsCopy.colourPrinting ? 1 : 2);
}

void CActivityModule::OnShutdown() {
    if (m_doormanWindow && !m_quitPosted) {
        PostMessage(m_doormanWindow, WM_DOORMAN_PROGRAM_ENDED, m_endNoticeSender,
                    m_endNoticeWithoutQuit);
        m_quitPosted = 1;
    }
}

SceneTable* CActivityModule::GetScene(int scene) {
    return scene == m_sceneNumber ? m_sceneTable : nullptr;
}

int CActivityModule::Quit() {
    // The settings go to the file first: the next program of the suite starts from them. A program
    // that quits before it read them (start-up gave up) leaves the file alone.
    if (SettingsLoaded()) m_settings.Save();
    if (m_doormanWindow) {
        // A program asked to end (a signal, its starter's end) ends the suite whatever quits it:
        // the insert-CD box that the request cancelled is no child's Cancel.
        const bool leave = m_leaveSuite || lumen::platform::EndRequested();
        PostMessage(m_doormanWindow, WM_DOORMAN_PROGRAM_ENDED, m_endNoticeSender, leave ? 1 : 0);
        m_quitPosted = 1;
    }
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
    return 0;
}

int16_t CActivityModule::RunAdultOptions() {
    CAdultOptionsDlg dialog;
    m_settings.CopyTo(m_settingsCopy);
    int16_t size = 0;
    auto* block = static_cast<uint8_t*>(GetModuleSettings(&size));
    dialog.LoadSettings(m_settingsCopy);
    dialog.m_aboutPicture =
        std::strcmp(GetProductKey(), "Nursry") == 0 ? kAboutPicture : kOtherProductAboutPicture;
    if (dialog.DoModal() == IDOK) {
        dialog.StoreSettings(m_settingsCopy, size >= 12 ? block : nullptr);
        m_settings.CopyFrom(m_settingsCopy);
        m_settings.Save();
        if (block && size >= 12) SetPrintMode(int16_t(block[10] | (block[11] << 8)));
        // A new volume takes effect when the sound output opens again.
        if (!m_winVersion.IsWin32s())
            m_soundManager.Open(uint16_t(GetSampleRate()), GetMixBufferSize(), m_settings);
    }
    const int result = dialog.m_result;
    if (result == 2) m_leaveSuite = 1;
    if (result == 1) {
        if (CWnd* main = AfxGetMainWnd()) {
            if (HWND view = MainViewWindow()) {
                ::SetFocus(view);
                ::InvalidateRect(view, nullptr, FALSE);
            }
            main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
    }
    return int16_t(result);
}

void* CActivityModule::GetModuleSettings(int16_t* size) {
    if (size) *size = kModuleSettingsSize;
    return m_moduleSettings;
}

void CActivityModule::GetScreenSize(int* width, int* height) {
    if (width) *width = 640;
    if (height) *height = 480;
}
