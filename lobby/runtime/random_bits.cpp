/*
 * A program-wide shift generator gives one random bit per call; SeedRandom replaces its state
 * through FromSeed, which keeps it non-zero.
 */
#include "lobby/runtime/random_bits.h"

namespace {

ShiftGenerator& Program() {
    static ShiftGenerator generator;
    return generator;
}

}  // namespace

ShiftGenerator ShiftGenerator::FromSeed(uint32_t seed) {
    const uint32_t s = seed & 0x7FFFFFFFu;
    const uint32_t rotated = ((s << 8) | (s >> 23)) & 0x7FFFFFFFu;
    return ShiftGenerator(rotated ? rotated : 1);
}

int ShiftGenerator::NextBit() {
    if (m_state & 0x20000u) {
        m_state = ((m_state ^ 0x13u) << 1) + 1;
        return 1;
    }
    m_state <<= 1;
    // A state shifted to zero restarts at 1.
    if (!m_state) m_state = 1;
    return 0;
}

void SeedRandom(uint32_t seed) {
    Program() = ShiftGenerator::FromSeed(seed);
}

int ShiftRandomBit() {
    return Program().NextBit();
}
