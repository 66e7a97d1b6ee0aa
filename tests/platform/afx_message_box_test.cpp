// AfxMessageBox and CWnd::MessageBox: captioned with the application's name, which without a name
// of its own is string 57344 of the program's string table, else the program's file name.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/afx/framework.h"
#include "platform/win/process.h"
#include "tests/support/windowing.h"

namespace {

using lumen::platform::RegisterStringTable;
using lumen::test::WindowingTest;

// Keeps the last "msgbox " event of the whole trace, so each check sees the box the call just
// before it showed; empty when no box was shown.
std::string LastBox(const WindowingTest& t) {
    std::string last;
    for (const std::string& event : t.TraceEvents())
        if (event.rfind("msgbox ", 0) == 0) last = event;
    return last;
}

TEST(AfxMessageBox, TheCaptionIsTheApplicationsName) {
    lumen::platform::SetProcessForTest("/opt/nursery/Critter", {});
    RegisterStringTable({{4001, "Please insert the Critter Kit disc."}});
    // A name given to CWinApp wins over the title; with none, string 57344 is used; an empty title
    // falls back to "Critter", the file name set above.
    struct Case {
        const char* constructedWith;  // null: no name of its own
        const char* title;            // string 57344 ("" counts as none)
        bool byId;
        std::string expected;
    } cases[] = {
        {"Critter Kit", "Ignored Title", false, R"(msgbox "Critter Kit" "Hello" -> ok)"},
        {nullptr, "Pippin and Tasker Nursery", false,
         R"(msgbox "Pippin and Tasker Nursery" "Hello" -> ok)"},
        {nullptr, "", false, R"(msgbox "Critter" "Hello" -> ok)"},
        {nullptr, "Pippin and Tasker Nursery", true,
         R"(msgbox "Pippin and Tasker Nursery" "Please insert the Critter Kit disc." -> ok)"},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        // Adds the title to the table without dropping string 4001, which the last case still
        // loads.
        RegisterStringTable({{AFX_IDS_APP_TITLE, c.title}});
        CWinApp app(c.constructedWith);
        EXPECT_EQ(c.byId ? AfxMessageBox(4001) : AfxMessageBox("Hello"), IDOK);
        EXPECT_EQ(LastBox(t), c.expected);
    }
    // Leaves an empty title, which counts as none, for the tests that follow.
    RegisterStringTable({{AFX_IDS_APP_TITLE, ""}});
}

TEST(AfxMessageBox, TheFrameworksOwnPromptsNeedNoStringTable) {
    WindowingTest t;
    CWinApp app("Tale Weaver");
    // This prompt's text comes from the framework, since no string table entry for it is
    // registered here.
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    EXPECT_EQ(LastBox(t), R"(msgbox "Tale Weaver" "Failed to create empty document." -> ok)");
}

TEST(AfxMessageBox, AWindowsBoxWithoutCaptionTakesTheApplicationsName) {
    // The script answers the first box with cancel; the box at 217 is answered ok, as the check at
    // 218 expects.
    WindowingTest t("answer cancel\n");
    CWinApp app("Glyph Mill");
    CWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_EQ(wnd.MessageBox("Leave?", nullptr, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(LastBox(t), R"(msgbox "Glyph Mill" "Leave?" -> cancel)");
    wnd.MessageBox("Plain", "Own Caption");
    EXPECT_EQ(LastBox(t), R"(msgbox "Own Caption" "Plain" -> ok)");
}

}  // namespace
