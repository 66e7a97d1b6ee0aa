/*
 * Checks the text functions that mimic their Windows counterparts on plain byte strings: MulDiv's
 * rounding and its overflow result, case-sensitive and case-insensitive comparisons that accept
 * nulls, bounded copying, length and in-place case conversion. Case folding touches only ASCII
 * letters, so bytes above 0x7f compare and convert as they are. Buffers are filled with '#' before
 * a copy, so any byte written past the terminator is caught.
 */
#include "platform/win/text_functions.h"

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TextFunctionsTest, MulDivRoundsHalfAwayFromZeroAndReportsOverflow) {
    struct Case {
        int a, b, c, expected;
    };
    // a*b/c is rounded half away from zero: 5/2 = 2.5 gives 3 and -2.5 gives -3, while 0.75 and
    // 1.25 both give 1. The product is taken wider than int, so 65536*65536/65536 gives 65536. A
    // zero divisor or a result outside int, such as INT_MAX*2 or -INT_MIN, gives -1.
    const Case cases[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {1, -1, 2, -1},
        {-1, -1, 2, 1},
        {1, 1, -2, -1},
        {-1, 1, -2, 1},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, 1, -2, -3},
        {3, 1, 4, 1},
        {5, 1, 4, 1},
        {-3, 1, 4, -1},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {-2, 1, 3, -1},
        {0, -7, 3, 0},
        {65536, 65536, 65536, 65536},
        {100000, 300000, 1000, 30000000},
        {7, 3, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, 1, -1, -INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},
        {INT_MIN, 1, -1, -1},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MIN, 1, INT_MIN, 1},
        {INT_MIN, 2, 4, INT_MIN / 2},
        {1, 1, INT_MIN, 0},
        {-1073741824, 1, INT_MIN, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected)
            << "MulDiv(" << c.a << ", " << c.b << ", " << c.c << ")";
    }
}

TEST(TextFunctionsTest, ComparesFoldAsciiOnlyAndOrderNulls) {
    struct Case {
        const char* a;
        const char* b;
        int cmp, cmpi;  // signs of lstrcmp and lstrcmpi
    };
    // lstrcmp compares raw bytes, so 'a' sorts above 'A' and '_' above 'B'. lstrcmpi folds to
    // lower case first, so "a_" sorts below "aB" because '_' is below 'b'. A null pointer sorts
    // before any string, even the empty one, and two nulls are equal.
    const Case cases[] = {
        {"abc", "abc", 0, 0},     {"abc", "ABC", 1, 0},     {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},    {"ABD", "abc", -1, 1},    {"a_", "aB", 1, -1},  // folds to lower
        {"\xE9", "a", 1, 1},      {"\xC9", "\xE9", -1, -1},                       // no locale
        {"", "", 0, 0},           {nullptr, "", -1, -1},    {"", nullptr, 1, 1},
        {nullptr, nullptr, 0, 0},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)"));
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp);
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi);
        if (c.a && c.b) {
            EXPECT_EQ(sign(_stricmp(c.a, c.b)), c.cmpi);
        }
    }
    EXPECT_EQ(_stricmp(nullptr, "a"), _NLSCMPERROR);
    EXPECT_EQ(_strnicmp("a", nullptr, 1), _NLSCMPERROR);
    // _stricmp returns the difference of the folded bytes, here 'b' minus 'a', not just its sign.
    EXPECT_EQ(_stricmp("B", "a"), 'b' - 'a');
}

TEST(TextFunctionsTest, StrnicmpStopsAtTheCount) {
    EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_LT(_strnicmp("abcX", "ABCy", 4), 0);
    EXPECT_EQ(_strnicmp("abc", "abc", 100), 0);
    EXPECT_GT(_strnicmp("abcd", "abc", 100), 0);
    EXPECT_EQ(_strnicmp("x", "y", 0), 0);
}

TEST(TextFunctionsTest, LstrcpynCopiesAtMostMaxMinusOneAndNeverOverruns) {
    struct Case {
        int max;
        const char* expected;  // null: nothing written
    };
    // lstrcpyn writes at most max minus one characters plus a terminator. With max zero or below
    // it writes nothing, yet it still returns the destination.
    const Case cases[] = {{10, "Hello"}, {6, "Hello"}, {5, "Hell"},
                          {1, ""},       {0, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        char buffer[12];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(lstrcpyn(buffer, "Hello", c.max), buffer);
        size_t touched = 0;
        if (c.expected) {
            EXPECT_STREQ(buffer, c.expected);
            touched = std::strlen(c.expected) + 1;
        }
        for (size_t i = touched; i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], '#') << i;
    }
    char buffer[4] = "abc";
    EXPECT_EQ(lstrcpyn(buffer, nullptr, 4), nullptr);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(lstrcpyn(nullptr, "x", 4), nullptr);
}

TEST(TextFunctionsTest, LengthAndCaseConversionInPlace) {
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen("Pippin"), 6);

    char text[] = "Mixed Case 123 _z\xE9";
    EXPECT_EQ(_strupr(text), text);
    EXPECT_STREQ(text, "MIXED CASE 123 _Z\xE9");
    EXPECT_EQ(_strlwr(text), text);
    EXPECT_STREQ(text, "mixed case 123 _z\xE9");
    EXPECT_EQ(_strupr(nullptr), nullptr);
    EXPECT_EQ(_strlwr(nullptr), nullptr);
}

}  // namespace
