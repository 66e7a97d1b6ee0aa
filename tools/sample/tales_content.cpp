/*
 * Builds the two archives of the tales program: a scene archive and an archive holding only the
 * common items. The scene archive gets a palette, pictures, a point, hotspots, spots, string
 * lists, story items, preload lists and sounds, all numbered from kBase. TalesSentence fills the
 * templates' ^ tokens, and Sentences and WordSounds pair texts with local sound ids.
 * WriteTalesArchives speaks or tunes each text into 'SND' items, adding 'CUE' word timings to the
 * sentences. Any failing step returns false at once with the reason in *error, and files are
 * written only at the very end.
 */
#include "tools/sample/tales_content.h"

#include <functional>
#include <map>
#include <optional>

#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/scene_items.h"
#include "tools/archive/story_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"
#include "tools/sample/spoken_sentence.h"
#include "tools/sample/tales_pictures.h"

namespace lumen::tools::sample {

namespace {

// Every item id in the scene archive is kBase plus a local id; for example, sound 400 is stored as
// 2400.
constexpr uint16_t kBase = 2000;

// Stands in for an unchosen part of a shown sentence, and is the only string of list 0.
const char* const kBlank = "_____";
// Tokens filled by TalesSentence: ^0 name, ^2 pronoun, ^3 place, ^4 event, ^5 option; page p uses
// entry p - 1.
const char* const kTemplates[5] = {"This is a story about ^0.", "^0 went off to ^3.",
                                   "One day ^0 saw some ^4.", "So ^0 took out ^2 ^5.", "The End."};
const char* const kNames[4] = {"Pippin", "Tasker", "Poppy", "Hazel"};
// Indexed like kNames, so character c has pronoun kPronouns[c - 1].
const char* const kPronouns[4] = {"his", "his", "her", "her"};
const char* const kPlaces[4] = {"the sunny beach", "a little red farm", "the deep woods",
                                "the snowy hill"};
const char* const kEvents[4] = {"rain clouds", "busy bugs", "falling apples", "bright balloons"};
// Option value v (1-8) is entry v - 1; kOptionsOf and the picture ids 70 + v and 80 + v use these
// values.
const char* const kOptions[8] = {"big red kite",        "shiny new toy boat",
                                 "paint brushes",       "picnic basket full of treats",
                                 "big box of bubbles",  "soft green blanket",
                                 "bright red umbrella", "little toy drum"};
// What a blank says when the whole sentence is spoken, page by page.
const char* const kSpokenBlanks[4] = {"someone", "somewhere", "things", "surprise"};
// Each character's four options.
constexpr int kOptionsOf[4][4] = {{1, 6, 7, 8}, {2, 3, 4, 6}, {2, 3, 4, 5}, {1, 5, 7, 8}};

// Replaces every occurrence, searching again from the start after each; for example, "^0 went off
// to ^3." with "^0" and "Hazel" becomes "Hazel went off to ^3.".
std::string Replaced(std::string text, const std::string& token, const std::string& by) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token))
        text.replace(at, token.size(), by);
    return text;
}

// A local sound id (kBase not yet added) and the text to say under it.
struct Sentence {
    uint16_t id;
    std::string text;
};

// The whole-sentence sounds with the page, character and choice they say.
std::vector<Sentence> Sentences() {
    // Ids: 400 page 1 with no character, 420-423 page 1 per character, 500-503 and 600-603 pages 2
    // and 3 with no choice, 520-535 and 620-635 with a choice, 700-703 page 4 with no choice,
    // 751-766 page 4 with an option.
    std::vector<Sentence> s;
    s.push_back({400, TalesSentence(1, 0, 0, true)});
    for (int c = 1; c <= 4; ++c) {
        // Pages 2 and 3 keep a row of sentences per character.
        const int row = c - 1;
        s.push_back({uint16_t(419 + c), TalesSentence(1, c, 0, true)});
        s.push_back({uint16_t(500 + row), TalesSentence(2, c, 0, true)});
        s.push_back({uint16_t(600 + row), TalesSentence(3, c, 0, true)});
        s.push_back({uint16_t(699 + c), TalesSentence(4, c, 0, true)});
        // Page 2 stores places in this column order within a character's row, with woods and hill
        // swapped; c = 2, p = 3 gives 520 + 4 + 3 = 527, "Tasker went off to the deep woods.",
        // while page 3 keeps event order, so c = 2, p = 3 gives 626.
        static constexpr int kPlaceColumn[4] = {0, 1, 3, 2};
        for (int p = 1; p <= 4; ++p) {
            s.push_back(
                {uint16_t(520 + 4 * row + kPlaceColumn[p - 1]), TalesSentence(2, c, p, true)});
            s.push_back({uint16_t(620 + 4 * row + p - 1), TalesSentence(3, c, p, true)});
        }
    }
    // Option sentences by character and value.
    static const std::map<std::pair<int, int>, uint16_t> kOptionSentences = {
        {{1, 1}, 765}, {{1, 6}, 766}, {{1, 7}, 764}, {{1, 8}, 763}, {{2, 2}, 752}, {{2, 3}, 753},
        {{2, 4}, 751}, {{2, 6}, 754}, {{3, 2}, 756}, {{3, 3}, 757}, {{3, 4}, 755}, {{3, 5}, 758},
        {{4, 1}, 761}, {{4, 5}, 762}, {{4, 7}, 760}, {{4, 8}, 759}};
    // The map iterates in key order (character, then value), not id order; its keys are exactly
    // the rows of kOptionsOf, so {1, 7} gives 764, "So Pippin took out his bright red umbrella."
    for (const auto& [key, id] : kOptionSentences)
        s.push_back({id, TalesSentence(4, key.first, key.second, true)});
    return s;
}

// Word sounds: the narration's words and the words said when a choice is made.
std::vector<Sentence> WordSounds() {
    std::vector<Sentence> w;
    auto add = [&](int id, std::string text) { w.push_back({uint16_t(id), std::move(text)}); };
    const char* const kFixed[] = {"This", "is", "a", "story", "about"};
    for (int i = 0; i < 5; ++i)
        add(1 + i, kFixed[i]);
    add(10, "went");
    add(11, "off");
    add(12, "to");
    add(20, "One");
    add(21, "day");
    add(23, "saw");
    add(24, "some");
    add(30, "So");
    add(31, "took");
    add(32, "out");
    // Each name gets four ids, one per page: 50 + 4 * page + c - 1, so ids 50-65.
    for (int page = 0; page < 4; ++page)
        for (int c = 0; c < 4; ++c)
            add(50 + 4 * page + c, kNames[c]);
    // Each distinct word of the places, said once, then pronouns at 90-94.
    const std::pair<int, const char*> kPlaceWords[] = {
        {70, "the"},  {71, "sunny"}, {72, "beach"}, {73, "a"},    {74, "little"}, {75, "red"},
        {76, "farm"}, {78, "snowy"}, {79, "hill"},  {81, "deep"}, {82, "woods"},  {90, "his"},
        {91, "her"},  {92, "his"},   {93, "his"},   {94, "her"}};
    for (const auto& [id, text] : kPlaceWords)
        add(id, text);
    // Every event here is two words, stored at 110 + 2e and 111 + 2e; "falling apples" (e = 2)
    // takes 114 and 115.
    for (int e = 0; e < 4; ++e) {
        const auto words = SpokenWords(kEvents[e]);
        add(110 + 2 * e, words[0]);
        add(111 + 2 * e, words[1]);
    }
    // Option words get consecutive ids in option order, repeated words included; the 27 words take
    // ids 120-146.
    int id = 120;
    for (const char* option : kOptions)
        for (const std::string& word : SpokenWords(option))
            add(id++, word);
    // Whole place phrases, with the woods at 507 and the hill at 506, matching the swapped column
    // order of kPlaceColumn.
    static constexpr int kPlaceWordIds[4] = {504, 505, 507, 506};
    for (int p = 0; p < 4; ++p)
        add(kPlaceWordIds[p], kPlaces[p]);
    for (int e = 0; e < 4; ++e)
        add(604 + e, kEvents[e]);
    // Whole option phrases by value; for example, the blanket (v = 6, index 5) takes 709.
    static constexpr int kOptionWordIds[8] = {712, 713, 714, 715, 716, 709, 718, 711};
    for (int v = 0; v < 8; ++v)
        add(kOptionWordIds[v], kOptions[v]);
    // Whole lines for moments of the scene; 801-804 follow the events' order.
    add(215, "Peekaboo! I can see you!");
    add(221, "Moo! Moo!");
    add(801, "Pitter patter, pitter patter, down came the rain on everyone.");
    add(802, "Buzz, buzz! The little bugs ran round and round and round.");
    add(803, "Whoosh went the wind, and the tree shook its apples down.");
    add(804, "Up, up and away went the bright balloons, high into the sky.");
    return w;
}

// Adds the sound under kBase + id and, when cues is given, a 'CUE' item under the same id; a null
// cues pointer means a sound only.
bool AddSpoken(ArchiveWriter& archive, uint16_t id, const SpokenSentence& spoken,
               const std::vector<CueEntry>* cues, std::string* error) {
    auto sound = SoundItemOf(spoken.samples, error);
    if (!sound || !archive.Add("SND", uint16_t(kBase + id), std::move(*sound), 0, error))
        return false;
    if (!cues) return true;
    auto timing = MakeCueListItem(*cues, error);
    return timing && archive.Add("CUE", uint16_t(kBase + id), std::move(*timing), 0, error);
}

// The story items: 0, 1 and 3 make characters 1, 2 and 4 jump; 4c to 4c + 3 are the options of
// character c.
std::vector<std::pair<uint16_t, StoryItemRecord>> StoryItems() {
    // Story item ids: c - 1 for the jumping characters 1, 2 and 4 (so 0, 1 and 3), and 4c + k for
    // option k of character c (4-19).
    std::vector<std::pair<uint16_t, StoryItemRecord>> items;
    // An animation at an anchor and offset: three rounds of the sparkle pictures 94 and 95, each
    // paired with a {3, 8} step, closed by {1, 2}.
    auto sparkles = [](int16_t anchor, int16_t dx, int16_t dy) {
        StoryItemRecord::Animation a{anchor, dx, dy, {}};
        for (int i = 0; i < 3; ++i)
            a.instructions.insert(a.instructions.end(), {{1, 94}, {3, 8}, {1, 95}, {3, 8}});
        a.instructions.push_back({1, 2});
        return a;
    };
    // Character 3 gets no jump item. Picture 96 is the shadow, and the first animation alternates
    // the raised picture 40 + c with the standing picture 10 + c three times.
    for (int c : {1, 2, 4}) {
        StoryItemRecord r;
        r.pictures[0] = {96, 5, 110};
        r.animations[0] = {0, 0, 0, {}};
        for (int i = 0; i < 3; ++i)
            r.animations[0].instructions.insert(r.animations[0].instructions.end(),
                                                {{1, 40 + c}, {3, 12}, {1, 10 + c}, {3, 12}});
        r.animations[1] = sparkles(0, 60, -10);
        items.push_back({uint16_t(c - 1), r});
    }
    for (int c = 1; c <= 4; ++c) {
        for (int k = 0; k < 4; ++k) {
            // v is the option's value. imageId is its still picture 70 + v, the animation
            // alternates 80 + v and 70 + v four times, and pictures[0] is the small 30 x 40
            // character 34 + c.
            const int v = kOptionsOf[c - 1][k];
            StoryItemRecord r;
            r.value = int16_t(v);
            r.imageId = int16_t(70 + v);
            r.forcedColumn = v == 7 ? 3 : 0;  // the umbrella stands on the right
            r.column = 2;
            r.pictures[0] = {int16_t(34 + c), -44, 28};
            r.pictures[1] = {96, int16_t(-32767), int16_t(-32767)};
            r.animations[0] = {0, 0, 0, {}};
            for (int i = 0; i < 4; ++i)
                r.animations[0].instructions.insert(r.animations[0].instructions.end(),
                                                    {{1, 80 + v}, {3, 10}, {1, 70 + v}, {3, 10}});
            r.animations[1] = sparkles(1, -6, -34);
            // Matches the 'AN_' preload ids below, so each story item and its preload list share a
            // number.
            items.push_back({uint16_t(4 * c + k), r});
        }
    }
    return items;
}

// The places page's pictures, each as large as the page lets it be above its sign (the signs and
// pictures stand where the page puts them): the beach and the farm at the top, the woods and the
// snowy hill down by the sentence.
struct TalesSize {
    int width, height;
};
// Each size keeps the 2:1 shape of TalesPlace's 200 x 100 drawing; the first two are larger
// because they stand at the top.
constexpr TalesSize kPlaceChoiceSizes[4] = {{260, 130}, {230, 115}, {160, 80}, {130, 65}};

}  // namespace

// Example: TalesSentence(2, 4, 0, false) gives "Hazel went off to _____."; with spoken set it
// gives "Hazel went off to somewhere." A choice only fills the token of its own page, and ^2 is
// replaced only when c is set.
std::string TalesSentence(int page, int c, int choice, bool spoken) {
    std::string text = kTemplates[page - 1];
    const std::string blank = spoken ? kSpokenBlanks[page - 1] : kBlank;
    text = Replaced(text, "^0", c ? kNames[c - 1] : blank);
    if (c) text = Replaced(text, "^2", kPronouns[c - 1]);
    text = Replaced(text, "^3", page == 2 && choice ? kPlaces[choice - 1] : blank);
    text = Replaced(text, "^4", page == 3 && choice ? kEvents[choice - 1] : blank);
    text = Replaced(text, "^5", page == 4 && choice ? kOptions[choice - 1] : blank);
    return text;
}

bool WriteTalesArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error) {
    ArchiveWriter scene;
    auto palette = MakePaletteItem(SamplePalette(), error);
    if (!palette || !scene.Add("PAL", kBase, std::move(*palette), 0, error)) return false;
    // Pairs of local picture id and drawing function, drawn one by one in the loop below in list
    // order.
    std::vector<std::pair<int, std::function<Canvas()>>> pictures = {
        {0, [] { return TalesPage(0); }},
        {19, [] { return TalesArrow(false); }},
        {20, [] { return TalesArrow(true); }},
        {60, [] { return TalesCharacter(3, 90, 120, 1); }},
        {94, [] { return TalesSparkle(0); }},
        {95, [] { return TalesSparkle(1); }},
        {96, TalesShadow},
        {298, [] { return TalesTextFrame(480); }},
        {299, [] { return TalesTextFrame(560); }},
        {300, TalesTheEnd},
        {600, [] { return TalesPage(8); }},
        {601, TalesBook},
        {602, TalesAgain},
        {603, [] { return TalesTalker(0); }},
        {604, [] { return TalesTalker(1); }},
        {605, [] { return TalesTalker(2); }},
        {610, [] { return TalesButtonPicture(TalesButton::Leave, false); }},
        {611, [] { return TalesButtonPicture(TalesButton::Leave, true); }},
        {614, [] { return TalesButtonPicture(TalesButton::Restart, false); }},
        {615, [] { return TalesButtonPicture(TalesButton::Restart, true); }},
        {620, [] { return TalesButtonPicture(TalesButton::PrintA, false); }},
        {621, [] { return TalesButtonPicture(TalesButton::PrintA, true); }},
        {622, [] { return TalesButtonPicture(TalesButton::PrintB, false); }},
        {623, [] { return TalesButtonPicture(TalesButton::PrintB, true); }},
        {250, [] { return TalesTree(0); }},
        {251, [] { return TalesTree(1); }},
    };
    // Pages 500, 510 and 520 are kinds 0-2, and 530 and 540 are both kind 4, with 550 and 560
    // kinds 5 and 6.
    for (int page = 0; page < 3; ++page)
        pictures.push_back({500 + 10 * page, [page] { return TalesPage(page); }});
    for (int e = 1; e < 4; ++e)
        pictures.push_back({530 + 10 * e, [e] { return TalesPage(3 + e); }});
    pictures.push_back({530, [] { return TalesPage(4); }});
    // Per character c: 10 + c standing and 40 + c raised at 90 x 120, 14 + c and 89 + c at 60 x
    // 80, 34 + c at 30 x 40. Per place c: 20 + c sign, 24 + c at its choice size, 30 + c at 96 x
    // 46. 300 + c is page number c.
    for (int c = 1; c <= 4; ++c) {
        pictures.push_back({10 + c, [c] { return TalesCharacter(c, 90, 120); }});
        pictures.push_back({40 + c, [c] { return TalesCharacter(c, 90, 120, 1); }});
        pictures.push_back({14 + c, [c] { return TalesCharacter(c, 60, 80); }});
        pictures.push_back({34 + c, [c] { return TalesCharacter(c, 30, 40); }});
        pictures.push_back({89 + c, [c] { return TalesCharacter(c, 60, 80); }});
        pictures.push_back({20 + c, [c] { return TalesPlaceSign(c); }});
        pictures.push_back({24 + c, [c] {
                                const TalesSize size = kPlaceChoiceSizes[c - 1];
                                return TalesPlace(c, size.width, size.height);
                            }});
        pictures.push_back({30 + c, [c] { return TalesPlace(c, 96, 46); }});
        pictures.push_back({300 + c, [c] { return TalesPageNumber(c); }});
    }
    // Bushes 66-69, seekers 62-65, balloons 265-268, apples 255-258 and ladybirds 290-293, each
    // indexed by n.
    for (int n = 0; n < 4; ++n) {
        pictures.push_back({66 + n, [n] { return TalesBush(n); }});
        pictures.push_back({62 + n, [n] { return TalesSeeker(n); }});
        pictures.push_back({265 + n, [n] { return TalesBalloon(n); }});
        pictures.push_back({255 + n, [n] { return TalesApple(n); }});
        pictures.push_back({290 + n, [n] { return TalesLadybird(n); }});
    }
    for (int phase = 0; phase < 3; ++phase)
        pictures.push_back({270 + phase, [phase] { return TalesRainCloud(phase); }});
    pictures.push_back({280, [] { return TalesBug(0); }});
    // Bug phases: 283-285 get 1, 2, 1 and 287-289 get 2, 1, 2.
    for (int i = 0; i < 3; ++i) {
        pictures.push_back({283 + i, [i] { return TalesBug(1 + i % 2); }});
        pictures.push_back({287 + i, [i] { return TalesBug(2 - i % 2); }});
    }
    pictures.push_back({260, [] { return TalesBasket(0); }});
    pictures.push_back({261, [] { return TalesBasket(1); }});
    // Option v at 70 + v still and at 80 + v in its lifted phase.
    for (int v = 1; v <= 8; ++v) {
        pictures.push_back({70 + v, [v] { return TalesOption(v, 0); }});
        pictures.push_back({80 + v, [v] { return TalesOption(v, 1); }});
    }
    for (const auto& [id, draw] : pictures)
        if (!AddScenePicture(scene, kBase, id, draw(), error)) return false;
    if (!scene.Add("PNT", kBase, MakePointItem(kSceneOriginX, kSceneOriginY), 0, error))
        return false;
    // Hotspots: the scan highlight by its centre; each seeker stands where its bush stood (its
    // point is the same for every bush).
    std::vector<HotspotRecord> hotspots = {HighlightHotspot()};
    static constexpr int16_t kCovers[4][2] = {{33, 105}, {101, 105}, {15, 156}, {75, 143}};
    static constexpr int16_t kSeekers[4][2] = {{136, 150}, {136, 150}, {141, 161}, {136, 150}};
    // Each seeker's hotspot is its point minus its bush's cover point, 16 lower; n = 0 gives (136
    // - 33, 150 - 105 + 16) = (103, 61).
    for (int n = 0; n < 4; ++n)
        hotspots.push_back({int16_t(62 + n), int16_t(kSeekers[n][0] - kCovers[n][0]),
                            int16_t(kSeekers[n][1] - kCovers[n][1] + 16)});
    if (!scene.Add("HT#", kBase, MakeHotspotItem(hotspots), 0, error)) return false;
    // Spots: 1 what a printed panel shows, 201-204 the events, 205 back, 206 and 210 forward (the
    // arrows inside the page's border, clear of the places' signs).
    const struct {
        uint16_t id;
        int16_t l, t, r, b;
    } kSpots[] = {{1, -40, -60, 552, 358},   {201, -48, -52, 44, 14},  {202, -48, 28, 44, 94},
                  {203, -48, 108, 44, 174},  {204, -48, 188, 44, 254}, {205, -40, 250, 4, 298},
                  {206, 508, 250, 552, 298}, {210, 508, 250, 552, 298}};
    // The 'SP#' list names the spots in table order, with kBase added.
    std::vector<uint16_t> spotIds;
    for (const auto& s : kSpots) {
        spotIds.push_back(uint16_t(kBase + s.id));
        if (!scene.Add("SPT", uint16_t(kBase + s.id), MakeSpotItem(s.l, s.t, s.r - 1, s.b - 1), 0,
                       error))
            return false;
    }
    if (!scene.Add("SP#", kBase, MakeSpotListItem(spotIds), 0, error)) return false;
    // The string lists.
    std::vector<std::vector<std::string>> lists(6);
    lists[0] = {kBlank};
    lists[1] = {std::begin(kTemplates), std::end(kTemplates)};
    for (int i = 0; i < 8; ++i)
        lists[2].push_back(kNames[i % 4]);
    lists[2].insert(lists[2].end(), std::begin(kPronouns), std::end(kPronouns));
    lists[3] = {std::begin(kPlaces), std::end(kPlaces)};
    lists[4] = {std::begin(kEvents), std::end(kEvents)};
    lists[5] = {std::begin(kOptions), std::end(kOptions)};
    for (size_t n = 0; n < lists.size(); ++n) {
        auto item = MakeStringListItem(lists[n], 0, error);
        if (!item || !scene.Add("IST", uint16_t(kBase + n), std::move(*item), 0, error))
            return false;
    }
    for (const auto& [id, record] : StoryItems())
        if (!scene.Add("SAN", uint16_t(kBase + id), MakeStoryItem(record), 0, error)) return false;
    // Preload lists: the characters' jumps and the options' pictures.
    for (int c : {1, 2, 4})
        if (!scene.Add("AN_", uint16_t(kBase + c - 1),
                       MakePreloadItem({{int16_t(40 + c), 0}, {94, 0}, {95, 0}, {96, 0}}), 0,
                       error))
            return false;
    // One preload list per option story item, with the same 4c + k numbering.
    for (int c = 1; c <= 4; ++c)
        for (int k = 0; k < 4; ++k) {
            const int v = kOptionsOf[c - 1][k];
            if (!scene.Add("AN_", uint16_t(kBase + 4 * c + k),
                           MakePreloadItem({{int16_t(80 + v), 0}, {94, 0}, {95, 0}}), 0, error))
                return false;
        }
    // Sounds: sentences timed word by word, words and the scene's effects.
    for (const Sentence& s : Sentences()) {
        // The first word starts the sound, so cues begin at the second word; a one-word sentence
        // gets an empty cue list.
        const SpokenSentence spoken = SpeakOrTune(s.text, speak);
        std::vector<CueEntry> cues;
        for (size_t i = 1; i < spoken.wordStartMs.size(); ++i)
            cues.push_back(CueEntry{spoken.wordStartMs[i], 0, 0});
        if (!AddSpoken(scene, s.id, spoken, &cues, error)) return false;
    }
    const std::vector<Sentence> words = WordSounds();
    std::vector<std::string> texts;
    for (const Sentence& w : words)
        texts.push_back(w.text);
    // All word texts go through SpeakAll in one batch, with a path derived from scenePath; samples
    // is read by the same index as words.
    const auto samples = SpeakAll(texts, speak, scenePath + ".speech");
    for (size_t i = 0; i < words.size(); ++i) {
        auto item = SoundItemOf(samples[i], error);
        if (!item || !scene.Add("SND", uint16_t(kBase + words[i].id), std::move(*item), 0, error))
            return false;
    }
    const std::pair<int, Effect> kEffects[] = {{220, Effect::Swish},
                                               {222, Effect::Sparkle},
                                               {223, Effect::Whoosh},
                                               {245, Effect::Thud},
                                               {247, Effect::Pop}};
    for (const auto& [id, effect] : kEffects) {
        auto item = SoundItemOf(EffectSamples(effect), error);
        if (!item || !scene.Add("SND", uint16_t(kBase + id), std::move(*item), 0, error))
            return false;
    }
    // The end: the mouse tells it, its mouth moving with the words.
    const SpokenSentence end = SpeakOrTune(
        "The end! Thank you for making a story with me. Shall we make another one?", speak);
    // At each word start the talker shows picture kBase + 604 or 605 in turn, and at the end it is
    // set back to 603; words at 0, 300 and 620 ms give 2604, 2605, 2604, then 2603 at lengthMs.
    std::vector<CueEntry> talk;
    for (size_t i = 0; i < end.wordStartMs.size(); ++i)
        talk.push_back(CueEntry{end.wordStartMs[i], 0, int32_t(kBase + 604 + int(i % 2))});
    talk.push_back(CueEntry{end.lengthMs, 0, int32_t(kBase + 603)});
    if (!AddSpoken(scene, 800, end, &talk, error)) return false;

    // The common archive is written first; if it fails, the scene file is not written.
    ArchiveWriter zero;
    return AddCommonItems(zero, error) && zero.WriteFile(archive0Path, error) &&
           scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
