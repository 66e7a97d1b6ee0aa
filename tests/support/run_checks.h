// Checks on what a program run by the end-to-end tests left behind: the sounds and message boxes
// of its trace and the pixels its screenshots differ in.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/png_writer.h"

namespace lumen::test {

// The ids of the trace's "sound" events from event number from on, in order.
std::vector<int> SoundIds(const std::vector<std::string>& events, size_t from = 0);

// The trace's message box events ("msgbox ..."), in order.
std::vector<std::string> Boxes(const std::vector<std::string>& events);

// Whether the sounds hold the run, one after another, from position *from on; *from then moves
// past it.
bool HoldsRun(const std::vector<int>& sounds, const std::vector<int>& run, size_t* from);

// Reads the screenshots a run left in the folder, each into its image; a failure names the file.
::testing::AssertionResult ReadScreenshots(
    const std::string& folder,
    std::initializer_list<std::pair<const char*, lumen::backend::PngImage*>> shots);

// The pixels that differ between two screenshots of the same size inside the rectangle (right and
// bottom exclusive).
int ChangedPixels(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, int left,
                  int top, int right, int bottom);

}  // namespace lumen::test
