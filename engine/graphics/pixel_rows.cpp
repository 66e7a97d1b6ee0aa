#include "engine/graphics/pixel_rows.h"

#include <cstring>

namespace {

// The compiler's generic vectors: SSE2 or AVX2 on x86-64, NEON on ARM.
using Block16 = uint8_t __attribute__((vector_size(16)));
using Block32 = uint8_t __attribute__((vector_size(32)));

template <class Block>
inline void MergeBlock(uint8_t* to, const uint8_t* from) {
    Block word, below;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(&below, to, sizeof below);
    const Block opaque = reinterpret_cast<Block>(word != 0);
    below = (word & opaque) | (below & ~opaque);
    std::memcpy(to, &below, sizeof below);
}

}  // namespace

// Sprites are drawn many times a frame: where the processor has wider vectors, a second build of
// this function uses them, picked once at start-up.
// (Not under ThreadSanitizer: the start-up pick runs before its runtime is ready and crashes.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void CopyOpaqueRows(uint8_t* to, std::ptrdiff_t toStep, const uint8_t* from,
                    std::ptrdiff_t fromStep, int width, int rows) {
    for (int r = 0; r < rows; ++r, to += toStep, from += fromStep) {
        int i = 0;
        for (; i + 32 <= width; i += 32)
            MergeBlock<Block32>(to + i, from + i);
        for (; i + 16 <= width; i += 16)
            MergeBlock<Block16>(to + i, from + i);
        for (; i < width; ++i)
            if (from[i]) to[i] = from[i];
    }
}
