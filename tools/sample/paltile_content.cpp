/*
 * Builds the two Pal Tiles archives from the tables below: the kinds, the design motifs, the
 * variant colours, the stickers and the greeting words. These tables feed both the pictures and
 * the spoken sounds. WritePalTileArchives fills the scene archive in a fixed sequence: palette,
 * point, hotspot, pictures, design table, string lists, spots, then sounds. It writes the common
 * archive and the scene file only after every scene item has been added. AddSound and AddSpot
 * shift each short id by kPalTileBase, and so do the scene.Add calls, so all ids written here are
 * scene-local.
 */
#include "tools/sample/paltile_content.h"

#include <optional>

#include "tools/archive/archive_writer.h"
#include "tools/archive/design_items.h"
#include "tools/archive/image_items.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/paltile_pictures.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"

namespace lumen::tools::sample {

namespace {

// Indexed by kind - 1 for kinds 1-3; each title is the third string of its kind's list and the
// label of its kind button.
const char* const kKindTitles[3] = {"BIRTHDAY", "HELLO", "PARTY"};
const Motif kKindIcons[3] = {Cake, Flower, Balloon};

// The card pictures: a motif per design, in three colours.
const Motif kDesignMotifs[3][8] = {
    {Balloon, Present, Heart, Star, Ball, Flower, Cake, Sun},
    {Heart, Flower, Apple, Tree, Bird, Sun, Ladybug, Moon},
    {Ball, Bird, Tree, Star, Cloud, Cake, Balloon, Fish},
};
// One colour per variant 0-2, so its length must stay equal to kPalTileVariants.
const uint8_t kVariantColours[3] = {Red, Blue, Purple};

// The stickers, on the tray in this order (spots 30-55, pictures 300-325).
const Motif kStickerMotifs[26] = {
    Star, Heart, Flower, Sun, Moon, Balloon, Fish, Apple, Tree, Ladybug, Cloud, Ball, Bird,
    Star, Heart, Flower, Sun, Moon, Balloon, Fish, Apple, Tree, Ladybug, Cloud, Ball, Bird};
// Paired by index with kStickerMotifs: sticker i has picture 300 + i, spot 30 + i and spoken sound
// 101 + i.
const uint8_t kStickerColours[26] = {Gold, Red,    Pink,   Yellow,    Gold,  Red,  Orange,
                                     Red,  Green,  Red,    Paper,     Blue,  Teal, Purple,
                                     Pink, Purple, Orange, LightGrey, Green, Teal, Green,
                                     Mint, Orange, Sky,    Orange,    Yellow};

// The greetings, word by word with their sounds: the lines (-1 for the design's name) and the
// designs' names.
struct Word {
    // A sound of 0 or -1 is never spoken, because SpokenSounds skips ids of 0 and below.
    int16_t sound;
    const char* text;  // as shown; an underscore-only word stays silent
};
// kLineWords[kind - 1][line], for the two lines of each kind's greeting.
const std::vector<Word> kLineWords[3][2] = {
    {{{10, "Happy"}, {11, "birthday"}, {12, "to"}}, {{-1, "^0"}}},
    {{{30, "Hello"}, {-1, "^0"}}, {{31, "Love,"}, {32, "______"}}},
    {{{50, "Come"}, {51, "and"}}, {{-1, "^0"}}},
};
// kNameWords[kind - 1][design - 1]; several names share a sound id (52 "play", 58 "have"), and
// only the first text seen for an id is spoken.
const std::vector<Word> kNameWords[3][8] = {
    {{{22, "you!"}},
     {{13, "Grandma!"}},
     {{14, "my"}, {15, "friend!"}},
     {{16, "Dad!"}},
     {{17, "little"}, {18, "brother!"}},
     {{19, "big"}, {20, "sister!"}},
     {{21, "______"}},
     {{0, "plain"}}},
    {{{38, "dear"}, {39, "Granny!"}},
     {{33, "Mom!"}},
     {{34, "Teacher!"}},
     {{35, "Grandpa!"}},
     {{36, "my"}, {37, "pal!"}},
     {{40, "everyone!"}},
     {{41, "friend!"}},
     {{0, "______"}}},
    {{{52, "play"}, {54, "ball!"}},
     {{52, "play"}, {53, "tag!"}},
     {{52, "play"}, {55, "house!"}},
     {{52, "play"}, {56, "dress"}, {57, "up!"}},
     {{58, "have"}, {59, "tea!"}},
     {{58, "have"}, {60, "cake!"}},
     {{58, "have"}, {61, "fun!"}},
     {{0, "______"}}},
};

// Joins the texts with single spaces and no leading space, so {"my", "friend!"} gives "my friend!"
// and an empty list gives an empty string.
std::string Joined(const std::vector<Word>& words) {
    std::string text;
    for (const Word& w : words)
        text += (text.empty() ? "" : " ") + std::string(w.text);
    return text;
}

bool IsBlank(const char* text) {
    return std::string(text).find_first_not_of('_') == std::string::npos;
}

// A word of underscores is a place for the child to write in: its sound is a short pause.
std::vector<uint8_t> Pause() {
    // 11025 / 3 = 3675 samples, all at the midpoint 128; at 11025 samples a second this lasts a
    // third of a second.
    return std::vector<uint8_t>(11025 / 3, 128);
}

// Lists each spoken sound once, walking the lines and names of kinds 1-3 and then the 26 stickers;
// sticker ids 101-126 are each distinct, so a motif that appears twice on the tray is listed under
// two ids.
std::vector<SpokenText> SpokenSounds() {
    std::vector<SpokenText> s;
    auto add = [&](int16_t id, const char* text) {
        // Blank words are skipped here; ids 21 and 32 get a pause later instead.
        if (id <= 0 || IsBlank(text)) return;
        // A repeated id keeps the text it was first added with.
        for (const SpokenText& e : s)
            if (e.id == uint16_t(id)) return;
        s.push_back({uint16_t(id), text});
    };
    for (int k = 0; k < 3; ++k) {
        for (const auto& line : kLineWords[k])
            for (const Word& w : line)
                add(w.sound, w.text);
        for (const auto& name : kNameWords[k])
            for (const Word& w : name)
                add(w.sound, w.text);
    }
    for (int i = 0; i < 26; ++i)
        add(int16_t(101 + i), kMotifNames[kStickerMotifs[i]]);
    return s;
}

bool AddSound(ArchiveWriter& archive, uint16_t id, const std::vector<uint8_t>& samples,
              std::string* error) {
    return AddSoundItem(archive, uint16_t(kPalTileBase + id), samples, error);
}

bool AddSpot(ArchiveWriter& archive, std::vector<uint16_t>& ids, uint16_t id, PalTileRect r,
             std::string* error) {
    return AddSpotItem(archive, ids, uint16_t(kPalTileBase + id), r.left, r.top, r.right, r.bottom,
                       error);
}

}  // namespace

// Expects kind 1-3 and does no range check. For kind 2 it gives "Hello ^0", "Love, ______",
// "HELLO", then "dear Granny!" and the seven other names, 11 strings in all.
std::vector<std::string> PalTileStrings(int kind) {
    std::vector<std::string> s = {Joined(kLineWords[kind - 1][0]), Joined(kLineWords[kind - 1][1]),
                                  kKindTitles[kind - 1]};
    for (const auto& name : kNameWords[kind - 1])
        s.push_back(Joined(name));
    return s;
}

bool WritePalTileArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                          std::string* error) {
    ArchiveWriter scene;
    auto palette = MakePaletteItem(SamplePalette(), error);
    if (!palette || !scene.Add("PAL", kPalTileBase, std::move(*palette), 0, error)) return false;
    if (!scene.Add("PNT", kPalTileBase, MakePointItem(0, 0), 0, error)) return false;
    if (!scene.Add("HT#", kPalTileBase, MakeHotspotItem({HighlightHotspot()}), 0, error))
        return false;

    // Pairs an id with its canvas, so that every picture is added in the single loop below.
    struct Picture {
        int id;
        Canvas canvas;
    };
    std::vector<Picture> pictures;
    // Picture ids: 0 is the page, 10-11 the arrows, 400-401 Leave, 410-413 Print, 300-325 the
    // stickers and 100-171 the card variants.
    pictures.push_back(
        {0, PalTileBackground(kKindTitles, kKindIcons, kStickerMotifs, kStickerColours)});
    pictures.push_back({10, VariantArrowPicture(true)});
    pictures.push_back({11, VariantArrowPicture(false)});
    pictures.push_back({400, ControlButtonPicture(Control::Leave, false)});
    pictures.push_back({401, ControlButtonPicture(Control::Leave, true)});
    pictures.push_back({410, PrintButtonPicture(true, false)});
    pictures.push_back({411, PrintButtonPicture(true, true)});
    pictures.push_back({412, PrintButtonPicture(false, false)});
    pictures.push_back({413, PrintButtonPicture(false, true)});
    for (int i = 0; i < 26; ++i)
        pictures.push_back({300 + i, MotifPicture(kStickerMotifs[i], kStickerColours[i], 30)});
    // One row per kind and design, 24 rows in all, each holding the three variant picture ids. For
    // kind 2, design 1, variant 0 the id is 100 + 24 = 124.
    std::vector<std::vector<int16_t>> designs;
    for (int k = 1; k <= 3; ++k)
        for (int d = 1; d <= 8; ++d) {
            designs.emplace_back();
            for (int v = 0; v < kPalTileVariants; ++v) {
                const int16_t id = PalTileVariantImage(k, d, v);
                designs.back().push_back(id);
                pictures.push_back(
                    {id, MotifPicture(kDesignMotifs[k - 1][d - 1], kVariantColours[v], 90)});
            }
        }
    for (const Picture& p : pictures)
        if (!AddScenePicture(scene, kPalTileBase, p.id, p.canvas, error)) return false;
    auto table = MakeDesignTableItem(designs, error);
    if (!table || !scene.Add("I##", kPalTileBase, std::move(*table), 0, error)) return false;
    for (int k = 1; k <= 3; ++k) {
        auto list = MakeStringListItem(PalTileStrings(k), 0, error);
        // Each kind's list is stored at kPalTileBase + kind.
        if (!list || !scene.Add("IST", uint16_t(kPalTileBase + k), std::move(*list), 0, error))
            return false;
    }

    // Spot ids go into spots in the order they are added: card 9, kinds 1-3, designs 11-18,
    // picture 20, tray 25, stickers 30-55. Each step runs only while ok holds, so the first
    // failure stops the rest.
    std::vector<uint16_t> spots;
    bool ok = AddSpot(scene, spots, 9, kPalTileCard, error);
    for (int k = 1; k <= 3 && ok; ++k)
        ok = AddSpot(scene, spots, uint16_t(k), KindButtonRect(k), error);
    for (int d = 1; d <= 8 && ok; ++d)
        ok = AddSpot(scene, spots, uint16_t(10 + d), DesignButtonRect(d), error);
    ok = ok && AddSpot(scene, spots, 20, kPalTilePicturePlace, error) &&
         AddSpot(scene, spots, 25, kPalTileTray, error);
    for (int i = 0; i < 26 && ok; ++i)
        ok = AddSpot(scene, spots, uint16_t(30 + i), StickerRect(i), error);
    if (!ok || !scene.Add("SP#", kPalTileBase + 1, MakeSpotListItem(spots), 0, error)) return false;

    // The speech for the spoken sounds is written alongside the scene file, under its name with
    // ".speech" appended.
    if (!AddSpokenSounds(scene, kPalTileBase, SpokenSounds(), speak, scenePath + ".speech", error))
        return false;
    for (uint16_t blank : {21, 32})
        if (!AddSound(scene, blank, Pause(), error)) return false;
    if (!AddSound(scene, 1, EffectSamples(Effect::Pop), error) ||
        !AddSound(scene, 2, EffectSamples(Effect::Blink), error))
        return false;

    ArchiveWriter zero;
    return AddCommonItems(zero, error) && zero.WriteFile(archive0Path, error) &&
           scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
