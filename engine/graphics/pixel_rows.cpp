#include "engine/graphics/pixel_rows.h"

#include <cstring>

// Sprites are drawn many times a frame: where the processor has wider vectors, other builds of
// the copy use them, picked once at start-up.
// (Not under ThreadSanitizer: the start-up pick runs before its runtime is ready and crashes.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define LUMEN_WIDE_VECTORS 1
#include <immintrin.h>
#endif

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

#ifdef LUMEN_WIDE_VECTORS
__attribute__((target_clones("avx2", "default")))
#endif
void MergeRows(uint8_t* to, std::ptrdiff_t toStep, const uint8_t* from, std::ptrdiff_t fromStep,
               int width, int rows) {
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

#ifdef LUMEN_WIDE_VECTORS
// With byte masks a block is stored through the mask of its non-zero bytes, so what lies below is
// not read at all, and a row's last part up to 63 bytes goes as one masked block too (masked-out
// bytes are neither read nor written, so nothing past either row is touched).
__attribute__((target("avx512bw"))) void MergeRowsMasked(uint8_t* to, std::ptrdiff_t toStep,
                                                         const uint8_t* from,
                                                         std::ptrdiff_t fromStep, int width,
                                                         int rows) {
    if (width <= 0) return;
    const int whole = width & ~63;
    const __mmask64 last = width > whole ? ~__mmask64(0) >> (64 - (width - whole)) : 0;
    for (int r = 0; r < rows; ++r, to += toStep, from += fromStep) {
        for (int i = 0; i < whole; i += 64) {
            const __m512i word = _mm512_loadu_si512(from + i);
            _mm512_mask_storeu_epi8(to + i, _mm512_test_epi8_mask(word, word), word);
        }
        if (last) {
            const __m512i word = _mm512_maskz_loadu_epi8(last, from + whole);
            _mm512_mask_storeu_epi8(to + whole, _mm512_test_epi8_mask(word, word), word);
        }
    }
}
#endif

}  // namespace

void CopyOpaqueRows(uint8_t* to, std::ptrdiff_t toStep, const uint8_t* from,
                    std::ptrdiff_t fromStep, int width, int rows) {
#ifdef LUMEN_WIDE_VECTORS
    static const bool masked = __builtin_cpu_supports("avx512bw");
    if (masked) {
        MergeRowsMasked(to, toStep, from, fromStep, width, rows);
        return;
    }
#endif
    MergeRows(to, toStep, from, fromStep, width, rows);
}
