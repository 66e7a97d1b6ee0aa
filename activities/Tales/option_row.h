// The row of three options on the story's option page: a character's four options shuffled, the
// first three taken, then each option that must stand in a column of its own moved there.
#pragma once

#include <cstdint>

// The most passes the forced columns get to settle; two options that force the same column would
// otherwise swap for ever.
constexpr int kOptionRowPasses = 8;

// Shuffles order (the four option numbers 0-3) with ten swaps of two random positions drawn from
// random(4). Then, in the first three positions, moves every option whose forced column f
// (forcedColumn(option): 1-3, 0 any) differs from its position + 1 to position f - 1, pass after
// pass until a pass changes nothing. When no pass within kOptionRowPasses settles, the row goes
// back to the unshuffled order 0, 1, 2, 3 and the answer is false.
bool ArrangeOptionRow(int16_t order[4], int16_t (*random)(int16_t),
                      int16_t (*forcedColumn)(int16_t option));
