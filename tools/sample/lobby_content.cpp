/*
 * Builds the nursery menu's archives and, for each activity, its card archive, writing every item
 * through ArchiveWriter. WriteLobbyArchives collects the palette, point, hot spot, pictures, two
 * animation scripts, the chime, the spoken cues with their mouth timing and two preload lists into
 * the scene archive. It adds the common items to a separate archive 0 and writes archive 0 before
 * the scene file. WriteMenuItemArchive finds an activity in MenuItems and requires kMenuCards to
 * hold the same key at the same index, because that index chooses both the card's place and its
 * item ids. Every step stops at the first failure and returns false, leaving *error to the call
 * that failed.
 */
#include "tools/sample/lobby_content.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "tools/archive/anim_script_item.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/module_descriptor_item.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/lobby_cards.h"
#include "tools/sample/lobby_pictures.h"
#include "tools/sample/paltile_pictures.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"
#include "tools/sample/spoken_sentence.h"

namespace lumen::tools::sample {

namespace {

// The id of the scene's palette, point and hot spot items.
constexpr uint16_t kLobbyBase = 1000;

// The activities on the menu, in the order of the installation's module list (and of their
// places, kMenuCards): the card's icon, name and colour, and what a click plays: a sound, then the
// activity's name and what to do in it, said for a child who cannot read the card.
struct MenuItem {
    // Must equal kMenuCards at the same index, which WriteMenuItemArchive checks.
    const char* key;
    // The card's name, one string per printed line; WeeMid uses two.
    std::vector<std::string> label;
    // Called only when that activity's card archive is written.
    std::function<Canvas()> icon;
    // The card's colour, passed to ActivityCard.
    uint8_t face;
    Effect effect;
    // Spoken after the effect sound, and stored as the card's second sound.
    const char* spoken;
};

Canvas CardIcon(Motif motif, uint8_t colour) {
    return MotifPicture(motif, colour, 56);
}

// The heart, 30 pixels placed at (13, 13), is centred on the 36 by 52 card at (28, 28).
Canvas PalTileIcon() {
    Canvas c(56, 56);
    c.RoundRect(10, 2, 36, 52, 4, Paper, Ink, 2);
    c.Paste(MotifPicture(Heart, Red, 30), 13, 13);
    return c;
}

const std::vector<MenuItem>& MenuItems() {
    // Built once on the first call and kept for the rest of the run.
    static const std::vector<MenuItem> items = {
        {"Critter",
         {"CRITTER KIT"},
         [] { return CardIcon(Ladybug, Red); },
         Yellow,
         Effect::Boing,
         "Critter Kit! Pick a number and a part, and build a critter."},
        {"Tales",
         {"TALE WEAVER"},
         BookIcon,
         Mint,
         Effect::Swish,
         "Tale Weaver! Pick who, where and what happens, and make a story."},
        {"PalTile",
         {"PAL TILES"},
         PalTileIcon,
         Pink,
         Effect::Sparkle,
         "Pal Tiles! Pick a card, then put stickers on it."},
        {"Nibble",
         {"NIBBLE NOOK"},
         [] { return CardIcon(Apple, Red); },
         Orange,
         Effect::Pop,
         "Nibble Nook! Put each shape on its shadow in the picture."},
        {"Glyph",
         {"GLYPH MILL"},
         LettersIcon,
         Sky,
         Effect::Tap,
         "Glyph Mill! Press a letter, and hear a word that starts with it."},
        {"Chime",
         {"CHIME VERSE"},
         BellIcon,
         Paper,
         Effect::Chime,
         "Chime Verse! Pick the picture that finishes the rhyme."},
        {"WeeMid",
         {"WEE TWEEN", "AND GRAND"},
         SizesIcon,
         Mint,
         Effect::Bloop,
         "Wee, Tween and Grand! Pick a bunny, then find something its size to wear."},
        {"Tally",
         {"COUNT MILL"},
         NumbersIcon,
         Yellow,
         Effect::Ratchet,
         "Count Mill! Press a number, and the machine counts it out."},
    };
    return items;
}

// Item k's picture, pressed picture and sounds: ids its module owns alone.
int16_t ItemId(size_t k, int which) {
    // Each item owns a block of ten ids from 1300. Which is 0 for the picture, 1 for the pressed
    // picture, 2 for the effect sound and 3 for the spoken name. For Glyph, k = 4 and which = 2
    // gives 1342.
    return int16_t(1300 + 10 * int(k) + which);
}

// What the characters say, with the talker's pictures: each word opens the mouth (open and round
// in turn) and the end shuts it, that last entry marked as the talker's rest picture.
struct Cue {
    // Used as the id of both the cue's sound item and its CUE timing item.
    uint16_t id;
    const char* text;
    // Picture ids of the talker: mouth shut, open and round.
    uint16_t shut, open, round;
};

const Cue kCues[] = {
    // The opening: Pippin (C) and Tasker (D) in their speech bubbles.
    {1010, "Hello! I am Pippin the bear.", 1075, 1076, 1077},
    {1015, "And I am Tasker the bunny!", 1095, 1093, 1094},
    {1020, "Welcome to our nursery.", 1075, 1076, 1077},
    {1030, "There are so many games to play!", 1095, 1093, 1094},
    {1040, "Come on, let's go and choose one.", 1075, 1076, 1077},
    // The menu: Tasker (B) greets, Pippin (A) follows; both again when clicked, and when the
    // child leaves through a hot spot.
    {1050, "Hi there! Pick a game on the board.", 1037, 1038, 1039},
    {1060, "Click a card, and off we go!", 1027, 1028, 1029},
    {1070, "Bye bye! See you soon.", 1037, 1038, 1039},
    {1080, "Have fun!", 1027, 1028, 1029},
};

bool AddCue(ArchiveWriter& archive, const Cue& cue, bool speak, std::string* error) {
    const SpokenSentence spoken = SpeakOrTune(cue.text, speak);
    std::vector<CueEntry> entries;
    for (size_t i = 0; i < spoken.wordStartMs.size(); ++i)
        entries.push_back({spoken.wordStartMs[i], 0, int32_t(i % 2 ? cue.round : cue.open)});
    // The final entry sits at the sentence's full length and is the only one flagged 1, marking
    // the shut picture as the rest picture.
    entries.push_back({spoken.lengthMs, 1, int32_t(cue.shut)});
    auto timing = MakeCueListItem(entries, error);
    // The sound is added before the timing result is checked. If MakeCueListItem failed, the &&
    // stops there and returns false.
    return AddSoundItem(archive, cue.id, spoken.samples, error) && timing &&
           archive.Add("CUE", cue.id, std::move(*timing), 0, error);
}

// A preload list: the pictures, then the sounds, a pair to a record while both last.
bool AddPreloadList(ArchiveWriter& archive, uint16_t id, const std::vector<int16_t>& images,
                    const std::vector<int16_t>& sounds, std::string* error) {
    // There are as many records as the longer list. Past the end of the shorter list, a record
    // keeps PreloadRecord's default in that field.
    std::vector<PreloadRecord> records(std::max(images.size(), sounds.size()));
    for (size_t i = 0; i < images.size(); ++i)
        records[i].imageId = images[i];
    for (size_t i = 0; i < sounds.size(); ++i)
        records[i].soundId = sounds[i];
    return archive.Add("AN_", id, MakePreloadItem(records), 0, error);
}

bool AddScript(ArchiveWriter& archive, uint16_t id, const std::vector<AnimScriptStep>& steps,
               std::string* error) {
    return archive.Add("ANI", id, MakeAnimScriptItem(steps), 0, error);
}

}  // namespace

bool WriteLobbyArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error) {
    ArchiveWriter scene;
    auto palette = MakePaletteItem(SamplePalette(), error);
    // The hot spot item takes its point from the centre of the highlight picture.
    if (!palette || !scene.Add("PAL", kLobbyBase, std::move(*palette), 0, error)) return false;
    if (!scene.Add("PNT", kLobbyBase, MakePointItem(0, 0), 0, error)) return false;
    const Canvas highlight = HighlightPicture();
    if (!scene.Add(
            "HT#", kLobbyBase,
            MakeHotspotItem({{1, int16_t(highlight.Width() / 2), int16_t(highlight.Height() / 2)}}),
            0, error))
        return false;

    const std::vector<std::pair<uint16_t, Canvas>> pictures = {
        {1000, MenuBackground()},
        {1011, ExitButtonPicture(false, false)},
        {1012, ExitButtonPicture(false, true)},
        {1013, ExitButtonPicture(true, false)},
        {1014, ExitButtonPicture(true, true)},
        {1015, BannerPicture()},
        {1016, MenuSunPicture()},
        {1020, PippinFigure(false)},
        {1022, PippinFigure(true)},
        {1027, PippinFace(0)},
        {1028, PippinFace(1)},
        {1029, PippinFace(2)},
        {1030, TaskerBody(false)},
        {1032, TaskerBody(true)},
        {1037, TaskerHead(0)},
        {1038, TaskerHead(1)},
        {1039, TaskerHead(2)},
        {1050, OpeningBackground()},
        {1060, PippinStanding(false)},
        {1061, PippinStanding(true)},
        {1075, SpeechBubble(true, 0)},
        {1076, SpeechBubble(true, 1)},
        {1077, SpeechBubble(true, 2)},
        {1080, TaskerStanding(false)},
        {1081, TaskerStanding(true)},
        {1093, SpeechBubble(false, 1)},
        {1094, SpeechBubble(false, 2)},
        {1095, SpeechBubble(false, 0)},
    };
    // Adding stops at the first picture that fails.
    for (const auto& [id, canvas] : pictures)
        if (!AddScenePicture(scene, 0, id, canvas, error)) return false;

    // The opening: Pippin waves three times; Tasker hops twice.
    std::vector<AnimScriptStep> wave;
    // Each wave shows 1061 and then 1060 with a 12-count step of kind 3 after each, so the script
    // ends on 1060.
    for (int i = 0; i < 3; ++i)
        wave.insert(wave.end(), {{1, 1061}, {3, 12}, {1, 1060}, {3, 12}});
    std::vector<AnimScriptStep> hop;
    // Each hop moves up 24 and back down 24, so the figure ends where it started, on picture 1080.
    for (int i = 0; i < 2; ++i)
        hop.insert(hop.end(), {{1, 1081},
                               {2, AnimScriptPoint(0, -24)},
                               {3, 8},
                               {2, AnimScriptPoint(0, 24)},
                               {1, 1080},
                               {3, 8}});
    if (!AddScript(scene, 1010, wave, error) || !AddScript(scene, 1030, hop, error)) return false;

    if (!AddSoundItem(scene, 1989, EffectSamples(Effect::Chime), error)) return false;
    // Each cue adds a spoken sound and its timing under the same id.
    for (const Cue& cue : kCues)
        if (!AddCue(scene, cue, speak, error)) return false;
    // Loaded ahead: the opening's characters and cues when it is built, and the menu's
    // characters (with the pictures and cues of a child leaving through a hot spot) with the menu.
    if (!AddPreloadList(scene, 1010, {1060, 1061, 1075, 1076, 1077, 1080, 1081, 1093, 1094, 1095},
                        {1010, 1015, 1020, 1030, 1040}, error) ||
        !AddPreloadList(scene, 1020, {1020, 1022, 1027, 1028, 1029, 1030, 1032, 1037, 1038, 1039},
                        {1050, 1060, 1070, 1080}, error))
        return false;

    // Archive 0 holds only the common items. It is written before the scene file, so a failure
    // writing the scene leaves archive 0 already on disk.
    ArchiveWriter zero;
    return AddCommonItems(zero, error) && zero.WriteFile(archive0Path, error) &&
           scene.WriteFile(scenePath, error);
}

bool WriteMenuItemArchive(const std::string& key, const std::string& path, bool speak,
                          std::string* error) {
    const std::vector<MenuItem>& items = MenuItems();
    size_t k = 0;
    // A linear search by key; an unknown key leaves k at items.size().
    while (k < items.size() && key != items[k].key)
        ++k;
    if (k == items.size()) {
        if (error) *error = "no menu item for the activity " + key;
        return false;
    }
    const MenuItem& item = items[k];
    const MenuCard& card = kMenuCards[k];
    if (key != card.key) {
        if (error) *error = "the menu's card places are not in its items' order at " + key;
        return false;
    }
    ArchiveWriter archive;
    const Canvas icon = item.icon();
    // Both copies of the card's position come from kMenuCards, and the four ids from the item's
    // block of ten.
    const ModuleDescriptorFields descriptor{ItemId(k, 0), ItemId(k, 1), card.x,       card.y,
                                            card.x,       card.y,       ItemId(k, 2), ItemId(k, 3)};
    // One sentence in, so spoken[0] is its samples.
    const auto spoken = SpeakAll({item.spoken}, speak, path + ".speech");
    // Items are added in order and the file is written only if every one was added.
    return archive.Add("ILH", 1200, MakeModuleDescriptorItem(descriptor), 0, error) &&
           AddScenePicture(archive, 0, uint16_t(descriptor.image),
                           ActivityCard(icon, item.label, item.face, false), error) &&
           AddScenePicture(archive, 0, uint16_t(descriptor.pressedImage),
                           ActivityCard(icon, item.label, item.face, true), error) &&
           AddSoundItem(archive, uint16_t(descriptor.sound1), EffectSamples(item.effect), error) &&
           AddSoundItem(archive, uint16_t(descriptor.sound2), spoken[0], error) &&
           archive.WriteFile(path, error);
}

}  // namespace lumen::tools::sample
