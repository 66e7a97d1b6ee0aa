/*
 * Builds Nibble Nook's two archives with ArchiveWriter. The scene archive gets the palette, a
 * point, hot spots, every picture, six spots and their list, six preload lists, the spoken sounds
 * from SceneSounds and two effect sounds. Archive 0 gets the common items and two mode-change
 * remarks. Each step returns false with the reason in *error as soon as one fails. The scene
 * archive is built first, but archive 0 is written to disk first, so if the scene's write fails,
 * archive 0 has already been written.
 */
#include "tools/sample/nibble_content.h"

#include <vector>

#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/nibble_pictures.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"

namespace lumen::tools::sample {

namespace {

// What the pieces are called: name sound, name, and the pieces' ids for the prompts (prompt k of
// a name is k x 100 + 10 + the name's row, the name at level 1 600 + 10 + row).
struct PieceName {
    // This is the short id of the sound that speaks the name.
    int16_t sound;
    int16_t row;  // prompt and level-one name offset
    const char* name;
};
// The sound and the row are equal for every piece except the first three, which have sounds 1–3
// and rows 0–2. Sound 4 and row 3 go to the triangle, which is added separately.
const PieceName kNames[] = {
    {1, 0, "circle"},
    {2, 1, "square"},
    {3, 2, "oval"},
    {10, 10, "little circle"},
    {11, 11, "little square"},
    {12, 12, "half circle"},
    {13, 13, "heart"},
    {14, 14, "little triangle"},
    {20, 20, "big circle"},
    {21, 21, "rectangle"},
    {22, 22, "arch"},
    {23, 23, "star"},
    {24, 24, "big triangle"},
};

std::vector<SpokenText> SceneSounds() {
    std::vector<SpokenText> s;
    // For a given row r and first id f, this adds prompts at 100 + f, 200 + r, 300 + r, 400 + r
    // and 600 + r. For "square", row 1 becomes 11, giving 111, 211, 311, 411 and 611.
    auto prompts = [&](int16_t row, int16_t first, const std::string& name) {
        s.push_back({uint16_t(100 + first), "Find the " + name + "."});
        s.push_back({uint16_t(200 + row), "Where is the " + name + "?"});
        s.push_back({uint16_t(300 + row), "Can you find a " + name + "?"});
        s.push_back({uint16_t(400 + row), "Now find another " + name + "."});
        s.push_back({uint16_t(600 + row), "That is the " + name + "."});
    };
    for (const PieceName& n : kNames) {
        s.push_back({uint16_t(n.sound), std::string(n.name)});
        prompts(int16_t(10 + n.row), int16_t(10 + n.row), n.name);
    }
    // The level-one triangle, asked for by its plain name.
    s.push_back({4, "triangle"});
    // The triangle's first prompt is 113, next to circle 110, square 111 and oval 112. Its other
    // prompts use row 3: 203, 303, 403, 603.
    prompts(3, 13, "triangle");
    const SpokenText lines[] = {
        {100, "Let's fill in the picture! Find the shape I ask for."},
        {101, "Look, a special picture!"},
        {102, "Here is a funny picture!"},
        {103, "This picture is a special one!"},
        {108, "Bye bye! Come back soon!"},
        {109, "Hooray, hooray! Let's all dance together!"},
        {500, "Oops!"},
        {501, "Hmm, no."},
        {502, "Not that one."},
        {503, "Try again."},
        {504, "Have another look."},
        {506, "That shape is round. Look for one with corners."},
        {700, "That circle is too big."},
        {701, "Close! That rectangle is not the one."},
        {702, "Close! That is an arch."},
        {703, "That triangle is too big."},
        {704, "That circle is too small."},
        {705, "Close! That square is not the one."},
        {706, "Close! Look which way it faces."},
        {707, "That triangle is too small."},
        {708, "That is a star. Look for the heart."},
        {709, "That is a heart. Look for the star."},
        {799, "You did it!"},
        {800, "Yes!"},
        {801, "Great job!"},
        {802, "That's right!"},
        {803, "You made a picture!"},
        {805, "It looks wonderful!"},
        {806, "Let's make another one!"},
        {807, "What a special picture!"},
        {808, "You finished it all by yourself!"},
        {990, "Welcome to Nibble Nook! Drag the shapes onto the picture."},
    };
    s.insert(s.end(), std::begin(lines), std::end(lines));
    return s;
}

// The scene's palette: the sample palette with the pieces' colour warmed up, so that pieces are
// bright and their silhouettes (the shadow colour) stand out.
std::vector<Rgb> NibblePalette() {
    std::vector<Rgb> colours = SamplePalette();
    // Only the entry at kPieceColour changes; every other index keeps the sample palette's colour.
    colours[kPieceColour] = Rgb{kPieceRed, kPieceGreen, kPieceBlue};
    return colours;
}

// Each image id becomes a record with a sound of 0, and each sound id a record with an image of 0.
// All images come before all sounds.
std::vector<PreloadRecord> Preload(std::initializer_list<int> images,
                                   std::initializer_list<int> sounds) {
    std::vector<PreloadRecord> records;
    for (int id : images)
        records.push_back({int16_t(id), 0});
    for (int id : sounds)
        records.push_back({0, int16_t(id)});
    return records;
}

}  // namespace

bool WriteNibbleArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                         std::string* error) {
    ArchiveWriter scene;
    auto palette = MakePaletteItem(NibblePalette(), error);
    if (!palette || !scene.Add("PAL", kNibbleBase, std::move(*palette), 0, error)) return false;
    if (!scene.Add("PNT", kNibbleBase, MakePointItem(0, 0), 0, error)) return false;

    // The guide of Question mode stands in its nook with its eyes at kNibbleQuestionEyes when
    // placed where the activity places it: its pictures are placed by a point above their
    // top-left corner. The scan highlight is placed by its centre.
    std::vector<HotspotRecord> hotspots = {HighlightHotspot()};
    // Placing a picture so that this hot spot lands on the place point puts the eyes at place −
    // hot + eye. That equals place − (eye − (eyes − place)) + eye = eyes, so the eyes land at
    // kNibbleQuestionEyes.
    const int16_t guideHotX = int16_t(kGuideEyeX - (kNibbleQuestionEyesX - kNibbleQuestionPlaceX));
    const int16_t guideHotY = int16_t(kGuideEyeY - (kNibbleQuestionEyesY - kNibbleQuestionPlaceY));
    // Only the Question-mode guide pictures 12–22 get this hot spot. The Explore pictures 301–311
    // get none.
    for (int16_t id = 12; id <= 22; ++id)
        hotspots.push_back({id, guideHotX, guideHotY});
    if (!scene.Add("HT#", kNibbleBase, MakeHotspotItem(hotspots), 0, error)) return false;

    struct Picture {
        int id;
        Canvas canvas;
    };
    std::vector<Picture> pictures;
    pictures.push_back({0, NibbleBackground()});
    // The guide: 12 looks at the child, 13-20 look about (13 and 20 talking), 21 and 22 blink;
    // 301-311 the same in Explore (301 resting).
    const int sectorOf[8] = {0, 4, 2, 6, 5, 7, 3, 1};  // offsets 2-9 from the looking picture
    // Each pass adds base + 1 looking at the child, then base + 2 to base + 9 looking in the eight
    // directions given by sectorOf, then base + 10 with half lids and base + 11 with shut lids. Id
    // 13 has direction 0 and looks right; id 14 has direction 4 and looks left. Only ids 13 and 20
    // talk, and both fall in the first pass.
    for (int base : {11, 300}) {
        pictures.push_back({base + 1, NibbleGuidePicture(-1, false, 0)});
        for (int i = 0; i < 8; ++i) {
            const int id = base + 2 + i;
            pictures.push_back({id, NibbleGuidePicture(sectorOf[i], id == 13 || id == 20, 0)});
        }
        pictures.push_back({base + 10, NibbleGuidePicture(-1, false, 1)});
        pictures.push_back({base + 11, NibbleGuidePicture(-1, false, 2)});
    }
    // The bird's frames are 23–27 and the frog's are 28–33. The level buttons take 34, 38, 40 and
    // 42, and the pieces 43–58, one picture each.
    for (int f = 0; f < 5; ++f)
        pictures.push_back({23 + f, NibbleBirdPicture(f)});
    for (int f = 0; f < 6; ++f)
        pictures.push_back({28 + f, NibbleFrogPicture(f)});
    pictures.push_back({34, NibbleLevelPicture(1, false)});
    pictures.push_back({38, NibbleLevelPicture(2, false)});
    pictures.push_back({40, NibbleLevelPicture(3, false)});
    pictures.push_back({42, NibbleLevelPicture(3, true)});
    for (int piece = 43; piece <= 58; ++piece)
        pictures.push_back({piece, NibblePiecePicture(piece)});
    pictures.push_back({63, NibbleMarkerPicture()});
    pictures.push_back({312, ControlButtonPicture(Control::Leave, false)});
    pictures.push_back({313, ControlButtonPicture(Control::Leave, true)});
    pictures.push_back({314, ControlButtonPicture(Control::Print, false)});
    pictures.push_back({315, ControlButtonPicture(Control::Print, true)});
    for (const Picture& p : pictures)
        if (!AddScenePicture(scene, kNibbleBase, p.id, p.canvas, error)) return false;

    // The spots get ids 8001–8006 in this order. The rects have exclusive right and bottom edges,
    // while the spot items take inclusive corners. Level 1's rect (366, 35, 436, 97) becomes the
    // spot 366, 35, 435, 96.
    const NibbleRect rects[6] = {NibbleLevelRect(1), NibbleLevelRect(2), NibbleLevelRect(3),
                                 kNibbleGuideRest,   kNibbleTray,        kNibbleFrame};
    std::vector<uint16_t> spots;
    for (int i = 0; i < 6; ++i) {
        const uint16_t id = uint16_t(kNibbleBase + i + 1);
        spots.push_back(id);
        if (!scene.Add("SPT", id,
                       MakeSpotItem(rects[i].left, rects[i].top, int16_t(rects[i].right - 1),
                                    int16_t(rects[i].bottom - 1)),
                       0, error))
            return false;
    }
    if (!scene.Add("SP#", kNibbleBase, MakeSpotListItem(spots), 0, error)) return false;

    // Preload lists: 1 Explore's guide and names, 2 the answers, 3 the hints, 4 the questions,
    // 5 the end of a picture, 6 the pieces and buttons.
    const std::vector<PreloadRecord> lists[6] = {
        Preload({301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311},
                {1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}),
        Preload({12, 13, 20, 21, 22}, {800, 801, 802, 810}),
        Preload({}, {500, 501, 502, 503, 504, 506}),
        Preload({12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, {100, 101, 102, 103}),
        Preload({23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}, {109, 799, 803, 805, 806, 807, 808}),
        Preload(
            {34, 38, 40, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 63},
            {}),
    };
    for (int i = 0; i < 6; ++i)
        if (!scene.Add("AN_", uint16_t(kNibbleBase + i + 1), MakePreloadItem(lists[i]), 0, error))
            return false;

    if (!AddSpokenSounds(scene, kNibbleBase, SceneSounds(), speak, scenePath + ".speech", error))
        return false;
    // 8810 and 8991 match no spoken id, since the spoken ids stop at 808 and skip 991.
    if (!AddSoundItem(scene, kNibbleBase + 810, EffectSamples(Effect::Pop), error) ||
        !AddSoundItem(scene, kNibbleBase + 991, EffectSamples(Effect::Chime), error))
        return false;

    ArchiveWriter zero;
    const std::vector<SpokenText> modeSounds = {
        {903, "Let's play a listening game!"},
        {904, "Now you can make your own picture!"},
    };
    // The two remarks go to archive 0 at short ids 903 and 904, with base 0. The && chain stops at
    // the first failure.
    return AddCommonItems(zero, error) &&
           AddSpokenSounds(zero, 0, modeSounds, speak, archive0Path + ".speech", error) &&
           zero.WriteFile(archive0Path, error) && scene.WriteFile(scenePath, error);
}

}  // namespace lumen::tools::sample
