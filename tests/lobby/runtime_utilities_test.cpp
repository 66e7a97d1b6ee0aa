// The lobby runtime's small helpers: 16-bit geometry, the shift generator, the key map and the
// modifier mask, and the picture helpers with the two dissolves.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/core/engine_api.h"
#include "lobby/runtime/key_mapping.h"
#include "lobby/runtime/picture_ops.h"
#include "lobby/runtime/random_bits.h"
#include "lobby/runtime/short_geometry.h"
#include "platform/afx/win_app.h"
#include "platform/win/input.h"
#include "tests/lobby/runtime_scene.h"

namespace {

using lumen::test::Picture;
using lumen::test::RuntimeScene;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;

// Rectangles are half-open: the right and bottom edges are outside. That is why touching edges
// intersect empty and x = 10 is outside {0, 0, 10, 10}. A disjoint intersection comes back as all
// zeros.
TEST(ShortGeometry, IntersectContainsAndWrappingArithmetic) {
    EXPECT_EQ(Intersect({0, 0, 10, 10}, {20, 20, 30, 30}), (ShortRect{0, 0, 0, 0}));
    EXPECT_EQ(Intersect({0, 0, 10, 10}, {5, -5, 30, 8}), (ShortRect{5, 0, 10, 8}));
    EXPECT_TRUE(Intersect({0, 0, 10, 10}, {10, 0, 20, 10}).IsEmpty()) << "touching edges";
    EXPECT_FALSE(ShortRect({0, 0, 10, 10}).Contains({10, 5}));
    EXPECT_TRUE(ShortRect({0, 0, 11, 10}).Contains({10, 5}));
    EXPECT_FALSE(ShortRect({0, 0, 11, 10}).Contains({5, 10}));
    // The coordinates are 16-bit and wrap: 32767 + 1 gives -32768.
    EXPECT_EQ((ShortPoint{32767, 0} + ShortPoint{1, -1}), (ShortPoint{-32768, -1}));
    EXPECT_EQ((ShortRect{1, 2, 3, 4} + ShortPoint{10, 20}), (ShortRect{11, 22, 13, 24}));
    ShortPoint p{1, 1};
    // Adding a rectangle to a point moves the point by the rectangle's left and top only: (1, 1) +
    // (5, 6) gives (6, 7).
    p += ShortRect{5, 6, 100, 100};
    EXPECT_EQ(p, (ShortPoint{6, 7}));
}

TEST(RandomBits, TheShiftGeneratorsStepsAndSeeds) {
    // Each row gives a state, the bit that NextBit returns from it, and the state after the step.
    // For example, 0x20000 gives bit 1 and becomes 0x40027.
    struct Step {
        uint32_t state;
        int bit;
        uint32_t next;
    } steps[] = {
        {0x20000, 1, 0x40027},
        {0x80000000u, 0, 1},
        {0x1, 0, 0x2},
        {0xFFFFFFFFu, 1, 0xFFFFFFD9u},
    };
    for (const Step& s : steps) {
        ShiftGenerator g(s.state);
        EXPECT_EQ(g.NextBit(), s.bit) << std::hex << s.state;
        EXPECT_EQ(g.State(), s.next) << std::hex << s.state;
    }
    // FromSeed maps seeds 0 and 0x80000000 both to state 1, so neither starts the generator at
    // zero.
    struct Seed {
        uint32_t seed;
        uint32_t state;
    } seeds[] = {
        {0, 1}, {0x80000000u, 1}, {1, 0x100}, {0x7F800000u, 0xFF}, {0x00400000u, 0x40000000u},
    };
    for (const Seed& s : seeds)
        EXPECT_EQ(ShiftGenerator::FromSeed(s.seed).State(), s.state) << std::hex << s.seed;

    // The program-wide generator is the same one.
    SeedRandom(0x200);  // state 0x20000
    EXPECT_EQ(ShiftRandomBit(), 1);
    EXPECT_EQ(ShiftRandomBit(), 0);  // from 0x40027
}

// Key states as the input messages the program took leave them.
void Press(UINT vk, bool down) {
    MSG msg{};
    msg.message = down ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = vk;
    lumen::platform::NoteInputTaken(msg);
}
// Bit 0 of GetKeyState is the toggle state. One press and release flips it only when it differs
// from the state wanted.
void SetToggle(UINT vk, bool on) {
    if (bool(GetKeyState(int(vk)) & 1) == on) return;
    Press(vk, true);
    Press(vk, false);
}

// Arguments are key, keypad flag, delete-key flag and key data. For letters, Caps Lock and Shift
// cancel each other. Caps Lock also shifts digits ('1' to '!'). Keypad digits ignore Shift and Num
// Lock. A keypad Home gives '7' only when not extended and with Num Lock off. Delete gives 127
// only with the delete flag and the extended bit together.
TEST(KeyMapping, ShiftCapsLockNumLockAndTheExtendedBit) {
    constexpr LPARAM kExtended = LPARAM(1) << 24;
    struct Case {
        UINT vk;
        int16_t keypad, deleteKey;
        LPARAM data;
        bool shift, caps, numLock;
        int expected;
    } cases[] = {
        {'A', 0, 0, 0, false, false, false, 'a'},
        {'A', 0, 0, 0, true, false, false, 'A'},
        {'A', 0, 0, 0, false, true, false, 'A'},
        {'A', 0, 0, 0, true, true, false, 'a'},
        {'1', 0, 0, 0, false, false, false, '1'},
        {'1', 0, 0, 0, false, true, false, '!'},
        {'1', 0, 0, 0, true, true, false, '1'},
        {'0', 0, 0, 0, true, false, false, ')'},
        {VK_OEM_4, 0, 0, 0, true, false, false, '{'},
        {VK_OEM_7, 0, 0, 0, false, true, false, '"'},
        {VK_OEM_MINUS, 0, 0, 0, false, false, false, '-'},
        {VK_SPACE, 0, 0, 0, true, false, false, ' '},
        {VK_NUMPAD7, 0, 0, 0, false, false, true, '7'},
        {VK_NUMPAD7, 0, 0, 0, true, false, true, '7'},
        {VK_NUMPAD7, 0, 0, 0, false, false, false, '7'},
        {VK_DECIMAL, 0, 0, 0, false, false, true, '.'},
        {VK_MULTIPLY, 1, 0, 0, false, false, false, '*'},
        {VK_DIVIDE, 0, 0, 0, false, false, true, '/'},
        {VK_ADD, 0, 0, 0, false, false, false, 0},
        {VK_HOME, 1, 0, 0, false, false, false, '7'},
        {VK_HOME, 1, 0, kExtended, false, false, false, 0},
        {VK_HOME, 1, 0, 0, false, false, true, 0},
        {VK_HOME, 0, 0, 0, false, false, false, 0},
        {VK_CLEAR, 1, 0, 0, false, false, false, '5'},
        {VK_DELETE, 1, 1, 0, false, false, false, '.'},
        {VK_DELETE, 0, 1, kExtended, false, false, false, 127},
        {VK_DELETE, 0, 1, 0, false, false, false, 0},
        {VK_DELETE, 0, 0, kExtended, false, false, false, 0},
        {VK_F1, 0, 0, 0, true, false, false, 0},
    };
    for (const Case& c : cases) {
        // A Shift press or release on every case, so no case inherits Shift from the one before.
        Press(VK_SHIFT, c.shift);
        SetToggle(VK_CAPITAL, c.caps);
        SetToggle(VK_NUMLOCK, c.numLock);
        EXPECT_EQ(KeyToChar(c.vk, c.keypad, c.deleteKey, c.data), c.expected)
            << "key " << c.vk << " shift " << c.shift << " caps " << c.caps << " num " << c.numLock
            << " keypad " << c.keypad << " data " << c.data;
    }
    // Puts the modifiers and toggles back to off for the tests that follow.
    Press(VK_SHIFT, false);
    SetToggle(VK_CAPITAL, false);
    SetToggle(VK_NUMLOCK, false);
}

TEST(KeyMapping, TheKeyMessageBeingHandledGivesTheExtendedBit) {
    // The three-argument form reads the extended bit from the application's current message. With
    // no application, Delete maps to 0.
    EXPECT_EQ(KeyToChar(VK_DELETE, 0, 1), 0) << "no application: no message";
    CWinApp app("Lobby Test");
    app.m_msgCur.message = WM_KEYDOWN;
    app.m_msgCur.lParam = LPARAM(1) << 24;
    EXPECT_EQ(KeyToChar(VK_DELETE, 0, 1), 127);
    app.m_msgCur.lParam = 0;
    EXPECT_EQ(KeyToChar(VK_DELETE, 0, 1), 0);
}

TEST(KeyMapping, TheModifierMaskHasCtrlAndAlt) {
    // Bit 0 is Ctrl and bit 1 is Alt. Each release below clears only its own bit.
    EXPECT_EQ(ModifierMask(), 0);
    Press(VK_CONTROL, true);
    EXPECT_EQ(ModifierMask(), 1);
    Press(VK_MENU, true);
    EXPECT_EQ(ModifierMask(), 3);
    Press(VK_CONTROL, false);
    EXPECT_EQ(ModifierMask(), 2);
    EXPECT_TRUE(IsAltDown());
    EXPECT_FALSE(IsCtrlDown());
    Press(VK_MENU, false);
}

TEST(PictureOps, PaletteIndexSkipsTheStaticColours) {
    // By the table, colours 1 and 245 move up ten places, to 11 and 255. 246 gives 0, and 0x100
    // gives 10.
    const std::pair<int16_t, uint8_t> cases[] = {
        {0, 0}, {1, 11}, {245, 255}, {246, 0}, {0x100, 10}};
    for (auto [colour, index] : cases)
        EXPECT_EQ(PaletteIndex(colour), index) << colour;
}

TEST(PictureOps, DissolveStepsChangeEveryByteOnce) {
    // Step k of n changes positions k, k + n, k + 2n and so on below size. A k past the size gives
    // nothing, and n = 0 behaves as one step over everything.
    struct Case {
        int size, n, k;
        std::vector<int> positions;
    } cases[] = {
        {16, 5, 0, {0, 5, 10, 15}}, {16, 5, 1, {1, 6, 11}}, {16, 5, 4, {4, 9, 14}},
        {16, 20, 3, {3}},           {16, 20, 17, {}},       {4, 0, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DissolveStepPositions(c.size, c.n, c.k), c.positions) << c.n << " " << c.k;
    // For each n, the n steps together must cover 0 to 99 with no gaps and no repeats.
    for (int n : {1, 3, 5, 7, 16, 40}) {
        std::vector<int> all;
        for (int k = 0; k < n; ++k) {
            std::vector<int> step = DissolveStepPositions(100, n, k);
            all.insert(all.end(), step.begin(), step.end());
        }
        std::sort(all.begin(), all.end());
        std::vector<int> expected(100);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(all, expected) << n;
    }
}

// Gives every pixel of a 4 x 4 picture its own value, from 20 to 35, so any misplaced byte shows.
uint8_t Distinct(int x, int y) {
    return uint8_t(20 + y * 4 + x);
}

// Pictures 10 (4 x 4, every pixel different), 11 (a blank 4 x 4), 12 (2 x 2), 13 (a copy of 10).
ArchiveWriter Pictures() {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, SpriteItem(Picture(4, 4, Distinct)));
    scene.Add("SPR", 2011, SpriteItem(Picture(4, 4, [](int, int) { return 0; })));
    scene.Add("SPR", 2012, SpriteItem(Picture(2, 2, [](int x, int y) { return 90 + x + 2 * y; })));
    scene.Add("SPR", 2013, SpriteItem(Picture(4, 4, Distinct)));
    return scene;
}

// Copies the picture's whole buffer, row padding included, as Size reports it.
std::vector<uint8_t> Bytes(CSprite* image) {
    return std::vector<uint8_t>(image->Bits(), image->Bits() + image->Size());
}

TEST(PictureOps, DissolvesEndWithEveryByteChanged) {
    RuntimeScene s(Pictures());
    const uint32_t before = GetTicks();
    // Five steps with three ticks between them must take at least fifteen ticks.
    DissolveIn(10, 11, {0, 0}, 5, 3);
    EXPECT_EQ(Bytes(s.Image(11)), Bytes(s.Image(10)));
    EXPECT_GE(GetTicks(), before + 15) << "five steps, three ticks apart";

    DissolveOut(11, {0, 0}, 5, 0);
    EXPECT_EQ(Bytes(s.Image(11)), std::vector<uint8_t>(16, 0));

    // No steps asked for: one step does it all.
    DissolveIn(10, 11, {0, 0}, 0, 0);
    EXPECT_EQ(Bytes(s.Image(11)), Bytes(s.Image(10)));
}

// 12 is 2 x 2 but its buffer has rows of stride 4. Its 8 bytes replace the first two rows of the 4
// x 4 target, and the rest keeps 10's original pixels, which are copied in 13.
TEST(PictureOps, DissolveInFromASmallerPictureStopsAtItsPixels) {
    RuntimeScene s(Pictures());
    DissolveIn(12, 10, {0, 0}, 5, 0);
    std::vector<uint8_t> expected = Bytes(s.Image(13));
    const std::vector<uint8_t> small = Bytes(s.Image(12));  // 2 rows of stride 4
    std::copy(small.begin(), small.end(), expected.begin());
    EXPECT_EQ(Bytes(s.Image(10)), expected);
    DissolveOut(77, {0, 0}, 5, 0);  // a missing picture: nothing
}

TEST(PictureOps, PixelsOutsideThePictureAreTransparent) {
    RuntimeScene s(Pictures());
    EXPECT_EQ(GetPixel(10, {3, 2}), Distinct(3, 2));
    for (ShortPoint p : {ShortPoint{4, 0}, ShortPoint{0, 4}, ShortPoint{-1, 0}, ShortPoint{0, -1}})
        EXPECT_TRUE(IsTransparentAt(10, p)) << p.x << "," << p.y;
    EXPECT_EQ(GetPixel(77, {0, 0}), 0) << "a missing picture";
    EXPECT_EQ(ImageRect(12), (ShortRect{0, 0, 2, 2}));
    EXPECT_EQ(ImageRect(77), (ShortRect{}));
}

TEST(PictureOps, CopyRectLeavesOutWhatLiesOutsideEitherPicture) {
    struct Case {
        ShortRect source;
        ShortPoint at;
        int16_t mode;
        std::vector<uint8_t> expected;  // picture 11 afterwards, 4 x 4
    } cases[] = {
        {{0, 0, 2, 2}, {1, 1}, 0, {0, 0, 0, 0, 0, 90, 91, 0, 0, 92, 93, 0, 0, 0, 0, 0}},
        {{-1, -1, 2, 2}, {0, 0}, 0, {0, 0, 0, 0, 0, 90, 91, 0, 0, 92, 93, 0, 0, 0, 0, 0}},
        {{0, 0, 9, 9}, {3, 3}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90}},
        {{0, 0, 2, 2}, {-1, -1}, 0, {93, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 2, 2}, {-3, 0}, 0, std::vector<uint8_t>(16, 0)},
        {{1, 0, 0, 2}, {0, 0}, 0, std::vector<uint8_t>(16, 0)},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, because CopyRect writes into picture 11.
        RuntimeScene s(Pictures());
        CopyRect(12, c.source, 11, c.at, c.mode);
        EXPECT_EQ(Bytes(s.Image(11)), c.expected) << c.source.left << "," << c.at.x;
    }
    // Mode 1 keeps the target's pixels under transparent source pixels.
    RuntimeScene s(Pictures());
    // Makes pixel (1, 0) of picture 12, row 0 column 1, transparent.
    s.Image(12)->Bits()[1] = 0;
    CopyRect(12, {0, 0, 2, 2}, 10, {0, 0}, 1);
    EXPECT_EQ(GetPixel(10, {0, 0}), 90);
    EXPECT_EQ(GetPixel(10, {1, 0}), Distinct(1, 0));
    CopyRect(12, {0, 0, 2, 2}, 10, {0, 0}, 0);
    EXPECT_EQ(GetPixel(10, {1, 0}), 0);
}

TEST(PictureOps, FillAndCompare) {
    RuntimeScene s(Pictures());
    EXPECT_TRUE(ImagesEqual(10, 13));
    EXPECT_FALSE(ImagesEqual(10, 12)) << "another size";
    EXPECT_FALSE(ImagesEqual(10, 77)) << "a missing picture";
    s.Image(13)->Bits()[15] ^= 1;
    EXPECT_FALSE(ImagesEqual(10, 13));
    // With true, the colour goes through the palette mapping (5 becomes 15). With false, the byte
    // is written as given.
    FillImage(11, 5, true);
    EXPECT_EQ(Bytes(s.Image(11)), std::vector<uint8_t>(16, 15));
    FillImage(11, 5, false);
    EXPECT_EQ(Bytes(s.Image(11)), std::vector<uint8_t>(16, 5));
}

}  // namespace
