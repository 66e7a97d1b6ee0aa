/*
 * Checks the string table that stands in for a program's string resources: RegisterStringTable
 * adds id-to-text entries, LoadString and LoadStringText read them back, and FormatPercentArgs
 * fills numbered %n places in text. The table is shared by the whole test program, so entries
 * registered by one test stay for the others. A later entry for an id replaces the earlier one.
 * LoadString is checked against a buffer filled with '#', so any byte written past the terminator
 * shows.
 */
#include "platform/win/string_table.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/last_error.h"

namespace {

using lumen::platform::FormatPercentArgs;
using lumen::platform::LoadStringText;
using lumen::platform::RegisterStringTable;

// Ids of their own, so that other tests' tables in this program do not meet them.
constexpr UINT kHello = 61001;
constexpr UINT kReplaced = 61002;
constexpr UINT kStatic = 61003;
constexpr UINT kMissing = 61099;

// Registered during static initialisation, as a program's table is.
const bool g_registered = (RegisterStringTable({{kStatic, "from a static initialiser"}}), true);

TEST(StringTableTest, LoadStringTruncatesAndNeverOverruns) {
    RegisterStringTable({{kHello, "Hello"}});
    struct Case {
        UINT id;
        int size;
        int copied;
        const char* text;  // null: the buffer is left alone
    };
    // Truncation keeps size minus one characters and a terminator: size 5 gives "Hell" and returns
    // 4, and size 1 writes only the terminator and returns 0. A size of zero or below writes
    // nothing, and a missing id writes an empty string when there is room.
    const Case cases[] = {
        {kHello, 10, 5, "Hello"}, {kHello, 6, 5, "Hello"},   {kHello, 5, 4, "Hell"},
        {kHello, 1, 0, ""},       {kHello, 0, 0, nullptr},   {kHello, -3, 0, nullptr},
        {kMissing, 4, 0, ""},     {kMissing, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " size " << c.size);
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(LoadString(nullptr, c.id, buffer, c.size), c.copied);
        size_t touched = 0;
        if (c.text) {
            EXPECT_STREQ(buffer, c.text);
            touched = std::strlen(c.text) + 1;
        }
        for (size_t i = touched; i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], '#') << i;
    }
    // Cleared first so that the error code seen afterwards can only come from the failed lookup of
    // the missing id.
    SetLastError(ERROR_SUCCESS);
    char buffer[4];
    LoadString(nullptr, kMissing, buffer, sizeof(buffer));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadString(nullptr, kHello, nullptr, 10), 0);
}

TEST(StringTableTest, LaterEntryReplacesAndStaticRegistrationCounts) {
    ASSERT_TRUE(g_registered);
    EXPECT_EQ(LoadStringText(kStatic), "from a static initialiser");
    RegisterStringTable({{kReplaced, "first"}, {kReplaced, "second"}});
    EXPECT_EQ(LoadStringText(kReplaced), "second");
    RegisterStringTable({{kReplaced, "third"}});
    EXPECT_EQ(LoadStringText(kReplaced), "third");
    EXPECT_EQ(LoadStringText(kMissing), "");
}

TEST(StringTableTest, FormatPercentArgsReplacesOnlyNumberedArguments) {
    struct Case {
        const char* text;
        std::vector<std::string_view> args;
        const char* expected;
    };
    // Only %1 to %9 that have a matching argument are replaced, in one pass: %3 with two arguments
    // and %0 stay literal, and "%%1" keeps its first percent sign while %1 is replaced. Text
    // brought in by an argument is not scanned again.
    const std::vector<Case> cases = {
        {"%1 and %2", {"cats", "dogs"}, "cats and dogs"},
        {"%2 before %1, %1 again", {"a", "b"}, "b before a, a again"},
        {"%1 of %3", {"one", "two"}, "one of %3"},
        {"%0 %9 %1", {"x"}, "%0 %9 x"},
        {"100% sure, %d %s %%1", {"it"}, "100% sure, %d %s %it"},
        {"%1", {"%2 stays"}, "%2 stays"},
        {"ends with %", {}, "ends with %"},
        {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        switch (c.args.size()) {  // the function takes an initializer list
            case 0:
                out = FormatPercentArgs(c.text, {});
                break;
            case 1:
                out = FormatPercentArgs(c.text, {c.args[0]});
                break;
            case 2:
                out = FormatPercentArgs(c.text, {c.args[0], c.args[1]});
                break;
            default:
                out = FormatPercentArgs(
                    c.text, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                             c.args[6], c.args[7], c.args[8]});
        }
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
