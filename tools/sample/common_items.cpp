/*
 * Builds the items every program's archive 0 shares and the small helpers that add pictures,
 * sounds and spots to an archive. Pictures are drawn on a Canvas, turned into compressed 'SPR'
 * items and added under their id; sounds become 'SND' items and spots 'SPT' items. Each helper
 * returns false at the first failure, with the reason left in *error by the call that failed, and
 * some helpers put the id in front of that reason. AddCommonItems adds the palette, the scanning
 * highlight, eight bottom-button pictures and the About picture in that order.
 */
#include "tools/sample/common_items.h"

#include "tools/archive/image_items.h"
#include "tools/archive/scene_items.h"
#include "tools/sample/about_picture.h"
#include "tools/sample/sample_sounds.h"

namespace lumen::tools::sample {

namespace {

// Width and height of every bottom-button canvas, including the two pixels of shadow or push.
constexpr int kBottomButtonSide = 32;

// Each icon drawer takes the offset ButtonPicture passes (0 raised, 2 pushed in) and adds it to
// every coordinate, so the icon moves with the face.
void DrawDoor(Canvas& c, int s) {
    c.FillRect(10 + s, 6 + s, 12, 19, Brown);
    c.Frame(10 + s, 6 + s, 12, 19, Ink);
    c.Ellipse(19 + s, 16 + s, 1.5, 1.5, Yellow);
}

void DrawBackArrow(Canvas& c, int s) {
    c.Triangle(6 + s, 15 + s, 16 + s, 6 + s, 16 + s, 24 + s, Paper);
    c.FillRect(15 + s, 11 + s, 10, 9, Paper);
}

// An upward triangle (apex 10 above the centre) over a downward one (apex 11 below) gives a
// six-pointed star.
void DrawStar(Canvas& c, int s) {
    const double cx = 15 + s, cy = 15.5 + s;
    c.Triangle(cx, cy - 10, cx - 9, cy + 7, cx + 9, cy + 7, Yellow);
    c.Triangle(cx, cy + 11, cx - 9, cy - 5, cx + 9, cy - 5, Yellow);
}

void DrawPrinter(Canvas& c, int s) {
    c.FillRect(10 + s, 5 + s, 11, 8, Paper);
    c.Frame(10 + s, 5 + s, 11, 8, Ink);
    c.FillRect(6 + s, 12 + s, 19, 9, Grey);
    c.Frame(6 + s, 12 + s, 19, 9, Ink);
    c.FillRect(10 + s, 19 + s, 11, 7, Paper);
    c.Frame(10 + s, 19 + s, 11, 7, Ink);
    c.Ellipse(22 + s, 15 + s, 1.2, 1.2, Green);
}

}  // namespace

// The rings are drawn in order, so each narrower band lies over the wider one before it; the 60 x
// 60 size fixes the centre that HighlightHotspot reports.
Canvas HighlightPicture() {
    Canvas canvas(60, 60);
    canvas.Ring(30, 30, 29.5, 23, Ink);
    canvas.Ring(30, 30, 28.5, 24, Yellow);
    canvas.Ring(30, 30, 26.5, 25.5, Orange);
    return canvas;
}

// If the sprite cannot be made, the && stops before Add, and the reason stays as MakeSpriteItem
// left it.
bool AddPicture(ArchiveWriter& archive, uint16_t id, const Canvas& picture, std::string* error) {
    auto item = MakeSpriteItem(picture.Picture(), SpriteForm::Compressed, error);
    return item && archive.Add("SPR", id, std::move(*item), 0, error);
}

bool AddScenePicture(ArchiveWriter& archive, uint16_t base, int id, const Canvas& picture,
                     std::string* error) {
    // The item id wraps modulo 65536 when base + id overflows, but the error names only the local
    // id, e.g. "picture 301: ...".
    if (AddPicture(archive, uint16_t(base + id), picture, error)) return true;
    if (error) *error = "picture " + std::to_string(id) + ": " + *error;
    return false;
}

HotspotRecord HighlightHotspot() {
    // Measures a freshly drawn highlight so the hotspot follows any size change in
    // HighlightPicture: 60 / 2 gives (30, 30) for image 1.
    const Canvas highlight = HighlightPicture();
    return {1, int16_t(highlight.Width() / 2), int16_t(highlight.Height() / 2)};
}

bool AddSoundItem(ArchiveWriter& archive, uint16_t id, const std::vector<uint8_t>& samples,
                  std::string* error) {
    auto item = SoundItemOf(samples, error);
    if (item && archive.Add("SND", id, std::move(*item), 0, error)) return true;
    if (error) *error = "sound " + std::to_string(id) + ": " + *error;
    return false;
}

bool AddSpotItem(ArchiveWriter& archive, std::vector<uint16_t>& ids, uint16_t id, int16_t left,
                 int16_t top, int16_t right, int16_t bottom, std::string* error) {
    // The id is appended before the item is added, so it stays in ids even when Add returns false.
    ids.push_back(id);
    return archive.Add("SPT", id, MakeSpotItem(left, top, right, bottom), 0, error);
}

bool AddSpokenSounds(ArchiveWriter& archive, uint16_t base, const std::vector<SpokenText>& texts,
                     bool speak, const std::string& scratchFolder, std::string* error) {
    std::vector<std::string> words;
    for (const SpokenText& t : texts)
        words.push_back(t.text);
    // SpeakAll returns one sample buffer per word, in the order given, so samples[i] is the sound
    // of texts[i].
    const auto samples = SpeakAll(words, speak, scratchFolder);
    for (size_t i = 0; i < texts.size(); ++i)
        if (!AddSoundItem(archive, uint16_t(base + texts[i].id), samples[i], error)) return false;
    return true;
}

bool AddCommonItems(ArchiveWriter& archive, std::string* error) {
    auto palette = MakePaletteItem(SamplePalette(), error);
    if (!palette || !archive.Add("PAL", 0, std::move(*palette), 0, error)) return false;
    if (!AddPicture(archive, 1, HighlightPicture(), error)) return false;
    struct Button {
        uint16_t offId;
        uint8_t face;
        // Matches the DrawIcon signature of ButtonPicture: the canvas and the press offset.
        void (*icon)(Canvas&, int);
    };
    const Button buttons[] = {
        {100, Red, DrawDoor},         // Back on the first scene: leave the program
        {102, Green, DrawBackArrow},  // Back to the scene before
        {104, Blue, DrawStar},        // the second button
        {106, Orange, DrawPrinter},   // print
    };
    // Each button takes two ids, off at offId and pressed at offId + 1, so print pressed becomes
    // 107 and the four buttons fill 100-107.
    for (const Button& b : buttons) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            const Canvas picture =
                ButtonPicture(kBottomButtonSide, kBottomButtonSide, b.face, pressed != 0, b.icon);
            if (!AddPicture(archive, uint16_t(b.offId + pressed), picture, error)) return false;
        }
    }
    return AddPicture(archive, kAboutPictureId, AboutPicture(), error);
}

}  // namespace lumen::tools::sample
