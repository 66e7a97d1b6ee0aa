// Runs a fuzz target over every file of its seed corpus folder (for builds without libFuzzer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The target linked in beside this main; each call receives one corpus file's whole contents.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path root(argv[i]);
        // A missing path ends the run with status 1 at once, and later arguments are never read.
        if (!std::filesystem::exists(root)) {
            std::fprintf(stderr, "%s: no such corpus\n", argv[i]);
            return 1;
        }
        // The walk descends into nested folders, and any entry that is not a regular file is
        // skipped.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // An empty file gives a size of zero, and data() of the empty vector may then be null.
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
    }
    std::printf("replayed %zu inputs\n", runs);
    // Status 1 also when nothing was replayed, such as no arguments or only empty folders.
    return runs > 0 ? 0 : 1;
}
