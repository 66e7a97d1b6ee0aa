/*
 * Builds the two archives of the Wee Tween Grand scene: archive 0 with the common items and the
 * two mode phrases, and the scene archive with palette, origin point, pictures, hotspots, the
 * spot, preload lists and every sound. Pictures are listed as a relative id plus a drawing lambda,
 * drawn one by one and added with AddScenePicture; any with a non-zero hot point also gets a
 * record in the HT# list. The AN_ preload lists group the frames, worn pictures and sounds that
 * each moment of play needs, by those same relative ids. Each narration gets its sound plus a CUE
 * list that switches its speaker between frames 3 and 4 in step with the words. Archive 0 is
 * written before the scene, and no later step runs once one fails.
 */
#include "tools/sample/weemid_content.h"

#include <functional>
#include <utility>
#include <vector>

#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"
#include "tools/sample/spoken_sentence.h"
#include "tools/sample/weemid_pictures.h"

namespace lumen::tools::sample {

namespace {

// Scene items are numbered from here: pictures, sounds, cues, the spot and the preload lists all
// sit at kBase plus a relative id.
constexpr uint16_t kBase = 3000;
// Frames bases, nothing-worn pictures and worn-item bases of Wee, Tween and Grand.
constexpr int kFramesBase[3] = {20, 46, 72};
// Bunny c's frame f, for f 1-16, is picture kFramesBase[c] + f, so Wee uses 21-36, its
// nothing-worn picture 37 and worn items 0-8 pictures 38-46; Tween and Grand repeat the pattern 26
// ids later each.
constexpr int kNothing[3] = {37, 63, 89};
constexpr int kWornBase[3] = {38, 64, 90};
// Frame 0, the entry pose, is kept apart because kFramesBase[0] + 0 would be 20, the mode button's
// id.
constexpr int kEntry[3] = {107, 108, 109};

// What the bunnies say while they move their mouths: greetings and taking things off.
const SpokenText kNarrations[] = {
    {1, "Let me take these off."},
    {2, "Hi! I am Wee!"},
    {3, "Pick something for me to wear!"},
    {4, "Which ones are my size?"},
    {5, "I am the littlest one!"},
    {100, "Let me take these off first."},
    {101, "Hello! I am Tween!"},
    {102, "I am in the middle!"},
    {103, "Find me something to wear!"},
    {104, "Which ones will fit me?"},
    {200, "Off they come!"},
    {201, "Hello there! I am Grand!"},
    {202, "I am the biggest of all!"},
    {203, "What shall I try on?"},
    {204, "Let us find my size!"},
};

// Phrases that get no mouth cues; the ids from 300 up belong to the scene as a whole rather than
// to one bunny.
const SpokenText kPhrases[] = {
    {6, "Just right!"},
    {7, "They fit me!"},
    {8, "Hooray, my size!"},
    {9, "Look at me dance!"},
    {105, "Just my size!"},
    {106, "These fit me!"},
    {107, "Perfect, thank you!"},
    {108, "Now I can dance!"},
    {205, "These are just right!"},
    {206, "A perfect fit!"},
    {207, "Thank you, these fit!"},
    {208, "Let us dance!"},
    {10, "These are not right for me."},
    {109, "These are too big for me."},
    {110, "These are too small for me."},
    {210, "These are much too small."},
    {15, "Too big!"},
    {16, "Whoa, I am lost in here!"},
    {19, "These are far too long!"},
    {115, "Too big for me!"},
    {116, "These are much too baggy!"},
    {119, "I will trip in these!"},
    {111, "Too small!"},
    {112, "These are too tight!"},
    {113, "I cannot fit in these!"},
    {114, "Ouch, they pinch!"},
    {118, "These are too little for me!"},
    {211, "Much too small!"},
    {212, "Far too tight!"},
    {213, "These would fit a baby!"},
    {214, "I cannot even get them on!"},
    {218, "These are tiny!"},
    {30, "Bye bye from Wee!"},
    {130, "Goodbye from Tween!"},
    {230, "Farewell from Grand!"},
    {350, "Goodbye! Come back and play with us soon!"},
    {300, "Can you find something that fits Wee?"},
    {301, "Can you find something that fits Tween?"},
    {302, "Can you find something that fits Grand?"},
    {303, "Let us mix everything up and play again!"},
    {804, "There you go!"},
    {600, "Big!"},
    {601, "Middle sized!"},
    {602, "Little!"},
};

// Archive 0's sounds: the two modes beginning.
const SpokenText kModePhrases[] = {
    {903, "Let us play a question game! Find the right size for each bunny."},
    {904, "Now you can try on anything you like!"},
};

// Which bunny says the narration of that id.
int SpeakerOf(int id) {
    // Ids below 100 are Wee's, 100-199 Tween's and all others Grand's; for example 203 gives 2, so
    // the narration animates Grand's frames.
    return id < 100 ? 0 : id < 200 ? 1 : 2;
}

// Frame numbers relative to bunny c's base, as picture-only records: Frames(1, {2, 3, 4}) gives
// pictures 48, 49 and 50, each with sound 0.
std::vector<PreloadRecord> Frames(int c, std::initializer_list<int> relative) {
    std::vector<PreloadRecord> records;
    for (int f : relative)
        records.push_back({int16_t(kFramesBase[c] + f), 0});
    return records;
}

void Append(std::vector<PreloadRecord>& to, std::vector<PreloadRecord> more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Worn-item pictures from first to last inclusive; for Wee and Tween index 0 is the buried
// picture, drawn in place of the grand trousers.
std::vector<PreloadRecord> Worn(int c, int first, int last) {
    std::vector<PreloadRecord> records;
    for (int i = first; i <= last; ++i)
        records.push_back({int16_t(kWornBase[c] + i), 0});
    return records;
}

// Sound-only records: the picture field stays 0, the reverse of Frames and Worn.
std::vector<PreloadRecord> Sounds(std::initializer_list<int> ids) {
    std::vector<PreloadRecord> records;
    for (int id : ids)
        records.push_back({0, int16_t(id)});
    return records;
}

// The 'AN_' lists 1-13.
std::vector<std::pair<int, std::vector<PreloadRecord>>> PreloadLists() {
    std::vector<std::pair<int, std::vector<PreloadRecord>>> lists;
    // Joins the parts in their given order into one list, which becomes AN_ item kBase + id.
    auto list = [&](int id, std::vector<std::vector<PreloadRecord>> parts) {
        std::vector<PreloadRecord> records;
        for (auto& part : parts)
            Append(records, std::move(part));
        lists.push_back({id, std::move(records)});
    };
    // Talking.
    list(1, {Frames(0, {1, 3, 4}), Sounds({1, 2, 3, 4, 5})});
    // Tween and Grand talk with frames 2-4, Wee with 1, 3 and 4; 3 and 4 are the open and shut
    // mouths that the narration cues switch between.
    list(4, {Frames(1, {2, 3, 4}), Sounds({100, 101, 102, 103, 104})});
    list(8, {Frames(2, {2, 3, 4}), Sounds({200, 201, 202, 203, 204})});
    // Trying on: what fits, and what is too big or too small.
    const auto dance = std::initializer_list<int>{5, 6, 7, 8};
    // A fitting list pairs the dance frames with the worn items of the bunny's own class (Wee 6-8,
    // Tween 3-5, Grand 0-2); a complaining list pairs frames 12-16 with the other classes' items,
    // split into too big and too small.
    const auto complain = std::initializer_list<int>{12, 13, 14, 15, 16};
    list(2, {Frames(0, dance), Worn(0, 6, 8), Sounds({6, 7, 8, 9})});
    // Wee's too-big list takes items 0-5, the grand and tween classes, and adds its entry picture.
    list(3, {Frames(0, complain), Worn(0, 0, 5), {{kEntry[0], 0}}, Sounds({10, 15, 16, 19})});
    list(5, {Frames(1, dance), Worn(1, 3, 5), Sounds({105, 106, 107, 108})});
    list(6, {Frames(1, complain), Worn(1, 6, 8), Sounds({110, 111, 112, 113, 114, 118})});
    list(7, {Frames(1, complain), Worn(1, 0, 2), {{kEntry[1], 0}}, Sounds({109, 115, 116, 119})});
    list(9, {Frames(2, dance), Worn(2, 0, 2), Sounds({205, 206, 207, 208})});
    list(10, {Frames(2, complain), Worn(2, 3, 8), Sounds({210, 211, 212, 213, 214, 218})});
    // The items, the owl, the bunnies walking in, the class names and the questions.
    std::vector<PreloadRecord> items;
    // Pictures 11-19 are the hanging items and 20 is the mode button; 100-104 are the owl's frames
    // and 105 the question sign.
    for (int id = 11; id <= 20; ++id)
        items.push_back({int16_t(id), 0});
    for (int id = 100; id <= 105; ++id)
        items.push_back({int16_t(id), 0});
    for (int id : kEntry)
        items.push_back({int16_t(id), 0});
    list(11, {items, Sounds({600, 601, 602, 300, 301, 302})});
    std::vector<PreloadRecord> shuffle;
    // The shuffle button's ten turning frames.
    for (int id = 301; id <= 310; ++id)
        shuffle.push_back({int16_t(id), 0});
    list(12, {shuffle, Sounds({800, 804, 303})});
    // Frames 9-11 raise each bunny's right arm, step by step, for the goodbyes.
    list(13, {Frames(0, {9, 10, 11}), Frames(1, {9, 10, 11}), Frames(2, {9, 10, 11}),
              Sounds({30, 130, 230, 350})});
    return lists;
}

}  // namespace

bool WriteWeeMidArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                         std::string* error) {
    ArchiveWriter scene;
    auto palette = MakePaletteItem(SamplePalette(), error);
    // A failed palette build leaves its reason in *error, and the || stops before Add is tried.
    if (!palette || !scene.Add("PAL", kBase, std::move(*palette), 0, error)) return false;
    if (!scene.Add("PNT", kBase, MakePointItem(kWeeMidOriginX, kWeeMidOriginY), 0, error))
        return false;

    // Each picture is a relative id and a lambda that draws it, so each canvas is made only when
    // the loop below reaches it.
    std::vector<std::pair<int, std::function<PlacedPicture()>>> pictures = {
        {0, [] { return PlacedPicture{WeeMidBackground()}; }},
        {20, [] { return PlacedPicture{WeeMidModeButton()}; }},
        {105, [] { return PlacedPicture{WeeMidQuestionSign()}; }},
        {320, [] { return PlacedPicture{WeeMidLeaveButton(false)}; }},
        {321, [] { return PlacedPicture{WeeMidLeaveButton(true)}; }},
    };
    // Items 0-8 become pictures 11-19.
    for (int i = 0; i < 9; ++i)
        pictures.push_back({11 + i, [i] { return PlacedPicture{WeeMidItem(i)}; }});
    for (int f = 0; f < 5; ++f)
        pictures.push_back({100 + f, [f] { return PlacedPicture{WeeMidOwl(f)}; }});
    for (int f = 0; f < 10; ++f)
        pictures.push_back({301 + f, [f] { return PlacedPicture{WeeMidShuffleButton(f)}; }});
    for (int c = 0; c < 3; ++c) {
        for (int f = 1; f <= 16; ++f)
            pictures.push_back({kFramesBase[c] + f, [c, f] { return WeeMidBunny(c, f); }});
        pictures.push_back({kEntry[c], [c] { return WeeMidBunny(c, 0); }});
        pictures.push_back({kNothing[c], [c] { return WeeMidWorn(c, -1); }});
        // Grand draws all nine worn items; Wee and Tween skip item 0, because their kWornBase[c]
        // slot takes the buried picture instead.
        for (int i = c == 2 ? 0 : 1; i < 9; ++i)
            pictures.push_back({kWornBase[c] + i, [c, i] { return WeeMidWorn(c, i); }});
        if (c != 2) pictures.push_back({kWornBase[c], [c] { return WeeMidBuried(c); }});
    }
    // The scan highlight is placed by its centre, as in every scene.
    std::vector<HotspotRecord> hotspots = {HighlightHotspot()};
    for (const auto& [id, draw] : pictures) {
        const PlacedPicture picture = draw();
        if (!AddScenePicture(scene, kBase, id, picture.canvas, error)) return false;
        // Only pictures placed by a point other than their top-left get a hotspot record; a hot
        // point of (0, 0), as with the nothing-worn pants, means none.
        if (picture.hotX || picture.hotY)
            hotspots.push_back({int16_t(id), int16_t(picture.hotX), int16_t(picture.hotY)});
    }
    if (!scene.Add("HT#", kBase, MakeHotspotItem(hotspots), 0, error)) return false;

    // Spot 1, the mode button, in the top-left corner.
    if (!scene.Add("SPT", kBase + 1, MakeSpotItem(-50, -55, 9, 4), 0, error) ||
        !scene.Add("SP#", kBase, MakeSpotListItem({uint16_t(kBase + 1)}), 0, error))
        return false;

    // Each preload list becomes AN_ item kBase + id; for example list 13 lands at 3013.
    for (const auto& [id, records] : PreloadLists())
        if (!scene.Add("AN_", uint16_t(kBase + id), MakePreloadItem(records), 0, error))
            return false;

    // The narrations: the speaker's mouth opens at every word and shuts at the end.
    for (const SpokenText& p : kNarrations) {
        const SpokenSentence spoken = SpeakOrTune(p.text, speak);
        const int base = kFramesBase[SpeakerOf(p.id)];
        std::vector<CueEntry> cues;
        for (size_t w = 0; w < spoken.wordStartMs.size(); ++w) {
            // Each word opens the mouth (frame 3) at its start and shuts it (frame 4) 120 ms
            // later, unless the next word starts first. For words at 0, 100 and 400 ms this gives:
            // open at 0, no shut at 120, open at 100, shut at 220, open at 400, and shut at 520
            // for the last word.
            cues.push_back(CueEntry{spoken.wordStartMs[w], 0, int32_t(kBase + base + 3)});
            const int32_t shut = spoken.wordStartMs[w] + 120;
            if (w + 1 == spoken.wordStartMs.size() || shut < spoken.wordStartMs[w + 1])
                cues.push_back(CueEntry{shut, 0, int32_t(kBase + base + 4)});
        }
        // A final shut at the sound's end leaves the mouth closed, however the words fell.
        cues.push_back(CueEntry{spoken.lengthMs, 0, int32_t(kBase + base + 4)});
        auto timing = MakeCueListItem(cues, error);
        // The sound and its cue list share the id kBase + p.id.
        if (!AddSoundItem(scene, uint16_t(kBase + p.id), spoken.samples, error) || !timing ||
            !scene.Add("CUE", uint16_t(kBase + p.id), std::move(*timing), 0, error))
            return false;
    }
    if (!AddSpokenSounds(scene, kBase, {std::begin(kPhrases), std::end(kPhrases)}, speak,
                         scenePath + ".speech", error))
        return false;
    // The effects take relative ids 700 and 800; 800 is also named in preload list 12.
    if (!AddSoundItem(scene, kBase + 700, EffectSamples(Effect::Swish), error) ||
        !AddSoundItem(scene, kBase + 800, EffectSamples(Effect::Whoosh), error))
        return false;

    ArchiveWriter zero;
    // Because of the &&, the scene archive is written only after archive 0 has been written.
    return AddCommonItems(zero, error) &&
           AddSpokenSounds(zero, 0, {std::begin(kModePhrases), std::end(kModePhrases)}, speak,
                           archive0Path + ".speech", error) &&
           zero.WriteFile(archive0Path, error) && scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
