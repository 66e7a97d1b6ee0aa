// Entering, leaving and going back between scenes; resource ids; the scene palette, origin and
// background; the engine's colour codes.
#include <cstring>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/core/scanner.h"
#include "engine/ext/text_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_api.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/win/device_context.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/process.h"
#include "platform/win/timing.h"
#include "platform/win/trace.h"

namespace {

// The scene's intro and scene-change sounds.
constexpr int16_t kIntroSound = 990;
constexpr int16_t kSceneChangeSound = 991;
// A scene without 'PNT' items is a picture of this size, centred.
constexpr int kDefaultPictureWidth = 512;
constexpr int kDefaultPictureHeight = 342;
// The bottom buttons stand this far above the screen's bottom edge.
constexpr int kButtonRise = 39;

// Little-endian: p[0] is the low byte and p[1] the high byte, read through uint16_t so that the
// sign comes from bit 15. For example, bytes 0x10 0x01 give 272, and bytes 0xFF 0xFF give -1.
int16_t ReadShort(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// Reads a 4-byte 'PNT' item whole: two signed 16-bit values. False when it is missing or short.
bool ReadPointItem(CResMgr* archive, int32_t id, int16_t* a, int16_t* b) {
    ResEntry* entry = archive ? archive->FindEntry(MakeResTag("PNT"), id) : nullptr;
    if (!entry) return false;
    // The read position is set back to 0 so that the four bytes always come from the item's start,
    // whatever earlier reads left behind.
    entry->readPosition = 0;
    uint8_t bytes[4];
    // On a failed read nothing is written through a or b, so the caller's values stay as they
    // were.
    if (!archive->Read(bytes, entry, 4)) return false;
    *a = ReadShort(bytes);
    *b = ReadShort(bytes + 2);
    return true;
}

// True when "/LM" appears anywhere in the command line. It is a case-sensitive substring match.
// GoToScene then skips the scene-change sound and the intro that would be queued before the
// palette work.
bool StartedByDoorman() {
    const char* line = GetCommandLine();
    return line && std::strstr(line, "/LM") != nullptr;
}

// A click or key press waiting in the queue, looked at without taking it.
bool InputWaiting() {
    // PM_NOREMOVE leaves the message in the queue, so the click or key that cuts the intro short
    // still reaches its handler afterwards.
    MSG msg;
    return PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) ||
           PeekMessage(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_NOREMOVE) ||
           PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
}

}  // namespace

HWND CEngineCore::MainViewWindow() {
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        if (CView* view = frame->GetActiveView()) return view->GetSafeHwnd();
    return nullptr;
}

// Ids of 1000 and up are absolute: the file is id / 1000, and it is opened when it is not open
// yet. Smaller ids are local and are placed in the current scene or the secondary one. For
// example, in scene 3 with the limit at 1000, id 42 gives 3042, 995 gives 3995 and -5 gives -3005.
int16_t CEngineCore::ResolveResourceId(int16_t id) {
    if (id >= 1000) {
        const int digit = id / 1000;
        CResMgr* archive = GetResourceFile(id);
        if (archive && !archive->IsOpen()) OpenResourceFile(digit, true);
        return id;
    }
    const int local = id % 1000;
    const int base = m_currentScene * 1000;
    int resolved;
    // Locals below m_localIdLimit, and 990 to 999, belong to the current scene. The rest are added
    // to the secondary base: with a limit of 400 and a base of 7000, local 500 gives 7500.
    if (local < m_localIdLimit || local >= 990)
        resolved = local < 0 ? local - base : local + base;
    else
        resolved = local + m_secondaryIdBase;
    return int16_t(resolved);
}

// The earlier secondary file is closed only when it is not the current scene's own file. The new
// base is recorded before anything is opened, and no file is opened for a base below 1000 or equal
// to the current scene's base, since that file is open already. For example, 7000 opens file 7.
void CEngineCore::SetSecondaryScene(int16_t base) {
    const int currentBase = m_currentScene * 1000;
    if (m_secondaryIdBase >= 1000 && m_secondaryIdBase != currentBase)
        CloseResourceFile(m_secondaryIdBase / 1000);
    m_secondaryIdBase = base;
    if (base < 1000 || base == currentBase) return;
    const int digit = base / 1000;
    // On a network installation the file is downloaded first. If that fails, the engine quits with
    // the arrow cursor, and the base stays recorded.
    if (m_networkInstallation && !DownloadResourceFile(digit, true)) {
        Quit();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    OpenResourceFile(digit, true);
}

bool CEngineCore::SetScenePalette(int16_t paletteId, bool recreate) {
    // The new palette is loaded before the old one is deleted, so a failed load leaves the current
    // palette and m_paletteId untouched.
    auto* palette = new (std::nothrow) CPaletteItem(paletteId);
    if (!palette || !palette->Load()) {
        delete palette;
        return false;
    }
    CPaletteItem* old = m_scenePalette;
    m_scenePalette = palette;
    m_paletteId = paletteId;
    delete old;
    if (CDibG::UsesWinG()) {
        // With WinG, palette entries from index 10 onward (at most 245 of them) go into the colour
        // tables of both surfaces.
        PALETTEENTRY entries[245];
        const int count = palette->GetEntries(10, 245, entries);
        m_workSurface.SetColourTable(10, count, entries);
        m_backgroundSurface.SetColourTable(10, count, entries);
    }
    // On a display without a palette, the whole screen is marked dirty so that it is redrawn with
    // the new colours.
    if (!CDibG::IsPaletteDisplay()) AddDirtyRect(nullptr);
    // Recreating frees both surfaces and builds them again at screen size on the new palette.
    if (recreate) {
        m_workSurface.FreeBits();
        m_backgroundSurface.FreeBits();
        m_workSurface.Create(m_screenWidth, m_screenHeight, palette->GetPalId());
        m_backgroundSurface.Create(m_screenWidth, m_screenHeight, palette->GetPalId());
    }
    return true;
}

void CEngineCore::SetBackgroundImage(int16_t imageId) {
    m_backgroundImageId = imageId;
    // The picture is drawn opaque, once, into the background surface. ComposeLayers copies it
    // under every dirty rectangle, which is why the whole screen is marked dirty here.
    if (m_backgroundStatic) {
        m_backgroundStatic->SetImage(imageId);
        m_backgroundStatic->SetTransparent(false);
        m_backgroundStatic->Draw(&m_backgroundSurface, RECT{0, 0, m_screenWidth, m_screenHeight});
    }
    AddDirtyRect(nullptr);
}

void CEngineCore::SetTextColours(int16_t foreCode, int16_t backCode, int16_t third) {
    m_textFore = ColourCodeToRGB(foreCode);
    m_textBack = ColourCodeToRGB(backCode);
    // The third value is stored as given, not converted to a colour.
    m_textThird = third;
}

// Any code not listed, such as 0, 3 to 5, 10, 11, 15 or a negative code, gives black. GoToScene's
// SetTextColours(0, 14, 4) therefore sets black text on white.
COLORREF CEngineCore::ColourCodeToRGB(int16_t code) {
    switch (code) {
        case 1:
            return RGB(255, 255, 0);
        case 2:
            return RGB(255, 0, 0);
        case 6:
            return RGB(255, 0, 255);
        case 7:
            return RGB(0, 0, 255);
        case 8:
            return RGB(0, 255, 0);
        case 9:
            return RGB(0, 128, 0);
        case 12:
            return RGB(0, 255, 255);
        case 13:
            return RGB(128, 128, 128);
        case 14:
            return RGB(255, 255, 255);
        default:
            return RGB(0, 0, 0);
    }
}

// Squared RGB distance, searched over [first, last] and clamped to index 0 and to the palette's
// count. The strict comparison keeps the lowest index on ties. For example, (250, 0, 0) against an
// entry of (255, 0, 0) has distance 25. The result is -1 without a palette or when the range is
// empty.
int CEngineCore::NearestPaletteIndex(COLORREF colour, int first, int last) const {
    if (!m_scenePalette) return -1;
    PALETTEENTRY entries[256];
    const int count = m_scenePalette->GetEntries(0, 256, entries);
    int best = 3 * 255 * 255;
    int found = -1;
    for (int i = first < 0 ? 0 : first; i <= last && i < count; ++i) {
        const int dr = int(entries[i].peRed) - int(GetRValue(colour));
        const int dg = int(entries[i].peGreen) - int(GetGValue(colour));
        const int db = int(entries[i].peBlue) - int(GetBValue(colour));
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

// Either pointer may be null, and that coordinate is then skipped. The values are cut to 16 bits.
void CEngineCore::GetLastClick(int16_t* x, int16_t* y) const {
    if (x) *x = int16_t(m_lastClickX);
    if (y) *y = int16_t(m_lastClickY);
}

// The scene's 'PNT' item at scene * 1000 gives the origin directly. Failing that, the item after
// it gives the picture's size, or 512 x 342 is used, and the picture is centred: a 640 x 480
// screen with the default size gives an origin of (64, 69).
void CEngineCore::ReadSceneOrigin(int scene) {
    const int32_t base = scene * 1000;
    CResMgr* archive = GetResourceFile(int16_t(base));
    int16_t x = 0, y = 0;
    if (ReadPointItem(archive, base, &x, &y)) {
        m_sceneOriginX = x;
        m_sceneOriginY = y;
        return;
    }
    int16_t width = kDefaultPictureWidth, height = kDefaultPictureHeight;
    if (!ReadPointItem(archive, base + 1, &width, &height)) {
        width = kDefaultPictureWidth;
        height = kDefaultPictureHeight;
    }
    m_sceneOriginX = int16_t((m_screenWidth - width) / 2);
    m_sceneOriginY = int16_t((m_screenHeight - height) / 2);
}

// For example, on a 480-pixel screen the buttons sit at y 441. Button 0 is left untouched on the
// first scene when exit is not allowed. Buttons 1 and 2 start disabled. RemapImages needs the
// scene palette, so this runs after SetScenePalette.
void CEngineCore::SetUpBottomButtons(int scene) {
    const int y = m_screenHeight - kButtonRise;
    const bool first = scene == GetFirstScene();
    auto setUp = [&](CToggleButton& button, int x, int off, int on, int enabled) {
        button.Init(POINT{x, y}, 0, off, on, enabled);
        button.RemapImages(m_defaultPalette, m_scenePalette);
    };
    if (!first)
        setUp(m_buttons[0], 6, 102, 103, 1);
    else if (m_settings.exitAllowed)
        setUp(m_buttons[0], 6, 100, 101, 1);
    if (m_settings.secondButton) setUp(m_buttons[1], m_screenWidth - 112, 104, 105, 0);
    if (m_settings.printingOn) setUp(m_buttons[2], m_screenWidth - 38, 106, 107, 0);
}

void CEngineCore::WaitForIntro() {
    // -1 asks about any sound. Tick keeps the engine running while the intro plays, and the sleep
    // is skipped once the sound has ended, so the loop ends without an extra tick's delay.
    while (IsSoundPlaying(-1)) {
        Tick();
        if (InputWaiting()) {
            StopAllSounds();
            break;
        }
        if (IsSoundPlaying(-1)) SleepUntilNextTick();
    }
}

void CEngineCore::GoToScene(int scene, bool notify) {
    // Any secondary file is closed. With the limit at 1000 every local id resolves to the new
    // scene until the activity changes it.
    SetSecondaryScene(0);
    m_localIdLimit = 1000;
    // Entering the scene already shown keeps m_previousScene, so GoBack still returns to the scene
    // before it.
    if (scene != m_currentScene) {
        m_previousScene = m_currentScene;
        m_currentScene = scene;
    }
    lumen::platform::Trace("scene " + std::to_string(scene));
    // The counter is cleared and then raised once, so a single busy level brackets the whole entry
    // until the EndBusy at the end.
    m_busyCounter = 0;
    SetAnimDelay(2);
    m_spotDrawing = 0;
    SetTextColours(0, 14, 4);
    FlushInput(0xFFFF);
    BeginBusy();
    const bool firstScene = scene == GetFirstScene();
    // The module block is loaded before the scanner reads the settings, so ApplySettings sees the
    // fresh values.
    if (firstScene) m_settings.LoadModuleBlock();
    if (m_scanner) {
        m_scanner->SetHighlight(m_imageCache ? m_imageCache->Get(1, 1) : nullptr, 0, 0);
        m_scanner->ApplySettings(m_settings);
    }
    // The entry carries on below even when the download fails.
    if (m_networkInstallation && !DownloadResourceFile(scene, notify)) {
        Quit();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    OpenResourceFile(scene, true);

    const bool win32s = m_winVersion.IsWin32s();
    auto queueIntro = [&] {
        StopAllSounds();
        PreloadSound(kIntroSound);
        const int repeat = firstScene ? GetIntroRepeat() : 1;
        for (int i = 0; i < repeat; ++i)
            PlaySoundOnChannel(kIntroSound, 1);
    };
    // Except on Win32s, the intro is queued here, before the screen is built. On Win32s it is
    // queued after the fade-in.
    if (!StartedByDoorman()) {
        PlaySound(kSceneChangeSound);
        // No ticks run in this wait, and no messages are taken: it sleeps a tick at a time while
        // the sound plays out.
        while (IsSoundPlaying(-1))
            Sleep(MsUntilNextTick());
        if (!win32s && m_settings.sceneSoundOn) queueIntro();
    }

    // The lock makes every render return at once while the palette, background, buttons and
    // onEnter set up the scene, so a half-built scene is never drawn. It is lifted once the
    // palette is black.
    m_renderLock = 1;
    // Palette id scene * 1000 is tried first, then palette 0. Matching m_previousPaletteId stops
    // RenderDirtyRects from switching back to the old palette.
    if (!SetScenePalette(int16_t(scene * 1000), true)) SetScenePalette(0, true);
    m_previousPaletteId = m_paletteId;
    ReadSceneOrigin(scene);

    // The same base id, for example 3000 for scene 3, names the background, palette, origin, spots
    // and hotspots.
    m_backgroundImageId = int16_t(scene * 1000);
    if (m_backgroundStatic) m_backgroundStatic->Init(POINT{0, 0}, m_backgroundImageId, 0);
    SetBackgroundImage(m_backgroundImageId);
    SetUpBottomButtons(scene);

    if (m_spotList) m_spotList->Load(scene * 1000);
    if (m_imageCache) m_imageCache->LoadHotspots(scene * 1000);
    m_buttons[0].SetState(0);

    m_sceneTable = GetScene(scene);
    if (m_sceneTable && m_sceneTable->onEnter) {
        m_entering = 1;
        m_sceneTable->onEnter();
        m_entering = 0;
    }
    // The code passed is 4 when the current scene equals the recorded previous one, otherwise 1.
    // With notify false, neither this callback nor onIntroDone is called.
    if (m_sceneTable && m_sceneTable->onScanModeChange && notify)
        m_sceneTable->onScanModeChange(m_currentScene == m_previousScene ? 4 : 1);

    // The scene is drawn while the palette is black and then faded in, so it appears whole.
    if (m_scenePalette) m_scenePalette->FadeToBlack(20, 0);
    m_renderLock = 0;
    if (m_animList) m_animList->StepAll();
    UpdateScreen();
    if (m_scenePalette) m_scenePalette->FadeIn(20, 0, -1, 0);

    if (win32s && m_settings.sceneSoundOn) queueIntro();
    WaitForIntro();
    if (m_sceneTable && m_sceneTable->onIntroDone && notify) m_sceneTable->onIntroDone();
    EndBusy();
}

void CEngineCore::LeaveScene(bool ask) {
    m_leaving = 1;
    // A nonzero answer runs AnimateUntilEnded(nullptr) first. The scene is left whatever the
    // answer.
    if (ask && m_sceneTable && m_sceneTable->onQueryLeave && m_sceneTable->onQueryLeave() != 0)
        AnimateUntilEnded(nullptr);
    if (m_scanner) m_scanner->SetHighlight(nullptr, 0, 0);
    if (m_sceneTable && m_sceneTable->onExit) m_sceneTable->onExit();
    // The table is cleared after onExit, so no later callback reaches the scene being left. Its
    // targets are removed after that.
    m_sceneTable = nullptr;
    if (m_scanner) m_scanner->RemoveAllTargets();
    StopAllSounds();
    // The buttons' recoloured copies go: their pictures were never changed, so nothing is
    // recoloured back.
    for (CToggleButton& button : m_buttons) {
        button.RestoreImages();
        button.Disable();
    }
    if (m_staticList) m_staticList->RemoveAll();
    if (m_textList) m_textList->RemoveAll();
    if (m_idleList) m_idleList->RemoveAll();
    if (m_animList) m_animList->RemoveAll();
    if (m_imageCache) {
        // Forced removal covers the scene's whole id range, for example 3000 to 3999 for scene 3,
        // and force is on only for this call.
        m_imageCache->SetForce(true);
        m_imageCache->RemoveRange(m_currentScene * 1000, m_currentScene * 1000 + 999);
        m_imageCache->SetForce(false);
    }
    if (m_spotList) m_spotList->RemoveAll();
    StopAllSounds();
    UnloadAllSounds();
    // m_currentScene still names the scene being left here; GoToScene changes it afterwards.
    CloseResourceFile(m_currentScene);
    if (m_backgroundStatic) m_backgroundStatic->Release();
    m_soundManager.DiscardBackups();
    FreeDissolveSurface();
    if (m_normalCursor) DestroyCursor(m_normalCursor);
    if (m_busyCursor) DestroyCursor(m_busyCursor);
    // Nulling the handles keeps a second LeaveScene from destroying the same cursors again.
    m_normalCursor = m_busyCursor = nullptr;
    m_leaving = 0;
}

int CEngineCore::GoBack() {
    // On the first scene the engine quits and returns Quit's result. It asks the scene first only
    // when AsksBeforeQuitting is true.
    if (m_currentScene == GetFirstScene()) {
        if (AsksBeforeQuitting()) LeaveScene(true);
        return Quit();
    }
    LeaveScene(true);
    GoToScene(m_previousScene, true);
    return 0;
}

void CEngineCore::FreeDissolveSurface() {
    if (!m_dissolveSurface) return;
    m_dissolveSurface->FreeBits();
    // The guard and the nulling make repeated calls harmless.
    delete m_dissolveSurface;
    m_dissolveSurface = nullptr;
}
