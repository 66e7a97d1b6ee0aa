/*
 * Manages one body-part slot of the critter scene: ten anims at the home points from the slot's
 * kSlots row, plus one composite anim. ShowCount brings a centred run of pictures on through the
 * slot's steps and plays the slot's sound. OnPictureClick lets the player drag one picture, pushes
 * it off the print corner, then wiggles it or plays its sound. PicturesRect and StampInto read the
 * shown pictures back into a composite image, and Reset puts every anim home and clears the drop
 * counters that OnPictureClick advances. The slot number indexes kSlots directly, so it must lie
 * between 0 and kSlotCount - 1.
 */
#include "activities/Critter/part_slot.h"

#include "activities/Critter/critter_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/spot_api.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/sprite.h"
#include "engine/sound/sound_api.h"

namespace {

// One row per slot. places holds the home points in scene coordinates, and baseImage is the
// picture of place 0 at step 0. steps is how many animation steps ShowCount runs (1 or 5 in the
// table), and sound is the id played with the pictures.
struct SlotInfo {
    POINT places[CPartSlot::kPlaces];
    int16_t baseImage;
    int steps;
    int16_t sound;
};

// Scene points of the ten places, the first picture, the animation steps and the slot's sound.
const SlotInfo kSlots[kSlotCount] = {
    {{{377, 216},
      {382, 188},
      {392, 167},
      {409, 153},
      {433, 141},
      {489, 140},
      {503, 152},
      {510, 166},
      {518, 188},
      {520, 216}},
     17,
     5,
     301},
    {{{429, 194},
      {441, 185},
      {456, 180},
      {441, 203},
      {453, 194},
      {473, 194},
      {485, 203},
      {470, 180},
      {485, 185},
      {497, 194}},
     47,
     5,
     302},
    {{{407, 222},
      {405, 207},
      {410, 192},
      {416, 178},
      {434, 175},
      {490, 175},
      {505, 178},
      {512, 192},
      {519, 207},
      {517, 222}},
     307,
     1,
     581},
    {{{223, 337},
      {212, 328},
      {196, 313},
      {193, 302},
      {191, 277},
      {198, 252},
      {219, 234},
      {240, 227},
      {260, 229},
      {271, 242}},
     55,
     5,
     300},
    {{{261, 339},
      {284, 339},
      {307, 339},
      {330, 339},
      {353, 339},
      {376, 339},
      {398, 339},
      {421, 339},
      {444, 339},
      {467, 339}},
     96,
     1,
     582},
    {{{415, 312},
      {295, 282},
      {455, 267},
      {245, 262},
      {460, 307},
      {395, 282},
      {255, 292},
      {325, 292},
      {285, 312},
      {355, 312}},
     302,
     1,
     580},
};

// The step offsets of the five-step slots: the pictures grow and shrink back.
constexpr int16_t kStepOffsets[5] = {0, 10, 20, 10, 0};

// The print button's corner: a picture dropped beyond both is pushed back.
constexpr int kPrintCornerX = 517, kPrintCornerY = 367;
// How far the mouse may leave the critter's area during a drag before the picture hides.
constexpr int16_t kDragTolerance = 640;

// Packs GetSpotRect's four out-values into a RECT; they start at 0, so the result stays zero for
// any value the call does not set.
RECT SpotRect(int16_t spot) {
    int16_t l = 0, t = 0, r = 0, b = 0;
    GetSpotRect(spot, &l, &t, &r, &b);
    return RECT{l, t, r, b};
}

// The anim's picture rectangle in scene coordinates; empty without a picture.
RECT PictureRect(CLumAnim* anim) {
    CSprite* image = anim ? anim->GetImage() : nullptr;
    if (!image) return RECT{0, 0, 0, 0};
    int16_t x = 0, y = 0;
    GetAnimPos(anim, &x, &y);
    // The anim position is the picture's hotspot, so the top-left corner is the position minus the
    // hotspot. For example, position (400, 300) with hotspot (20, 10) and a 40 x 30 picture gives
    // {380, 290, 420, 320}.
    const int left = x - image->HotspotX(), top = y - image->HotspotY();
    return RECT{left, top, left + image->Width(), top + image->Height()};
}

}  // namespace

// Each place starts as an anim at its home point showing image 2, the same image that Reset and
// HidePictures set. The composite anim sits at (0, 0).
CPartSlot::CPartSlot(int16_t slot) : m_slot(slot) {
    for (int i = 0; i < kPlaces; ++i) {
        m_home[i] = kSlots[slot].places[i];
        m_pictures[i] = AddAnimAt(int16_t(m_home[i].x), int16_t(m_home[i].y), 2);
    }
    m_compositeAnim = AddAnimAt(0, 0, 2);
}

// Removes every anim still held. The composite and alternate images are freed only when their made
// flags are set.
CPartSlot::~CPartSlot() {
    for (CLumAnim*& picture : m_pictures) {
        if (picture) RemoveAnim(picture);
        picture = nullptr;
    }
    if (m_compositeAnim) RemoveAnim(m_compositeAnim);
    m_compositeAnim = nullptr;
    if (m_compositeMade) FreeImage(m_compositeImage);
    if (m_alternateMade) FreeImage(m_alternateImage);
}

int CPartSlot::Steps() const {
    return kSlots[m_slot].steps;
}

int16_t CPartSlot::Sound() const {
    return kSlots[m_slot].sound;
}

// Slot 1 ignores place and step and draws 47 plus GetRandom(8), and slot 5 always shows 302.
// Otherwise the picture is baseImage + place + step offset, with the offset 0 for one-step slots:
// slot 0, place 3, step 2 gives 17 + 3 + 20 = 40.
int16_t CPartSlot::ImageFor(int place, int step) const {
    if (m_slot == 1) return int16_t(47 + GetRandom(8));
    if (m_slot == 5) return 302;
    const int16_t offset = Steps() == 1 ? 0 : kStepOffsets[step];
    return int16_t(kSlots[m_slot].baseImage + place + offset);
}

// Only the home point and image 2 are restored, so dragged pictures come back. Zeroing the
// counters makes the next push-back off the print corner start at its shortest distance again.
void CPartSlot::Reset() {
    for (int i = 0; i < kPlaces; ++i) {
        if (!m_pictures[i]) continue;
        m_pictures[i]->ClearProgram();
        AnimShowImageAt(m_pictures[i], 2, int16_t(m_home[i].x), int16_t(m_home[i].y));
    }
    m_dropsLeft = m_dropsUp = 0;
}

void CPartSlot::ShowCount(int16_t n) {
    // first centres n pictures around places 4 and 5. n = 3 gives 4 - 1 = 3, so places 3 to 5, and
    // n = 10 gives 0, so all ten. n = 0 shows nothing and plays no sound, and places outside 0 to
    // 9 are skipped by the loop checks.
    const int first = 4 - (n - 1) / 2;
    if (n > 0) PlaySound(kSlots[m_slot].sound);
    for (int step = 0; step < Steps(); ++step) {
        for (int place = first; place < first + n && place < kPlaces; ++place)
            if (place >= 0 && m_pictures[place])
                AnimShowImage(m_pictures[place], ImageFor(place, step));
        // Each step waits until GetAnimState(kAllAnims) reports 1 before the next step's pictures
        // are set, so the steps play one after another.
        while (GetAnimState(kAllAnims) != 1)
            WaitTicks(2);
    }
    // Game mode adds a 60-tick pause once every step has finished.
    if (Critter().gameMode) WaitTicks(60);
}

int CPartSlot::PlaceOf(const CLumAnim* anim) const {
    // A null anim never matches, so it gives -1 even when a place holds no anim.
    for (int i = 0; i < kPlaces; ++i)
        if (anim && m_pictures[i] == anim) return i;
    return -1;
}

bool CPartSlot::HasPictures() const {
    for (CLumAnim* picture : m_pictures)
        if (picture && picture->GetImage()) return true;
    return false;
}

int16_t CPartSlot::OnPictureClick(int place) {
    // The drag happens only outside game mode and for a valid place holding an anim. Every path
    // flushes input and returns 1.
    if (!Critter().gameMode && place >= 0 && place < kPlaces && m_pictures[place]) {
        CLumAnim* picture = m_pictures[place];
        AnimToFront(picture);
        DragAnim(picture, kCritterSpot, 0, kDragTolerance, nullptr);
        // When the drop leaves the anim out of the engine's anim list, the place's pointer is
        // replaced, so later calls never use the old anim.
        if (!g_engine->AnimList()->Contains(picture)) {
            // The drop turned the picture into a static: the place gets a fresh, empty anim.
            m_pictures[place] = AddAnimAt(int16_t(m_home[place].x), int16_t(m_home[place].y), 2);
            FlushInput(0xFFFF);
            return 1;
        }
        const RECT r = PictureRect(picture);
        // A drop past both corner coordinates is pushed along the smaller overshoot. With r.right
        // 530 and r.bottom 400, right is 13 and down is 33, so the first such drop moves it left
        // by 0 + 13 + 7 = 20. Each later drop adds 5 more, and the distance wraps after 20 drops.
        const int right = r.right - kPrintCornerX, down = r.bottom - kPrintCornerY;
        if (right > 0 && down > 0) {
            if (right < down)
                AnimMoveBy(picture, int16_t(-(5 * (m_dropsLeft++ % 20) + right + 7)), 0);
            else
                AnimMoveBy(picture, 0, int16_t(-(5 * (m_dropsUp++ % 20) + down + 7)));
            WaitAnimDone(picture);
        }
        // Slots 2, 4 and 5 only play their sound, with the busy state on and input flushed. The
        // other slots wiggle the picture instead.
        if (m_slot == 2 || m_slot == 4 || m_slot == 5) {
            BeginBusy();
            FlushInput(0xFFFF);
            CritterPlay(kSlots[m_slot].sound);
            CritterWaitSounds();
            EndBusy();
        } else {
            const int16_t before = GetAnimImage(picture);
            CritterPlay(kSlots[m_slot].sound);
            const int16_t base = int16_t(kSlots[m_slot].baseImage + place);
            int16_t previous = before;
            // Queues seven frames, each differing from the one before, with a delay of 1 each. For
            // slots other than 1 the frames are base plus ten times GetRandom(3), the same series
            // of pictures that ImageFor steps through for this place.
            for (int frame = 0; frame < 7; ++frame) {
                int16_t next;
                do {
                    next = m_slot == 1 ? int16_t(47 + GetRandom(8))
                                       : int16_t(base + 10 * GetRandom(3));
                } while (next == previous);
                previous = next;
                AnimSetImage(picture, next);
                AnimDelay(picture, 1);
            }
            // Slot 1 keeps its last random frame, while the other slots end on the place's step-0
            // picture.
            if (m_slot != 1) {
                AnimSetImage(picture, base);
                AnimDelay(picture, 1);
            }
            WaitAnimDone(picture);
            RECT area = SpotRect(kCritterSpot), shown = PictureRect(picture), both;
            UnionRect(&both, &area, &shown);
            // The union equals the critter area only when the shown picture lies wholly inside it.
            // Otherwise the picture goes back to the one it showed before the wiggle.
            if (!EqualRect(&both, &area)) {
                AnimSetImage(picture, before);
                AnimDelay(picture, 3);
            }
        }
        WaitAnimDone(picture);
    }
    FlushInput(0xFFFF);
    return 1;
}

// Sets image 2, the image the anims get when created, without moving any of them.
void CPartSlot::HidePictures() {
    for (CLumAnim* picture : m_pictures)
        if (picture) AnimSetImage(picture, 2);
}

RECT CPartSlot::PicturesRect() const {
    // Starts empty. UnionRect with an empty rectangle yields the other rectangle, so the result is
    // the bounding box of the shown pictures, or empty when none are shown.
    RECT all{0, 0, 0, 0};
    for (CLumAnim* picture : m_pictures) {
        const RECT r = PictureRect(picture);
        if (!IsRectEmpty(&r)) UnionRect(&all, &all, &r);
    }
    return all;
}

// Each shown picture is stamped with its current image plus imageOffset, at its anim position
// minus origin. The origin and the composite flag are then stored in the fields.
void CPartSlot::StampInto(int16_t imageId, POINT origin, int16_t imageOffset) {
    for (CLumAnim* picture : m_pictures) {
        if (!picture || !picture->GetImage()) continue;
        int16_t x = 0, y = 0;
        GetAnimPos(picture, &x, &y);
        StampImageAt(imageId, int16_t(GetAnimImage(picture) + imageOffset), int16_t(x - origin.x),
                     int16_t(y - origin.y));
    }
    m_hasComposite = 1;
    m_originX = int16_t(origin.x);
    m_originY = int16_t(origin.y);
}
