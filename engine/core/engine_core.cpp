#include "engine/core/engine_core.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/current_user.h"
#include "engine/core/engine_texts.h"
#include "engine/core/idle_list.h"
#include "engine/core/lum_exception.h"
#include "engine/core/scanner.h"
#include "engine/ext/text_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/drag_controller.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/movie_list.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_api.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/win_app.h"
#include "platform/win/end_requests.h"
#include "platform/win/fonts.h"
#include "platform/win/input.h"
#include "platform/win/message_box.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/timing.h"
#include "platform/win/version.h"

CEngineCore* g_engine = nullptr;

CWinVersion::CWinVersion() : m_version(GetVersion()) {}
bool CWinVersion::IsWindows95() const {
    return (m_version & 0x80000000u) && Major() >= 4;
}
bool CWinVersion::IsWindowsNT() const {
    return !(m_version & 0x80000000u);
}
bool CWinVersion::IsWin32s() const {
    return (m_version & 0x80000000u) && Major() < 4;
}

void EngineNewHandler() {
    AfxThrowMemoryException();
}

CEngineCore::CEngineCore() {
    RegisterEngineTexts();
    SetRectEmpty(&m_clipRect);
    g_engine = this;
}

CEngineCore::~CEngineCore() {
    Shutdown();
    // A start-up that ended early never ran, so Shutdown left what it had made.
    FreeEngineObjects();
    RestoreNewHandler();
    if (g_engine == this) g_engine = nullptr;
}

void* CEngineCore::GetModuleSettings(int16_t* size) {
    if (size) *size = 0;
    return nullptr;
}

CResMgr* CEngineCore::GetResourceFile(int16_t resourceId) {
    // Integer division truncates towards zero, so ids -999..999 answer archive 0.
    const int digit = resourceId / 1000;
    if (digit < 0 || digit > 9) return nullptr;
    return &m_resMgrs[digit];
}

int CEngineCore::SetRenderLock(int lock) {
    int previous = m_renderLock;
    m_renderLock = lock;
    return previous;
}

// Each fence catches the framework's exceptions, which are thrown as pointers.
#define LUMEN_FENCE(call)      \
    try {                      \
        call;                  \
    } catch (CException * e) { \
        HandleException(e);    \
    }

void CEngineCore::SafeDraw(CDC* dc) {
    LUMEN_FENCE(RenderDirtyRects(dc, nullptr, 0, 0));
}
void CEngineCore::SafeKey(UINT vk) {
    LUMEN_FENCE(HandleKey(vk));
}
void CEngineCore::SafeClick(POINT point) {
    LUMEN_FENCE(HandleClick(point));
}
void CEngineCore::SafeTick() {
    LUMEN_FENCE(Tick());
}
void CEngineCore::SafeShutdown() {
    LUMEN_FENCE(Shutdown());
}
void CEngineCore::SafeInit() {
    LUMEN_FENCE(InitEngine());
}
void CEngineCore::SafeFrameClick(POINT point) {
    LUMEN_FENCE(FrameClick(point));
}

#undef LUMEN_FENCE

void CEngineCore::HandleException(CException* e) {
    m_renderLock = 1;  // nothing is drawn from now on
    bool outOfMemory = e && e->IsKindOf(RUNTIME_CLASS(CMemoryException));
    AfxMessageBox(outOfMemory ? IDS_OUT_OF_MEMORY : IDS_UNHANDLED, MB_OK);
    if (e) e->Delete();
    throw new CLumExceptionExit;
}

void CEngineCore::InitEngine() {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    m_previousNewHandler = std::set_new_handler(EngineNewHandler);
    m_newHandlerInstalled = true;
    m_shutDown = false;
    m_playpenShell = FindShellStateFile(m_shellStateFile, sizeof m_shellStateFile);
    m_localIdLimit = 1000;
    m_secondaryIdBase = 0;
    m_firstFreePaletteIndex = 10;
    m_running = 0;
    m_renderLock = 1;
    m_backRequest = 0;
    m_settings.Reset();
    m_currentScene = 0;
    m_iniMode = 0;
    m_normalCursor = nullptr;
    m_busyCursor = nullptr;
    // A failed creation leaves the pointer null; every user checks it.
    m_idleList = new (std::nothrow) CIdleList;
    m_imageCache = new (std::nothrow) CImageCache;
    m_animList = new (std::nothrow) CLumAnimList;
    m_textList = new (std::nothrow) CTextList;
    m_spotList = new (std::nothrow) CSpotList;
    m_scanner = new (std::nothrow) CScanner;
    m_dragController = new (std::nothrow) CDragController;
    m_movieList = new (std::nothrow) CMovieList;
    m_backgroundStatic = new (std::nothrow) CLumStatic;
    m_staticList = new (std::nothrow) CStaticList;
    if (m_staticList && !m_staticList->Init(100)) {
        delete m_staticList;
        m_staticList = nullptr;
    }
    srand(static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(timeGetTime() & 0xFFFF))));

    std::strncpy(m_moduleKey, GetModuleKey(), sizeof m_moduleKey - 1);
    // The program folder: the program file's path cut after its last backslash.
    std::string program = lumen::platform::ModuleFileName();
    size_t slash = program.find_last_of('\\');
    program = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    std::strncpy(m_programFolder, program.c_str(), sizeof m_programFolder - 1);

    ReadResourceConfiguration();
    if (!FindFirstArchive()) {
        // The user gave up or the network copy failed: Quit has posted the window's close, and
        // the engine will never run.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        RestoreNewHandler();
        return;
    }

    m_dirtyList = new (std::nothrow) CDirtyRectList;
    // The preferences file lives in the current child's folder when there is one, so this comes
    // after the Playpen and launcher checks.
    m_settings.Load();
    m_settingsLoaded = 1;

    // Sound: the device in the engine's format (8-bit mono PCM at GetSampleRate), at the volume
    // the grown-ups chose; neither a missing device nor a missing volume control stops start-up.
    m_soundManager.Open(uint16_t(GetSampleRate()), GetMixBufferSize(), m_settings);
    HasVolumeControl();

    GetScreenSize(&m_screenWidth, &m_screenHeight);
    if (m_dirtyList) m_dirtyList->SetScreenSize(m_screenWidth, m_screenHeight);
    // Palettes (item 0 of archive 0) and the screen-sized surfaces drawn with the scene palette.
    m_scenePalette = new CPaletteItem(0);
    m_scenePalette->Load();
    m_defaultPalette = new CPaletteItem(0);
    m_defaultPalette->Load();
    m_workSurface.Create(m_screenWidth, m_screenHeight, m_scenePalette->GetPalId());
    m_backgroundSurface.Create(m_screenWidth, m_screenHeight, m_scenePalette->GetPalId());
    if (m_imageCache) m_imageCache->Init(100);
    // A missing or damaged font file is not added (the platform names a damaged one on stderr):
    // the text boxes then draw no text.
    AddFontResource(FontFilePath().c_str());
    if (m_dirtyList) m_dirtyList->RemoveAll();
    m_lastClickX = m_lastClickY = 0;
    if (m_scanner) m_scanner->SetHighlight(m_imageCache ? m_imageCache->Get(1, 1) : nullptr, 0, 0);
    m_renderLock = 0;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

std::string CEngineCore::FontFilePath() const {
    return std::string(m_resourcePath) + "CRVNFNT1.FON";
}

void CEngineCore::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    if (!m_running) {
        // The window went before the first paint: nothing ran, nothing is left to undo but the
        // handler. A program asked to end meanwhile still tells the doorman, as it does once it
        // runs, so that its end ends the suite rather than passing for a crash.
        if (lumen::platform::EndRequested()) OnShutdown();
        RestoreNewHandler();
        return;
    }
    if (!m_inOptions) LeaveScene(false);
    m_running = 0;
    m_renderLock = 1;
    if (m_scanner) m_scanner->SetActive(false);
    OnShutdown();
    m_soundManager.UnloadAll();
    if (m_imageCache) m_imageCache->Destroy();
    CloseResourceFile(0);
    if (m_networkInstallation) {
        if (m_downloadedScene != -1) DeleteLocalResourceFile(m_downloadedScene);
        if (m_firstSceneDownloaded) DeleteLocalResourceFile(GetFirstScene());
        DeleteLocalResourceFile(0);
    }
    m_workSurface.FreeBits();
    m_backgroundSurface.FreeBits();
    m_settings.Save();
    RemoveFontResource(FontFilePath().c_str());
    FreeEngineObjects();
    RestoreNewHandler();
}

void CEngineCore::RestoreNewHandler() {
    if (!m_newHandlerInstalled) return;
    std::set_new_handler(m_previousNewHandler);
    m_previousNewHandler = nullptr;
    m_newHandlerInstalled = false;
}

void CEngineCore::FreeEngineObjects() {
    m_workSurface.FreeBits();
    m_backgroundSurface.FreeBits();
    delete m_scenePalette;
    m_scenePalette = nullptr;
    delete m_defaultPalette;
    m_defaultPalette = nullptr;
    delete m_dirtyList;
    m_dirtyList = nullptr;
    delete m_idleList;
    m_idleList = nullptr;
    delete m_staticList;
    m_staticList = nullptr;
    delete m_textList;
    m_textList = nullptr;
    delete m_animList;
    m_animList = nullptr;
    delete m_spotList;
    m_spotList = nullptr;
    delete m_scanner;
    m_scanner = nullptr;
    delete m_dragController;
    m_dragController = nullptr;
    delete m_movieList;
    m_movieList = nullptr;
    delete m_backgroundStatic;
    m_backgroundStatic = nullptr;
    FreeDissolveSurface();
    delete m_imageCache;
    m_imageCache = nullptr;
}
