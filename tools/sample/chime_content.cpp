/*
 * Builds the two Chime Verse archives in memory and writes them to disk: a common archive filled
 * by AddCommonItems, and a scene archive with the palette, the origin point, the pictures, hot
 * spots, string lists, word shows with their preload lists, and every sound. WriteChimeArchives
 * does all of it in one pass. Pictures come from a table of ids and draw functions, and the shows
 * come from WordShow and QuestionShow. SpokenSounds is split into timed sentences, each
 * synthesised alone with a cue list, and untimed phrases, synthesised together in one batch. Each
 * checked step that fails makes it return false at once.
 */
#include "tools/sample/chime_content.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "activities/Chime/chime_tables.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/chime_pictures.h"
#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"
#include "tools/sample/spoken_sentence.h"

namespace lumen::tools::sample {

namespace {

// Every scene item id is written as kBase plus its local id, so local sound 20 becomes item 3020.
// AddSound, AddSpot and the palette, string, show, preload and cue items all add it.
constexpr uint16_t kBase = 3000;

// Each line stops where the rhyming word goes and keeps its trailing space, so a word or "what?"
// can be appended directly.
const char* const kLines[7] = {
    "Look at that ",   "Jump over the ",         "Buzz, buzz, I see a ", "Look what I can make, a ",
    "What is in the ", "Give a big hug to the ", "Up, up, up to the "};
// Indexed by the same word number w (0-27) as kWords, and also by kShowEffects and the sound ids
// 40 + w and 70 + w.
const char* const kWordNames[28] = {"hat",  "cat",  "bat",  "mat",  "log",   "frog",  "dog",
                                    "hog",  "bee",  "tree", "key",  "pea",   "cake",  "snake",
                                    "rake", "lake", "box",  "fox",  "socks", "rocks", "bug",
                                    "rug",  "mug",  "jug",  "star", "car",   "jar",   "guitar"};

const ChimeWord* const kWords = kChimeWordTable;

// Size of a word's big picture. ChimeWordPicture draws to it, and WordShow places the dancing bits
// against this box.
constexpr int kPictureWidth = 130, kPictureHeight = 100;
// Show pictures: sparkles, notes and hearts (two phases each), the question mark, and the big
// pictures of the words without a static.
constexpr int16_t kShowBits = 600, kQuestionMark = 606, kBigPictures = 700;
// Local id of the question's opening show and of its preload list.
constexpr int16_t kQuestionShow = 21;
// The bird's invitation to play, spoken by SpokenSounds; the question show also plays and preloads
// it.
constexpr int16_t kOpeningSound = 20;
constexpr int16_t kShowSounds = 70;  // word w's show sound is 70 + w

// One effect per word, indexed by w and stored as sound 70 + w.
const Effect kShowEffects[28] = {
    Effect::Swish,   Effect::Blink, Effect::Thud,   Effect::Swish,   Effect::Thud,
    Effect::Boing,   Effect::Tap,   Effect::Bloop,  Effect::Buzz,    Effect::Whoosh,
    Effect::Ratchet, Effect::Pop,   Effect::Chime,  Effect::Whistle, Effect::Ratchet,
    Effect::Bloop,   Effect::Pop,   Effect::Flap,   Effect::Tap,     Effect::Thud,
    Effect::Buzz,    Effect::Swish, Effect::Pop,    Effect::Bloop,   Effect::Sparkle,
    Effect::Rocket,  Effect::Chime, Effect::Sparkle};

// The show of word w: its picture (the static's place, or a big picture of its own on show
// picture 0 when it has no static) with sparkles, notes or hearts dancing round it while its
// sound plays. Every third word's dance goes on as long as its sound; the others dance three
// times.
std::vector<uint8_t> WordShow(int w) {
    const ChimeWord& word = kWords[w];
    const int16_t x = word.x, y = word.y;
    // The bit kind cycles with w % 3 (0 sparkle, 1 note, 2 heart, as ChimeShowBit draws them), and
    // rows alternate bit and bit + 1, the kind's two phases. Word 4 uses 602 and 603, the notes.
    const int16_t bit = int16_t(kShowBits + 2 * (w % 3));
    const int16_t sound = int16_t(kShowSounds + w);
    std::vector<ShowRow> rows;
    // Without a static image the big picture itself hops: its rows alternate between y and y - 10.
    // Only the first row carries the sound id; the others hold -1 there.
    if (word.staticImage == kChimeNoStatic) {
        const int16_t big = int16_t(kBigPictures + w);
        rows.push_back({big, x, y, 0, 1, sound, -1});
        rows.push_back({big, x, int16_t(y - 10), 0, 0, -1, 6});
        rows.push_back({big, x, y, 0, 0, -1, 6});
        rows.push_back({big, x, int16_t(y - 10), 0, 0, -1, 6});
        rows.push_back({big, x, y, 0, 0, -1, 6});
        rows.push_back({bit, int16_t(x + kPictureWidth - 20), int16_t(y - 10), 1, 0, -1, 10});
        rows.push_back(
            {int16_t(bit + 1), int16_t(x + kPictureWidth - 24), int16_t(y - 18), 1, 0, -1, 10});
        rows.push_back({2, 0, 0, 1, 0, -1, -1});
        return MakeShowItem(1, 4, w % 3 == 0 ? -1 : 3, rows);
    }
    // With a static image in place only the bits move, around the 130 x 100 box: at (x-12, y-12),
    // (x+106, y-8), (x+65, y-20), (x-12, y+50) and (x+106, y+50).
    rows.push_back({bit, int16_t(x - 12), int16_t(y - 12), 0, 1, sound, -1});
    rows.push_back(
        {int16_t(bit + 1), int16_t(x + kPictureWidth - 24), int16_t(y - 8), 1, 0, -1, 8});
    rows.push_back({bit, int16_t(x + kPictureWidth / 2), int16_t(y - 20), 2, 0, -1, 8});
    rows.push_back(
        {int16_t(bit + 1), int16_t(x - 12), int16_t(y + kPictureHeight / 2), 0, 0, -1, 8});
    rows.push_back(
        {bit, int16_t(x + kPictureWidth - 24), int16_t(y + kPictureHeight / 2), 1, 0, -1, 8});
    rows.push_back({2, 0, 0, 2, 0, -1, -1});
    rows.push_back({2, 0, 0, 1, 0, -1, -1});
    rows.push_back({2, 0, 0, 0, 0, -1, -1});
    return MakeShowItem(1, 4, w % 3 == 0 ? -1 : 3, rows);
}

// The question's opening: a big question mark hops while the bird's call plays.
std::vector<uint8_t> QuestionShow() {
    // The mark goes from y 20 to 8 and back, a 12-pixel hop, at a fixed x of 320 rather than a
    // word's place.
    std::vector<ShowRow> rows = {{kQuestionMark, 320, 20, 0, 1, kOpeningSound, -1},
                                 {kQuestionMark, 320, 8, 0, 0, -1, 8},
                                 {kQuestionMark, 320, 20, 0, 0, -1, 8},
                                 {2, 0, 0, 0, 0, -1, -1}};
    return MakeShowItem(0, 2, -1, rows);
}

// One spoken sound: its local id, the text to speak, and whether it needs word timing.
struct Spoken {
    uint16_t id;
    std::string text;
    bool timed;  // with a timing list: read aloud with its words lit
};

// Lays out the spoken ids. Words are 40-67. For rhyme r, the line's separate words start at
// r*100+220, the prompt is at +205, the line with the blank at +200, and the line filled with each
// word at +240 to +267. For example, rhyme 2 filled with "cat" is 441.
std::vector<Spoken> SpokenSounds() {
    std::vector<Spoken> s;
    for (int w = 0; w < 28; ++w)
        s.push_back({uint16_t(40 + w), kWordNames[w], false});
    for (int r = 0; r < 7; ++r) {
        const std::vector<std::string> words = SpokenWords(kLines[r]);
        for (size_t k = 0; k < words.size(); ++k)
            s.push_back({uint16_t(r * 100 + 220 + int(k)), words[k], false});
        s.push_back({uint16_t(r * 100 + 205),
                     std::string("Which picture rhymes? ") + kLines[r] + "what?", false});
        // The line with the blank: the blank is said as a question.
        s.push_back({uint16_t(r * 100 + 200), std::string(kLines[r]) + "what?", true});
        // The line with every word of every rhyme in it (a question's wrong pick stands in it
        // too).
        for (int w = 0; w < 28; ++w)
            s.push_back(
                {uint16_t(r * 100 + 240 + w), std::string(kLines[r]) + kWordNames[w] + ".", true});
    }
    s.push_back({15, "Yes! Well done! That is right!", false});
    s.push_back({10, "Oh no! Try again.", false});
    s.push_back({kOpeningSound, "Let's play! Find the picture that rhymes.", false});
    return s;
}

// Every sound goes through here so that its id takes kBase.
bool AddSound(ArchiveWriter& archive, uint16_t id, const std::vector<uint8_t>& samples,
              std::string* error) {
    return AddSoundItem(archive, uint16_t(kBase + id), samples, error);
}

// ChimeRect's right and bottom lie just past the area, so they are written minus one: left 10 and
// right 50 become 10 to 49.
bool AddSpot(ArchiveWriter& archive, std::vector<uint16_t>& ids, uint16_t id, ChimeRect r,
             std::string* error) {
    return AddSpotItem(archive, ids, uint16_t(kBase + id), r.left, r.top, int16_t(r.right - 1),
                       int16_t(r.bottom - 1), error);
}

}  // namespace

// rhyme must be 0-6 and w (below) 0-27, since both index fixed arrays.
std::string ChimeLine(int rhyme) {
    return kLines[rhyme];
}

std::string ChimeWordText(int w) {
    return std::string(kWordNames[w]) + ". ";
}

bool WriteChimeArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error) {
    ArchiveWriter scene;
    // The palette, the origin point and the highlight hot spot come first, all under kBase.
    auto palette = MakePaletteItem(SamplePalette(), error);
    if (!palette || !scene.Add("PAL", kBase, std::move(*palette), 0, error)) return false;
    if (!scene.Add("PNT", kBase, MakePointItem(kChimeOriginX, kChimeOriginY), 0, error))
        return false;
    if (!scene.Add("HT#", kBase, MakeHotspotItem({HighlightHotspot()}), 0, error)) return false;

    // Each picture is listed as a local id and a function that draws it, so all pictures are drawn
    // and added in one loop below. The lambdas capture face, kind, phase or w by value because
    // they run after their loops have ended.
    std::vector<std::pair<int, std::function<Canvas()>>> pictures = {
        {0, ChimeBackground},
        {11, ChimeMarker},
        {219, ChimePortraitFrame},
        {239, ChimeBell},
        {240, ChimeBunting},
        {310, [] { return ChimeLeaveButton(false); }},
        {311, [] { return ChimeLeaveButton(true); }},
        {kQuestionMark, ChimeQuestionMark},
    };
    for (int face = 0; face < 6; ++face)
        pictures.push_back({226 + face, [face] { return ChimeBird(face); }});
    // Show bits take ids 600-605; for example, kind 1 phase 0 is 602.
    for (int kind = 0; kind < 3; ++kind)
        for (int phase = 0; phase < 2; ++phase)
            pictures.push_back({kShowBits + 2 * kind + phase,
                                [kind, phase] { return ChimeShowBit(kind, phase); }});
    for (int w = 0; w < 28; ++w) {
        pictures.push_back({kWords[w].picture, [w] { return ChimeWordCard(w); }});
        // A word with a static image gets its big picture under the static's id. One without gets
        // 700 + w, the id that WordShow and its preload list use.
        const int big =
            kWords[w].staticImage == kChimeNoStatic ? kBigPictures + w : kWords[w].staticImage;
        pictures.push_back(
            {big, [w] { return ChimeWordPicture(w, kPictureWidth, kPictureHeight); }});
    }
    for (const auto& [id, draw] : pictures)
        if (!AddScenePicture(scene, kBase, id, draw(), error)) return false;

    // Hot spots: the mode button, the arrows, the four pictures, the question's bird and the
    // show area.
    std::vector<uint16_t> spots;
    // The && chain stops at the first failing spot, and the loop below runs only while ok holds,
    // so the spot list is added only when every spot succeeded.
    bool ok = AddSpot(scene, spots, 1, kChimeModeButton, error) &&
              AddSpot(scene, spots, 2, kChimeNextButton, error) &&
              AddSpot(scene, spots, 12, kChimePrevButton, error) &&
              AddSpot(scene, spots, 13, kChimeTalkerArea, error) &&
              AddSpot(scene, spots, 14, kChimeShowTop, error) &&
              AddSpot(scene, spots, 15, kChimeShowBottom, error);
    // The four card spots take ids 3-6, each a card-sized rectangle from its position.
    for (int p = 0; p < 4 && ok; ++p)
        ok = AddSpot(scene, spots, uint16_t(3 + p),
                     ChimeRect{kChimePicturePos[p][0], kChimePicturePos[p][1],
                               int16_t(kChimePicturePos[p][0] + kChimeCardWidth),
                               int16_t(kChimePicturePos[p][1] + kChimeCardHeight)},
                     error);
    if (!ok || !scene.Add("SP#", kBase, MakeSpotListItem(spots), 0, error)) return false;

    // 'IST' kBase + 0 holds the seven lines, and kBase + 1 holds the 28 word texts ending in ". ".
    std::vector<std::string> lines(std::begin(kLines), std::end(kLines)), words;
    for (int w = 0; w < 28; ++w)
        words.push_back(ChimeWordText(w));
    for (const auto& [id, list] : {std::pair{0, &lines}, std::pair{1, &words}}) {
        auto item = MakeStringListItem(*list, 0, error);
        if (!item || !scene.Add("IST", uint16_t(kBase + id), std::move(*item), 0, error))
            return false;
    }

    // The shows and their preload lists.
    std::vector<std::pair<int16_t, std::vector<uint8_t>>> shows;
    std::vector<std::pair<int16_t, std::vector<PreloadRecord>>> preloads;
    for (int w = 0; w < 28; ++w) {
        shows.push_back({kWords[w].show, WordShow(w)});
        // Each word preloads the pictures and sound that WordShow names: the first bit phase with
        // the word's effect sound, the second phase, and, when the word has no static, its big
        // picture.
        std::vector<PreloadRecord> records = {
            {int16_t(kShowBits + 2 * (w % 3)), int16_t(kShowSounds + w)},
            {int16_t(kShowBits + 2 * (w % 3) + 1), 0}};
        if (kWords[w].staticImage == kChimeNoStatic)
            records.push_back({int16_t(kBigPictures + w), 0});
        preloads.push_back({kWords[w].show, records});
    }
    shows.push_back({kQuestionShow, QuestionShow()});
    preloads.push_back({kQuestionShow, {{kQuestionMark, kOpeningSound}}});
    // Taken by non-const reference so each show's bytes can be moved into the archive.
    for (auto& [id, show] : shows)
        if (!scene.Add("OAN", uint16_t(kBase + id), std::move(show), 0, error)) return false;
    for (const auto& [id, records] : preloads)
        if (!scene.Add("AN_", uint16_t(kBase + id), MakePreloadItem(records), 0, error))
            return false;

    // Sounds: the lines timed word by word, the other phrases, and the effects.
    const std::vector<Spoken> spoken = SpokenSounds();
    std::vector<std::string> texts;
    std::vector<uint16_t> ids;
    for (const Spoken& s : spoken) {
        if (!s.timed) {
            texts.push_back(s.text);
            ids.push_back(s.id);
            continue;
        }
        // Timed sentences are synthesised one at a time so that each gets its own word start
        // times.
        const SpokenSentence sentence = SpeakOrTune(s.text, speak);
        std::vector<CueEntry> cues;
        // Starting at index 1 skips the first word's start, leaving one cue for each later word.
        for (size_t i = 1; i < sentence.wordStartMs.size(); ++i)
            cues.push_back(CueEntry{sentence.wordStartMs[i], 0, 0});
        auto timing = MakeCueListItem(cues, error);
        if (!AddSound(scene, s.id, sentence.samples, error) || !timing ||
            !scene.Add("CUE", uint16_t(kBase + s.id), std::move(*timing), 0, error))
            return false;
    }
    // The untimed texts are spoken in one batch, and samples[i] belongs to ids[i], so texts and
    // ids must stay in the same order.
    const auto samples = SpeakAll(texts, speak, scenePath + ".speech");
    for (size_t i = 0; i < texts.size(); ++i)
        if (!AddSound(scene, ids[i], samples[i], error)) return false;
    for (int w = 0; w < 28; ++w)
        if (!AddSound(scene, uint16_t(kShowSounds + w), EffectSamples(kShowEffects[w]), error))
            return false;
    if (!AddSound(scene, 140, EffectSamples(Effect::Swish), error) ||
        !AddSound(scene, 143, EffectSamples(Effect::Chime), error))
        return false;

    // The common archive is written first and the scene last, and only after every item has been
    // added.
    ArchiveWriter zero;
    return AddCommonItems(zero, error) && zero.WriteFile(archive0Path, error) &&
           scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
