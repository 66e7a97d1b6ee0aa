// The unit the frame path is judged in: one copy of a 640 x 480 8-bit frame (307,200 bytes),
// timed in the same run as the benchmark that reports against it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace bench {

constexpr size_t kFrameBytes = size_t(640) * 480;

// The fastest of many copies, in nanoseconds: the machine's memory speed, not its noise.
inline double FrameCopyNs() {
    static const double ns = [] {
        std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
        double best = 1e18;
        for (int round = 0; round < 2000; ++round) {
            auto start = std::chrono::steady_clock::now();
            std::memcpy(to.data(), from.data(), kFrameBytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            std::chrono::duration<double, std::nano> took =
                std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        return best;
    }();
    return ns;
}

// Runs the benchmark's loop body and reports each iteration's wall time in frame copies
// ("frame_copies"), beside the frame copy's own time ("frame_copy_ns").
template <class Body>
void RunInFrameCopies(benchmark::State& state, Body body) {
    const double unit = FrameCopyNs();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    state.counters["frame_copies"] =
        benchmark::Counter(took.count() / unit, benchmark::Counter::kAvgIterations);
    state.counters["frame_copy_ns"] = unit;
}

}  // namespace bench
