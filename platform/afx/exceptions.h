// The framework's exceptions. They are thrown as pointers (throw new CFileException(...), or the
// AfxThrow functions) and caught as CException*; the catcher calls Delete(), which frees heap
// exceptions and leaves the framework's preallocated ones alone.
#pragma once

#include <string>

#include "platform/afx/object.h"
#include "platform/win/message_box.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    explicit CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

    // Frees the exception when it was made on the heap (m_bAutoDelete).
    void Delete();

    // Copies the exception's message into the buffer (at most nMaxError - 1 characters and a NUL);
    // FALSE when it has none. *pnHelpContext, when given, becomes 0.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr);
    // Shows the message in a message box (AfxMessageBox), or string nMessageID when the exception
    // has none; answers the box's result.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete = TRUE;

protected:
    // The message as text; empty when there is none.
    virtual std::string ErrorText() const { return std::string(); }
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    explicit CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}

protected:
    std::string ErrorText() const override;
};

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException() = default;
    explicit CResourceException(BOOL bAutoDelete) : CException(bAutoDelete) {}

protected:
    std::string ErrorText() const override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1,
                            LPCSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    std::string m_strFileName;

protected:
    std::string ErrorText() const override;
};

// Throw the framework's preallocated exception of the kind (no allocation is needed to report
// that memory ran out); Delete() leaves them alone.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
// Throws a new CFileException.
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1,
                                        LPCSTR lpszFileName = nullptr);
