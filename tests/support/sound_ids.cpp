/*
 * Collects the ids of events that begin with "sound ", from index from on; stoi reads the id
 * before the channel.
 */
#include "tests/support/sound_ids.h"

namespace lumen::test {

std::vector<int> SoundIds(const std::vector<std::string>& events, size_t from) {
    std::vector<int> ids;
    for (size_t i = from; i < events.size(); ++i)
        if (events[i].rfind("sound ", 0) == 0) ids.push_back(std::stoi(events[i].substr(6)));
    return ids;
}

}  // namespace lumen::test
