// The grown-ups' About box: a picture of the program's archives filling the whole dialog, the
// program's file version written on it, and an OK button in its lower right corner.
#pragma once

#include <cstdint>
#include <string>

#include "platform/afx/dialog.h"

class CDibSurface;
class CPaletteItem;
class CSprite;

constexpr UINT IDD_PICTURE_ABOUT = 239;

// The About pictures in archive 0: the suite's, and the one a program of another product shows.
// They stand beside the bottom buttons' pictures (100-107), never among them.
constexpr int kAboutPicture = 108;
constexpr int kOtherProductAboutPicture = 109;

class CPictureAboutDlg : public CDialog {
public:
    explicit CPictureAboutDlg(CWnd* pParent = nullptr);
    ~CPictureAboutDlg() override;  // the surface and the palette item are deleted

    // The image id of the picture (the caller sets it before DoModal).
    int m_pictureId = 0;

    // The program file named by a command line: up to and including ".exe" (letter case
    // ignored), without a leading double quote, blanks trimmed; without ".exe", its first word.
    static std::string ProgramPathFromCommandLine(const char* commandLine);
    // The file version of the program's own file, empty when it has none.
    static std::string ProgramFileVersion();

    const std::string& VersionText() const { return m_version; }
    CDibSurface* Surface() const { return m_surface; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;

private:
    CDibSurface* m_surface;
    CSprite* m_picture = nullptr;
    CPaletteItem* m_palette = nullptr;
    std::string m_version;
    int16_t m_textX = 0, m_textY = 0;
    COLORREF m_textColour = 0;
    // Set as the background colour; it never shows, as the text is drawn transparently.
    COLORREF m_backColour = 255;
};
