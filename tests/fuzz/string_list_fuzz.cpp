// String lists ('IST' items) come from archives on disk: any bytes must give entries that lie
// inside the item and fit the caller's buffer, or none; the sentences filled from them must stay
// inside their buffers too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ext/string_list.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    if (!environment.Open({{"IST", 1001, std::vector<uint8_t>(data, data + size)}})) return 0;
    // The buffers are exactly their size, so that the sanitizers see a write past them.
    for (int16_t room : {int16_t(1), int16_t(8), int16_t(300)}) {
        std::vector<char> buffer(size_t(room), 'x');
        for (int16_t n : {int16_t(-1), int16_t(1), int16_t(2), int16_t(7), int16_t(32767)}) {
            const int16_t copied = LoadListString(buffer.data(), 1001, n, room);
            if (!std::memchr(buffer.data(), 0, buffer.size())) __builtin_trap();
            if (!copied && buffer[0] != 0) __builtin_trap();
            if (!copied) continue;
            // The entry fills a template: every token of its first two characters is replaced.
            char token[3] = {buffer[0], buffer[0] ? buffer[1] : char(0), 0};
            ReplaceToken(buffer.data(), token, "ab", room);
            ReplaceToken(buffer.data(), "^0", token, room);
            if (!std::memchr(buffer.data(), 0, buffer.size())) __builtin_trap();
        }
    }
    return 0;
}
