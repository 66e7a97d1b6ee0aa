// Pictures compared exactly with golden PNGs kept in tests/golden: a missing or different golden
// writes the actual picture beside it (<name>.actual.png) for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/png_writer.h"

namespace lumen::test {

inline std::string GoldenPath(const std::string& name) {
    return std::string(LUMEN_GOLDEN_FOLDER) + "/" + name + ".png";
}

// Indexed pictures match by their indices (palettes aside), others by their colours.
inline ::testing::AssertionResult MatchesGolden(const backend::PngImage& actual,
                                                const std::string& name) {
    const std::string path = GoldenPath(name);
    backend::PngImage golden;
    std::string error, why;
    if (!backend::ReadPng(path, &golden, &error))
        why = "no golden: " + error;
    else if (golden.width != actual.width || golden.height != actual.height ||
             golden.indexed != actual.indexed)
        why = "the golden is " + std::to_string(golden.width) + " x " +
              std::to_string(golden.height) + ", the picture " + std::to_string(actual.width) +
              " x " + std::to_string(actual.height);
    else if (golden.pixels != actual.pixels)
        why = "the pixels differ from the golden";
    if (why.empty()) return ::testing::AssertionSuccess();
    const std::string beside = std::string(LUMEN_GOLDEN_FOLDER) + "/" + name + ".actual.png";
    if (!backend::WritePng(actual, beside, &error)) why += "; " + error;
    return ::testing::AssertionFailure()
           << name << ": " << why << " (the picture is in " << beside << ")";
}

}  // namespace lumen::test
