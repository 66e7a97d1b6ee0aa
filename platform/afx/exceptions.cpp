/*
 * Builds message text and reports for the framework's exceptions and throws them. Each subclass
 * supplies ErrorText, which GetErrorMessage copies into a caller's buffer and ReportError shows in
 * a message box; empty text means there is no message. Memory and resource exceptions are single
 * static objects with m_bAutoDelete off, so Delete() on them does nothing, while every file
 * exception is allocated anew for its throw.
 */
#include "platform/afx/exceptions.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/framework_ids.h"
#include "platform/afx/framework_strings.h"
#include "platform/afx/win_app.h"
#include "platform/win/string_table.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    std::string text = ErrorText();
    if (lpszError && nMaxError > 0) {
        // Truncation leaves room for the NUL: with nMaxError 5 and the text "Disk full while
        // accessing a.txt.", the buffer gets "Disk". The result reflects the whole text, not
        // whether it fit.
        size_t n = std::min<size_t>(text.size(), nMaxError - 1);
        std::memcpy(lpszError, text.data(), n);
        lpszError[n] = '\0';
    }
    return text.empty() ? FALSE : TRUE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    std::string text = ErrorText();
    if (!text.empty()) return AfxMessageBox(text.c_str(), nType);
    // Without a message, the caller's nMessageID is shown, or the framework's no-error-available
    // string when that is 0.
    return AfxMessageBox(nMessageID ? nMessageID : AFX_IDP_NO_ERROR_AVAILABLE, nType);
}

std::string CMemoryException::ErrorText() const {
    return lumen::platform::FrameworkString(AFX_IDS_MEMORY_EXCEPTION);
}

std::string CResourceException::ErrorText() const {
    return lumen::platform::FrameworkString(AFX_IDS_RESOURCE_EXCEPTION);
}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName ? lpszFileName : "") {}

std::string CFileException::ErrorText() const {
    const char* text = nullptr;
    // Each cause maps to a pattern whose %1 becomes the file name; none and any unknown cause give
    // empty text, so ReportError falls back to its message id.
    switch (m_cause) {
        case generic:
            text = "An unexpected error occurred while accessing %1.";
            break;
        case fileNotFound:
            text = "%1 was not found.";
            break;
        case badPath:
            text = "%1 contains an incorrect path.";
            break;
        case tooManyOpenFiles:
            text = "%1 could not be opened because there are too many open files.";
            break;
        case accessDenied:
            text = "Access to %1 was denied.";
            break;
        case invalidFile:
            text = "An incorrect file handle was associated with %1.";
            break;
        case removeCurrentDir:
            text = "%1 could not be removed because it is the current directory.";
            break;
        case directoryFull:
            text = "%1 could not be created because the directory is full.";
            break;
        case badSeek:
            text = "Seek failed on %1";
            break;
        case hardIO:
            text = "A hardware I/O error was reported while accessing %1.";
            break;
        case sharingViolation:
            text = "A sharing violation occurred while accessing %1.";
            break;
        case lockViolation:
            text = "A locking violation occurred while accessing %1.";
            break;
        case diskFull:
            text = "Disk full while accessing %1.";
            break;
        case endOfFile:
            text = "An attempt was made to access %1 past its end.";
            break;
        default:
            return std::string();
    }
    // A nameless file exception still reads as a sentence, for example "an unnamed file was not
    // found."
    std::string name = m_strFileName.empty() ? "an unnamed file" : m_strFileName;
    return lumen::platform::FormatPercentArgs(text, {name});
}

namespace {
// Preallocated, so that running out of memory can still be reported.
CMemoryException g_memoryException(FALSE);
CResourceException g_resourceException(FALSE);
}  // namespace

// Each is thrown as a pointer to its own class, so catch clauses for the class or any base match.
void AfxThrowMemoryException() {
    throw &g_memoryException;
}

void AfxThrowResourceException() {
    throw &g_resourceException;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
    // Each throw allocates, and the default m_bAutoDelete of TRUE lets the catcher's Delete() free
    // it.
    throw new CFileException(cause, lOsError, lpszFileName);
}
