// The fixed tables of the rhymes, shared by the activity and the maker of its sample archive: per
// word its picture, show and static picture, and where the pictures stand.
#pragma once

#include <cstdint>

constexpr int kChimeRhymes = 7;
constexpr int kChimePictures = 4;  // words per rhyme, and pictures on the screen
constexpr int kChimeWords = kChimeRhymes * kChimePictures;
constexpr int16_t kChimeNoStatic = 2;

// Word w = rhyme x 4 + picture.
struct ChimeWord {
    int16_t picture;      // its picture among the four
    int16_t show;         // its 'OAN' show and 'AN_' preload list
    int16_t staticImage;  // its static picture, kChimeNoStatic for none
    int16_t x, y;         // where the static goes
};

inline constexpr ChimeWord kChimeWordTable[kChimeWords] = {
    {24, 12, 64, 295, 81},    {26, 14, 66, 237, 49},   {25, 13, 65, 260, 76},
    {27, 15, 67, 285, 26},    {14, 23, 54, 299, 32},   {13, 9, 2, 322, 17},
    {12, 8, 52, 247, 197},    {15, 11, 55, 312, 47},   {20, 4, 60, 199, 32},
    {21, 5, 61, 287, 17},     {22, 6, 62, 244, 92},    {23, 7, 63, 269, 47},
    {29, 18, 2, 330, 57},     {28, 17, 2, 387, 6},     {30, 19, 2, 348, 27},
    {31, 20, 2, 348, 27},     {16, 3, 56, 297, -8},    {17, 1, 57, 279, 2},
    {18, 2, 58, 249, 123},    {19, 22, 59, 251, -7},   {452, 42, 485, 218, 16},
    {450, 40, 455, 185, 57},  {453, 43, 495, 164, 27}, {451, 41, 475, 254, 47},
    {353, 33, 370, 231, 42},  {351, 31, 360, 214, 16}, {350, 30, 380, 224, 21},
    {352, 32, 390, 309, 177},
};

// Top-left corners of the four pictures.
inline constexpr int16_t kChimePicturePos[kChimePictures][2] = {
    {4, -4}, {106, -4}, {4, 86}, {106, 86}};
