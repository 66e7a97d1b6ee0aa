// The main frame of every engine program: a popup filling the screen, which decides between
// WinG and plain DIBs, switches the display mode (or has the doorman do it) as the program gains
// and loses activation, and tells the doorman and the outside launcher when the user exits.
#pragma once

#include "platform/afx/frame_wnd.h"
#include "platform/afx/gdi_objects.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL LoadFrame(UINT resource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    // Calls the platform's display-change function, looked up at run time; its result (0 when it
    // cannot be found), shown in a box when it is not 0.
    int SetDisplayMode(int width, int height, DWORD flags);
    void SwitchView(int type);
    void SetTopmost(int topmost);

    int ViewType() const { return m_viewType; }
    int RestoreDisplay() const { return m_restoreDisplay; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNcCreate(LPCREATESTRUCT create) override;
    int OnCreate(LPCREATESTRUCT create) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnActivateApp(BOOL active, DWORD threadId) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    BOOL OnCommand(UINT id) override;

private:
    void OnExit();
    void PlaceOverScreen();

    int m_viewType = 0;        // 0 CLumenView, 1 and 2 the debug views
    int m_restoreDisplay = 1;  // the next deactivation without the doorman restores the display
};

// The frame's background tile (bitmap 24578), owned by the frame; null when not loaded.
extern CBitmap* g_frameTile;
