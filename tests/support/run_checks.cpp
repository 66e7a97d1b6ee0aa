/*
 * Checks a program's trace events and screenshots. SoundIds and Boxes filter events by their
 * leading word. HoldsRun looks for a run of sound ids from a cursor and moves the cursor past it,
 * so successive calls check several runs in order. ReadScreenshots and ChangedPixels load PNG
 * images and compare them.
 */
#include "tests/support/run_checks.h"

#include <algorithm>

namespace lumen::test {

std::vector<int> SoundIds(const std::vector<std::string>& events, size_t from) {
    std::vector<int> ids;
    // For the event "sound 12 0", substr(6) gives "12 0", and stoi stops at the space, giving 12.
    for (size_t i = from; i < events.size(); ++i)
        if (events[i].rfind("sound ", 0) == 0) ids.push_back(std::stoi(events[i].substr(6)));
    return ids;
}

std::vector<std::string> Boxes(const std::vector<std::string>& events) {
    std::vector<std::string> boxes;
    for (const std::string& e : events)
        if (e.rfind("msgbox ", 0) == 0) boxes.push_back(e);
    return boxes;
}

// std::search finds the first place where the run appears as consecutive ids. For sounds
// {3,5,7,5,7} and run {5,7} from 0, it is found at 1 and *from becomes 3; a second call finds it
// at 3 and *from becomes 5.
bool HoldsRun(const std::vector<int>& sounds, const std::vector<int>& run, size_t* from) {
    const auto at = std::search(sounds.begin() + long(*from), sounds.end(), run.begin(), run.end());
    if (at == sounds.end()) return false;
    *from = size_t(at - sounds.begin()) + run.size();
    return true;
}

::testing::AssertionResult ReadScreenshots(
    const std::string& folder,
    std::initializer_list<std::pair<const char*, lumen::backend::PngImage*>> shots) {
    // Stops at the first file that cannot be read.
    for (const auto& [name, image] : shots) {
        std::string error;
        if (!lumen::backend::ReadPng(folder + "/" + name, image, &error))
            return ::testing::AssertionFailure() << name << error;
    }
    return ::testing::AssertionSuccess();
}

int ChangedPixels(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, int left,
                  int top, int right, int bottom) {
    // Indexed pictures have one byte per pixel and others three, and a's width and format index
    // both images; in a colour image 640 wide, pixel (2,1) starts at (1*640+2)*3 = 1926.
    const int stride = a.indexed ? 1 : 3;
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * size_t(stride);
            for (int c = 0; c < stride; ++c)
                changed += a.pixels[i + size_t(c)] != b.pixels[i + size_t(c)];
        }
    return changed;
}

}  // namespace lumen::test
