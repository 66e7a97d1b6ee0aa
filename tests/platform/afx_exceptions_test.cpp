// The framework's exceptions: thrown as pointers, caught as CException*, told apart with
// IsKindOf, deleted with Delete(); and what happens to one that a window's handler lets out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/afx/framework.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::WindowingTest;

TEST(AfxExceptions, ThrownPointersAreCaughtAsCExceptionAndTellTheirKind) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        CRuntimeClass* kind;
    } cases[] = {
        {"AfxThrowMemoryException", [] { AfxThrowMemoryException(); },
         RUNTIME_CLASS(CMemoryException)},
        {"AfxThrowResourceException", [] { AfxThrowResourceException(); },
         RUNTIME_CLASS(CResourceException)},
        {"new CMemoryException", [] { throw new CMemoryException; },
         RUNTIME_CLASS(CMemoryException)},
        {"AfxThrowFileException", [] { AfxThrowFileException(CFileException::fileNotFound, 2); },
         RUNTIME_CLASS(CFileException)},
    };
    CRuntimeClass* kinds[] = {RUNTIME_CLASS(CMemoryException), RUNTIME_CLASS(CResourceException),
                              RUNTIME_CLASS(CFileException)};
    for (const Case& c : cases) {
        // Twice: the preallocated ones must survive Delete() (the sanitizer sees a bad free).
        for (int round = 0; round < 2; ++round) {
            bool caught = false;
            try {
                c.thrower();
            } catch (CException* e) {
                caught = true;
                for (CRuntimeClass* kind : kinds)
                    EXPECT_EQ(e->IsKindOf(kind) != FALSE, kind == c.kind)
                        << c.name << " as " << kind->m_lpszClassName;
                e->Delete();
            }
            EXPECT_TRUE(caught) << c.name;
        }
    }
}

TEST(AfxExceptions, AThrownExceptionIsCaughtByAClauseForItsOwnClass) {
    bool caught = false;
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        caught = true;
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_TRUE(caught);
}

TEST(AfxExceptions, ErrorMessagesFitTheCallersBuffer) {
    CFileException named(CFileException::fileNotFound, 2, "C:\\CRITTER0.RES");
    char text[64];
    UINT help = 99;
    EXPECT_TRUE(named.GetErrorMessage(text, sizeof text, &help));
    EXPECT_STREQ(text, "C:\\CRITTER0.RES was not found.");
    EXPECT_EQ(help, 0u);

    char small[8];
    std::memset(small, 'x', sizeof small);
    CMemoryException memory;
    EXPECT_TRUE(memory.GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "Out of ");

    CException plain;
    text[0] = 'x';
    EXPECT_FALSE(plain.GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "");
    CFileException none;
    EXPECT_FALSE(none.GetErrorMessage(text, sizeof text));
}

// A window whose handlers throw what the test asks for.
class ThrowingWnd : public CWnd {
public:
    std::function<void()> onCreate = [] {};
    std::function<void()> onTimer = [] {};
    std::function<void()> onPaint = [] {};

protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        onCreate();
        return CWnd::OnCreate(cs);
    }
    void OnTimer(UINT_PTR) override { onTimer(); }
    void OnPaint() override { onPaint(); }
};

struct EngineFailure {
    int code;
};

TEST(AfxExceptions, TheWindowProcedureCatchesFrameworkExceptionsOnly) {
    WindowingTest t;
    CWinApp app("Critter Kit");
    ThrowingWnd wnd;
    wnd.onTimer = [] { AfxThrowMemoryException(); };
    wnd.onPaint = [] { AfxThrowResourceException(); };
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Thrower", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                             nullptr));
    // Painting fails: the window is validated so it is not asked again, and nothing is shown.
    t.DispatchPending();
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

    // A memory exception out of a handler reports itself in the application's name.
    wnd.SetTimer(1, 10, nullptr);
    t.Advance(10);
    t.DispatchPending();
    std::vector<std::string> boxes;
    for (const std::string& event : t.TraceEvents())
        if (event.rfind("msgbox", 0) == 0) boxes.push_back(event);
    EXPECT_EQ(boxes, std::vector<std::string>{"msgbox \"Critter Kit\" \"Out of memory.\" -> ok"});
    wnd.KillTimer(1);

    // Anything else goes on to whoever runs the loop, as the engine's exceptions must.
    wnd.onTimer = [] { throw EngineFailure{7}; };
    wnd.SetTimer(2, 10, nullptr);
    t.Advance(10);
    int code = 0;
    try {
        t.DispatchPending();
    } catch (EngineFailure& failure) {
        code = failure.code;
    }
    EXPECT_EQ(code, 7);
    wnd.DestroyWindow();

    // Out of WM_CREATE it fails the creation.
    ThrowingWnd refused;
    refused.onCreate = [] { AfxThrowResourceException(); };
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "Refused", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    EXPECT_EQ(FindWindow(nullptr, "Refused"), nullptr);
}

}  // namespace
