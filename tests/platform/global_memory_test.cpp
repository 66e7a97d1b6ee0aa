/*
 * Exercises the emulated GlobalAlloc family: moveable blocks with lock counts and handles distinct
 * from their pointers, fixed blocks whose handle is the pointer, GlobalHandle's mapping back, and
 * the last-error codes each failure leaves. GlobalReAlloc is checked for when a block may move,
 * shrink, be discarded or be revived. Two test hooks, a fail-the-Nth-allocation switch and a byte
 * limit, are checked against the GlobalMemoryInUse and GlobalAllocCount counters. The fixture
 * resets both hooks before and after every test, so an injected failure or limit cannot leak into
 * the next one.
 */
#include "platform/win/global_memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/last_error.h"

namespace {

using lumen::platform::FailGlobalAllocAt;
using lumen::platform::GlobalAllocCount;
using lumen::platform::GlobalMemoryInUse;
using lumen::platform::SetGlobalMemoryLimit;

class GlobalMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHooks(); }
    void TearDown() override { ResetHooks(); }
    // Zero turns each hook off: after SetGlobalMemoryLimit(0) a 400000-byte block succeeds, and
    // FailGlobalAllocAt(0) cancels a pending failure.
    static void ResetHooks() {
        FailGlobalAllocAt(0);
        SetGlobalMemoryLimit(0);
    }
};

// Returns true for n == 0, since there is nothing to check.
bool AllBytesAre(const void* p, size_t n, unsigned char value) {
    auto bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

TEST_F(GlobalMemoryTest, MoveableBlockCountsLocksAndMapsItsPointerBack) {
    size_t before = GlobalMemoryInUse();
    HGLOBAL h = GlobalAlloc(GHND, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 64u);
    // GHND is moveable plus zero-fill. GlobalMemoryInUse grows by exactly the requested 64 bytes.
    EXPECT_EQ(GlobalMemoryInUse(), before + 64);

    void* p = GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, static_cast<void*>(h));
    EXPECT_TRUE(AllBytesAre(p, 64, 0));
    // A second lock returns the same pointer and raises the lock count to two.
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalHandle(p), h);
    // GlobalHandle maps back only from the start of the block, not from an address inside it.
    EXPECT_EQ(GlobalHandle(static_cast<char*>(p) + 1), nullptr);

    EXPECT_TRUE(GlobalUnlock(h));  // one lock left
    // The error is preset so the check below proves GlobalUnlock itself wrote ERROR_SUCCESS. The
    // unlock that releases the last lock returns FALSE without being an error.
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Unlocking again with no locks held fails with ERROR_NOT_LOCKED.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalMemoryInUse(), before);
}

TEST_F(GlobalMemoryTest, FixedBlockIsItsOwnPointerWithoutLockCount) {
    // GPTR is fixed plus zero-fill, so the handle and the pointer are the same value.
    HGLOBAL h = GlobalAlloc(GPTR, 32);
    ASSERT_NE(h, nullptr);
    void* p = GlobalLock(h);
    EXPECT_EQ(p, static_cast<void*>(h));
    EXPECT_TRUE(AllBytesAre(p, 32, 0));
    EXPECT_EQ(GlobalHandle(p), h);
    // Unlocking a fixed block returns FALSE and sets ERROR_SUCCESS, as releasing the last lock of
    // a moveable block does.
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(GlobalMemoryTest, BadHandlesFailWithInvalidHandle) {
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(freed), nullptr);
    int onStack = 0;
    // A freed handle, an invented value, a value near the top of a 31-bit range, and a stack
    // address. Each must be rejected by every call below.
    const std::vector<std::pair<std::string, HGLOBAL>> cases = {
        {"freed moveable", freed},
        {"made up", reinterpret_cast<HGLOBAL>(uintptr_t(0x1234))},
        {"moveable-looking", reinterpret_cast<HGLOBAL>(uintptr_t(0x7FFFFFF4))},
        {"stack pointer", reinterpret_cast<HGLOBAL>(&onStack)},
    };
    for (const auto& [name, h] : cases) {
        SCOPED_TRACE(name);
        // Resets the error after each check, so each call is judged on the error it set itself.
        auto expectInvalid = [] {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
            SetLastError(ERROR_SUCCESS);
        };
        EXPECT_EQ(GlobalLock(h), nullptr);
        expectInvalid();
        EXPECT_FALSE(GlobalUnlock(h));
        expectInvalid();
        EXPECT_EQ(GlobalSize(h), 0u);
        expectInvalid();
        EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), nullptr);
        expectInvalid();
        // On failure GlobalFree hands the handle back instead of null.
        EXPECT_EQ(GlobalFree(h), h);
        expectInvalid();
        EXPECT_EQ(GlobalHandle(h), nullptr);
        expectInvalid();
    }
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST_F(GlobalMemoryTest, ZeroByteBlocksAreValid) {
    HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(moveable, nullptr);
    EXPECT_EQ(GlobalSize(moveable), 0u);
    // A zero-byte moveable block has no memory to lock. Locking returns null with ERROR_DISCARDED,
    // while the fixed one locks to its own handle.
    EXPECT_EQ(GlobalLock(moveable), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DISCARDED);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalSize(fixed), 0u);
    EXPECT_EQ(GlobalLock(fixed), static_cast<void*>(fixed));

    EXPECT_EQ(GlobalFree(moveable), nullptr);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST_F(GlobalMemoryTest, ReAllocKeepsContentsAndHandlesAsThePlatform) {
    struct Case {
        const char* name;
        UINT allocFlags;
        bool locked;
        size_t newSize;
        UINT reallocFlags;
        bool succeeds;
        bool sameHandle;
    };
    // Moving a locked or fixed block needs GMEM_MOVEABLE, and without it growth fails. Shrinking
    // works in place even when locked. Only the fixed block that moves gets a new handle.
    const Case cases[] = {
        {"moveable grows", GMEM_MOVEABLE, false, 4096, GMEM_ZEROINIT, true, true},
        {"locked moveable grows with GMEM_MOVEABLE", GMEM_MOVEABLE, true, 4096,
         GMEM_MOVEABLE | GMEM_ZEROINIT, true, true},
        {"locked moveable may not move", GMEM_MOVEABLE, true, 4096, 0, false, true},
        {"fixed moves with GMEM_MOVEABLE", GMEM_FIXED, false, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT,
         true, false},
        {"fixed may not move", GMEM_FIXED, false, 4096, 0, false, true},
        {"fixed shrinks in place", GMEM_FIXED, false, 4, 0, true, true},
        {"locked moveable shrinks in place", GMEM_MOVEABLE, true, 4, 0, true, true},
    };
    const char text[] = "contents";  // 9 bytes with the NUL
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = GlobalMemoryInUse();
        HGLOBAL h = GlobalAlloc(c.allocFlags, sizeof(text));
        ASSERT_NE(h, nullptr);
        void* p = GlobalLock(h);
        std::memcpy(p, text, sizeof(text));
        // In the locked cases the lock from the memcpy is still held during the GlobalReAlloc.
        if (!c.locked) GlobalUnlock(h);

        HGLOBAL result = GlobalReAlloc(h, c.newSize, c.reallocFlags);
        // When the reallocation fails, the original handle stays valid with its old size.
        HGLOBAL live = c.succeeds ? result : h;
        if (c.succeeds) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result == h, c.sameHandle);
            if (!c.sameHandle) {
                EXPECT_EQ(GlobalSize(h), 0u);  // the old handle is gone
            }
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        }
        size_t size = c.succeeds ? c.newSize : sizeof(text);
        EXPECT_EQ(GlobalSize(live), size);
        // In-use bytes follow the block's live size. For example, growing 9 bytes to 4096 leaves
        // before + 4096, and shrinking to 4 leaves before + 4.
        EXPECT_EQ(GlobalMemoryInUse(), before + size);

        char* q = static_cast<char*>(GlobalLock(live));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(GlobalHandle(q), live);
        // Only the bytes that survive are compared: a shrink to 4 keeps "cont".
        EXPECT_EQ(std::memcmp(q, text, std::min(size, sizeof(text))), 0);
        if (size > sizeof(text)) {
            // Every growing case passes GMEM_ZEROINIT, so the new tail must read as zeros.
            EXPECT_TRUE(AllBytesAre(q + sizeof(text), size - sizeof(text), 0));
        }
        // Freeing succeeds even in the cases that still hold a lock.
        EXPECT_EQ(GlobalFree(live), nullptr);
        EXPECT_EQ(GlobalMemoryInUse(), before);
    }
}

TEST_F(GlobalMemoryTest, ReAllocToZeroDiscardsAnUnlockedMoveableBlock) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(h, nullptr);
    void* p = GlobalLock(h);
    // Shrinking to zero, that is discarding, is refused while the block is locked.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), nullptr);  // locked
    GlobalUnlock(h);
    // Unlocked, the handle survives with size 0, cannot be locked, and no longer maps back from
    // its old pointer.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalHandle(p), nullptr);

    // Reallocating the discarded handle to 10 bytes with GMEM_ZEROINIT brings it back under the
    // same handle, filled with zeros.
    EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    void* revived = GlobalLock(h);
    ASSERT_NE(revived, nullptr);
    EXPECT_TRUE(AllBytesAre(revived, 10, 0));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(GlobalMemoryTest, FailAtNFailsOnlyThatAllocation) {
    size_t calls = GlobalAllocCount();
    // Only the third GlobalAlloc after this call fails (results[2]). The calls before and after it
    // succeed, and the counter counts the failed call too, hence calls + 4.
    FailGlobalAllocAt(3);
    std::vector<HGLOBAL> results;
    for (int i = 0; i < 4; ++i) {
        SetLastError(ERROR_SUCCESS);
        results.push_back(GlobalAlloc(GMEM_MOVEABLE, 16));
        if (i == 2) {
            EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        }
    }
    EXPECT_NE(results[0], nullptr);
    EXPECT_NE(results[1], nullptr);
    EXPECT_EQ(results[2], nullptr);
    EXPECT_NE(results[3], nullptr);
    EXPECT_EQ(GlobalAllocCount(), calls + 4);
    for (HGLOBAL h : results)
        GlobalFree(h);

    // Arming the hook for the next call and then setting 0 before any allocation cancels it.
    FailGlobalAllocAt(1);
    FailGlobalAllocAt(0);
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 1);
    EXPECT_NE(h, nullptr);
    GlobalFree(h);
}

TEST_F(GlobalMemoryTest, LimitCountsLiveBytesExactly) {
    const size_t base = GlobalMemoryInUse();
    SetGlobalMemoryLimit(base + 1000);

    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 600);
    ASSERT_NE(a, nullptr);
    SetLastError(ERROR_SUCCESS);
    // 600 + 401 would be 1001 bytes, one over the limit, so the request fails.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 401), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    HGLOBAL b = GlobalAlloc(GMEM_FIXED, 400);  // exactly at the limit
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GlobalMemoryInUse(), base + 1000);
    // A zero-byte block takes nothing from the limit and is allowed even at 1000 of 1000.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 1), nullptr);
    // Growing a by one byte would exceed the limit; the failure leaves a at 600.
    EXPECT_EQ(GlobalReAlloc(a, 601, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(a), 600u);

    // Freeing and shrinking give the bytes back at once.
    EXPECT_EQ(GlobalReAlloc(a, 500, 0), a);
    HGLOBAL c = GlobalAlloc(GMEM_MOVEABLE, 100);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(GlobalFree(b), nullptr);
    EXPECT_EQ(GlobalReAlloc(a, 900, GMEM_MOVEABLE), a);
    EXPECT_EQ(GlobalMemoryInUse(), base + 1000);

    SetGlobalMemoryLimit(0);
    HGLOBAL big = GlobalAlloc(GMEM_MOVEABLE, 400000);
    EXPECT_NE(big, nullptr);
    for (HGLOBAL h : {a, c, empty, big})
        EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalMemoryInUse(), base);
}

TEST_F(GlobalMemoryTest, OversizedRequestsFailWithoutTouchingTheHost) {
    // 2^40 bytes is refused with ERROR_NOT_ENOUGH_MEMORY.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size_t(1) << 40), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    // A SIZE_MAX reallocation fails and leaves the block at its 8 bytes.
    EXPECT_EQ(GlobalReAlloc(h, SIZE_MAX, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(h), 8u);
    GlobalFree(h);
}

}  // namespace
