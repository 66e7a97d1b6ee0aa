// The SDL device's callback side, without a sound card: the queue its callback drains.
#include "platform/backend/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "tests/sound/sound_fixture.h"
#include "tests/support/waiting.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;
using backend::AudioBlockQueue;

Bytes Slice(const Bytes& from, size_t start, size_t count) {
    return Bytes(from.begin() + long(start), from.begin() + long(start + count));
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(SdlAudioBlocks, ABlockEndsOnlyWhenTheCallbackTakesItsLastByte) {
    const Bytes a = TestSound(100, 1), b = TestSound(50, 2);
    AudioBlockQueue queue;
    queue.Push(a.data(), a.size(), 1);
    queue.Push(b.data(), 0, 2);  // an empty block ends as soon as it is reached
    queue.Push(b.data(), b.size(), 3);
    struct Call {
        size_t size;
        Bytes out;
        std::vector<uint64_t> ended;
    };
    const std::vector<Call> calls = {
        {99, Slice(a, 0, 99), {}},
        {1, Slice(a, 99, 1), {1, 2}},
        {60, Join({b, Bytes(10, 128)}), {3}},
        {8, Bytes(8, 128), {}},  // dry: silence
    };
    for (const Call& call : calls) {
        Bytes out(call.size, 0);
        uint64_t finished[4];
        const size_t ended = queue.Fill(out.data(), out.size(), finished, 4);
        EXPECT_EQ(out, call.out) << call.size;
        EXPECT_EQ(std::vector<uint64_t>(finished, finished + ended), call.ended) << call.size;
    }
}

TEST(SdlAudioBlocks, PausingGainAndClearingShapeWhatTheDeviceGets) {
    const Bytes a = {0, 64, 128, 192, 255, 10, 20, 30};
    AudioBlockQueue queue;
    queue.Push(a.data(), a.size(), 7);
    uint64_t finished[4];
    Bytes out(4, 0);
    queue.SetPaused(true);
    EXPECT_EQ(queue.Fill(out.data(), 4, finished, 4), 0u);
    EXPECT_EQ(out, Bytes(4, 128)) << "paused: silence, nothing taken";
    queue.SetPaused(false);
    queue.SetGain(0x8000);
    EXPECT_EQ(queue.Fill(out.data(), 4, finished, 4), 0u);
    EXPECT_EQ(out, (Bytes{64, 96, 128, 160})) << "half volume";
    queue.Clear();
    EXPECT_EQ(queue.Fill(out.data(), 4, finished, 4), 0u);
    EXPECT_EQ(out, Bytes(4, 128)) << "cleared: nothing left to play";
}

// While nothing plays, the device's callback rests instead of handing SDL silence: a fill that
// finds nothing to take (nothing queued, or paused) waits, and what comes next fills that very
// buffer from its start, so a sound's first sample is not held back behind silence. Closing the
// device, which waits for its callback, ends the rest with silence.
TEST(SdlAudioBlocks, TheCallbackRestsWhileNothingPlaysAndWakesWithTheFirstSample) {
    const Bytes a = TestSound(100, 1);
    AudioBlockQueue queue;
    queue.AllowResting();
    struct Case {
        const char* what;
        std::function<void()> before, wake;
        Bytes out;
        std::vector<uint64_t> ended;
    };
    const Case cases[] = {
        {"a block queued",
         [] {},
         [&] { queue.Push(a.data(), a.size(), 1); },
         Join({a, Bytes(28, 128)}),
         {1}},
        {"playing resumed over a queued block",
         [&] {
             queue.SetPaused(true);
             queue.Push(a.data(), a.size(), 2);
         },
         [&] { queue.SetPaused(false); },
         Join({a, Bytes(28, 128)}),
         {2}},
        {"the device closing", [] {}, [&] { queue.EndResting(); }, Bytes(128, 128), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        Bytes out(128, 0);
        uint64_t finished[4];
        size_t ended = 0;
        std::thread callback([&] { ended = queue.Fill(out.data(), out.size(), finished, 4); });
        EXPECT_TRUE(WaitFor("the callback to rest", [&] { return queue.Resting(); }));
        c.wake();
        callback.join();
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(std::vector<uint64_t>(finished, finished + ended), c.ended);
    }
    // Once closing, no fill rests.
    Bytes out(8, 0);
    uint64_t finished[4];
    EXPECT_EQ(queue.Fill(out.data(), out.size(), finished, 4), 0u);
    EXPECT_EQ(out, Bytes(8, 128));
}

}  // namespace
}  // namespace lumen::test
