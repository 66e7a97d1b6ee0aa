/*
 * Runs the picture About box. The dialog template is registered once in code. The picture comes
 * from the engine's image cache and is drawn into an offscreen DIB surface under the palette item.
 * The version text is read from the program's own file. OnInitDialog loads the picture, fits the
 * window's client area to it, moves OK and places the text. OnPaint blits the surface and writes
 * the version over it.
 */
#include "engine/core/picture_about_dlg.h"

#include <cstring>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/sprite.h"
#include "platform/afx/dc.h"
#include "platform/win/file_version.h"
#include "platform/win/palettes.h"
#include "platform/win/process.h"
#include "platform/win/text_drawing.h"
#include "platform/win/text_functions.h"
#include "platform/win/window.h"

namespace {

using lumen::platform::DialogTemplate;

void RegisterPictureAboutTemplate() {
    // A static local runs the lambda once per process, so every constructor may call this without
    // registering twice.
    static const bool registered = [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_BORDER | DS_MODALFRAME;
        t.cx = 185;
        t.cy = 92;
        t.fontFace = "MS Sans Serif";
        t.pointSize = 8;
        // In dialog units; OnInitDialog later moves the button in pixels.
        t.items = {
            {"BUTTON", "OK", IDOK, 128, 71, 50, 14,
             WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        };
        lumen::platform::RegisterDialogTemplate(IDD_PICTURE_ABOUT, t);
        return true;
    }();
    (void)registered;
}

}  // namespace

CPictureAboutDlg::CPictureAboutDlg(CWnd* pParent)
    : CDialog(IDD_PICTURE_ABOUT, pParent), m_surface(new CDibSurface) {
    RegisterPictureAboutTemplate();
}

CPictureAboutDlg::~CPictureAboutDlg() {
    delete m_surface;
    delete m_palette;
}

std::string CPictureAboutDlg::ProgramPathFromCommandLine(const char* commandLine) {
    // A copy: the command line the rest of the program reads stays as it is.
    std::string line = commandLine ? commandLine : "";
    const bool quoted = !line.empty() && line.front() == '"';
    if (quoted) line.erase(0, 1);
    size_t end = std::string::npos;
    // The first ".exe" wins, case ignored: "\"C:\\Prog\\App.EXE\" -x" loses its quote and yields
    // C:\Prog\App.EXE.
    for (size_t i = 0; i + 4 <= line.size(); ++i)
        if (_strnicmp(line.c_str() + i, ".exe", 4) == 0) {
            end = i + 4;
            break;
        }
    // A quoted line ends at its closing quote, an unquoted one at its first blank or tab; with
    // neither, npos keeps the whole line.
    if (end == std::string::npos) end = quoted ? line.find('"') : line.find_first_of(" \t");
    std::string path = line.substr(0, end);
    path.erase(0, path.find_first_not_of(" \t"));
    const size_t last = path.find_last_not_of(" \t");
    // An all-blank path leaves last at npos, and the path becomes empty.
    path.erase(last == std::string::npos ? 0 : last + 1);
    return path;
}

std::string CPictureAboutDlg::ProgramFileVersion() {
    const std::string path = ProgramPathFromCommandLine(GetCommandLine());
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
    // Zero means no version resource or an unreadable file; the empty result makes OnPaint skip
    // the text.
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfo(path.c_str(), handle, size, block.data())) return {};
    LPVOID text = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &text, &length) ||
        !text || length == 0)
        return {};
    // strnlen bounds the copy by the reported length, in case the value has no NUL within it.
    return std::string(static_cast<const char*>(text),
                       strnlen(static_cast<const char*>(text), length));
}

BOOL CPictureAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without an engine or cache, m_picture stays null and the dialog keeps its template size.
    if (g_engine && g_engine->ImageCache()) m_picture = g_engine->ImageCache()->Get(m_pictureId, 1);
    m_palette = new CPaletteItem(0);
    m_palette->Load();
    if (m_picture && m_picture->EnsureLoaded()) {
        const int w = m_picture->Width(), h = m_picture->Height();
        m_surface->Create(w, h, m_palette->GetPalId());
        m_surface->DrawImage(m_picture, POINT{0, 0}, TRUE);
        // The client area takes the picture's size.
        RECT window{0, 0, w, h};
        // The rectangle grows by the frame for the current styles, so a 400 by 300 picture gets
        // exactly a 400 by 300 client area.
        AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
        SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        CenterWindow();
        if (CWnd* ok = GetDlgItem(IDOK)) {
            RECT r;
            ok->GetWindowRect(&r);
            const int bw = r.right - r.left, bh = r.bottom - r.top;
            // Right margin 20, bottom 15: a 75 by 23 button on a 400 by 300 picture lands at (305,
            // 262).
            ok->MoveWindow(w - bw - 20, h - bh - 15, bw, bh);
        }
        m_textX = int16_t(10);
        m_textY = int16_t(h - 30);
    }
    m_version = ProgramFileVersion();
    return TRUE;
}

void CPictureAboutDlg::OnPaint() {
    CPaintDC dc(this);
    HPALETTE palette = m_palette ? m_palette->GetPalId()->Handle() : nullptr;
    // Selected and realised before the blit so the surface's colours map through it; the old
    // palette is restored at the end.
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    // False when no picture loaded and Create never ran.
    if (m_surface->IsValid()) m_surface->BlitAt(&dc, 0, 0);
    if (!m_version.empty()) {
        SetTextColor(dc, m_textColour);
        SetBkColor(dc, m_backColour);
        SetBkMode(dc, TRANSPARENT);
        ExtTextOut(dc, m_textX, m_textY, 0, nullptr, m_version.c_str(), UINT(m_version.size()),
                   nullptr);
    }
    if (old) SelectPalette(dc, old, FALSE);
}
