// One body-part slot of the critter: ten places where its pictures stand, the animation steps
// that bring them on, and the drag of a placed picture.
#pragma once

#include <cstdint>

#include "platform/win/geometry.h"

class CLumAnim;

class CPartSlot {
public:
    static constexpr int kPlaces = 10;

    explicit CPartSlot(int16_t slot);
    ~CPartSlot();
    CPartSlot(const CPartSlot&) = delete;
    CPartSlot& operator=(const CPartSlot&) = delete;

    // Every picture hidden and back at its home place; the drop counters cleared.
    void Reset();
    // Shows n pictures centred on the ten places, through the slot's animation steps.
    void ShowCount(int16_t n);
    // The place of the anim among this slot's pictures, or -1.
    int PlaceOf(const CLumAnim* anim) const;
    // A click on the picture at the place: drag, push-back off the print corner, wiggle.
    int16_t OnPictureClick(int place);

    // The picture of place i at animation step k (slot 1 draws a random one).
    int16_t ImageFor(int place, int step) const;
    int16_t Slot() const { return m_slot; }
    CLumAnim* Picture(int place) const { return m_pictures[place]; }
    POINT Home(int place) const { return m_home[place]; }
    int Steps() const;

    int16_t Sound() const;

    // Celebrations: the rectangle of the shown pictures (scene coordinates, empty for none), and
    // the pictures (their image + offset) stamped into an image whose top-left is origin.
    RECT PicturesRect() const;
    void StampInto(int16_t imageId, POINT origin, int16_t imageOffset);
    void HidePictures();
    bool HasPictures() const;

private:
    // Fields in their fixed order.
    int16_t m_hasComposite = 0;
    int16_t m_originX = 9999, m_originY = 9999;
    int16_t m_pictureCount = kPlaces;
    CLumAnim* m_compositeAnim = nullptr;
    CLumAnim* m_pictures[kPlaces] = {};
    int16_t m_compositeImage = 0, m_alternateImage = 0;
    int16_t m_compositeMade = 0, m_alternateMade = 0;
    int16_t m_slot = 0;
    POINT m_home[kPlaces] = {};
    int16_t m_dropsLeft = 0, m_dropsUp = 0;
};
