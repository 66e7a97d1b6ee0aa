// The About box of every engine program (dialog 24576).
#pragma once

#include "platform/afx/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
