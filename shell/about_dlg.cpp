/*
 * Builds the About box from the IDD_ABOUTBOX dialog template.
 */
#include "shell/about_dlg.h"

#include "shell/shell_resources.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
