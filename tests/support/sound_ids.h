// The sounds a program played, read from its trace events ("sound <id> <channel>").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumen::test {

// The ids of the sound events from index from on, in order.
std::vector<int> SoundIds(const std::vector<std::string>& events, size_t from = 0);

}  // namespace lumen::test
