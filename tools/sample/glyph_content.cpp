/*
 * Builds the Glyph scene's archive and an archive 0 of the common items, then writes both files.
 * WriteGlyphArchives adds the palette, origin point and highlight hotspot, every picture, the word
 * and letter string lists, a word show and preload item per letter, the hot spots, the spoken
 * sounds and the synthesized effects, in that order. Each step stops at the first failure with the
 * reason in *error, and no archive file is written until every item has been added. The helpers
 * take short ids and add kGlyphBase to them.
 */
#include "tools/sample/glyph_content.h"

#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/glyph_pictures.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"

namespace lumen::tools::sample {

namespace {

// One phrase per letter, index 0 for A; its words become spoken sounds and the phrases become the
// scene's word list.
const char* const kWords[26] = {
    "a red apple", "a big blue ball", "a pink cake", "a drum",       "an egg",  "a fish",
    "a gift",      "a hammer",        "an igloo",    "a jar of jam", "a kite",  "a ladybug",
    "the moon",    "a nest",          "an owl",      "a pig",        "a quilt", "a rainbow",
    "the sun",     "a tree",          "an umbrella", "a van",        "a web",   "a xylophone",
    "a yo-yo",     "a zebra"};

// How espeak-ng says each letter's name.
const char* const kLetterNames[26] = {"ay",    "bee",        "see", "dee", "ee",  "eff", "jee",
                                      "aitch", "eye",        "jay", "kay", "ell", "em",  "en",
                                      "oh",    "pee",        "cue", "are", "ess", "tee", "you",
                                      "vee",   "double you", "ex",  "why", "zed"};

// Sounds of the scene besides the letters'.
constexpr int16_t kAsk = 1, kWrong = 2, kAgain = 3, kPraise = 4, kFound = 5, kClick = 10,
                  kModeChange = 20;
// These ids, with kClick and kModeChange, get synthesized samples at the end of
// WriteGlyphArchives; ids 1 to 5 are spoken.
constexpr int16_t kChime = 6, kBoing = 7, kSparkle = 8, kThud = 9, kWhistle = 11, kPop = 12,
                  kBloop = 13, kFlap = 14, kBuzz = 15, kSwish = 16;

// Pictures of the scene.
constexpr int16_t kWordPictures = 100, kSmallPictures = 130;

// The word show of each letter: two little pictures that bob beside the word picture, the
// sound they make, and whether they bob as long as that sound plays (or twice).
struct ShowPlan {
    // Offsets from kSmallPictures.
    int smallA, smallB;
    // The id of the effect sound.
    int16_t effect;
    // When true, the effect row's wait and the show item's third argument are both -1 instead of
    // the fixed values.
    bool whileSounding;
};
// Indexed by letter; e.g. K (10) bobs small pictures 4 and 3 with the whistle for as long as it
// sounds.
const ShowPlan kShows[26] = {
    {1, 0, kPop, false},   {5, 0, kBoing, false},  {0, 1, kSparkle, false}, {6, 6, kThud, false},
    {3, 2, kPop, false},   {7, 7, kBloop, false},  {1, 0, kChime, false},   {8, 0, kThud, false},
    {4, 0, kSwish, false}, {1, 2, kPop, false},    {4, 3, kWhistle, true},  {2, 2, kBuzz, false},
    {0, 0, kChime, false}, {3, 3, kFlap, false},   {0, 4, kFlap, false},    {2, 1, kBoing, false},
    {1, 0, kChime, false}, {4, 0, kSparkle, true}, {4, 3, kChime, false},   {3, 2, kFlap, false},
    {7, 4, kSwish, false}, {4, 0, kBuzz, false},   {0, 0, kSparkle, false}, {6, 6, kChime, false},
    {0, 5, kBoing, false}, {2, 0, kBoing, false}};

// The indexes of H and D in kWords.
constexpr int kHammer = 7, kDrum = 3;

// A row placing an image with its top-left at the scene point (the show draws rows at
// (x - 3, y - 30)).
ShowRow At(int16_t image, int sceneX, int sceneY, int16_t slot, int16_t wait, int16_t show = 0,
           int16_t sound = -1) {
    // Adds back the offset the show applies, e.g. scene (100, 50) is stored as (103, 80); the
    // fields are stored in the order image, x, y, slot, show, sound, wait.
    return {image, int16_t(sceneX + 3), int16_t(sceneY + 30), slot, show, sound, wait};
}

std::vector<uint8_t> WordShow(int letter) {
    const ShowPlan& plan = kShows[letter];
    const int16_t a = int16_t(kSmallPictures + plan.smallA);
    const int16_t b = int16_t(kSmallPictures + plan.smallB);
    // The small pictures sit 48 pixels left of the word picture and 12 right of its right edge, at
    // scene y -40.
    const int left = kGlyphWordX - 48, right = kGlyphWordX + kGlyphWordSide + 12, y = -40;
    // The hammer's bang shakes the machine; the drum's beat is written the same way but only the
    // hammer shakes.
    const int16_t effectWait =
        plan.whileSounding ? int16_t(-1) : (letter == kHammer || letter == kDrum ? -3 : 4);
    std::vector<ShowRow> rows = {
        At(int16_t(kWordPictures + letter), kGlyphWordX, kGlyphWordY, 0, -1),
        At(a, left, y, 1, -1, 1),
        At(b, right, y, 2, -1, 1),
        {-1, 0, 0, 0, 0, plan.effect, effectWait},
        At(a, left, y - 22, 1, 3),
        At(b, right, y - 22, 2, 3),
        At(a, left, y, 1, 3),
        At(b, right, y, 2, 3),
        At(int16_t(kSmallPictures), kGlyphWordX + 96, kGlyphWordY - 4, 3, -2, 0, kChime),
        At(2, kGlyphWordX + 96, kGlyphWordY - 4, 3, 0),
    };
    return MakeShowItem(4, 7, plan.whileSounding ? int16_t(-1) : int16_t(2), rows);
}

// Pairs each picture the word show uses with a sound: the word picture with its effect and small
// picture A with the chime.
std::vector<PreloadRecord> WordPreload(int letter) {
    const ShowPlan& plan = kShows[letter];
    return {{int16_t(kWordPictures + letter), plan.effect},
            {int16_t(kSmallPictures + plan.smallA), kChime},
            {int16_t(kSmallPictures + plan.smallB), 0},
            {kSmallPictures, 0}};
}

// The words of a text, split at blanks.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    // Runs of blanks, and blanks at either end, give empty pieces that are skipped, so "a  b"
    // splits into "a" and "b".
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::vector<SpokenText> SpokenSounds() {
    std::vector<SpokenText> s = {{kAsk, "Can you find the letter"},
                                 {kWrong, "Oops! That is the letter"},
                                 {kAgain, "Try again. Can you find"},
                                 {kPraise, "Well done!"},
                                 {kFound, "Yes! You found the letter"}};
    // Letter i takes id i * 10 + 50 for its name and the following ids for its words; e.g. B gives
    // 60 "bee", 61 "uh", 62 "big", 63 "blue" and 64 "ball". No phrase has more than four words, so
    // the ten ids per letter never overlap.
    for (int letter = 0; letter < 26; ++letter) {
        s.push_back({uint16_t(letter * 10 + 50), kLetterNames[letter]});
        const std::vector<std::string> words = Split(kWords[letter]);
        for (size_t i = 0; i < words.size(); ++i)
            // Said alone, "a" would be the letter's name.
            s.push_back({uint16_t(letter * 10 + 51 + int(i)), words[i] == "a" ? "uh" : words[i]});
    }
    return s;
}

bool AddSound(ArchiveWriter& archive, uint16_t id, const std::vector<uint8_t>& samples,
              std::string* error) {
    // Turns the short id into the archive id.
    return AddSoundItem(archive, uint16_t(kGlyphBase + id), samples, error);
}

bool AddSpot(ArchiveWriter& archive, std::vector<uint16_t>& ids, uint16_t id, GlyphRect r,
             std::string* error) {
    // GlyphRect edges are exclusive while the spot item takes the last pixel, so {470, 0, 576,
    // 176} is stored as 470, 0, 575, 175.
    return AddSpotItem(archive, ids, uint16_t(kGlyphBase + id), r.left, r.top, int16_t(r.right - 1),
                       int16_t(r.bottom - 1), error);
}

}  // namespace

std::vector<std::string> GlyphWords() {
    return std::vector<std::string>(std::begin(kWords), std::end(kWords));
}

bool WriteGlyphArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error) {
    ArchiveWriter scene;
    auto palette = MakePaletteItem(SamplePalette(), error);
    // A failed palette leaves the optional empty, and the check stops before it is read.
    if (!palette || !scene.Add("PAL", kGlyphBase, std::move(*palette), 0, error)) return false;
    if (!scene.Add("PNT", kGlyphBase, MakePointItem(kGlyphOriginX, kGlyphOriginY), 0, error))
        return false;
    if (!scene.Add("HT#", kGlyphBase, MakeHotspotItem({HighlightHotspot()}), 0, error))
        return false;

    struct Picture {
        int id;
        Canvas canvas;
    };
    std::vector<Picture> pictures;
    pictures.push_back({0, GlyphBackground()});
    pictures.push_back({20, GlyphModePicture(false)});
    pictures.push_back({21, GlyphModePicture(true)});
    pictures.push_back({25, GlyphBodyPicture()});
    // Nine mouths take ids 30 to 38.
    for (int mouth = 0; mouth <= 8; ++mouth)
        pictures.push_back({30 + mouth, GlyphFacePicture(mouth)});
    pictures.push_back({40, GlyphBalloonPicture()});
    pictures.push_back({45, GlyphKeyCapPicture()});
    for (int letter = 0; letter < 26; ++letter)
        pictures.push_back({kWordPictures + letter, GlyphWordPicture(letter)});
    for (int kind = 0; kind < kGlyphSmallKinds; ++kind)
        pictures.push_back({kSmallPictures + kind, GlyphSmallPicture(kind)});
    // Option pictures: each choice's plain picture, then its lit one.
    const int kOptionIds[7] = {400, 402, 405, 407, 410, 412, 414};
    // Each option takes its id for the plain picture and id + 1 for the lit one, e.g. kind 2 uses
    // 405 and 406.
    for (int kind = 0; kind < 7; ++kind) {
        pictures.push_back({kOptionIds[kind], GlyphOptionPicture(kind, false)});
        pictures.push_back({kOptionIds[kind] + 1, GlyphOptionPicture(kind, true)});
    }
    // The leave button, drawn by the critter scene's code, at 910 and pressed at 911.
    pictures.push_back({910, ControlButtonPicture(Control::Leave, false)});
    pictures.push_back({911, ControlButtonPicture(Control::Leave, true)});
    for (const Picture& p : pictures)
        if (!AddScenePicture(scene, kGlyphBase, p.id, p.canvas, error)) return false;

    std::vector<std::string> pairs;
    // "Aa" through "Zz".
    for (char c = 'A'; c <= 'Z'; ++c)
        pairs.push_back(std::string{c, char(c - 'A' + 'a')});
    auto words = MakeStringListItem(GlyphWords(), 0, error);
    auto letters = MakeStringListItem(pairs, 0, error);
    // The words go in at the scene's base id and the letter pairs at base + 1.
    if (!words || !letters || !scene.Add("IST", kGlyphBase, std::move(*words), 0, error) ||
        !scene.Add("IST", kGlyphBase + 1, std::move(*letters), 0, error))
        return false;
    for (int letter = 0; letter < 26; ++letter) {
        // The shows start at base + 1, so A's show is base + 1 and Z's is base + 26.
        const uint16_t id = uint16_t(kGlyphBase + letter + 1);
        if (!scene.Add("OAN", id, WordShow(letter), 0, error) ||
            !scene.Add("AN_", id, MakePreloadItem(WordPreload(letter)), 0, error))
            return false;
    }

    // Hot spots: the mode button, the keys, the face and balloon (ask again), the body, the big
    // letters (say the letter again) and the word picture (show the word again).
    std::vector<uint16_t> spots;
    // Spot 1 is the mode button and reaches left of the scene's origin; each later spot is added
    // only while ok holds.
    bool ok = AddSpot(scene, spots, 1, {-27, 92, 29, 148}, error);
    for (int p = 0; p < 26 && ok; ++p)
        ok = AddSpot(scene, spots, uint16_t(2 + p), GlyphKeyRect(p), error);
    ok = ok && AddSpot(scene, spots, 28, {470, 0, 576, 176}, error) &&
         AddSpot(scene, spots, 29, {470, 176, 576, 300}, error) &&
         AddSpot(scene, spots, 30, {96, 18, 200, 60}, error) &&
         AddSpot(scene, spots, 31,
                 {kGlyphWordX, kGlyphWordY, int16_t(kGlyphWordX + kGlyphWordSide),
                  int16_t(kGlyphWordY + kGlyphWordSide)},
                 error);
    // The spot list goes in after every spot item, so that it holds all their ids.
    if (!ok || !scene.Add("SP#", kGlyphBase, MakeSpotListItem(spots), 0, error)) return false;

    if (!AddSpokenSounds(scene, kGlyphBase, SpokenSounds(), speak, scenePath + ".speech", error))
        return false;
    const std::pair<int16_t, Effect> effects[] = {
        {kClick, Effect::Tap},       {kModeChange, Effect::Whoosh}, {kChime, Effect::Chime},
        {kBoing, Effect::Boing},     {kSparkle, Effect::Sparkle},   {kThud, Effect::Thud},
        {kWhistle, Effect::Whistle}, {kPop, Effect::Pop},           {kBloop, Effect::Bloop},
        {kFlap, Effect::Flap},       {kBuzz, Effect::Buzz},         {kSwish, Effect::Swish}};
    for (const auto& [id, effect] : effects)
        if (!AddSound(scene, uint16_t(id), EffectSamples(effect), error)) return false;

    ArchiveWriter zero;
    // Archive 0 is written before the scene, so a failed scene write leaves archive 0 already on
    // disk.
    return AddCommonItems(zero, error) && zero.WriteFile(archive0Path, error) &&
           scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
