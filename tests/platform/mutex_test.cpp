// Named mutexes: the first handle of a name holds it until closed; every other handle of that
// name, made meanwhile, is told that it exists.
#include <gtest/gtest.h>

#include "platform/win/last_error.h"
#include "platform/win/mutexes.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::WindowingTest;

// A new handle of the name and whether the name was held already.
std::pair<HANDLE, bool> Create(const char* name) {
    SetLastError(ERROR_INVALID_HANDLE);
    HANDLE handle = CreateMutex(nullptr, TRUE, name);
    EXPECT_NE(handle, nullptr) << name;
    return {handle, GetLastError() == ERROR_ALREADY_EXISTS};
}

TEST(NamedMutex, TheFirstHandleHoldsTheNameUntilItIsClosed) {
    WindowingTest t;
    auto [first, firstExisted] = Create("CorvaneDoorman");
    EXPECT_FALSE(firstExisted);
    auto [second, secondExisted] = Create("CorvaneDoorman");
    EXPECT_TRUE(secondExisted);
    auto [other, otherExisted] = Create("Local\\Other");
    EXPECT_FALSE(otherExisted);
    // Closing a handle that never held the name leaves it held.
    EXPECT_TRUE(CloseHandle(second));
    auto [third, thirdExisted] = Create("CorvaneDoorman");
    EXPECT_TRUE(thirdExisted);
    EXPECT_TRUE(CloseHandle(third));
    EXPECT_TRUE(CloseHandle(first));
    auto [again, againExisted] = Create("CorvaneDoorman");
    EXPECT_FALSE(againExisted);
    for (HANDLE h : {again, other})
        EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(again));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(NamedMutex, OnlyNamedOnesAreOffered) {
    WindowingTest t;
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(CreateMutex(nullptr, FALSE, name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

}  // namespace
