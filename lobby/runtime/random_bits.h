// The runtime's random bits: a 32-bit shift generator, one program-wide, seeded from the tick
// count before the program starts. The sorted tree breaks its ties with it.
#pragma once

#include <cstdint>

class ShiftGenerator {
public:
    explicit ShiftGenerator(uint32_t state = 1) : m_state(state) {}
    // The seed's low 31 bits rotated left by 8 within 31 bits; never 0.
    static ShiftGenerator FromSeed(uint32_t seed);

    int NextBit();
    uint32_t State() const { return m_state; }

private:
    uint32_t m_state;
};

void SeedRandom(uint32_t seed);
// The program-wide generator's next bit, 0 or 1.
int ShiftRandomBit();
