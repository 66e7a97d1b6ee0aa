/*
 * Builds the Count Mill's two archives in memory and then writes them. WriteTallyArchives fills
 * the scene archive in a fixed order: palette, origin point, pictures with their hot spot table,
 * layout items, touch spots, then spoken and effect sounds. Archive 0 follows, holding the common
 * items and two tunes. Every step returns false on its first failure with the reason in *error,
 * and no file is written until every item has been added. Positions are worked out in screen
 * pixels and shifted by the scene origin before they are stored.
 */
#include "tools/sample/tally_content.h"

#include <vector>

#include "tools/archive/archive_writer.h"
#include "tools/archive/count_items.h"
#include "tools/archive/image_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"
#include "tools/sample/tally_pictures.h"

namespace lumen::tools::sample {

namespace {

// Indexed by the number itself, 0 to 30, so the speech loop can add the value straight onto its
// sound ids.
const char* const kNumberWords[31] = {
    "zero",        "one",         "two",        "three",        "four",         "five",
    "six",         "seven",       "eight",      "nine",         "ten",          "eleven",
    "twelve",      "thirteen",    "fourteen",   "fifteen",      "sixteen",      "seventeen",
    "eighteen",    "nineteen",    "twenty",     "twenty one",   "twenty two",   "twenty three",
    "twenty four", "twenty five", "twenty six", "twenty seven", "twenty eight", "twenty nine",
    "thirty"};
const char* const kKindNames[kTallyKindCount][2] = {{"apple", "apples"},
                                                    {"star", "stars"},
                                                    {"bird", "birds"},
                                                    {"balloon", "balloons"},
                                                    {"flower", "flowers"}};

// Sounds of the scene archive spoken by the voice.
std::vector<SpokenText> SceneSpeech() {
    std::vector<SpokenText> s;
    // Number v gets its word at 520 + v, its question at 700 + v and, from one upward, its total
    // at 180 + v. For v = 3 that is 523 "three", 703 "Which key says three?" and 183 "That makes
    // three"; zero has no total.
    for (int v = 0; v <= 30; ++v) {
        s.push_back({uint16_t(520 + v), kNumberWords[v]});
        s.push_back({uint16_t(700 + v), std::string("Which key says ") + kNumberWords[v] + "?"});
        if (v >= 1) s.push_back({uint16_t(180 + v), std::string("That makes ") + kNumberWords[v]});
    }
    // Kind k takes 140 + 2k for one and 141 + 2k for several, so the five listed kinds fill 140 to
    // 149.
    for (int k = 0; k < kTallyKindCount; ++k) {
        s.push_back({uint16_t(140 + 2 * k), kKindNames[k][0]});
        s.push_back({uint16_t(141 + 2 * k), kKindNames[k][1]});
    }
    s.push_back({115, "Nothing to count!"});
    s.push_back({120, "Can you find the number"});
    s.push_back({121, "You found"});
    s.push_back({122, "Oops! That is"});
    s.push_back({123, "Let's try again."});
    s.push_back({135, "Well done!"});
    s.push_back({136, "Great counting!"});
    return s;
}

// Non-zero hotX or hotY is the point in the picture placed on its scene position; (0, 0) writes no
// hot spot record.
struct Picture {
    int id;
    Canvas canvas;
    int hotX = 0, hotY = 0;
};

std::vector<Picture> ScenePictures() {
    std::vector<Picture> p;
    p.push_back({0, TallyBackground()});
    p.push_back({32, TallyEmptyLabel()});
    p.push_back({45, TallyOwlPicture()});
    p.push_back({46, TallyAskingPicture()});
    for (int q = 0; q < 3; ++q) {
        p.push_back({100 + 2 * q, TallyRangeButton(q, false)});
        p.push_back({101 + 2 * q, TallyRangeButton(q, true)});
    }
    for (int v = 0; v <= 30; ++v)
        p.push_back({200 + v, TallyNumberPicture(v)});
    // Step 0 is id 303 and step 4 id 299; all five frames share one hot spot so each lands on the
    // lever plate.
    const TallyPlace lever = TallyLeverHotspot();
    for (int step = 0; step < 5; ++step)
        p.push_back({303 - step, TallyLeverPicture(step), lever.x, lever.y});
    p.push_back({320, ControlButtonPicture(Control::Leave, false)});
    p.push_back({321, ControlButtonPicture(Control::Leave, true)});
    for (int i = 0; i < 11; ++i) {
        const TallyPlace hot = TallyKeyHotspot(i);
        p.push_back({400 + i, TallyKeyPicture(i), hot.x, hot.y});
    }
    // Kind k's seven growing frames sit at its object base + f, each held at (half its width, half
    // its width), and each frame also gets a one-crate and a two-crate picture at the tens bases.
    for (int k = 0; k < kTallyKindCount; ++k)
        for (int f = 0; f < 7; ++f) {
            Canvas object = TallyObjectPicture(k, f);
            const int half = object.Width() / 2;
            p.push_back({TallyObjectBase(k) + f, std::move(object), half, half});
            for (int crates = 1; crates <= 2; ++crates) {
                const TallyPlace hot = TallyCrateHotspot(crates, f);
                p.push_back(
                    {TallyTensBase(k, crates) + f, TallyCratePicture(k, crates, f), hot.x, hot.y});
            }
        }
    return p;
}

// Turns a screen rectangle into scene coordinates and the short id into the archive's range before
// AddSpotItem stores it and extends ids.
bool AddSpot(ArchiveWriter& archive, std::vector<uint16_t>& ids, uint16_t id, TallyRect r,
             std::string* error) {
    return AddSpotItem(archive, ids, uint16_t(kTallyBase + id), int16_t(r.left - kTallyOriginX),
                       int16_t(r.top - kTallyOriginY), int16_t(r.right - kTallyOriginX),
                       int16_t(r.bottom - kTallyOriginY), error);
}

bool AddLayout(ArchiveWriter& scene, std::string* error) {
    // Rows become IN# short ids 0 to 2, ten scene-relative positions each; IN# 10 then lists each
    // kind's object, one-crate and two-crate bases.
    for (int q = 0; q < 3; ++q) {
        std::vector<CountPosition> row;
        for (int j = 0; j < 10; ++j) {
            const TallyPlace at = TallyObjectPlace(q, j);
            row.push_back({int16_t(at.x - kTallyOriginX), int16_t(at.y - kTallyOriginY)});
        }
        auto item = MakeCountRowItem(row, error);
        if (!item || !scene.Add("IN#", uint16_t(kTallyBase + q), std::move(*item), 0, error))
            return false;
    }
    std::vector<CountKind> kinds;
    for (int k = 0; k < kTallyKindCount; ++k)
        kinds.push_back({TallyObjectBase(k), TallyTensBase(k, 1), TallyTensBase(k, 2)});
    auto item = MakeCountKindsItem(kinds, error);
    return item && scene.Add("IN#", uint16_t(kTallyBase + 10), std::move(*item), 0, error);
}

}  // namespace

bool WriteTallyArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error) {
    ArchiveWriter scene;
    auto palette = MakePaletteItem(SamplePalette(), error);
    if (!palette || !scene.Add("PAL", kTallyBase, std::move(*palette), 0, error)) return false;
    if (!scene.Add("PNT", kTallyBase, MakePointItem(kTallyOriginX, kTallyOriginY), 0, error))
        return false;

    // The scan highlight is placed by its centre, as in every scene.
    std::vector<HotspotRecord> hotspots = {HighlightHotspot()};
    for (const Picture& p : ScenePictures()) {
        if (!AddScenePicture(scene, kTallyBase, p.id, p.canvas, error)) return false;
        if (p.hotX || p.hotY) hotspots.push_back({int16_t(p.id), int16_t(p.hotX), int16_t(p.hotY)});
    }
    if (!scene.Add("HT#", kTallyBase, MakeHotspotItem(hotspots), 0, error)) return false;
    if (!AddLayout(scene, error)) return false;

    std::vector<uint16_t> spots;
    // Spot ids: 1 the branch, 2 to 12 the keys in button order, 14 the hollow, 15 the lamp; once
    // ok is false no further spot or the SP# list is added.
    bool ok = AddSpot(scene, spots, 1, kTallyBranch, error);
    for (int i = 0; i < 11 && ok; ++i)
        ok = AddSpot(scene, spots, uint16_t(2 + i), TallyKeyRect(i), error);
    ok = ok && AddSpot(scene, spots, 14, kTallyHollow, error) &&
         AddSpot(scene, spots, 15, kTallyLamp, error);
    if (!ok || !scene.Add("SP#", kTallyBase, MakeSpotListItem(spots), 0, error)) return false;

    if (!AddSpokenSounds(scene, kTallyBase, SceneSpeech(), speak, scenePath + ".speech", error))
        return false;
    // These effects take full ids kTallyBase + 600 and + 601, while the spoken sounds above add
    // their short ids to kTallyBase.
    if (!AddSoundItem(scene, kTallyBase + 600, EffectSamples(Effect::Ratchet), error) ||
        !AddSoundItem(scene, kTallyBase + 601, EffectSamples(Effect::Tap), error))
        return false;
    // The tunes of the two modes' beginnings, played over the voice: archive 0's, which the scene
    // reaches through its secondary scene.
    ArchiveWriter zero;
    if (!AddCommonItems(zero, error) ||
        !AddSoundItem(zero, 903, EffectSamples(Effect::Chime), error) ||
        !AddSoundItem(zero, 904, EffectSamples(Effect::Bloop), error))
        return false;
    // Archive 0 is written first, and a failure there leaves the scene file unwritten.
    return zero.WriteFile(archive0Path, error) && scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
