// The pieces on the screen: the palette and the picture of the current layout, and what the
// pieces are called.
#include <cstddef>
#include <cstdlib>

#include "activities/Nibble/nibble_scene.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/ext/object_calls.h"
#include "engine/ext/scan_switching.h"

namespace {

// Image for statics that stand for no piece, so empty entries still own a static number.
constexpr int16_t kNoImage = 2;
// Piece image ids; a piece's row in kPieces is piece minus kFirstPiece.
constexpr int16_t kFirstPiece = 43, kLastPiece = 58;
constexpr int16_t kSnapSound = 810;

// A silhouette is its piece drawn with the piece's own colour (15 of the scene's colours) in
// the shadow colour (8): count 1, then the pair.
constexpr uint8_t kSilhouette[] = {1, 0, 15, 8};

// A piece's name sound, four prompts chosen by prompt number 1 to 4, and its level-one name sound.
struct PieceSounds {
    int16_t name;
    int16_t prompts[4];
    int16_t levelOneName;
};
// Pieces 43-58; piece 47 is named and asked for in words of its own at level 1.
constexpr PieceSounds kPieces[16] = {
    {1, {110, 210, 310, 410}, 610},  {20, {130, 230, 330, 430}, 630},
    {2, {111, 211, 311, 411}, 611},  {10, {120, 220, 320, 420}, 620},
    {24, {134, 234, 334, 434}, 634}, {3, {112, 212, 312, 412}, 612},
    {22, {132, 232, 332, 432}, 632}, {12, {122, 222, 322, 422}, 622},
    {12, {122, 222, 322, 422}, 622}, {21, {131, 231, 331, 431}, 631},
    {21, {131, 231, 331, 431}, 631}, {11, {121, 221, 321, 421}, 621},
    {11, {121, 221, 321, 421}, 621}, {23, {133, 233, 333, 433}, 633},
    {14, {124, 224, 324, 424}, 624}, {13, {123, 223, 323, 423}, 623},
};
// Used instead of piece 47's kPieces row only when the level is 1.
constexpr PieceSounds kPiece47LevelOne = {4, {113, 203, 303, 403}, 603};

// Null for ids outside 43 to 58, which makes every sound lookup below return 0.
const PieceSounds* SoundsOf(int16_t piece, int16_t level) {
    if (piece < kFirstPiece || piece > kLastPiece) return nullptr;
    if (piece == 47 && level == 1) return &kPiece47LevelOne;
    return &kPieces[piece - kFirstPiece];
}

// Puts the target into its slot again, or into a new one when the slot went with the others.
int16_t ScanStatic(int16_t slot, int16_t number, int16_t enabled) {
    // A negative slot skips the re-add. A negative result from the re-add falls back to a fresh
    // slot, so the entry always ends up with some slot number.
    const int16_t again = slot >= 0 ? AddScanTargetStatic(slot, number, 0, 0, 0, enabled) : -1;
    return again >= 0 ? again : AddScanTargetStatic(-1, number, 0, 0, 0, enabled);
}

// The layout's pieces at their scene points; the entries beyond its count hold none.
template <typename Entry, size_t N>
void Place(Entry (&entries)[N], int count, const NibbleStoredPiece* pieces,
           void (*toScene)(int16_t, int16_t, int16_t*, int16_t*)) {
    // Every entry up to N is zeroed first, so entries past count keep no piece from the previous
    // layout.
    for (int i = 0; i < int(N); ++i) {
        Entry& e = entries[i];
        e.piece = e.x = e.y = 0;
        if (i >= count) continue;
        e.piece = pieces[i].piece;
        toScene(pieces[i].x, pieces[i].y, &e.x, &e.y);
    }
}

}  // namespace

void NibbleSetSilhouette(int16_t number, bool on) {
    // Passing null for the table takes the silhouette colouring off again.
    RecolourObject(number, on ? kSilhouette : nullptr, 1);
}

int16_t NibbleNameSound(int16_t piece, int16_t level) {
    const PieceSounds* s = SoundsOf(piece, level);
    return s ? s->name : int16_t(0);
}

int16_t NibblePromptSound(int16_t piece, int16_t prompt, int16_t level) {
    const PieceSounds* s = SoundsOf(piece, level);
    // A prompt outside 1 to 4 gives sound 0.
    return s && prompt >= 1 && prompt <= 4 ? s->prompts[prompt - 1] : int16_t(0);
}

int16_t NibbleLevelOneName(int16_t piece) {
    // Always looks up level 1, so piece 47 gives its own level-one name.
    const PieceSounds* s = SoundsOf(piece, 1);
    return s ? s->levelOneName : int16_t(0);
}

// Groups 1 to 5 cover every piece from 43 to 58, so 0 comes back only for other ids. The third
// thinning in NibbleWrongAnswer keys on these groups.
int16_t NibblePieceGroup(int16_t piece) {
    if (NibblePieceIn(piece, {47, 57})) return 1;
    if (NibblePieceIn(piece, {43, 44, 46})) return 2;
    if (NibblePieceIn(piece, {48, 49, 50, 51})) return 3;
    if (NibblePieceIn(piece, {45, 52, 53, 54, 55})) return 4;
    if (NibblePieceIn(piece, {56, 58})) return 5;
    return 0;
}

// Both pieces must be in the same kind for a hint; the kinds leave out 43, 45 and 48. Example:
// asked 53 and picked 52 gives 701, but picked 55 gives 705. Unrelated pieces give 503.
int16_t NibbleSameKindSound(int16_t asked, int16_t picked) {
    struct Kind {
        std::initializer_list<int16_t> pieces;
        int16_t first, second;  // said when the pick is among the kind's first pieces, or not
    };
    const Kind kinds[] = {
        {{47, 57}, 703, 707},         {{44, 46}, 700, 704}, {{49, 50, 51}, 702, 706},
        {{52, 53, 54, 55}, 701, 705}, {{56, 58}, 708, 709},
    };
    for (const Kind& k : kinds)
        if (NibblePieceIn(asked, k.pieces) && NibblePieceIn(picked, k.pieces))
            return NibblePieceIn(picked, {44, 47, 49, 52, 53, 56}) ? k.first : k.second;
    return 503;
}

// Only the entries and counts change; callers must clear the old statics and build new ones
// themselves.
void NibbleNextLayout(int16_t levelOffset) {
    NibbleState& s = Nibble();
    s.layout = NibbleLayoutAfter(s.layout, levelOffset, s.mode == kNibbleExplore);
    const NibbleStoredPiece* pieces = nullptr;
    s.paletteCount = int16_t(NibblePaletteLayout(s.layout, &pieces));
    Place(s.palette, s.paletteCount, pieces, NibblePalettePoint);
    s.pictureCount = int16_t(NibblePictureLayout(s.layout, &pieces));
    Place(s.picture, s.pictureCount, pieces, NibblePicturePoint);
    s.wrongTries = 0;
}

int16_t NibbleIsSpecialPicture() {
    return NibbleIsSpecialLayout(Nibble().layout) ? 1 : 0;
}

// Static numbers are zeroed because ClearStatics leaves the old numbers stale.
void NibbleClearPieces() {
    ClearStatics();
    SetSceneBackground(0);
    NibbleState& s = Nibble();
    for (NibblePaletteEntry& e : s.palette)
        e.staticNumber = 0;
    for (NibblePictureEntry& e : s.picture)
        e.staticNumber = 0;
}

// All thirteen entries get a static and a scan slot. Entries past paletteCount get a blank static
// and a disabled slot, so the scanner's targets for the palette keep their places.
void NibbleBuildPalette() {
    NibbleState& s = Nibble();
    s.paletteThinned = 0;
    for (int i = 0; i < kNibblePaletteMax; ++i) {
        NibblePaletteEntry& e = s.palette[i];
        const bool shown = i < s.paletteCount;
        e.staticNumber = shown ? AddStaticAt(e.piece, e.x, e.y, 1) : AddStaticAt(kNoImage, 0, 0, 0);
        e.state = shown ? kPieceShown : kPieceGone;
        e.scanSlot = ScanStatic(e.scanSlot, e.staticNumber, shown ? 1 : 0);
    }
}

// Only the first pictureCount slots are built. kPieceOutline shows each piece as a silhouette, and
// any other kind shows the blank image.
void NibbleBuildPicture(int16_t kind) {
    NibbleState& s = Nibble();
    for (int i = 0; i < s.pictureCount; ++i) {
        NibblePictureEntry& e = s.picture[i];
        e.staticNumber = AddStaticAt(kind == kPieceOutline ? e.piece : kNoImage, e.x, e.y, 1);
        e.state = kind;
        if (kind == kPieceOutline) NibbleSetSilhouette(e.staticNumber, true);
    }
}

// The entry keeps a blank static in place of its piece, and its scan target is disabled, not
// removed.
void NibbleRemovePaletteEntry(int i) {
    NibblePaletteEntry& e = Nibble().palette[i];
    const int16_t empty = AddStaticAt(kNoImage, 0, 0, 0);
    DeleteStatic(e.staticNumber);
    e.staticNumber = empty;
    e.state = kPieceGone;
    if (e.scanSlot >= 0) EnableScanTarget(e.scanSlot, 0);
}

// Only entries within paletteCount that were removed come back, and their scan targets come back
// disabled. NibbleEnablePaletteScan turns them on again when the next piece is asked for.
void NibbleRestorePalette() {
    NibbleState& s = Nibble();
    for (int i = 0; i < s.paletteCount; ++i) {
        NibblePaletteEntry& e = s.palette[i];
        if (e.state != kPieceGone) continue;
        DeleteStatic(e.staticNumber);
        e.staticNumber = AddStaticAt(e.piece, e.x, e.y, 1);
        e.state = kPieceShown;
        // The new static takes the entry's place in the scanner's walk.
        if (e.scanSlot >= 0) e.scanSlot = ScanStatic(e.scanSlot, e.staticNumber, 0);
    }
    s.paletteThinned = 0;
}

// Fills the first outline slot of the same piece that lies strictly within reach on both axes.
// Example: a drop at (400, 210) with reach 20 fills a slot at (389, 208). When nothing matches,
// the dropped static stays where it fell.
bool NibbleFillNear(int16_t dropped, int16_t piece, int16_t reach) {
    NibbleState& s = Nibble();
    int16_t x = 0, y = 0;
    GetStaticPos(dropped, &x, &y);
    for (int i = 0; i < s.pictureCount; ++i) {
        NibblePictureEntry& e = s.picture[i];
        if (e.piece != piece || e.state != kPieceOutline || std::abs(x - e.x) >= reach ||
            std::abs(y - e.y) >= reach)
            continue;
        DeleteStatic(dropped);
        NibbleSetSilhouette(e.staticNumber, false);
        e.state = kPieceShown;
        NibbleSay(kSnapSound);
        return true;
    }
    return false;
}
