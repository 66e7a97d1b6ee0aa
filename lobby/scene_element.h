// The menu's elements: pictures the child can point at and click. Each shows its picture through
// one animation object of the engine and reports pointer events, clicks and animation signals to
// its owner node.
#pragma once

#include <cstdint>

#include "lobby/runtime/blink_event.h"
#include "lobby/runtime/effect_element.h"
#include "lobby/runtime/short_geometry.h"
#include "lobby/runtime/zoom_event.h"
#include "lobby/scene_node.h"

class CLumAnim;

class HotSpotElement : public ClickableElement {
public:
    HotSpotElement(SceneNode* owner, int16_t layer);
    // Stops being the focused element.
    ~HotSpotElement() override;
    HotSpotElement(const HotSpotElement&) = delete;
    HotSpotElement& operator=(const HotSpotElement&) = delete;

    virtual void ApplyClip() = 0;
    virtual int16_t OnPointerEnter(ShortPoint point);
    virtual int16_t OnPointerMove(ShortPoint point);
    virtual int16_t OnPointerLeave();
    virtual void Show(int16_t effect);
    // Hidden while focused: its pointer-leave, and nothing is focused.
    virtual void Hide(int16_t effect);
    virtual ShortPoint GetPoint() const = 0;
    virtual void Redraw() = 0;
    virtual int16_t WaitAnim() = 0;
    virtual void SetLayer(int16_t layer) { m_layer = layer; }
    virtual void ApplyLayerBefore() = 0;
    virtual void ApplyLayerAfter() = 0;
    virtual void EnableClick() { m_clickable = 1; }
    virtual void DisableClick() { m_clickable = 0; }
    virtual bool IsPointerOver() const = 0;
    // Its scan slot, or -1 when it registers none.
    virtual int16_t AddScanTarget(ShortPoint offset, int16_t argument) = 0;
    // The owner's element click, with this element as the sender.
    int16_t OnClickAt(ShortPoint point, int16_t modifiers) override;
    virtual int16_t OnSignal(int16_t number);

    bool IsClickable() const override { return m_clickable != 0; }
    bool IsShown() const { return m_shown != 0; }
    SceneNode* Owner() const { return m_owner; }
    int16_t Layer() const { return m_layer; }
    void SetBounds(const ShortRect& bounds) { m_bounds = bounds; }
    const ShortRect& Bounds() const { return m_bounds; }

    // The element the pointer is over, or null.
    static HotSpotElement* Focused();
    // Sends the enter, move and leave events for where the pointer is now (a scene's tick).
    static void TrackPointer();
    // Whether the pointer is where the last tracking saw it, its button as it was, and no element
    // came, went or moved since.
    static bool PointerAtRest();

protected:
    SceneNode* m_owner;
    int16_t m_layer;
    int16_t m_shown = 1;
    int16_t m_clickable = 1;
    ShortRect m_bounds = kRuntimeScreen;
};

class SceneElement : public HotSpotElement, public EffectElement {
public:
    // The picture at point; a generated picture is shared with an identical one in use when share
    // is set.
    SceneElement(SceneNode* owner, ShortPoint point, int16_t layer, int16_t imageId, bool share);
    ~SceneElement() override;

    void ApplyClip() override;
    void Show(int16_t effect) override;
    void Hide(int16_t effect) override;
    ShortPoint GetPoint() const override;
    void Redraw() override;
    int16_t WaitAnim() override;
    void SetLayer(int16_t layer) override;
    void ApplyLayerBefore() override;
    void ApplyLayerAfter() override;
    void EnableClick() override;
    void DisableClick() override;
    bool IsPointerOver() const override;
    int16_t AddScanTarget(ShortPoint offset, int16_t argument) override;
    int16_t OnSignal(int16_t number) override;

    virtual void AddInstr(int16_t opcode, int32_t operand);
    // Shows the picture; answers the id the element now uses.
    virtual int16_t SetImage(int16_t id, bool share);
    virtual void ToFront();
    virtual void ToBack();
    virtual int16_t GlideTo(ShortPoint point);
    // Ten equal steps a tick apart, and one for what they leave over; waits for the end.
    virtual int16_t Glide(ShortPoint delta);
    virtual void MoveTo(ShortPoint point);
    virtual void MoveBy(ShortPoint delta);

    // Shown, the point inside the visible rectangle and on an opaque pixel of the picture.
    bool HitTest(ShortPoint point) const;
    // Signal n once the animation object has finished what it was given.
    void SignalWhenDone(int16_t n);
    void SetClip(const ShortRect& clip, bool notify) override;
    // Shows pressed while the button is held and the pointer is over the element: 1 when it was
    // released over it. Switch users press and release at once: 1.
    int16_t TrackPress(int16_t pressedId, int16_t normalId);
    // The 'ANI' item's instructions; -1 runs none.
    void RunScript(int16_t id);
    // The sound with its 'CUE' item's last picture; 1 when a click cut the wait short.
    int16_t PlayCue(int16_t id, int16_t wait);
    // The clip (or picture) on the screen, cut to the bounds; the zero rectangle when empty.
    ShortRect VisibleRect() const;
    ShortPoint Centre() const;

    ShortRect Clip() const override { return m_clip; }
    ShortRect PictureRect() const override;
    bool IsShown() const override { return HotSpotElement::IsShown(); }

    CLumAnim* Anim() const { return m_anim; }
    int16_t Image() const { return m_image; }
    void SetOffset(ShortPoint offset) { m_offset = offset; }
    void SetForwardSignals(bool forward) { m_forwardSignals = forward ? 1 : 0; }
    void SetFreeImage(bool free) { m_freeImage = free ? 1 : 0; }
    ZoomEvent& Zoom() { return m_zoom; }
    BlinkEvent& Blink() { return m_blink; }

    // The element whose animation object this is, or null.
    static SceneElement* OfAnim(const CLumAnim* anim);

protected:
    // One user fewer of a generated picture: true when none is left and the element frees its
    // pictures, so the picture is to be freed.
    bool ReleaseImage(int16_t id);
    ShortPoint Anchor() const;

    CLumAnim* m_anim = nullptr;
    int16_t m_image;
    ShortRect m_clip = kRuntimeScreen;
    int16_t m_forwardSignals = 0;
    int16_t m_freeImage = 1;
    ShortPoint m_offset;
    BlinkEvent m_blink;
    ZoomEvent m_zoom;
};

class ButtonElement : public SceneElement {
public:
    // Clickable; it never frees its pictures from the cache itself.
    ButtonElement(SceneNode* owner, ShortPoint point, int16_t layer, int16_t normalId,
                  int16_t pressedId, int16_t disabledId, bool trackPress);
    // Its generated pictures are freed.
    ~ButtonElement() override;

    // -1 once it has acted.
    int16_t AddScanTarget(ShortPoint offset, int16_t argument) override;
    // Pressed, then acts once and tells the owner (notice 101); 0 when used or released outside.
    int16_t OnClickAt(ShortPoint point, int16_t modifiers) override;
    virtual void OnAction() {}

    bool IsUsed() const { return m_used != 0; }

protected:
    int16_t m_normalImage, m_pressedImage, m_disabledImage;
    int32_t m_used = 0;
    int16_t m_trackPress;
};

// Its action ends the lobby.
class ExitButton : public ButtonElement {
public:
    using ButtonElement::ButtonElement;
    void OnAction() override;
};
