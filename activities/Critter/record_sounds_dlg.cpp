/*
 * Runs the record-your-own-sounds dialog from a template built in code. Callers add entries with
 * AddEntry before DoModal. OnInitDialog then creates a picture button and a radio pair for each
 * entry, sizes the dialog around them and the bottom button row, and OnCommand routes clicks by
 * decoding control ids. CritterRecordSounds drives it for the six critter faces: it reads each
 * face's flag from the module settings block, and on OK writes the chosen flags back and saves. On
 * Cancel it restores the recordings backed up by AddEntry.
 */
#include "activities/Critter/record_sounds_dlg.h"

#include <algorithm>

#include "activities/Critter/critter_scene.h"
#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/sprite.h"
#include "engine/sound/sound_api.h"
#include "platform/afx/dc.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/dialog_templates.h"
#include "platform/win/gdi.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// How long a child's own recording of a face may be.
constexpr uint32_t kRecordLimitMs = 5000;
constexpr int kFaces = 6;
constexpr int kFirstFacePicture = 2800;
// Face i uses picture 2800 + i, original sound 100 + i and recorded sound 106 + i.
constexpr int kFaceSound = 100, kRecordedFaceSound = 106;
// The face flags sit in the module settings block from byte 12 on, two bytes per face, low byte
// first.
constexpr int kFaceFlagsOffset = 12;

void RegisterTemplate() {
    // The function-local static runs the lambda only once, so the template is registered by the
    // first dialog alone. Positions and sizes are in dialog units, and OnInitDialog moves every
    // button afterwards.
    static bool registered = [] {
        lumen::platform::DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
        t.cx = 255;
        t.cy = 34;
        t.caption = "Record Your Own Sounds";
        t.fontFace = "MS Sans Serif";
        t.pointSize = 8;
        t.items = {
            {"BUTTON", "OK", IDOK, 7, 12, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
            {"BUTTON", "Cancel", IDCANCEL, 61, 12, 50, 14, kChild | WS_TABSTOP},
            {"BUTTON", "All Original Sounds", CRecordSoundsDlg::kAllOriginalId, 130, 12, 72, 14,
             kChild | WS_TABSTOP},
            {"BUTTON", "Record", CRecordSoundsDlg::kRecordId, 206, 12, 42, 14, kChild | WS_TABSTOP},
        };
        lumen::platform::RegisterDialogTemplate(CRecordSoundsDlg::kTemplateId, std::move(t));
        return true;
    }();
    (void)registered;
}

// Converts a child's window rectangle to the dialog's client coordinates. A missing control gives
// an all-zero rectangle, which the layout arithmetic treats as zero size.
RECT ChildRect(HWND dialog, int id) {
    RECT r{};
    HWND child = GetDlgItem(dialog, id);
    if (!child) return r;
    GetWindowRect(child, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

}  // namespace

CPictureButton::~CPictureButton() {
    m_surface.FreeBits();
}

// Returns false without touching the surface when there is no engine, cache or picture. Otherwise
// the surface is sized to the picture and filled with the palette colour nearest the grey
// background (RGBQUAD takes blue, green, red), then the picture is drawn on top, so Draw only has
// to blit it.
bool CPictureButton::LoadPicture(int32_t imageId) {
    CImageCache* cache = g_engine ? g_engine->ImageCache() : nullptr;
    m_picture = cache ? cache->Get(g_engine->ResolveResourceId(int16_t(imageId)), 1) : nullptr;
    if (!m_picture) return false;
    m_width = m_picture->Width();
    m_height = m_picture->Height();
    CPaletteItem* palette = g_engine->ScenePalette();
    m_surface.FreeBits();
    m_surface.Create(m_width, m_height, palette ? palette->GetPalId() : nullptr);
    const RGBQUAD grey{GetBValue(m_background), GetGValue(m_background), GetRValue(m_background),
                       0};
    m_surface.FillNearestColour(&grey);
    m_surface.DrawImage(m_picture, POINT{0, 0}, FALSE);
    return true;
}

void CPictureButton::Draw(const DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) return;
    // Only a pure focus state draws the frame in black. Any other state draws it in the background
    // colour, which erases an earlier focus frame.
    const bool focusOnly = item->itemState == ODS_FOCUS;
    HPEN pen = CreatePen(PS_SOLID, 1, focusOnly ? RGB(0, 0, 0) : m_background);
    HGDIOBJ oldPen = SelectObject(item->hDC, pen);
    const bool whole = item->itemAction == ODA_DRAWENTIRE;
    HBRUSH brush = whole ? CreateSolidBrush(m_background) : nullptr;
    HGDIOBJ oldBrush = SelectObject(item->hDC, brush ? HGDIOBJ(brush) : GetStockObject(NULL_BRUSH));
    RECT r = item->rcItem;
    // Two nested one-pixel rectangles make a two-pixel frame. On a focus-only draw the null brush
    // leaves the inside untouched.
    if (whole || item->itemAction == ODA_FOCUS) {
        Rectangle(item->hDC, r.left, r.top, r.right, r.bottom);
        Rectangle(item->hDC, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
    if (whole && m_surface.IsCreated()) {
        CPaletteItem* palette = g_engine ? g_engine->ScenePalette() : nullptr;
        HPALETTE previous =
            palette ? SelectPalette(item->hDC, palette->GetPalId()->Handle(), FALSE) : nullptr;
        if (palette) RealizePalette(item->hDC);
        CDC dc;
        dc.Attach(item->hDC);
        // The picture sits 4 pixels in from the button's corner plus its centring offset, which
        // fits the pw + 8 by ph + 8 button size set in OnInitDialog.
        const int x = r.left + m_offsetX + 4, y = r.top + m_offsetY + 4;
        m_surface.BlitRect(&dc, RECT{x, y, x + m_width, y + m_height},
                           RECT{0, 0, m_width, m_height}, 0);
        dc.Detach();
        if (previous) SelectPalette(item->hDC, previous, FALSE);
    }
    // The old objects are selected back before the created pen and brush are deleted, because GDI
    // objects must not be deleted while still selected into a DC.
    SelectObject(item->hDC, oldBrush);
    SelectObject(item->hDC, oldPen);
    if (brush) DeleteObject(brush);
    DeleteObject(pen);
}

CRecordSoundsDlg::CRecordSoundsDlg(CWnd* parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
}

CRecordSoundsDlg::~CRecordSoundsDlg() = default;

bool CRecordSoundsDlg::AddEntry(int32_t pictureId, int32_t activitySound, int32_t recordedSound,
                                int32_t useRecording) {
    // A full dialog returns false before any backup, so only entries that are actually added have
    // their recording backed up.
    if (m_entryCount >= kMaxEntries) return false;
    BackupRecordedSound(int16_t(recordedSound));
    Entry& e = m_entries[m_entryCount++];
    e.pictureId = pictureId;
    e.activitySound = activitySound;
    e.recordedSound = recordedSound;
    e.useRecording = useRecording ? 1 : 0;
    return true;
}

void CRecordSoundsDlg::GetFlags(int16_t* flags, int n) const {
    // Entries past the count report 0, and at most kMaxEntries values are written whatever n is.
    for (int i = 0; flags && i < n && i < kMaxEntries; ++i)
        flags[i] = int16_t(i < m_entryCount ? m_entries[i].useRecording : 0);
}

BOOL CRecordSoundsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    RECT window, client;
    ::GetWindowRect(dialog, &window);
    ::GetClientRect(dialog, &client);
    // The frame sizes are the outer size minus the client size. They are added back when the
    // dialog is resized around its client area.
    const int fw = (window.right - window.left) - client.right;
    const int fh = (window.bottom - window.top) - client.bottom;
    const RECT ok = ChildRect(dialog, IDOK), cancel = ChildRect(dialog, IDCANCEL);
    const RECT all = ChildRect(dialog, kAllOriginalId), record = ChildRect(dialog, kRecordId);
    const int gap = cancel.left - ok.right;
    int bottomWidth = record.right - ok.left;
    // With one entry, All Original Sounds has nothing to switch, so it is destroyed and the bottom
    // row loses its width and one gap.
    if (m_entryCount == 1) {
        if (HWND button = ::GetDlgItem(dialog, kAllOriginalId)) ::DestroyWindow(button);
        bottomWidth -= (all.right - all.left) + gap;
    }
    // The OK button's left offset from the template becomes the margin m, used on every side and
    // between the parts.
    const int m = ok.left;

    // The entries' controls, in the OK button's font.
    HFONT font = HFONT(::SendMessage(::GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0));
    int pw = 0, ph = 0;
    // Each entry gets three children with ids from PictureId, YourSoundId and OriginalId. The
    // owner-drawn picture buttons are painted through OnDrawItem, and Your Sound is disabled while
    // no recording exists. pw and ph collect the largest picture size.
    for (int i = 0; i < m_entryCount; ++i) {
        Entry& e = m_entries[i];
        e.picture = std::make_unique<CPictureButton>();
        HWND picture = CreateWindowEx(0, "BUTTON", "", kChild | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 10,
                                      10, dialog, HMENU(intptr_t(PictureId(i))), nullptr, nullptr);
        e.picture->Attach(picture);
        e.picture->LoadPicture(e.pictureId);
        pw = std::max(pw, e.picture->Width());
        ph = std::max(ph, e.picture->Height());
        // WS_GROUP on Your Sound starts a new radio group, so each entry's pair toggles apart from
        // the others.
        e.yourSound = CreateWindowEx(0, "BUTTON", "Your Sound",
                                     kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 0, 10,
                                     10, dialog, HMENU(intptr_t(YourSoundId(i))), nullptr, nullptr);
        e.original =
            CreateWindowEx(0, "BUTTON", "Original Sound", kChild | BS_AUTORADIOBUTTON, 0, 0, 10, 10,
                           dialog, HMENU(intptr_t(OriginalId(i))), nullptr, nullptr);
        for (HWND radio : {e.yourSound, e.original})
            ::SendMessage(radio, WM_SETFONT, WPARAM(font), 0);
        ::EnableWindow(e.yourSound, RecordedSoundExists(int16_t(e.recordedSound)) ? TRUE : FALSE);
        CheckRadioButton(OriginalId(i), YourSoundId(i),
                         e.useRecording ? YourSoundId(i) : OriginalId(i));
    }
    for (int i = 0; i < m_entryCount; ++i) {
        Entry& e = m_entries[i];
        // Centres each picture in the shared pw by ph box: a picture 40 wide among pictures up to
        // 60 wide gets an x offset of 10.
        e.picture->SetOffset((pw - e.picture->Width()) / 2, (ph - e.picture->Height()) / 2);
    }

    // Cells: one row under five entries, else two rows.
    const int rows = m_entryCount < 5 ? 1 : 2;
    // Six faces give two rows of three; four faces would give one row of four.
    const int perRow = rows == 1 ? m_entryCount : m_entryCount / 2;
    SIZE label{};
    HDC dc = ::GetDC(dialog);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    GetTextExtentPoint32(dc, "Original Sound", 14, &label);
    if (oldFont) SelectObject(dc, oldFont);
    ::ReleaseDC(dialog, dc);
    // The label box holds the radio's mark as well as its text, and 8 pixels to spare.
    const int lw = GetSystemMetrics(SM_CXMENUCHECK) + label.cx + 8, lh = label.cy;
    int cellWidth, pictureInset, labelInset;
    // The cell is 20 wider than the wider of picture and label, with the narrower one centred. pw
    // 100 and lw 80 give cellWidth 120, pictureInset 10 and labelInset 20.
    if (pw >= lw) {
        cellWidth = pw + 20;
        pictureInset = 10;
        labelInset = (pw - lw) / 2 + 10;
    } else {
        cellWidth = lw + 20;
        pictureInset = (lw - pw) / 2 + 10;
        labelInset = 10;
    }
    const int cellsWidth = cellWidth * perRow;
    // The picture box starts 10 down and is ph + 8 high, and the two radios start at ph + 20 and
    // ph + lh + 25. That leaves 10 pixels under the second radio.
    const int rowHeight = 2 * lh + ph + 35;
    const int cellsHeight = rowHeight * rows;
    // The cells are centred under the bottom button row only when that row is wider. Otherwise
    // they start at the margin, and cw widens the dialog to fit them.
    const int x0 = bottomWidth >= cellsWidth ? m + (bottomWidth - cellsWidth) / 2 : m;
    int y = m;
    for (int row = 0, i = 0; row < rows; ++row, y += rowHeight) {
        int x = x0;
        for (int k = 0; k < perRow && i < m_entryCount; ++k, ++i) {
            Entry& e = m_entries[i];
            ::MoveWindow(e.picture->GetSafeHwnd(), x + pictureInset, y + 10, pw + 8, ph + 8, FALSE);
            ::MoveWindow(e.yourSound, x + labelInset, y + ph + 20, lw, lh, FALSE);
            ::MoveWindow(e.original, x + labelInset, y + ph + lh + 25, lw, lh, FALSE);
            // Moves right by pw + 2 * pictureInset, which is cellWidth when the picture is the
            // wider part.
            x += pw + 2 * pictureInset;
        }
    }

    // The bottom row under the entries, and the dialog sized around everything.
    const int cw = 2 * m + std::max(bottomWidth, cellsWidth);
    const int buttonHeight = ok.bottom - ok.top;
    const int ch = buttonHeight + 4 * m + cellsHeight;
    const int rowY = 3 * m + cellsHeight;
    auto place = [&](int id, int x) {
        const RECT r = ChildRect(dialog, id);
        if (HWND h = ::GetDlgItem(dialog, id))
            ::MoveWindow(h, x, rowY, r.right - r.left, buttonHeight, FALSE);
    };
    place(IDOK, m);
    place(IDCANCEL, m + (ok.right - ok.left) + gap);
    // Record is right-aligned to the margin, and All Original Sounds sits left of it, separated by
    // the same gap as between OK and Cancel.
    const int recordX = cw - m - (record.right - record.left);
    place(kRecordId, recordX);
    if (m_entryCount > 1) place(kAllOriginalId, recordX - gap - (all.right - all.left));
    CreateWindowEx(0, "STATIC", "", kChild | SS_ETCHEDHORZ, m, 2 * m + cellsHeight - 1, cw - 2 * m,
                   2, dialog, nullptr, nullptr, nullptr);
    ::MoveWindow(dialog, window.left, window.top, cw + fw, ch + fh, FALSE);
    CenterWindow();
    m_current = 0;
    FocusPicture(0);
    // Returns FALSE because focus was set on the first picture by hand; TRUE would let the dialog
    // give focus to its default control.
    return FALSE;
}

void CRecordSoundsDlg::FocusPicture(int entry) {
    if (entry >= 0 && entry < m_entryCount && m_entries[entry].picture)
        ::SetFocus(m_entries[entry].picture->GetSafeHwnd());
}

void CRecordSoundsDlg::SetFlag(int entry, bool useRecording) {
    Entry& e = m_entries[entry];
    e.useRecording = useRecording ? 1 : 0;
    CheckRadioButton(OriginalId(entry), YourSoundId(entry),
                     useRecording ? YourSoundId(entry) : OriginalId(entry));
}

BOOL CRecordSoundsDlg::OnCommand(UINT nID) {
    const int id = int(nID);
    if (id == kRecordId) {
        Entry& e = m_entries[m_current];
        // RecordSound records for at most kRecordLimitMs. Your Sound is enabled whenever a
        // recording now exists, but only an IDOK result also selects it.
        const int saved = RecordSound(int16_t(e.recordedSound), kRecordLimitMs, nullptr);
        FocusPicture(m_current);
        if (RecordedSoundExists(int16_t(e.recordedSound))) ::EnableWindow(e.yourSound, TRUE);
        if (saved == IDOK) SetFlag(m_current, true);
        return TRUE;
    }
    if (id == kAllOriginalId) {
        for (int i = 0; i < m_entryCount; ++i)
            SetFlag(i, false);
        FocusPicture(m_current);
        return TRUE;
    }
    // Picture and radio ids count down by three per entry from kFirstControlId. Id 185 gives 190 -
    // 185 = 5, which is entry 1 with remainder 2, its Original Sound. Record and All Original
    // Sounds lie above this range.
    const int lowest = kFirstControlId - 3 * (m_entryCount - 1) - 2;
    if (id >= lowest && id <= kFirstControlId) {
        const int entry = (kFirstControlId - id) / 3;
        m_current = entry;
        Entry& e = m_entries[entry];
        switch ((kFirstControlId - id) % 3) {
            case 0:  // the picture: the sound chosen now
                // The picture plays whichever sound the entry uses now, waits for it to end, then
                // drops any input that arrived meanwhile.
                PlaySound(int16_t(e.useRecording ? e.recordedSound : e.activitySound));
                CritterWaitSounds();
                FlushInput(0xFFFF);
                break;
            case 1:  // "Your Sound"
                e.useRecording = 1;
                FocusPicture(entry);
                break;
            default:  // "Original Sound"
                e.useRecording = 0;
                FocusPicture(entry);
                break;
        }
        return TRUE;
    }
    // Every other id, including OK and Cancel, falls through to CDialog.
    return CDialog::OnCommand(nID);
}

void CRecordSoundsDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item) {
    // Only the picture buttons are owner-drawn, so each DRAWITEMSTRUCT goes to the button whose id
    // matches.
    for (int i = 0; i < m_entryCount; ++i)
        if (PictureId(i) == nIDCtl && m_entries[i].picture) m_entries[i].picture->Draw(item);
}

BOOL CRecordSoundsDlg::OnEraseBkgnd(CDC* pDC) {
    RECT client;
    GetClientRect(&client);
    // Paints the client area with the same grey the picture buttons use. Returning TRUE tells
    // Windows the erase is done.
    HBRUSH brush = CreateSolidBrush(m_background);
    ::FillRect(pDC->GetSafeHdc(), &client, brush);
    DeleteObject(brush);
    return TRUE;
}

// A short or absent settings block reads as flag 0. Cancel restores the backed-up recordings and
// leaves the block alone. OK writes each flag back, low byte first, where the block is long
// enough, then drops the backups and saves the settings.
void CritterRecordSounds() {
    int16_t size = 0;
    auto* block = static_cast<uint8_t*>(GetModuleSettings(&size));
    auto flag = [&](int face) {
        const int at = kFaceFlagsOffset + 2 * face;
        // Face 2 reads bytes 16 and 17, and bytes 0x01, 0x00 give flag 1.
        return block && size >= at + 2 ? int16_t(block[at] | (block[at + 1] << 8)) : int16_t(0);
    };
    CRecordSoundsDlg dialog;
    for (int face = 0; face < kFaces; ++face)
        dialog.AddEntry(kFirstFacePicture + face, kFaceSound + face, kRecordedFaceSound + face,
                        flag(face));
    if (dialog.DoModal() != IDOK) {
        RestoreRecordedSounds();
        return;
    }
    int16_t flags[kFaces] = {};
    dialog.GetFlags(flags, kFaces);
    for (int face = 0; block && face < kFaces; ++face) {
        const int at = kFaceFlagsOffset + 2 * face;
        if (size < at + 2) break;
        block[at] = uint8_t(flags[face] & 0xFF);
        block[at + 1] = uint8_t((flags[face] >> 8) & 0xFF);
    }
    DiscardRecordedBackups();
    SaveModuleSettings();
}
