// Critter Kit's record-your-own-sounds dialog (template 241): one entry per face of the critter,
// the face's picture as a button that plays the sound chosen now, and a "Your Sound" / "Original
// Sound" radio pair. Record runs the engine's recording dialog for the current entry; All
// Original Sounds switches every entry back. The entries are laid out at run time.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/dib_surface.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CSprite;

// An owner-drawn push button that paints an engine picture on the dialog's grey.
class CPictureButton : public CButton {
public:
    CPictureButton() = default;
    ~CPictureButton() override;
    // The picture from the image cache, drawn onto a surface of its size over the background.
    bool LoadPicture(int32_t imageId);
    void Draw(const DRAWITEMSTRUCT* item);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetOffset(int x, int y) {
        m_offsetX = int16_t(x);
        m_offsetY = int16_t(y);
    }

private:
    COLORREF m_background = RGB(0xC0, 0xC0, 0xC0);
    CDibSurface m_surface;
    CSprite* m_picture = nullptr;
    int32_t m_width = 0, m_height = 0;
    int16_t m_offsetX = 0, m_offsetY = 0;
};

class CRecordSoundsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 241;
    static constexpr int kRecordId = 242;
    static constexpr int kAllOriginalId = 243;
    static constexpr int kFirstControlId = 190;
    static constexpr int kMaxEntries = 10;

    explicit CRecordSoundsDlg(CWnd* parent = nullptr);
    ~CRecordSoundsDlg() override;

    // False when the dialog is full; else the recorded file is backed up and the entry added.
    bool AddEntry(int32_t pictureId, int32_t activitySound, int32_t recordedSound,
                  int32_t useRecording);
    // The use-recording flags of the first n entries.
    void GetFlags(int16_t* flags, int n) const;
    int EntryCount() const { return m_entryCount; }

    // Control ids of entry i.
    static int PictureId(int i) { return kFirstControlId - 3 * i; }
    static int YourSoundId(int i) { return kFirstControlId - 1 - 3 * i; }
    static int OriginalId(int i) { return kFirstControlId - 2 - 3 * i; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    struct Entry {
        int32_t pictureId = 0;
        int32_t activitySound = 0;
        int32_t recordedSound = 0;
        int32_t useRecording = 0;
        std::unique_ptr<CPictureButton> picture;
        HWND yourSound = nullptr;
        HWND original = nullptr;
    };
    void FocusPicture(int entry);
    void SetFlag(int entry, bool useRecording);

    COLORREF m_background = RGB(0xC0, 0xC0, 0xC0);
    Entry m_entries[kMaxEntries];
    int32_t m_entryCount = 0;
    int32_t m_firstControlId = kFirstControlId;
    int32_t m_current = 0;
};

// The scene's record button: the dialog with the six faces; on OK the face flags go into the
// module settings block and the preferences file, on Cancel every recorded file is put back.
void CritterRecordSounds();
