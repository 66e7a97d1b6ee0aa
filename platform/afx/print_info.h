// CPrintInfo: what a view's printing hooks are told about a print job. There is no printer until
// the printing work; the record is here so views can declare their hooks.
#pragma once

#include "platform/afx/geometry.h"
#include "platform/win/print_dialog.h"

class CPrintInfo {
public:
    CPrintInfo() {
        m_pd.nMinPage = m_pd.nMaxPage = 1;
        m_pd.nFromPage = m_pd.nToPage = 1;
        m_pd.nCopies = 1;
    }

    void SetMinPage(UINT nMinPage) { m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pd.nFromPage; }
    UINT GetToPage() const { return m_pd.nToPage; }

    PRINTDLG m_pd;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
};
