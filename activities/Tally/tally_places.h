// Where the counting machine's pieces stand, in scene points: the keys with their labels and how
// far a label moves while its key is down, and the other animation objects. The sample content's
// pictures are drawn to fit these places too.
#pragma once

#include <cstdint>

struct TallyScenePoint {
    int16_t x, y;
};
struct TallyKeyPlaces {
    TallyScenePoint key, label, press;
};

inline constexpr TallyKeyPlaces kTallyKeyPlaces[11] = {
    {{173, 71}, {177, 51}, {9, 5}},     {{241, 59}, {251, 45}, {0, 9}},
    {{304, 56}, {323, 51}, {-9, 5}},    {{143, 128}, {144, 106}, {11, 0}},
    {{211, 116}, {217, 104}, {0, 4}},   {{275, 106}, {281, 105}, {0, 4}},
    {{333, 108}, {354, 105}, {-11, 0}}, {{140, 159}, {144, 163}, {9, -5}},
    {{208, 165}, {219, 166}, {0, -9}},  {{267, 162}, {282, 166}, {0, -9}},
    {{337, 159}, {354, 162}, {-9, -5}},
};
inline constexpr TallyScenePoint kTallyLeavePoint{-55, 368};
inline constexpr TallyScenePoint kTallyMachinePoint{123, 242};
inline constexpr TallyScenePoint kTallyFigurePoint{380, -25};
inline constexpr TallyScenePoint kTallyQuestionLabelPoint{408, -12};
inline constexpr TallyScenePoint kTallyDisplayPoint{262, -6};
// Range button q stands at (first x + step x q, y).
inline constexpr int16_t kTallyFirstRangeX = 409, kTallyRangeStep = 54, kTallyRangeY = 368;
