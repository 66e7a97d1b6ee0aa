// The engine core object: one per program, reached through the engine pointer. It owns all the
// engine's state; each program derives its module object from it and answers the 20 virtual
// operations of the per-program interface. Parts of the state whose classes come with later
// subsystems are added by them.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/adult_settings.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/toggle_button.h"
#include "engine/sound/sound_manager.h"
#include "platform/win/geometry.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

class CDC;
class CException;
class CPaletteItem;
class CImageCache;
class CStaticList;
class CLumAnim;
class CLumAnimList;
class CTextList;
class CMovieList;
class CSpotList;
class CIdleList;
class CDirtyRectList;
class CScanner;
class CLumStatic;
class CDragController;

// The value of GetVersion, read when the engine is built, with the suite's version tests.
class CWinVersion {
public:
    CWinVersion();
    DWORD Value() const { return m_version; }
    bool IsWindows95() const;  // high bit set and major version 4 or more
    bool IsWindowsNT() const;  // high bit clear
    bool IsWin32s() const;     // high bit set and major version below 4
    int Major() const { return static_cast<int>(m_version & 0xFF); }

private:
    DWORD m_version;
};

class CEngineCore {
public:
    CEngineCore();
    virtual ~CEngineCore();
    CEngineCore(const CEngineCore&) = delete;
    CEngineCore& operator=(const CEngineCore&) = delete;

    // The per-program interface, in slot order.
    virtual const char* GetModuleKey() = 0;                                    // 0
    virtual const char* GetProductTitle() = 0;                                 // 1
    virtual const char* GetVersionString() = 0;                                // 2
    virtual void ApplySettings() = 0;                                          // 3
    virtual void OnShutdown() = 0;                                             // 4
    virtual SceneTable* GetScene(int scene) = 0;                               // 5
    virtual int Quit() = 0;                                                    // 6
    virtual int16_t RunAdultOptions() = 0;                                     // 7
    virtual int GetFirstScene() { return 1; }                                  // 8
    virtual void OnStart() {}                                                  // 9
    virtual void* GetModuleSettings(int16_t* size);                            // 10
    virtual void ResetModuleSettings() {}                                      // 11
    virtual COLORREF GetDialogColour() { return GetSysColor(COLOR_BTNFACE); }  // 12
    virtual int16_t GetIntroRepeat() { return 1; }                             // 13
    virtual int16_t GetSampleRate() { return 11025; }                          // 14
    virtual int GetMixBufferSize() { return 1750; }                            // 15
    virtual const char* GetProductKey() { return nullptr; }                    // 16
    virtual CResMgr* GetResourceFile(int16_t resourceId);                      // 17
    virtual double GetGamma(int) { return 1.8; }                               // 18
    virtual void GetScreenSize(int* width, int* height) = 0;                   // 19

    // What the shell asks of the module object besides the interface above.
    virtual const char* GetWindowTitle() { return GetProductTitle(); }
    virtual HWND GetDoormanWindow() const { return nullptr; }
    virtual bool IsStartedByDoorman() const { return false; }
    // The doorman could not start the module the program asked it for.
    virtual void OnModuleStartFailed(int) {}
    // Whether going back on the first scene leaves the scene asking its may-leave callback
    // before the program quits, so that an activity's goodbyes play out.
    virtual bool AsksBeforeQuitting() const { return false; }
    // Whether the current scene's tick callback would find nothing to do, so that an idle
    // program sleeps through ticks while nothing moves (see TickHasNothingToDo). Asked between
    // messages: it reads no clock and changes nothing. By default the callback always has
    // something to do.
    virtual bool SceneTickAtRest() const { return false; }

    // The fences: each runs one engine operation and turns a framework exception into the
    // engine's report and exit exception.
    void SafeDraw(CDC* dc);
    void SafeKey(UINT vk);
    void SafeClick(POINT point);
    void SafeTick();
    void SafeShutdown();
    void SafeInit();
    void SafeFrameClick(POINT point);

    // Reports a framework exception, deletes it and throws the exit exception; never returns.
    [[noreturn]] void HandleException(CException* e);

    // Engine operations the shell reaches through the fences.
    void InitEngine();
    void Shutdown();
    void StartEngine();
    void Tick();
    // Whether a tick now would change nothing: the engine has not started, or nothing waits for
    // a tick (no scene tick that is not at rest, scanning, idle callback, return request, sound,
    // stepping object or dirty rectangle). Reads no clock, so the program may ask it before it
    // sleeps.
    bool TickHasNothingToDo();
    int16_t HandleKey(UINT vk);
    void HandleClick(POINT point);
    void FrameClick(POINT point);
    void RenderDirtyRects(CDC* dc, CDirtyRectList* list, int flags, int transition);
    // Marks a rectangle of the screen for the next render; null marks the whole screen.
    void AddDirtyRect(const RECT* rect);
    // Takes a rectangle out of every dirty rectangle; null empties the dirty list.
    void RemoveDirtyRect(const RECT* rect);
    // Every animation object takes its due steps, then the screen is updated. Answers whether a
    // running object would move on at once (after a zero delay or a yield), without time passing.
    bool AnimateFrame();

    // Waiting inside a callback. The close, focus and activation messages are handed on as the
    // program's loop would (only while the engine runs); when that closed the window, the engine
    // has shut down and CLumExceptionClosed ends the program instead of returning to the callback.
    void PumpWaitMessages();
    // Nested loops that a callback runs (a modal dialog, a sound waited for) dispatch every
    // message, the main window's close among them, so the engine may shut down under the
    // callback. Such a loop calls BeginNestedLoop as it starts and EndNestedLoop once it has
    // returned: when the engine stopped meanwhile, CLumExceptionClosed ends the program instead
    // of letting the callback go on with the scene's deleted objects.
    void BeginNestedLoop();
    void EndNestedLoop();
    // Takes the first waiting close, focus or activation message (in that order of kinds) and
    // hands it on as the program's loop would; false when none waits. As above, a close that
    // shut the engine down ends the program.
    bool HandOnWaitMessage();
    // The scene's tick callback, when the tick count has grown since it last ran and it is not
    // running already.
    void TickScene();
    // Sleeps until the next 1/60-second tick begins, a message comes or a buffer of the sound
    // output comes back, so that a wait leaves the processor to others between its steps.
    void SleepUntilNextTick();
    // Before a wait's tick: when the last tick ended at this very tick count, nothing a tick
    // reads can have changed but what the sleep above waits for, so it sleeps first. A wait
    // that runs one tick at a time in a loop (WaitTicks(0) while a sound plays) thus runs a tick
    // per tick, message or sound event instead of spinning.
    void SleepIfNothingCameSinceLastTick();
    // Animates a frame per tick, handing on the messages above, while the anim (null: the whole
    // list) can still end by itself. An anim that restarts or loops for ever never ends; one that
    // waits for a signal ends only when a running anim may still raise it. A wait on either would
    // never return, so it ends as soon as nothing that can end is left running.
    void AnimateUntilEnded(CLumAnim* anim);
    // Puts the dirty rectangles on the screen (nothing while rendering is locked).
    void UpdateScreen(int unused = 0);
    // Brings the work surface up to date without drawing on the screen, even while locked.
    void ComposeScreen();

    // Scenes.
    void GoToScene(int scene, bool notify);
    void LeaveScene(bool ask);
    int GoBack();
    void SetSecondaryScene(int16_t base);
    bool SetScenePalette(int16_t paletteId, bool recreate);
    void SetBackgroundImage(int16_t imageId);
    // The absolute id of an engine resource id: local ids (below 1000) belong to the current
    // scene, or to the secondary scene from the local-id limit to 989; an absolute id's archive
    // is opened when needed. Negative local ids stay negative.
    int16_t ResolveResourceId(int16_t id);
    void SetLocalIdLimit(int16_t limit) { m_localIdLimit = limit; }
    int16_t SecondaryIdBase() const { return int16_t(m_secondaryIdBase); }
    void SetTextColours(int16_t foreCode, int16_t backCode, int16_t third);
    COLORREF TextForeColour() const { return m_textFore; }
    COLORREF TextBackColour() const { return m_textBack; }
    int16_t TextThirdValue() const { return m_textThird; }
    static COLORREF ColourCodeToRGB(int16_t code);
    // The first scene-palette entry of first..last nearest to the colour, -1 when none is
    // closer than the largest possible distance.
    int NearestPaletteIndex(COLORREF colour, int first, int last) const;
    int ColourCodeToIndex(int16_t code, int first, int last) const {
        return NearestPaletteIndex(ColourCodeToRGB(code), first, last);
    }
    void GetLastClick(int16_t* x, int16_t* y) const;
    void SetLastClick(POINT point) {
        m_lastClickX = point.x;
        m_lastClickY = point.y;
    }
    // The saved screen copy that the dissolve starts from: a copy of the work surface, made in
    // place when one exists (room is made in item memory for a new one).
    void SaveScreenCopy();
    // Frees the surface kept for dissolving transitions.
    void FreeDissolveSurface();
    // Brings the work surface onto the window progressively with a transition code; 1 when one
    // played (code 5: nothing is drawn), 0 for the codes that have none.
    int PlayTransition(CDC* dc, CDibG* sizeSurface, int code);
    // The window the engine draws in: the main frame's active view, null before there is one.
    static HWND MainViewWindow();

    // Resource archives. Opens module key + digit + ".res" in the resource path into archive
    // manager digit; with prompt, a failure asks (text 40010) to try again, and Cancel ends the
    // program with the exit exception.
    bool OpenResourceFile(int digit, bool prompt);
    void CloseResourceFile(int digit);
    // Network installations: copies the scene's archive from the network source folder into the
    // program folder (archive 0 and the first scene's once per run; another scene's copy replaces
    // the one before). False, after a message, when the copy cannot be made.
    bool DownloadResourceFile(int sceneDigit, bool notify);
    // Deletes the program folder's copy of archive digit; false, after a message, when it fails.
    bool DeleteLocalResourceFile(int digit);

    bool IsRunning() const { return m_running != 0; }
    POINT LastClick() const { return POINT{m_lastClickX, m_lastClickY}; }
    int BusyCount() const { return m_busyCounter; }
    void SetBusyCount(int count) { m_busyCounter = count; }
    void SetBackRequest() { m_backRequest = 1; }
    bool BackRequested() const { return m_backRequest != 0; }
    bool IsLeaving() const { return m_leaving != 0; }
    bool IsEntering() const { return m_entering != 0; }
    bool InOptions() const { return m_inOptions != 0; }
    int PreviousScene() const { return m_previousScene; }
    POINT SceneOrigin() const { return POINT{m_sceneOriginX, m_sceneOriginY}; }
    int FirstFreePaletteIndex() const { return m_firstFreePaletteIndex; }
    // Clicks outside a non-empty clip rectangle only beep.
    void SetClipRect(const RECT& rect) { m_clipRect = rect; }
    void SetSpotDrawing(bool on) { m_spotDrawing = on ? 1 : 0; }
    bool SpotDrawing() const { return m_spotDrawing != 0; }
    void SetPrinting(bool on) { m_printing = on ? 1 : 0; }
    void EnableOptionsChord(bool on) { m_optionsChordEnabled = on ? 1 : 0; }
    void EnableCtrlQ(bool on) { m_ctrlQEnabled = on ? 1 : 0; }
    void SetScanToggleLock(bool on) { m_scanToggleLock = on ? 1 : 0; }
    bool ScanToggleLocked() const { return m_scanToggleLock != 0; }
    // The bottom buttons: 0 Back, 1 the second button, 2 print.
    CToggleButton& Button(int index) { return m_buttons[index]; }
    CLumAnimList* AnimList() const { return m_animList; }
    CTextList* TextList() const { return m_textList; }
    CSpotList* SpotList() const { return m_spotList; }
    CScanner* Scanner() const { return m_scanner; }
    CDragController* DragController() const { return m_dragController; }
    CMovieList* MovieList() const { return m_movieList; }
    int16_t PaletteId() const { return m_paletteId; }
    HCURSOR NormalCursor() const { return m_normalCursor; }
    HCURSOR BusyCursor() const { return m_busyCursor; }
    // The pointers the view shows instead of the arrow and the hourglass (none: the system's);
    // the engine destroys them when a scene is left.
    void SetNormalCursor(HCURSOR cursor) { m_normalCursor = cursor; }
    void SetBusyCursor(HCURSOR cursor) { m_busyCursor = cursor; }
    bool RenderLocked() const { return m_renderLock != 0; }
    // Sets the render lock and answers the one it replaces.
    int SetRenderLock(int lock);
    CSoundManager& SoundManager() { return m_soundManager; }
    const CWinVersion& WinVersion() const { return m_winVersion; }
    int CurrentScene() const { return m_currentScene; }
    const char* ProgramFolder() const { return m_programFolder; }
    const char* ResourcePath() const { return m_resourcePath; }
    bool IniMode() const { return m_iniMode != 0; }
    bool NetworkInstallation() const { return m_networkInstallation != 0; }
    const char* NetworkSourceFolder() const { return m_networkSourceFolder; }
    int16_t DownloadedScene() const { return m_downloadedScene; }
    // Who the current child is (set at start-up): the Playpen shell's state file, or the network
    // launcher's user.
    bool IsPlaypenUser() const { return m_playpenShell != 0; }
    const char* ShellStateFile() const { return m_shellStateFile; }
    bool IsLauncherUser() const { return m_launcherUserValid != 0; }
    // The grown-ups' settings, loaded at start-up and saved at shutdown and by Quit.
    bool SettingsLoaded() const { return m_settingsLoaded != 0; }
    AdultSettings& Settings() { return m_settings; }
    CIdleList* IdleList() const { return m_idleList; }
    CDirtyRectList* DirtyList() const { return m_dirtyList; }
    // Drawing state: the two screen-sized surfaces, the palettes and the image cache.
    CDibSurface& WorkSurface() { return m_workSurface; }
    CDibSurface& BackgroundSurface() { return m_backgroundSurface; }
    CPaletteItem* ScenePalette() const { return m_scenePalette; }
    CPaletteItem* DefaultPalette() const { return m_defaultPalette; }
    CImageCache* ImageCache() const { return m_imageCache; }
    // The scene's statics (made at start-up) and the table of the scene being shown (null before).
    CStaticList* StaticList() const { return m_staticList; }
    SceneTable* CurrentSceneTable() const { return m_sceneTable; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    // Written by the palette loader.
    uint8_t BlackIndex() const { return m_blackIndex; }
    void SetBlackIndex(uint8_t index) { m_blackIndex = index; }

    // What the flat engine calls read besides the above.
    int16_t LocalIdLimit() const { return int16_t(m_localIdLimit); }
    int16_t BackgroundImageId() const { return m_backgroundImageId; }
    bool OptionsChordEnabled() const { return m_optionsChordEnabled != 0; }
    bool CtrlQEnabled() const { return m_ctrlQEnabled != 0; }

protected:
    // Start-up: the resource path and network installation from the registry, else the INI file,
    // with a trailing backslash.
    void ReadResourceConfiguration();
    // Start-up: the network copy of archive 0 and the search for it (program folder, resource
    // path, its module-key folder, every CD-ROM drive, then the insert-CD box). False when the
    // user gave up or the copy failed: the module's Quit has been called and start-up ends.
    bool FindFirstArchive();
    void WriteBackResourcePath();
    // Start-up: the launcher-user flag, for a program started with "/NETLAUNCH" whose launcher
    // has a user name and a preferences folder where the resource path's source says.

    // The engine's font file in the resource path.
    std::string FontFilePath() const;
    // Frees whatever start-up made and shutdown has not freed: the surfaces' pixels, the
    // palettes, the display lists and the image cache.
    void FreeEngineObjects();
    // Puts back the allocation-failure handler that start-up replaced, once.
    void RestoreNewHandler();
    std::string ArchivePath(const char* folder, int digit) const;
    // Scene entry: the origin from the scene's 'PNT' items; the bottom buttons; the intro wait.
    void ReadSceneOrigin(int scene);
    void SetUpBottomButtons(int scene);
    void WaitForIntro();
    // The renderer's composition of every layer into the work surface for the dirty rectangles.
    void ComposeLayers();
    // The random-pixel dissolve from the saved screen copy; false when it cannot run.
    bool Dissolve(CDC* dc);

    // Fields, in their fixed order. Classes of later subsystems are held by pointer here until
    // those subsystems make them members.
    HCURSOR m_normalCursor = nullptr;
    HCURSOR m_busyCursor = nullptr;
    char m_programFolder[MAX_PATH] = {};
    char m_moduleKey[8] = {};
    char m_resourcePath[MAX_PATH] = {};
    int m_currentScene = 0;
    int m_previousScene = 0;
    CResMgr m_resMgrs[10];
    CDibSurface m_workSurface;
    CDibSurface m_backgroundSurface;
    int16_t m_backgroundImageId = 0;
    // The picture of the scene's background, drawn into the background surface.
    CLumStatic* m_backgroundStatic = nullptr;
    CPaletteItem* m_defaultPalette = nullptr;
    CPaletteItem* m_scenePalette = nullptr;
    uint8_t m_blackIndex = 0;
    CImageCache* m_imageCache = nullptr;
    CStaticList* m_staticList = nullptr;
    int m_backRequest = 0;
    int16_t m_sceneOriginX = 0, m_sceneOriginY = 0;
    CLumAnimList* m_animList = nullptr;
    CTextList* m_textList = nullptr;
    CMovieList* m_movieList = nullptr;
    CSpotList* m_spotList = nullptr;
    int m_spotDrawing = 0;
    CIdleList* m_idleList = nullptr;
    int m_screenWidth = 0, m_screenHeight = 0;
    SceneTable* m_sceneTable = nullptr;
    int m_localIdLimit = 1000;
    int m_secondaryIdBase = 0;
    CDirtyRectList* m_dirtyList = nullptr;
    int m_lastClickX = 0, m_lastClickY = 0;
    int m_lastTick = 0;
    std::optional<uint32_t> m_lastTickEnd;  // the tick count when the last tick ended
    int m_running = 0;
    // Shutdown has run since the engine was last started: a later one (the module object's
    // destructors, where its overrides are gone) has nothing left to do.
    bool m_shutDown = false;
    std::vector<bool> m_runningAtNestedLoop;  // whether the engine ran as each open loop began
    int m_entering = 0;
    int m_inOptions = 0;
    int m_leaving = 0;
    int m_firstFreePaletteIndex = 10;
    AdultSettings m_settings;
    int m_busyCounter = 0;
    CSoundManager m_soundManager;
    int m_playpenShell = 0;
    char m_shellStateFile[MAX_PATH] = {};
    CScanner* m_scanner = nullptr;
    int m_iniMode = 0;
    CWinVersion m_winVersion;
    std::new_handler m_previousNewHandler = nullptr;
    bool m_newHandlerInstalled = false;
    int m_renderLock = 1;
    int m_tickGuard = 0;
    int16_t m_paletteId = 0;
    int16_t m_previousPaletteId = 0;
    CDibSurface* m_dissolveSurface = nullptr;
    int m_printing = 0;
    int m_scanToggleLock = 0;
    RECT m_clipRect;
    int m_optionsChordEnabled = 1;
    int m_ctrlQEnabled = 1;
    int m_dissolveSteps = 10;
    int m_dissolveStepTime = 30;
    int m_networkInstallation = 0;
    CToggleButton m_buttons[3];
    CDragController* m_dragController = nullptr;
    // The default colours of new text boxes and the value stored beside them.
    COLORREF m_textFore = 0, m_textBack = 0;
    int16_t m_textThird = 0;
    int m_launcherUserValid = 0;
    char m_networkSourceFolder[MAX_PATH] = {};
    int m_firstSceneDownloaded = 0;
    int16_t m_downloadedScene = -1;
    // Whether start-up has read the preferences file: a program that quits before (the user gave up
    // at the insert-CD box) must not overwrite the suite's preferences with defaults.
    int m_settingsLoaded = 0;
};

// The engine pointer: the program's module object, set when its engine part is built.
extern CEngineCore* g_engine;

// The allocation-failure handler the engine installs while it runs: it throws the framework's
// memory exception, which the fences turn into the out-of-memory report.
void EngineNewHandler();
