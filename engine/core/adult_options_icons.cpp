/*
 * Turns four character pictures into icons and hands them to the platform's icon registry, once
 * per run. Each picture is a table of strings with one character per pixel. Register maps every
 * character to its position in kKey, which is also its palette index, and passes along a palette
 * built from kKey in the same order. Characters that kKey lacks become the platform's transparent
 * pixel. RegisterAdultOptionsIcons runs the four registrations from a function-local static, so
 * only the first call does the work.
 */
#include "engine/core/adult_options_icons.h"

#include <cstring>
#include <vector>

#include "platform/win/icons.h"

namespace {

// The icons' width and height, the number of rows in every picture, and the number of characters
// Register reads from each row; every row must hold at least this many characters.
constexpr int kSide = 32;

// The colours a character stands for; '.' lets the dialog show through.
struct Key {
    // Matched against each picture character by exact value, so 'r' and 'R' are different colours.
    char character;
    COLORREF colour;
};
// The order of this table is the palette. An entry's position is both its palette index and the
// pixel value Register writes, so 'k' is 0 and 'G' is 10. Palette and pixels both come from this
// one table, so reordering it changes no picture, and its 11 entries fill indices 0 to 10.
constexpr Key kKey[] = {
    {'k', RGB(0, 0, 0)},       {'w', RGB(255, 255, 255)}, {'l', RGB(192, 192, 192)},
    {'d', RGB(128, 128, 128)}, {'r', RGB(255, 0, 0)},     {'R', RGB(128, 0, 0)},
    {'y', RGB(255, 255, 0)},   {'Y', RGB(128, 128, 0)},   {'b', RGB(0, 0, 255)},
    {'g', RGB(0, 255, 0)},     {'G', RGB(0, 128, 0)},
};

// clang-format off
// 205: a loudspeaker sending out sound.
const char* const kSoundVolume[kSide] = {
    "................................",
    "................................",
    "................................",
    "................k...............",
    "...............kk.........b.....",
    "..............klk........bbb....",
    ".............kllk.........bbb...",
    "............klllk..........bb...",
    "...........kllllk......bb...bb..",
    "..........klllllk.......bb...bb.",
    ".........kllllllk....b..bbb..bb.",
    "...kkkkkklllllllk...bb...bb..bb.",
    "...kwwwwwlllllllk....bb..bb...bb",
    "...kwlllllllllllk.....b...bb..bb",
    "...kwlllllllllllk.....bb..bb..bb",
    "...kwlllllllllllk.....bb..bb..bb",
    "...kwlllllllllllk.....bb..bb..bb",
    "...kwlllllllllllk.....bb..bb..bb",
    "...kwlllllllllllk.....b...bb..bb",
    "...kwlllllllllllk....bb..bb...bb",
    "...kkkkkklllllllk...bb...bb..bb.",
    ".........kllllllk....b..bbb..bb.",
    "..........klllllk.......bb...bb.",
    "...........kllllk......bb...bb..",
    "............klllk..........bb...",
    ".............kllk.........bbb...",
    "..............klk........bbb....",
    "...............kk.........b.....",
    "................k...............",
    "................................",
    "................................",
    "................................",
};

// 202: a printer with a picture on its sheet.
const char* const kPrinting[kSide] = {
    "................................",
    "................................",
    "........kkkkkkkkkkkkkkkk........",
    "........kwwwwwwwwwwwwwwk........",
    "........kwwwywwwwwwwwwwk........",
    "........kwyyyyywwGGwwwwk........",
    "........kwyyyyywGGGGwwwk........",
    "........kwyyyyywGGGGwwwk........",
    "........kwyyyyyGGGGGGwwk........",
    "........kwggggGGGGGGGGwk........",
    "........kwggggggggggggwk........",
    "........kwggggggggggggwk........",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "..kwwwwwwwwwwwwwwwwwwwwwwwwwdk..",
    "..kwlllllllllllllllllllllllldk..",
    "..kwllllllllllllllllllllgggldk..",
    "..kwllllllllllllllllllllgggldk..",
    "..kwlllllllllllllllllllllllldk..",
    "..kwlllllllllllllllllllllllldk..",
    "..kwlllllllllllllllllllllllldk..",
    "..kwlllkkkkkkkkkkkkkkkkkkllldk..",
    "..kwlllkwwwwwwwwwwwwwwwwkllldk..",
    "..kwlllkwwwwwwwwwwwwwwwwkllldk..",
    "..kddddkwwddddddddddddwwkddddk..",
    "..kkkkkkwwwwwwwwwwwwwwwwkkkkkk..",
    ".......kwwddddddddddddwwk.......",
    ".......kwwwwwwwwwwwwwwwwk.......",
    ".......kwwddddddddddddwwk.......",
    ".......kwwwwwwwwwwwwwwwwk.......",
    ".......kkkkkkkkkkkkkkkkkk.......",
    "................................",
    "................................",
};

// 204: an open door with an arrow going out.
const char* const kExitOption[kSide] = {
    "................................",
    "...kkkkkkkkkkkkkkkkkk...........",
    "...kYYYYYYYYYYYYYYYYk...........",
    "...kYYYYYYYYYYYYYYYYk...........",
    "...kYYkkkkkkkkkkkkYYk...........",
    "...kYYkkkkkkkkkkkkYYk...........",
    "...kYYkRRkkkkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...k.......",
    "...kYYkRRRRRkkkkkkYYk...kk......",
    "...kYYkRRRRRkkkkkkYYk...kgk.....",
    "...kYYkRRRRRkkkkkkkkkkkkgggk....",
    "...kYYkRRRRRkkkkkgggggggggggk...",
    "...kYYkRRRRRkkkkkggggggggggggk..",
    "...kYYkRRRRRkkkkkggggggggggggk..",
    "...kYYkRRRyykkkkkgggggggggggk...",
    "...kYYkRRRyykkkkkkkkkkkkgggk....",
    "...kYYkRRRRRkkkkkkYYk...kgk.....",
    "...kYYkRRRRRkkkkkkYYk...kk......",
    "...kYYkRRRRRkkkkkkYYk...k.......",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkRRRRRkkkkkkYYk...........",
    "...kYYkkRRRRkkkkkkYYk...........",
    "...kYYkkkkkRkkkkkkYYk...........",
    "...kkkkkkkkkkkkkkkkkk...........",
    "................................",
};

// 201: a big round switch on its cable.
const char* const kSwitchInput[kSide] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "..............kkkkkkkk..........",
    "............kkrrrrrrrrkk........",
    "..........kkrwwwwrrrrrrrkk......",
    ".........kkrwwwwwwrrrrrrrkk.....",
    ".........krrrwwwwrrrrrrrrrk.....",
    ".........krrrrrrrrrrrrrrrrkk....",
    ".........kkrrrrrrrrrrrrrrkkk....",
    ".........kkkrrrrrrrrrrrrkkRk....",
    ".........kRRkkrrrrrrrrkkRRRk....",
    ".........kRRRRkkkkkkkkRRRRRk....",
    ".........kRRRRRRRRRRRRRRRRRk....",
    ".........kRRRRRRRRRRRRRRRRRk....",
    ".........kRRRRRRRRRRRRRRRRRk....",
    "........dkRRRRRRRRRRRRRRRRRk....",
    ".......dddkkkkkkkkkkkkkkkkddd...",
    "......kddddkkkkkkkkkkkkkkddddk..",
    "......kdddddddkkkkkkkkdddddddk..",
    ".......kddddddddddddddddddddk...",
    "........kkkddddddddddddddkkk....",
    "kk......kkkkkkkkkkkkkkkkkkk.....",
    "kkkkkkkkkk...kkkkkkkkkk.........",
    "..kkkkkk........................",
    "................................",
    "................................",
};
// clang-format on

void Register(UINT id, const char* const (&rows)[kSide]) {
    // The palette in kKey order, so colour i belongs to the character at kKey[i].
    std::vector<COLORREF> colours;
    for (const Key& k : kKey)
        colours.push_back(k.colour);
    std::vector<BYTE> pixels;
    // Rows go top to bottom and each row left to right, giving 32 x 32 = 1024 pixels in row-major
    // order.
    for (const char* row : rows)
        for (int x = 0; x < kSide; ++x) {
            // Stays the transparent value unless the character matches a key entry; for example
            // 'l' matches entry 2, becomes pixel 2, and is drawn as RGB(192, 192, 192).
            BYTE pixel = lumen::platform::kIconTransparent;
            for (size_t i = 0; i < std::size(kKey); ++i)
                if (kKey[i].character == row[x]) pixel = BYTE(i);
            pixels.push_back(pixel);
        }
    // Width, height, pixel indices and palette go over together; the pixel values mean something
    // only against this palette.
    lumen::platform::RegisterIcon(id, kSide, kSide, pixels, colours);
}

}  // namespace

void RegisterAdultOptionsIcons() {
    // The lambda runs while the static is initialised, which C++ does once even when calls come
    // from several threads; later calls find the static already set and return at once.
    static const bool registered = [] {
        Register(IDI_SOUND_VOLUME, kSoundVolume);
        Register(IDI_PRINTING_CHOICE, kPrinting);
        Register(IDI_EXIT_OPTION, kExitOption);
        Register(IDI_SWITCH_INPUT, kSwitchInput);
        return true;
    }();
    (void)registered;
}
