// Timing lists ('CUE' items) come from archives on disk: any bytes must load only the entries the
// item holds, whatever count it claims, and load only the pictures that exist.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ext/cue_list.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    static const bool made = (environment.Module().MakeSceneObjects(64, 48), true);
    (void)made;
    if (!environment.Open({{"CUE", 1001, std::vector<uint8_t>(data, data + size)},
                           {"SPR", 1005, lumen::fuzz::SmallImage()}}))
        return 0;
    for (bool forPlaying : {false, true}) {
        CCueList cues;
        if (cues.Load(1001, forPlaying) != !cues.Empty()) __builtin_trap();
        if (cues.Empty()) continue;
        if (2 + cues.Count() * CCueList::kEntrySize > size) __builtin_trap();
        int64_t sum = 0;
        for (size_t i = 0; i < cues.Count(); ++i)
            sum += cues.At(i).ticks + cues.At(i).imageId;
        (void)sum;
    }
    return 0;
}
