// Resource archives: opening an archive of 2,000 items (its directory read and converted), and
// 100,000 lookups by tag and id in it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/res_mgr.h"
#include "platform/win/config_home.h"
#include "platform/win/windows_path.h"
#include "tools/archive/archive_writer.h"

namespace {

// A single archive is built on first use by a function-local static and shared by both benchmarks:
// 2,000 items of 64 bytes written to a temporary folder, with each item's (tag, id) key recorded.
// The open benchmark times a fresh CResMgr's Open, EntryCount and Close each iteration. The lookup
// benchmark opens the archive once and times 100,000 FindEntry calls over a fixed random order of
// the recorded keys.
constexpr int kItems = 2000;
constexpr int kLookups = 100000;
const char* const kTags[] = {"SPR", "SND", "PAL", "SP#", "HT#"};

struct Archive {
    std::string folder;
    std::string path;  // Windows form
    std::vector<std::pair<int32_t, int32_t>> keys;

    Archive() {
        folder = (std::filesystem::temp_directory_path() / "lumen-archive-bench").string();
        std::filesystem::create_directories(folder + "/home");
        // A home of its own: the drive table is read from it, and nothing of a person's is touched.
        ::setenv("LUMEN_HOME", (folder + "/home").c_str(), 1);
        lumen::platform::ReloadConfiguration();

        lumen::tools::ArchiveWriter writer;
        for (int i = 0; i < kItems; ++i) {
            // The tag cycles through the five tags, and the id rises once every five items, so no
            // (tag, id) pair repeats: items 0-4 get id 1000, items 5-9 get 1001, and item 1999 is
            // "HT#" with id 1399.
            const char* tag = kTags[i % 5];
            const auto id = static_cast<uint16_t>(1000 + i / 5);
            // Each item's bytes are its index truncated to a byte, so item 300 holds 44.
            writer.Add(tag, id, std::vector<uint8_t>(64, uint8_t(i)));
            keys.emplace_back(MakeResTag(tag), id);
        }
        writer.WriteFile(folder + "/Bench0.res");
        // CResMgr::Open is given the Windows form of the path.
        path = lumen::platform::HostToWindowsPath(folder + "/Bench0.res");
    }
    ~Archive() {
        std::error_code ec;
        // The error_code overload keeps a failed removal at program exit from throwing.
        std::filesystem::remove_all(folder, ec);
    }
};

Archive& TheArchive() {
    static Archive archive;
    return archive;
}

void BM_OpenArchiveOf2000Items(benchmark::State& state) {
    Archive& archive = TheArchive();
    for (auto _ : state) {
        CResMgr manager;
        if (!manager.Open(archive.path.c_str())) state.SkipWithError("the archive did not open");
        benchmark::DoNotOptimize(manager.EntryCount());
        manager.Close();
    }
}
BENCHMARK(BM_OpenArchiveOf2000Items)->Unit(benchmark::kMicrosecond);

void BM_100000Lookups(benchmark::State& state) {
    Archive& archive = TheArchive();
    CResMgr manager;
    if (!manager.Open(archive.path.c_str())) state.SkipWithError("the archive did not open");
    // The fixed seed makes every run look up the same sequence.
    std::mt19937 random(7);
    // The order is built before the timed loop, so only FindEntry is measured.
    std::vector<std::pair<int32_t, int32_t>> order;
    for (int i = 0; i < kLookups; ++i)
        order.push_back(archive.keys[random() % archive.keys.size()]);
    for (auto _ : state) {
        for (const auto& [tag, id] : order)
            benchmark::DoNotOptimize(manager.FindEntry(tag, id));
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_100000Lookups)->Unit(benchmark::kMicrosecond);

}  // namespace
