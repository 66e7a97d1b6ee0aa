/*
 * Describes the critter-building scene's content and writes it into two archives: the scene's own
 * and archive 0. CritterPictures, CritterSceneSounds and CritterSpots list items by local id, and
 * WriteCritterArchives adds each at kCritterBase + id together with a palette, origin point,
 * hotspot list, spot list and two preload lists. Sounds come from a recorded file, a generated
 * effect or speech. Speech for every spoken entry of both archives is made in one SpeakAll call.
 * The results are handed out in order through a shared counter, so sounds must be added in the
 * same order they were collected.
 */
#include "tools/sample/critter_content.h"

#include <filesystem>

#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/scene_items.h"
#include "tools/archive/sound_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

// Indexed by count 0-10; the counts 0-10 come out as these words, so nothing above 10 is allowed.
const char* const kNumberWords[11] = {"zero", "one",   "two",   "three", "four", "five",
                                      "six",  "seven", "eight", "nine",  "ten"};
// Plural and singular part names, both indexed by slot, so their orders must stay matched.
const char* const kPartsOf[kSlotCount] = {"feelers", "eyes", "ears", "tails", "legs", "spots"};
const char* const kPartOf[kSlotCount] = {"feeler", "eye", "ear", "tail", "leg", "spot"};
const char* const kFaceNames[kFaceCount] = {"happy",  "silly",  "surprised",
                                            "sleepy", "grumpy", "singing"};

// The first picture of each slot's places and its animation steps (step k adds 10 k).
constexpr uint16_t kFeelerBase = 17, kEyeFirst = 47, kTailBase = 55, kLegBase = 96;
// Flying legs sit 80 above the standing legs: leg place p is 96 + p, its flying form 176 + p.
constexpr uint16_t kSpot = 302, kEarBase = 307, kFlyingLegOffset = 80;

std::string Capitalised(std::string text) {
    // Upper-cases only an ASCII lower-case first letter; an empty text is returned unchanged.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

// For example, 0 and slot 0 give "No feelers.", 1 and slot 1 give "One eye.", and 3 and slot 2
// give "Three ears."
std::string CountPhrase(int number, int slot) {
    if (number == 0) return std::string("No ") + kPartsOf[slot] + ".";
    return Capitalised(kNumberWords[number]) + " " +
           (number == 1 ? kPartOf[slot] : kPartsOf[slot]) + ".";
}

// No effect and no file marks the entry as spoken, so it takes the next speech buffer.
SoundEntry Spoken(uint16_t id, std::string text) {
    return {id, std::move(text), std::nullopt, {}};
}

SoundEntry Made(uint16_t id, std::string what, Effect effect) {
    return {id, std::move(what), effect, {}};
}

bool AddSounds(ArchiveWriter& archive, uint16_t base, const std::vector<SoundEntry>& entries,
               const std::vector<std::vector<uint8_t>>& spoken, size_t* nextSpoken,
               std::string* error) {
    // The source is chosen in order: a named file first, then an effect, and otherwise speech.
    for (const SoundEntry& e : entries) {
        std::optional<std::vector<uint8_t>> item;
        if (!e.file.empty())
            item = MakeRecordedSoundItem(e.file, error);
        else if (e.effect)
            item = SoundItemOf(EffectSamples(*e.effect), error);
        else
            item = SoundItemOf(spoken[(*nextSpoken)++], error);
        // The error is prefixed with the local id, not base + id.
        if (!item || !archive.Add("SND", uint16_t(base + e.id), std::move(*item), 0, error)) {
            if (error) *error = "sound " + std::to_string(e.id) + ": " + *error;
            return false;
        }
    }
    return true;
}

void CollectSpoken(const std::vector<SoundEntry>& entries, std::vector<std::string>* texts) {
    for (const SoundEntry& e : entries)
        if (e.file.empty() && !e.effect) texts->push_back(e.text);
}

}  // namespace

std::vector<PictureEntry> CritterPictures() {
    std::vector<PictureEntry> p;
    // The drawers run later, in WriteCritterArchives, so the lambdas below capture their loop
    // variables by value.
    auto add = [&](int id, std::string what, std::function<Canvas()> draw) {
        p.push_back({uint16_t(id), std::move(what), std::move(draw)});
    };
    add(0, "the screen behind the scene", BackgroundPicture);
    // The critter: its body and faces (statics), and every part at every place and step.
    add(301, "body", BodyPicture);
    // The same faces are drawn at size 104 for the scene (550-555) and at 52 for the recording
    // dialog (800-805).
    for (int f = 0; f < kFaceCount; ++f)
        add(550 + f, std::string(kFaceNames[f]) + " face", [f] { return FacePicture(f, 104); });
    for (int f = 0; f < kFaceCount; ++f)
        add(800 + f, std::string(kFaceNames[f]) + " face in the recording dialog",
            [f] { return FacePicture(f, 52); });
    for (int step = 0; step < 3; ++step) {
        for (int place = 0; place < kPlaceCount; ++place) {
            // Ids come from base + place + 10 * step; feeler place 2 at step 1 is 17 + 2 + 10 =
            // 29.
            add(kFeelerBase + place + 10 * step, "feeler at place " + std::to_string(place),
                [=] { return FeelerPicture(place, step); });
            add(kTailBase + place + 10 * step, "tail at place " + std::to_string(place),
                [=] { return TailPicture(place, step); });
        }
    }
    for (int kind = 0; kind < kEyeKinds; ++kind)
        add(kEyeFirst + kind, "eye", [kind] { return EyePicture(kind); });
    for (int place = 0; place < kPlaceCount; ++place) {
        add(kEarBase + place, "ear at place " + std::to_string(place),
            [place] { return EarPicture(place); });
        // Only legs get a flying form, 80 ids above the standing one.
        add(kLegBase + place, "leg at place " + std::to_string(place),
            [place] { return LegPicture(place, false); });
        add(kLegBase + kFlyingLegOffset + place, "flying leg at place " + std::to_string(place),
            [place] { return LegPicture(place, true); });
    }
    add(kSpot, "spot", SpotPicture);
    // The buttons of the scene.
    for (int n = 0; n <= 10; ++n)
        add(85 + n, "number button " + std::to_string(n), [n] { return NumberButtonPicture(n); });
    // The two unavailable pictures take ids 121 and 120, next to the highlights 115 and 116,
    // outside the button runs 85-95, 106-111 and 126-131.
    add(121, "number button, unavailable", [] { return UnavailableButtonPicture(32); });
    for (int s = 0; s < kSlotCount; ++s) {
        add(106 + s, std::string("slot button: ") + kPartsOf[s],
            [s] { return SlotButtonPicture(s, false); });
        add(126 + s, std::string("slot button, solved: ") + kPartsOf[s],
            [s] { return SlotButtonPicture(s, true); });
    }
    add(120, "slot button, unavailable", [] { return UnavailableButtonPicture(36); });
    add(115, "number button highlight", [] { return ButtonHighlightPicture(38); });
    add(116, "slot button highlight", [] { return ButtonHighlightPicture(42); });
    add(790, "leave button", [] { return ControlButtonPicture(Control::Leave, false); });
    add(791, "leave button, pressed", [] { return ControlButtonPicture(Control::Leave, true); });
    add(792, "print button", [] { return ControlButtonPicture(Control::Print, false); });
    add(793, "print button, pressed", [] { return ControlButtonPicture(Control::Print, true); });
    add(795, "record button", [] { return ControlButtonPicture(Control::Record, false); });
    add(796, "record button, pressed", [] { return ControlButtonPicture(Control::Record, true); });
    add(798, "face button", [] { return ControlButtonPicture(Control::Face, false); });
    add(799, "face button, pressed", [] { return ControlButtonPicture(Control::Face, true); });
    add(500, "game button (to the game)", [] { return GameButtonPicture(false); });
    add(501, "game button (back to building)", [] { return GameButtonPicture(true); });
    // The game.
    add(502, "game panel", GamePanelPicture);
    add(508, "arrow at the card's lines", CardArrowPicture);
    add(509, "card", CardPicture);
    for (int phase = 0; phase <= 6; ++phase)
        add(510 + phase, "card roller, step " + std::to_string(phase),
            [phase] { return RollerPicture(phase); });
    for (int i = 0; i < 5; ++i)
        add(520 + i, "turn marker " + std::to_string(i), [i] { return MarkerPicture(i); });
    // Card numbers run 207-216, and their solved forms run 227-236; there is no picture for zero.
    for (int n = 1; n <= 10; ++n) {
        add(206 + n, "card number " + std::to_string(n),
            [n] { return CardNumberPicture(n, false); });
        add(226 + n, "card number, solved " + std::to_string(n),
            [n] { return CardNumberPicture(n, true); });
    }
    for (int s = 0; s < kSlotCount; ++s) {
        add(200 + s, std::string("card part: ") + kPartsOf[s],
            [s] { return CardSlotPicture(s, false); });
        add(220 + s, std::string("card part, solved: ") + kPartsOf[s],
            [s] { return CardSlotPicture(s, true); });
    }
    // The celebrations.
    for (int i = 0; i < 3; ++i)
        add(720 + i, "slide: dust", [i] { return DustPicture(i); });
    for (int i = 0; i < 5; ++i)
        add(780 + i, "rise: balloons", [i] { return BalloonPicture(i); });
    for (int i = 0; i < 3; ++i)
        add(740 + i, "drop: crash", [i] { return CrashPicture(i); });
    // The three puff pictures take these ids in turn rather than a consecutive run.
    const int vanish[3] = {759, 760, 763};
    for (int i = 0; i < 3; ++i)
        add(vanish[i], "vanish: puff", [i] { return PuffPicture(i); });
    return p;
}

std::vector<SoundEntry> CritterSceneSounds() {
    std::vector<SoundEntry> s;
    s.push_back(Spoken(990, "Let's build a critter! Pick a number, then pick a part."));
    s.push_back(Made(991, "a chime", Effect::Chime));
    const char* const faceSays[kFaceCount] = {
        "Hee hee hee! I'm happy!", "Blah blah blah! I'm silly!", "Oh! Wow! What a surprise!",
        "Yawn. I'm so sleepy.",    "Hmph! I'm grumpy!",          "La la la, I love to sing!"};
    for (int f = 0; f < kFaceCount; ++f) {
        // Face f has its spoken line at 100 + f and the child's recording at 106 + f, read from
        // the file CRTFACE1.SND to CRTFACE6.SND.
        s.push_back(Spoken(uint16_t(100 + f), faceSays[f]));
        // The child's own recording for the face, in the user's folder.
        s.push_back({uint16_t(106 + f), std::string("the child's ") + kFaceNames[f] + " sound",
                     std::nullopt, "CRTFACE" + std::to_string(f + 1) + ".SND"});
    }
    s.push_back(Made(300, "tails swish", Effect::Swish));
    s.push_back(Made(301, "feelers boing", Effect::Boing));
    s.push_back(Made(302, "eyes blink", Effect::Blink));
    s.push_back(Made(580, "spots pop", Effect::Pop));
    s.push_back(Made(581, "ears flap", Effect::Flap));
    s.push_back(Made(582, "legs tap", Effect::Tap));
    s.push_back(Made(575, "a new face", Effect::Bloop));
    for (int n = 0; n <= 10; ++n)
        s.push_back(Spoken(uint16_t(400 + n), Capitalised(kNumberWords[n]) + "."));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        s.push_back(Spoken(uint16_t(420 + slot), Capitalised(kPartsOf[slot]) + "."));
        // Slot s and count n give id 140 + 20 s + n, so "Three eyes." (slot 1, n 3) is 163; the
        // eleven counts fit in each run of 20.
        for (int n = 0; n <= 10; ++n)
            s.push_back(Spoken(uint16_t(140 + 20 * slot + n), CountPhrase(n, slot)));
    }
    // The card's order, read out in pieces: "Give me three feelers, and one eye."
    s.push_back(Spoken(500, "Give me"));
    s.push_back(Spoken(501, "and"));
    s.push_back(Spoken(502, "Now give me"));
    // Card pieces: numbers 511-520, then for slot s the plural with a comma at 531 + s, the
    // singular with a comma at 541 + s, the plural with a full stop at 549 + s and the singular
    // with a full stop at 559 + s. "Give me three feelers, and one eye." plays 500, 513, 531, 501,
    // 511, 560.
    for (int n = 1; n <= 10; ++n)
        s.push_back(Spoken(uint16_t(510 + n), kNumberWords[n]));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        s.push_back(Spoken(uint16_t(531 + slot), std::string(kPartsOf[slot]) + ","));
        s.push_back(Spoken(uint16_t(541 + slot), std::string(kPartOf[slot]) + ","));
        s.push_back(Spoken(uint16_t(549 + slot), std::string(kPartsOf[slot]) + "."));
        s.push_back(Spoken(uint16_t(559 + slot), std::string(kPartOf[slot]) + "."));
    }
    const char* const praise[6] = {"Great job!", "Well done!", "You did it!",
                                   "Super!",     "Hooray!",    "Fantastic!"};
    // Praise runs 583-588 and misses run 590-592.
    for (int i = 0; i < 6; ++i)
        s.push_back(Spoken(uint16_t(583 + i), praise[i]));
    const char* const oops[3] = {"Oops!", "Hmm, not quite.", "Uh oh!"};
    for (int i = 0; i < 3; ++i)
        s.push_back(Spoken(uint16_t(590 + i), oops[i]));
    s.push_back(Spoken(600, "That's too many"));
    s.push_back(Spoken(610, "That's too few"));
    s.push_back(Spoken(620, "I don't need any"));
    s.push_back(Made(572, "the card rolling", Effect::Ratchet));
    s.push_back(Made(574, "slide: whoosh", Effect::Whoosh));
    s.push_back(Spoken(680, "Up, up and away!"));
    s.push_back(Made(570, "rise: a rising roar", Effect::Rocket));
    s.push_back(Made(578, "drop: a falling whistle", Effect::Whistle));
    s.push_back(Made(576, "drop: a bump", Effect::Thud));
    s.push_back(Made(579, "fly-away: a buzz", Effect::Buzz));
    s.push_back(Made(650, "vanish: a sparkle", Effect::Sparkle));
    return s;
}

std::vector<SoundEntry> CritterArchive0Sounds() {
    // Both lines go into archive 0 at base 0, not into the scene.
    return {Spoken(903, "Let's play the critter game!"),
            Spoken(904, "Now build your own critter!")};
}

std::vector<SpotEntry> CritterSpots() {
    std::vector<SpotEntry> spots;
    // Number buttons along the top, inside the highlight that the scene puts at (39 n + 33, -52);
    // slot buttons down the left, inside the one at (-43, 43 m - 457).
    for (int n = 1; n <= 11; ++n)
        spots.push_back({uint16_t(n), int16_t(39 * n + 35), -50, int16_t(39 * n + 70), -15,
                         "number button " + std::to_string(n - 1)});
    // For m = 12 the spot is (-40, 62) to (-4, 98), three pixels inside the highlight at (-43,
    // 59), and it holds slot 0.
    for (int m = 12; m <= 17; ++m)
        spots.push_back({uint16_t(m), -40, int16_t(43 * m - 454), -4, int16_t(43 * m - 418),
                         std::string("slot button: ") + kPartsOf[m - 12]});
    spots.push_back({21, kCritterArea.left, kCritterArea.top, kCritterArea.right,
                     kCritterArea.bottom, "the critter's area"});
    return spots;
}

bool WriteCommonArchive0(const std::string& path, std::string* error) {
    // Holds only the common items and none of the critter's sounds.
    ArchiveWriter archive;
    return AddCommonItems(archive, error) && archive.WriteFile(path, error);
}

bool WriteCritterArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                          std::string* error) {
    const std::vector<SoundEntry> sceneSounds = CritterSceneSounds();
    const std::vector<SoundEntry> zeroSounds = CritterArchive0Sounds();
    std::vector<std::string> texts;
    // Scene texts come before archive 0 texts, which is the same order the two AddSounds calls
    // below use. Swapping either pair would give sounds the wrong speech.
    CollectSpoken(sceneSounds, &texts);
    CollectSpoken(zeroSounds, &texts);
    // The speech scratch files go beside the scene archive, in scenePath + ".speech".
    const std::vector<std::vector<uint8_t>> spoken = SpeakAll(texts, speak, scenePath + ".speech");
    size_t nextSpoken = 0;

    ArchiveWriter scene;
    auto palette = MakePaletteItem(SamplePalette(), error);
    if (!palette || !scene.Add("PAL", kCritterBase, std::move(*palette), 0, error)) return false;
    for (const PictureEntry& picture : CritterPictures()) {
        if (!AddScenePicture(scene, kCritterBase, picture.id, picture.draw(), error)) return false;
    }
    if (!scene.Add("PNT", kCritterBase, MakePointItem(kSceneOriginX, kSceneOriginY), 0, error))
        return false;
    // The scanning highlight (image 1 of archive 0) is placed by its centre: the engine reads
    // image hotspots from the scene's list.
    if (!scene.Add("HT#", kCritterBase, MakeHotspotItem({HighlightHotspot()}), 0, error))
        return false;
    std::vector<uint16_t> spotIds;
    for (const SpotEntry& spot : CritterSpots()) {
        // The spot list names the full ids (kCritterBase + local id) of the 'SPT' items added just
        // before it.
        spotIds.push_back(uint16_t(kCritterBase + spot.id));
        if (!scene.Add("SPT", uint16_t(kCritterBase + spot.id),
                       MakeSpotItem(spot.left, spot.top, spot.right, spot.bottom), 0, error))
            return false;
    }
    if (!scene.Add("SP#", kCritterBase, MakeSpotListItem(spotIds), 0, error)) return false;
    // Preload lists: 1 the critter and its buttons with their sounds, 2 the parts with theirs.
    std::vector<PreloadRecord> first = {{301, 0}, {500, 0}, {790, 0}, {792, 0},
                                        {795, 0}, {798, 0}, {115, 0}, {116, 0}};
    // Pairs each face with its spoken line, each number button with its number word and each slot
    // button with its part name. The records above, with 0, have no sound id.
    for (int f = 0; f < kFaceCount; ++f)
        first.push_back({int16_t(550 + f), int16_t(100 + f)});
    for (int n = 0; n <= 10; ++n)
        first.push_back({int16_t(85 + n), int16_t(400 + n)});
    for (int s = 0; s < kSlotCount; ++s)
        first.push_back({int16_t(106 + s), int16_t(420 + s)});
    // The place-0 picture of each part is paired with its effect sound, for example the feeler
    // with boing at 301. The other places of step 0 follow with 0, and later steps and flying legs
    // are not listed.
    std::vector<PreloadRecord> second = {{kSpot, 580},       {kEarBase, 581},  {kLegBase, 582},
                                         {kFeelerBase, 301}, {kTailBase, 300}, {kEyeFirst, 302}};
    for (int place = 1; place < kPlaceCount; ++place) {
        second.push_back({int16_t(kFeelerBase + place), 0});
        second.push_back({int16_t(kTailBase + place), 0});
        second.push_back({int16_t(kEarBase + place), 0});
        second.push_back({int16_t(kLegBase + place), 0});
    }
    if (!scene.Add("AN_", kCritterBase + 1, MakePreloadItem(first), 0, error) ||
        !scene.Add("AN_", kCritterBase + 2, MakePreloadItem(second), 0, error))
        return false;
    // The scene's sounds consume the first buffers, and archive 0's two lines take the rest.
    if (!AddSounds(scene, kCritterBase, sceneSounds, spoken, &nextSpoken, error)) return false;

    ArchiveWriter zero;
    if (!AddCommonItems(zero, error) || !AddSounds(zero, 0, zeroSounds, spoken, &nextSpoken, error))
        return false;
    // Archive 0 is written first; if that write fails, the scene file is not written.
    return zero.WriteFile(archive0Path, error) && scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
