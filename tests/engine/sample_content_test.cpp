// The sample installation's archives as the build made them, read back with the engine's own
// readers: every item the Critter Kit scene and game ask for is there with the right type, every
// picture and sound decodes, and the hot spots and places fit the screen and each other.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/res_mgr.h"
#include "engine/graphics/sprite_item.h"
#include "engine/sound/loaded_sound.h"
#include "platform/win/windows_path.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::TempHome;

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kScene = 2000;  // Critter Kit's scene archive holds its short ids at 2000 + id

std::string SampleFile(const std::string& name) {
    return std::string(LUMEN_SAMPLE_FOLDER) + "/" + name;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows padded to the stride
    bool Visible() const {
        for (uint8_t p : pixels)
            if (p != 0) return true;
        return false;
    }
};

int16_t Short(const std::vector<uint8_t>& bytes, size_t at) {
    return int16_t(uint16_t(bytes[at] | (bytes[at + 1] << 8)));
}

// One archive opened through the engine's archive manager.
class Archive {
public:
    explicit Archive(const std::string& name) : m_name(name) {
        const std::string host = SampleFile(name);
        if (std::filesystem::exists(host))
            m_open = m_archive.Open(lumen::platform::HostToWindowsPath(host).c_str());
    }
    bool IsOpen() const { return m_open; }
    bool Has(const char* tag, int id) const { return Entry(tag, id) != nullptr; }
    ResEntry* Entry(const char* tag, int id) const {
        return m_archive.FindEntry(MakeResTag(tag), id);
    }
    std::vector<uint8_t> Bytes(const char* tag, int id) {
        ResEntry* entry = Entry(tag, id);
        if (!entry || entry->size <= 0) return {};
        std::vector<uint8_t> bytes(size_t(entry->size));
        entry->readPosition = 0;
        if (!m_archive.Read(bytes.data(), entry, entry->size)) return {};
        return bytes;
    }
    // The picture as the engine's image reader takes it; nothing when it does not.
    std::optional<Picture> Image(int id) {
        const std::vector<uint8_t> item = Bytes("SPR", id);
        SpriteItemLayout layout;
        if (item.empty() || !ReadSpriteItem(item.data(), item.size(), &layout)) return {};
        Picture picture;
        picture.width = layout.width;
        picture.height = layout.height;
        picture.pixels.resize(layout.size);
        if (layout.compressed) {
            if (!InflateSpriteRows(layout, picture.pixels.data())) return {};
        } else {
            std::memcpy(picture.pixels.data(), layout.payload, layout.size);
        }
        return picture;
    }
    // The sound's sample count as the engine decodes it; 0 when it does not.
    uint32_t SoundSamples(int id) {
        ResEntry* entry = Entry("SND", id);
        if (!entry) return 0;
        ArchiveSoundSource source(&m_archive, entry);
        LoadedSound* sound = DecodeSoundItem(source, int16_t(id));
        const uint32_t size = sound ? sound->size : 0;
        FreeLoadedSound(sound);
        return size;
    }
    bool IsRecordedSound(int id) {
        ResEntry* entry = Entry("SND", id);
        if (!entry) return false;
        ArchiveSoundSource source(&m_archive, entry);
        return SoundItemFormOf(source) == SoundItemForm::RecordedFile;
    }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    CResMgr m_archive;
    bool m_open = false;
};

std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> ids;
    for (const auto& part : parts)
        ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

// Items an archive must hold: each decodable, pictures with something to see, sounds with
// samples.
struct ExpectedItems {
    const char* archive;
    const char* tag;
    int base;
    std::vector<int> ids;
    const char* what;
};

void ExpectItems(const std::vector<ExpectedItems>& expected) {
    std::map<std::string, std::unique_ptr<Archive>> archives;
    for (const ExpectedItems& e : expected) {
        SCOPED_TRACE(std::string(e.archive) + " " + e.what);
        auto& archive = archives[e.archive];
        if (!archive) archive = std::make_unique<Archive>(e.archive);
        ASSERT_TRUE(archive->IsOpen());
        for (int id : e.ids) {
            const int full = e.base + id;
            ASSERT_TRUE(archive->Has(e.tag, full)) << e.tag << " " << id;
            if (std::strcmp(e.tag, "SPR") == 0) {
                auto picture = archive->Image(full);
                ASSERT_TRUE(picture) << id;
                EXPECT_TRUE(picture->Visible()) << id;
            } else if (std::strcmp(e.tag, "SND") == 0) {
                EXPECT_GT(archive->SoundSamples(full), 0u) << id;
            }
        }
    }
}

// The preload lists are whole and name only items of the scene that exist.
void ExpectPreloadListsResolve(Archive& scene, int base, const std::vector<int>& lists) {
    for (int list : lists) {
        const std::vector<uint8_t> item = scene.Bytes("AN_", base + list);
        ASSERT_GE(item.size(), 8u);
        const int count = Short(item, 0);
        ASSERT_EQ(item.size(), 8u + size_t(count) * 14) << list;
        for (int r = 0; r < count; ++r) {
            const int image = Short(item, 8 + size_t(r) * 14);
            const int sound = Short(item, 8 + size_t(r) * 14 + 10);
            if (image) {
                EXPECT_TRUE(scene.Has("SPR", base + image)) << list << " " << image;
            }
            if (sound) {
                EXPECT_TRUE(scene.Has("SND", base + sound)) << list << " " << sound;
            }
        }
    }
}

class SampleContentTest : public ::testing::Test {
protected:
    TempHome home;
};

// Archive 0 of every program: palette 0 with the system colours in place, the scan highlight
// and the bottom buttons, small enough to sit at the screen's bottom edge (y = 441, the print
// button at x = 602), each on-picture different from its off-picture, and the About picture, at
// least as large as the box the template makes (185 x 92 dialog units, some 310 x 145 pixels in
// the dialog's font) so that the version text and the OK button fit on it.
TEST_F(SampleContentTest, EveryArchiveZeroHoldsTheEngineItems) {
    for (const char* program :
         {"Critter", "Tales", "PalTile", "Nibble", "Glyph", "Chime", "WeeMid", "Tally", "Lobby"}) {
        SCOPED_TRACE(program);
        Archive archive(std::string(program) + "0.res");
        ASSERT_TRUE(archive.IsOpen());
        const std::vector<uint8_t> palette = archive.Bytes("PAL", 0);
        ASSERT_EQ(palette.size(), 2u + 256 * 3);
        ASSERT_EQ(Short(palette, 0), 256);
        struct Entry {
            int index;
            uint8_t red, green, blue;
        };
        for (const Entry& e :
             {Entry{0, 0, 0, 0}, Entry{7, 192, 192, 192}, Entry{9, 166, 202, 240},
              Entry{246, 255, 251, 240}, Entry{248, 128, 128, 128}, Entry{255, 255, 255, 255}}) {
            const size_t at = 2 + size_t(e.index) * 3;
            EXPECT_EQ(palette[at], e.red) << e.index;
            EXPECT_EQ(palette[at + 1], e.green) << e.index;
            EXPECT_EQ(palette[at + 2], e.blue) << e.index;
        }
        auto highlight = archive.Image(1);
        ASSERT_TRUE(highlight);
        EXPECT_TRUE(highlight->Visible());
        for (int off = 100; off <= 106; off += 2) {
            auto up = archive.Image(off), down = archive.Image(off + 1);
            ASSERT_TRUE(up && down) << off;
            EXPECT_LE(up->width, 38) << off;
            EXPECT_LE(up->height, 39) << off;
            EXPECT_EQ(up->width, down->width) << off;
            EXPECT_EQ(up->height, down->height) << off;
            EXPECT_TRUE(up->Visible()) << off;
            EXPECT_NE(up->pixels, down->pixels) << off;
        }
        auto about = archive.Image(108);
        ASSERT_TRUE(about);
        EXPECT_GE(about->width, 310);
        EXPECT_GE(about->height, 145);
        // Drawn wholly: index 0 would leave holes in the box.
        const size_t stride = about->pixels.size() / size_t(about->height);
        int holes = 0;
        for (size_t y = 0; y < size_t(about->height); ++y)
            for (size_t x = 0; x < size_t(about->width); ++x)
                holes += about->pixels[y * stride + x] == 0;
        EXPECT_EQ(holes, 0);
    }
}

struct Colour {
    int red, green, blue;
    int SquaredDistance(const Colour& o) const {
        return (red - o.red) * (red - o.red) + (green - o.green) * (green - o.green) +
               (blue - o.blue) * (blue - o.blue);
    }
};

std::vector<Colour> PaletteOf(Archive& archive, int id) {
    const std::vector<uint8_t> item = archive.Bytes("PAL", id);
    std::vector<Colour> colours;
    for (int i = 0; i < 256 && 2 + size_t(i) * 3 + 2 < item.size(); ++i)
        colours.push_back(
            Colour{item[2 + size_t(i) * 3], item[3 + size_t(i) * 3], item[4 + size_t(i) * 3]});
    return colours;
}

// The entry nearest to a colour, the first of equals: how a picture is recoloured for a palette.
int Nearest(const std::vector<Colour>& palette, const Colour& colour) {
    int best = 0;
    for (int i = 1; i < int(palette.size()); ++i)
        if (palette[size_t(i)].SquaredDistance(colour) <
            palette[size_t(best)].SquaredDistance(colour))
            best = i;
    return best;
}

// The picture's pixel at (x, y) of its visible part.
uint8_t PixelAt(const Picture& p, int x, int y) {
    return p.pixels[size_t(y) * (p.pixels.size() / size_t(p.height)) + size_t(x)];
}

// What the engine takes palette entries to mean, in every palette of the installation:
// - entry 10 is white, the paper: a picture is printed on a background of the nearest white,
//   panel sheets are filled with 10, and colour printing turns entry 24 into 10;
// - so entry 24 is a colour that may print as paper: the pictures' own white;
// - the critter's outlines are dark enough for line art to print them as black areas;
// - each colour of the bottom buttons stands at its own entry of every scene palette, so their
//   recolouring for a scene leaves them as they were drawn.
TEST_F(SampleContentTest, EveryPaletteKeepsTheColoursTheEngineRelies) {
    constexpr Colour kWhite{255, 255, 255};
    std::vector<std::pair<std::string, std::vector<Colour>>> palettes;
    for (const char* program :
         {"Critter", "Tales", "PalTile", "Nibble", "Glyph", "Chime", "WeeMid", "Tally", "Lobby"}) {
        Archive zero(std::string(program) + "0.res");
        ASSERT_TRUE(zero.IsOpen()) << program;
        palettes.push_back({zero.Name(), PaletteOf(zero, 0)});
    }
    Archive nibble("Nibble8.res");
    ASSERT_TRUE(nibble.IsOpen());
    palettes.push_back({nibble.Name(), PaletteOf(nibble, 8000)});
    Archive scene("Critter2.res");
    ASSERT_TRUE(scene.IsOpen());
    palettes.push_back({scene.Name(), PaletteOf(scene, kScene)});
    Archive story("Tales2.res");
    ASSERT_TRUE(story.IsOpen());
    palettes.push_back({story.Name(), PaletteOf(story, kScene)});
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(palette.size(), 256u);
        EXPECT_EQ(palette[10].SquaredDistance(kWhite), 0);
        EXPECT_LE(palette[24].SquaredDistance(kWhite), 3 * 8 * 8);
    }

    // The outline of the body and of a face, where their middle rows start.
    for (int image : {301, 550}) {
        auto picture = scene.Image(kScene + image);
        ASSERT_TRUE(picture) << image;
        const int row = picture->height / 2;
        int x = 0;
        while (x < picture->width && PixelAt(*picture, x, row) == 0)
            ++x;
        ASSERT_LT(x, picture->width) << image;
        const Colour ink = palettes.back().second[PixelAt(*picture, x, row)];
        EXPECT_LT(ink.SquaredDistance(Colour{0, 0, 0}), 1000) << image;
    }

    // The bottom buttons: drawn in Critter Kit's palette 0, shown in its scene's palette.
    Archive zero("Critter0.res");
    const std::vector<Colour>& drawn = palettes.front().second;
    const std::vector<Colour>& shown = palettes.back().second;
    for (int id = 100; id <= 107; ++id) {
        auto button = zero.Image(id);
        ASSERT_TRUE(button) << id;
        for (int y = 0; y < button->height; ++y)
            for (int x = 0; x < button->width; ++x) {
                const int index = PixelAt(*button, x, y);
                EXPECT_EQ(Nearest(shown, drawn[size_t(index)]), index)
                    << id << " at " << x << "," << y;
            }
    }
}

// Every id the scene and the game name, by type.
TEST_F(SampleContentTest, CritterArchivesHoldEveryItemTheSceneAsksFor) {
    std::vector<int> countPhrases;
    for (int slot = 0; slot < 6; ++slot)
        for (int number = 0; number <= 10; ++number)
            countPhrases.push_back(140 + 20 * slot + number);
    const std::vector<ExpectedItems> expected = {
        {"Critter0.res", "SND", 0, {903, 904}, "the game's start and end"},
        {"Critter2.res", "PAL", kScene, {0}, "scene palette"},
        {"Critter2.res", "PNT", kScene, {0}, "scene origin"},
        {"Critter2.res", "SP#", kScene, {0}, "hot-spot list"},
        {"Critter2.res", "SPT", kScene, Join({Range(1, 17), {21}}), "hot spots"},
        {"Critter2.res", "AN_", kScene, {1, 2}, "preload lists"},
        {"Critter2.res", "SPR", kScene,
         Join({{0, 301, 302},
               Range(550, 555),
               Range(17, 46),
               Range(47, 54),
               Range(55, 84),
               Range(96, 105),
               Range(176, 185),
               Range(307, 316)}),
         "background, body, faces and parts"},
        {"Critter2.res", "SPR", kScene,
         Join({Range(85, 95),
               {121, 120, 115, 116},
               Range(106, 111),
               Range(126, 131),
               Range(790, 793),
               {795, 796, 798, 799, 500, 501},
               Range(800, 805)}),
         "buttons, highlights and the recording dialog's faces"},
        {"Critter2.res", "SPR", kScene,
         Join({{502, 508, 509},
               Range(510, 516),
               Range(520, 524),
               Range(207, 216),
               Range(227, 236),
               Range(200, 205),
               Range(220, 225)}),
         "the game's card"},
        {"Critter2.res", "SPR", kScene,
         Join({Range(720, 722), Range(780, 784), Range(740, 742), {759, 760, 763}}),
         "celebrations"},
        {"Critter2.res", "SND", kScene,
         Join({Range(100, 105),
               {300, 301, 302, 575, 580, 581, 582, 990},
               Range(400, 410),
               Range(420, 425),
               countPhrases}),
         "explore sounds"},
        {"Critter2.res", "SND", kScene,
         Join({Range(500, 502),
               Range(511, 520),
               Range(531, 536),
               Range(541, 546),
               Range(549, 554),
               Range(559, 564),
               Range(583, 588),
               Range(590, 592),
               {600, 610, 620, 572, 574, 576, 578, 579, 570, 650, 680}}),
         "game sounds"},
    };
    ExpectItems(expected);
    // The child's own face sounds name files in the user's folder.
    Archive scene("Critter2.res");
    for (int id = 106; id <= 111; ++id)
        EXPECT_TRUE(scene.IsRecordedSound(kScene + id)) << id;
    // The background covers the screen; the preload lists name only items that exist.
    auto background = scene.Image(kScene);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width, kScreenWidth);
    EXPECT_EQ(background->height, kScreenHeight);
    ExpectPreloadListsResolve(scene, kScene, {1, 2});
}

// The lobby's preload lists, for the opening and for the menu, name only items of its scene.
TEST_F(SampleContentTest, TheLobbysPreloadListsResolve) {
    Archive scene("Lobby1.res");
    ASSERT_TRUE(scene.IsOpen());
    ExpectPreloadListsResolve(scene, 0, {1010, 1020});
}

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
    bool Contains(const Rect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
};

// The hot spots on the screen, the button pictures inside the highlights the scene moves onto
// them, and every part at every place (and the body and face) inside the critter's area, where
// dragging and printing work.
TEST_F(SampleContentTest, CritterLayoutFitsTheScreenAndItsHighlights) {
    Archive scene("Critter2.res");
    ASSERT_TRUE(scene.IsOpen());
    const std::vector<uint8_t> origin = scene.Bytes("PNT", kScene);
    ASSERT_EQ(origin.size(), 4u);
    const int ox = Short(origin, 0), oy = Short(origin, 2);

    const std::vector<uint8_t> list = scene.Bytes("SP#", kScene);
    std::vector<int> listed;
    for (size_t at = 2; at + 1 < list.size(); at += 2)
        listed.push_back(uint16_t(Short(list, at)));
    EXPECT_EQ(listed, Join({Range(kScene + 1, kScene + 17), {kScene + 21}}));

    std::map<int, Rect> spots;
    for (int id : listed) {
        const std::vector<uint8_t> item = scene.Bytes("SPT", id);
        ASSERT_GE(item.size(), 8u) << id;
        const Rect r{Short(item, 0), Short(item, 2), Short(item, 4), Short(item, 6)};
        EXPECT_TRUE((Rect{0, 0, kScreenWidth, kScreenHeight}.Contains(
            {r.left + ox, r.top + oy, r.right + ox, r.bottom + oy})))
            << id;
        spots[id % 1000] = r;
    }
    auto size = [&](int image) {
        auto picture = scene.Image(kScene + image);
        return picture ? std::pair{picture->width, picture->height} : std::pair{0, 0};
    };
    // A spot's picture is centred in it, as the spot shows it.
    auto centred = [&](const Rect& spot, int image) {
        const auto [w, h] = size(image);
        const int x = (spot.right - spot.left) / 2 + spot.left - w / 2;
        const int y = (spot.bottom - spot.top) / 2 + spot.top - h / 2;
        return Rect{x, y, x + w, y + h};
    };
    auto placed = [&](int image, int x, int y) {
        const auto [w, h] = size(image);
        return Rect{x, y, x + w, y + h};
    };
    for (int n = 1; n <= 11; ++n) {
        const Rect highlight = placed(115, 39 * n + 33, -52);
        for (int image : {84 + n, 121})
            EXPECT_TRUE(highlight.Contains(centred(spots[n], image))) << n << " " << image;
    }
    for (int m = 12; m <= 17; ++m) {
        const Rect highlight = placed(116, -43, 43 * m - 457);
        for (int image : {94 + m, 114 + m, 120})
            EXPECT_TRUE(highlight.Contains(centred(spots[m], image))) << m << " " << image;
    }

    // The scene's own buttons at the places it shows them stay on the screen.
    struct Button {
        int image, x, y;
    };
    for (const Button& b :
         {Button{790, -55, 367}, Button{791, -55, 367}, Button{798, 29, 367}, Button{799, 29, 367},
          Button{795, 85, 367}, Button{796, 85, 367}, Button{792, 517, 367}, Button{793, 517, 367},
          Button{500, -42, -55}, Button{501, -42, -55}}) {
        const Rect r = placed(b.image, b.x + ox, b.y + oy);
        EXPECT_TRUE((Rect{0, 0, kScreenWidth, kScreenHeight}.Contains(r))) << b.image;
    }

    const Rect critter = spots[21];
    struct Slot {
        int places[10][2];
        std::vector<int> images;  // every picture the slot shows at place i: image + i
        bool perPlace;
    };
    const Slot slots[] = {
        {{{377, 216},
          {382, 188},
          {392, 167},
          {409, 153},
          {433, 141},
          {489, 140},
          {503, 152},
          {510, 166},
          {518, 188},
          {520, 216}},
         {17, 27, 37},
         true},
        {{{429, 194},
          {441, 185},
          {456, 180},
          {441, 203},
          {453, 194},
          {473, 194},
          {485, 203},
          {470, 180},
          {485, 185},
          {497, 194}},
         Range(47, 54),
         false},
        {{{407, 222},
          {405, 207},
          {410, 192},
          {416, 178},
          {434, 175},
          {490, 175},
          {505, 178},
          {512, 192},
          {519, 207},
          {517, 222}},
         {307},
         true},
        {{{223, 337},
          {212, 328},
          {196, 313},
          {193, 302},
          {191, 277},
          {198, 252},
          {219, 234},
          {240, 227},
          {260, 229},
          {271, 242}},
         {55, 65, 75},
         true},
        {{{261, 339},
          {284, 339},
          {307, 339},
          {330, 339},
          {353, 339},
          {376, 339},
          {398, 339},
          {421, 339},
          {444, 339},
          {467, 339}},
         {96, 176},
         true},
        {{{415, 312},
          {295, 282},
          {455, 267},
          {245, 262},
          {460, 307},
          {395, 282},
          {255, 292},
          {325, 292},
          {285, 312},
          {355, 312}},
         {302},
         false},
    };
    for (size_t s = 0; s < std::size(slots); ++s) {
        for (int place = 0; place < 10; ++place) {
            for (int image : slots[s].images) {
                const int id = slots[s].perPlace ? image + place : image;
                EXPECT_TRUE(critter.Contains(
                    placed(id, slots[s].places[place][0], slots[s].places[place][1])))
                    << "slot " << s << " place " << place << " image " << id;
            }
        }
    }
    EXPECT_TRUE(critter.Contains(placed(301, 225, 252)));
    for (int face = 550; face <= 555; ++face)
        EXPECT_TRUE(critter.Contains(placed(face, 418, 138))) << face;
}

// The critter's area (hot spot 21), where parts are dragged and what is printed, is the play mat
// the background shows: the mat's frame runs along the area's outermost pixels, its corners
// rounded by a few pixels at most, and nothing of the mat lies outside.
TEST_F(SampleContentTest, TheCritterAreaIsThePlayMatOfTheBackground) {
    Archive scene("Critter2.res");
    ASSERT_TRUE(scene.IsOpen());
    const std::vector<uint8_t> origin = scene.Bytes("PNT", kScene);
    const std::vector<uint8_t> spot = scene.Bytes("SPT", kScene + 21);
    ASSERT_EQ(origin.size(), 4u);
    ASSERT_GE(spot.size(), 8u);
    const int ox = Short(origin, 0), oy = Short(origin, 2);
    const Rect area{Short(spot, 0) + ox, Short(spot, 2) + oy, Short(spot, 4) + ox,
                    Short(spot, 6) + oy};
    auto background = scene.Image(kScene);
    ASSERT_TRUE(background);
    const uint8_t frame = PixelAt(*background, area.left, (area.top + area.bottom) / 2);
    const uint8_t mat = PixelAt(*background, area.left + 8, (area.top + area.bottom) / 2);
    EXPECT_NE(frame, mat);
    auto outside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= background->width || y >= background->height) return true;
        const uint8_t p = PixelAt(*background, x, y);
        return p != frame && p != mat;
    };
    constexpr int kCorner = 6;
    for (int x = area.left + kCorner; x < area.right - kCorner; ++x) {
        EXPECT_EQ(PixelAt(*background, x, area.top), frame) << x;
        EXPECT_EQ(PixelAt(*background, x, area.bottom - 1), frame) << x;
        EXPECT_TRUE(outside(x, area.top - 1)) << x;
        EXPECT_TRUE(outside(x, area.bottom)) << x;
    }
    for (int y = area.top + kCorner; y < area.bottom - kCorner; ++y) {
        EXPECT_EQ(PixelAt(*background, area.left, y), frame) << y;
        EXPECT_EQ(PixelAt(*background, area.right - 1, y), frame) << y;
        EXPECT_TRUE(outside(area.left - 1, y)) << y;
        EXPECT_TRUE(outside(area.right, y)) << y;
    }
}

// The scan highlight (image 1 of archive 0) is placed by its centre: the scene's hotspot list
// gives it.
TEST_F(SampleContentTest, CritterCentresTheScanHighlight) {
    Archive zero("Critter0.res"), scene("Critter2.res");
    ASSERT_TRUE(zero.IsOpen() && scene.IsOpen());
    auto highlight = zero.Image(1);
    ASSERT_TRUE(highlight);
    const std::vector<uint8_t> hotspots = scene.Bytes("HT#", kScene);
    bool found = false;
    for (size_t at = 0; at + 6 <= hotspots.size(); at += 6) {
        if (Short(hotspots, at) % 1000 != 1) continue;
        found = true;
        EXPECT_EQ(Short(hotspots, at + 2), highlight->width / 2);
        EXPECT_EQ(Short(hotspots, at + 4), highlight->height / 2);
    }
    EXPECT_TRUE(found);
}

// Count Mill: every item its scene names, with the object and crate pictures at the bases its
// kinds item gives; each number picture sits in the middle of the empty label both where the
// labels are made (centred) and where they are redrawn for another range (at 10, 8).
TEST_F(SampleContentTest, TallyArchivesHoldEveryItemTheSceneAsksFor) {
    constexpr int kTally = 5000;
    Archive scene("Tally5.res");
    ASSERT_TRUE(scene.IsOpen());
    std::vector<int> frames;
    const std::vector<uint8_t> kinds = scene.Bytes("IN#", kTally + 10);
    ASSERT_EQ(kinds.size(), 32u);
    for (size_t k = 0; k < 5; ++k)
        for (size_t at : {2 + 6 * k, 4 + 6 * k, 6 + 6 * k})
            for (int f = 0; f <= 6; ++f)
                frames.push_back(Short(kinds, at) + f);
    ExpectItems({
        {"Tally0.res", "SND", 0, {903, 904}, "the modes' tunes"},
        {"Tally5.res", "PAL", kTally, {0}, "scene palette"},
        {"Tally5.res", "PNT", kTally, {0}, "scene origin"},
        {"Tally5.res", "SP#", kTally, {0}, "hot-spot list"},
        {"Tally5.res", "SPT", kTally, Join({Range(1, 12), {14, 15}}), "hot spots"},
        {"Tally5.res", "SPR", kTally,
         Join({{0, 32, 45, 46, 320, 321},
               Range(100, 105),
               Range(200, 230),
               Range(299, 303),
               Range(400, 410)}),
         "background, labels, owl, buttons, numbers, lever and keys"},
        {"Tally5.res", "SPR", kTally, frames, "objects and crates"},
        {"Tally5.res", "SND", kTally,
         Join({Range(520, 550),
               Range(181, 210),
               Range(140, 149),
               Range(700, 730),
               {115},
               Range(120, 123),
               {135, 136, 600, 601}}),
         "voice and machine"},
    });
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(scene.Bytes("IN#", kTally + row).size(), 42u) << row;
    auto label = scene.Image(kTally + 32);
    ASSERT_TRUE(label);
    for (int v = 0; v <= 30; ++v) {
        auto number = scene.Image(kTally + 200 + v);
        ASSERT_TRUE(number) << v;
        EXPECT_EQ(label->width / 2 - number->width / 2, 10) << v;
        EXPECT_EQ(label->height / 2 - number->height / 2, 8) << v;
    }
}

}  // namespace

// Wee Tween and Grand: every picture, sound, list and spot its scene names, the narrations timed
// with the speaker's own mouth pictures, and preload lists that name only items that exist.
TEST(SampleContentWeeMid, ArchivesHoldEveryItemTheSceneAsksFor) {
    TempHome home;
    constexpr int kBase = 3000;
    const std::vector<int> narrations = Join({Range(1, 5), Range(100, 104), Range(200, 204)});
    const std::vector<ExpectedItems> expected = {
        {"WeeMid0.res", "SND", 0, {903, 904}, "the modes beginning"},
        {"WeeMid3.res", "PAL", kBase, {0}, "scene palette"},
        {"WeeMid3.res", "PNT", kBase, {0}, "scene origin"},
        {"WeeMid3.res", "SP#", kBase, {0}, "hot-spot list"},
        {"WeeMid3.res", "SPT", kBase, {1}, "the mode spot"},
        {"WeeMid3.res", "AN_", kBase, Range(1, 13), "preload lists"},
        {"WeeMid3.res", "SPR", kBase,
         Join({{0},
               Range(11, 20),
               Range(21, 46),
               Range(47, 72),
               Range(73, 98),
               Range(100, 105),
               Range(107, 109),
               Range(301, 310),
               {320, 321}}),
         "background, items, bunnies, owl and buttons"},
        {"WeeMid3.res", "SND", kBase,
         Join({narrations,
               Range(6, 10),
               Range(105, 110),
               Range(205, 208),
               {210},
               {15, 16, 19},
               {115, 116, 119},
               Range(111, 114),
               {118},
               Range(211, 214),
               {218},
               {30, 130, 230, 350},
               Range(300, 303),
               {600, 601, 602, 700, 800, 804}}),
         "every sound"},
        {"WeeMid3.res", "CUE", kBase, narrations, "narration timing"},
    };
    ExpectItems(expected);
    Archive scene("WeeMid3.res");
    auto background = scene.Image(kBase);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width, kScreenWidth);
    EXPECT_EQ(background->height, kScreenHeight);
    // A narration shows the speaker's mouth open first and shut at the end: 'CUE' entries are
    // 12 bytes (time, extra, picture id in the low half), after a 16-bit count.
    for (int id : narrations) {
        const int frames = id < 100 ? 20 : id < 200 ? 46 : 72;
        const std::vector<uint8_t> cue = scene.Bytes("CUE", kBase + id);
        ASSERT_GE(cue.size(), 2u) << id;
        const int count = Short(cue, 0);
        ASSERT_GE(count, 2) << id;
        ASSERT_EQ(cue.size(), 2u + size_t(count) * 12) << id;
        auto picture = [&](int n) { return Short(cue, 2 + size_t(n) * 12 + 8); };
        EXPECT_EQ(picture(0), kBase + frames + 3) << id;
        EXPECT_EQ(picture(count - 1), kBase + frames + 4) << id;
    }
    ExpectPreloadListsResolve(scene, kBase, Range(1, 13));
}
