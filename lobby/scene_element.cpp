/*
 * Scene elements show pictures through engine animation objects, registered in a map so engine
 * hits and callbacks find their element. TrackPointer keeps one focused element and the last seen
 * pointer state to send enter, move and leave events. Pictures are acquired through the use-count
 * table and released when swapped out or on destruction. Visual changes are queued as instructions
 * on the animation object. Move instructions ask for signal 1002 when done, which resets pointer
 * tracking and re-applies the clip.
 */
#include "lobby/scene_element.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scan_api.h"
#include "engine/ext/cue_list.h"
#include "engine/ext/hit_test_at.h"
#include "engine/ext/narration.h"
#include "engine/ext/pointer_api.h"
#include "engine/ext/scan_switching.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/lum_anim.h"
#include "lobby/anim_script.h"
#include "lobby/menu_runtime.h"
#include "lobby/runtime/item_pool.h"
#include "lobby/runtime/picture_ops.h"
#include "lobby/runtime/sound_sequence.h"
#include "lobby/runtime/use_count_table.h"
#include "lobby/scene_stack.h"

namespace {

// The element the last TrackPointer found under the pointer; Hide and destruction clear it.
HotSpotElement* g_focused = nullptr;

// What the last pointer tracking saw: the pointer's scene point and whether its button was down.
struct TrackedPointer {
    ShortPoint point;
    bool buttonDown = false;
    bool operator==(const TrackedPointer&) const = default;
};
// Empty after any element is created, destroyed or moved, so PointerAtRest answers false until the
// next tracking.
std::optional<TrackedPointer> g_lastTracked;

TrackedPointer PointerNow() {
    return TrackedPointer{LobbyPointer::GetPointerPoint(), IsMouseButtonDown() != 0};
}

// Which element each animation object shows, for the engine's click and signal callbacks.
std::unordered_map<const CLumAnim*, SceneElement*>& ElementsOfAnims() {
    // A function-local static, built on first use.
    static std::unordered_map<const CLumAnim*, SceneElement*> map;
    return map;
}

constexpr int16_t kNoPicture = CLumAnim::kNoImage;
constexpr int16_t kDissolveSteps = 5;
constexpr uint32_t kDissolveDelay = 3;
constexpr int16_t kZoomSteps = 10;
constexpr int32_t kZoomInterval = 5;

int32_t PackPoint(ShortPoint p) {
    return AnimPackHalves(p.x, p.y);
}

bool IsGenerated(int16_t id) {
    return id != kNoPicture && IsGeneratedImage(id);
}

// A shared picture is accounted for only while the runtime keeps its use counts.
int16_t AcquireImage(int16_t id, bool share) {
    UseCountTable* table = TheUseCountTable();
    // Without a table, or for pictures that are not generated, the id passes through uncounted.
    return table && IsGenerated(id) ? table->Acquire(id, share) : id;
}

// A copy of the picture as a new generated picture, or -1.
int16_t CopyOfImage(int16_t id) {
    const ShortRect whole = ImageRect(id);
    const int16_t copy = CreateImage(whole.Width(), whole.Height(), 1);
    // A negative id from CreateImage is returned as it is, with nothing copied.
    if (copy >= 0) CopyRect(id, whole, copy, {0, 0}, 0);
    return copy;
}

}  // namespace

// HotSpotElement

HotSpotElement::HotSpotElement(SceneNode* owner, int16_t layer) : m_owner(owner), m_layer(layer) {
    g_lastTracked.reset();  // the pointer may be over a new element now
}

HotSpotElement::~HotSpotElement() {
    if (g_focused == this) g_focused = nullptr;
    g_lastTracked.reset();
}

int16_t HotSpotElement::OnPointerEnter(ShortPoint point) {
    return m_owner ? m_owner->OnPointerEnter(this, point) : 0;
}

int16_t HotSpotElement::OnPointerMove(ShortPoint point) {
    return m_owner ? m_owner->OnPointerMove(this, point) : 0;
}

int16_t HotSpotElement::OnPointerLeave() {
    return m_owner ? m_owner->OnPointerLeave(this) : 0;
}

void HotSpotElement::Show(int16_t) {
    m_shown = 1;
}

void HotSpotElement::Hide(int16_t) {
    m_shown = 0;
    // The owner hears the leave before focus is cleared.
    if (g_focused == this) {
        OnPointerLeave();
        g_focused = nullptr;
    }
}

int16_t HotSpotElement::OnClickAt(ShortPoint point, int16_t modifiers) {
    return m_owner ? m_owner->OnElementClick(point, this, modifiers) : 0;
}

int16_t HotSpotElement::OnSignal(int16_t number) {
    return m_owner ? m_owner->OnElementSignal(this, number) : 0;
}

bool HotSpotElement::PointerAtRest() {
    return g_lastTracked && *g_lastTracked == PointerNow();
}

HotSpotElement* HotSpotElement::Focused() {
    return g_focused;
}

void HotSpotElement::TrackPointer() {
    g_lastTracked = PointerNow();
    // While the button is down, focus and events stay frozen, though the state is still recorded
    // for PointerAtRest.
    if (g_lastTracked->buttonDown) return;
    const ShortPoint point = g_lastTracked->point;
    HitObject hit;
    HitTestAt(kHitAnim, &hit);
    // An animation object that belongs to no element counts as no element.
    HotSpotElement* element = hit.kind == kHitAnim ? SceneElement::OfAnim(hit.anim) : nullptr;
    if (element && element == g_focused) {
        element->OnPointerMove(point);
        return;
    }
    // Leave comes before enter, and focus is moved before the enter call, so its handler already
    // sees the new element as Focused.
    if (g_focused) g_focused->OnPointerLeave();
    g_focused = element;
    if (element) element->OnPointerEnter(point);
}

// SceneElement

SceneElement::SceneElement(SceneNode* owner, ShortPoint point, int16_t layer, int16_t imageId,
                           bool share)
    : HotSpotElement(owner, layer), m_image(imageId), m_blink(owner, this), m_zoom(owner, this) {
    // When shared, the acquired id may be another element's picture, replacing the one passed in.
    m_image = AcquireImage(imageId, share);
    m_anim = AddAnimAt(point.x, point.y, m_image);
    // A null animation object is not registered, so OfAnim never finds this element.
    if (m_anim) ElementsOfAnims()[m_anim] = this;
    // Inside the constructor this runs SceneElement's SetLayer even for a ButtonElement.
    SetLayer(layer);
}

SceneElement::~SceneElement() {
    if (m_anim) ElementsOfAnims().erase(m_anim);
    RemoveAnim(m_anim);
    // Freed only when no user is left and m_freeImage is set.
    if (ReleaseImage(m_image)) FreeImage(m_image);
}

SceneElement* SceneElement::OfAnim(const CLumAnim* anim) {
    auto it = ElementsOfAnims().find(anim);
    return it == ElementsOfAnims().end() ? nullptr : it->second;
}

bool SceneElement::ReleaseImage(int16_t id) {
    if (!IsGenerated(id)) return false;
    UseCountTable* table = TheUseCountTable();
    // With no table, or an unknown id (-1), no user counts as left.
    return (!table || table->Release(id) <= 0) && m_freeImage;
}

ShortPoint SceneElement::Anchor() const {
    return ShortPoint{GetAnimX(m_anim), GetAnimY(m_anim)} + m_offset;
}

ShortRect SceneElement::PictureRect() const {
    return ImageRect(m_image);
}

ShortRect SceneElement::VisibleRect() const {
    // The clip is in picture coordinates. Clip (10,10,30,30) at anchor (100,50) gives
    // (110,60,130,80); bounds (0,0,120,200) then cut it to (110,60,120,80).
    const ShortRect shown = (m_clip == kRuntimeScreen ? PictureRect() : m_clip) + Anchor();
    if (m_bounds == kRuntimeScreen) return shown.IsEmpty() ? ShortRect{} : shown;
    const ShortRect cut = Intersect(shown, m_bounds);
    return cut.IsEmpty() ? ShortRect{} : cut;
}

ShortPoint SceneElement::Centre() const {
    const ShortRect r = m_clip == kRuntimeScreen ? PictureRect() : m_clip;
    return Anchor() + ShortPoint{int16_t(r.Width() / 2), int16_t(r.Height() / 2)};
}

void SceneElement::ApplyClip() {
    ShortRect limit;
    if (m_clip != kRuntimeScreen)
        limit = VisibleRect();
    else if (m_bounds != kRuntimeScreen)
        limit = m_bounds;
    else {
        // With neither a clip nor bounds, the animation object's limits are cleared.
        SetAnimDragBounds(m_anim, nullptr);
        return;
    }
    const int16_t bounds[4] = {limit.left, limit.top, limit.right, limit.bottom};
    SetAnimDragBounds(m_anim, bounds);
}

void SceneElement::Show(int16_t effect) {
    // A zoom stops the blink even when the element is already shown.
    if (effect == 2) m_blink.Stop();
    if (IsShown()) return;
    switch (effect) {
        case 1: {
            const ShortRect whole = PictureRect();
            const int16_t blank = CreateImage(whole.Width(), whole.Height(), 1);
            // If the blank picture cannot be made, the element is shown plainly instead.
            if (blank < 0) break;
            m_shown = 1;
            AddInstr(OpShowImage, blank);
            // Runs a tick so the blank picture is shown before the dissolve starts.
            WaitTicks(0);
            DissolveIn(m_image, blank, Anchor(), kDissolveSteps, kDissolveDelay);
            // The swap frees the blank picture it replaces.
            AddInstr(OpSwapImage, m_image);
            return;
        }
        case 2:
            // The zoom's Open shows the element through Show(0). With an empty picture it returns
            // early and the element stays hidden.
            m_zoom.Open(kZoomSteps, kZoomInterval);
            return;
        default:
            break;
    }
    m_shown = 1;
    AddInstr(OpShowImage, m_image);
}

void SceneElement::Hide(int16_t effect) {
    if (effect == 2) m_blink.Stop();
    if (!IsShown()) return;
    switch (effect) {
        case 1: {
            const int16_t copy = CopyOfImage(m_image);
            if (copy < 0) break;
            AddInstr(OpShowImage, copy);
            WaitTicks(0);
            DissolveOut(copy, Anchor(), kDissolveSteps, kDissolveDelay);
            // The swap frees the copy. m_shown drops now, while the dissolve still plays.
            AddInstr(OpSwapImage, kNoPicture);
            HotSpotElement::Hide(effect);
            return;
        }
        case 2:
            // m_shown stays set until the zoom's last Fire hides the element with Hide(0).
            m_zoom.Close(kZoomSteps, kZoomInterval);
            return;
        default:
            break;
    }
    AddInstr(OpShowImage, kNoPicture);
    HotSpotElement::Hide(effect);
}

ShortPoint SceneElement::GetPoint() const {
    ShortPoint p = ShortPoint{GetAnimX(m_anim), GetAnimY(m_anim)} + m_offset;
    if (m_clip != kRuntimeScreen) p += m_clip;
    return p;
}

void SceneElement::Redraw() {
    MarkSceneRectDirty(VisibleRect());
}

int16_t SceneElement::WaitAnim() {
    // Polls a tick at a time while the state is 0; the answer is always 1.
    while (m_anim && GetAnimState(m_anim) == 0)
        WaitTicks(0);
    return 1;
}

void SceneElement::SetLayer(int16_t layer) {
    // -1 brings the object to the front; other layers take effect in ApplyLayerAfter.
    if (layer == -1) AnimToFront(m_anim);
    Redraw();
    HotSpotElement::SetLayer(layer);
}

void SceneElement::ApplyLayerBefore() {
    SetLayer(m_layer);
    Redraw();
}

void SceneElement::ApplyLayerAfter() {
    // Layers 0 and below go to the back.
    if (m_layer <= 0) AnimToBack(m_anim);
    Redraw();
}

void SceneElement::EnableClick() {
    if (m_anim) m_anim->SetClickable(true);
    HotSpotElement::EnableClick();
}

void SceneElement::DisableClick() {
    if (m_anim) m_anim->SetClickable(false);
    HotSpotElement::DisableClick();
}

bool SceneElement::IsPointerOver() const {
    return HitTest(LobbyPointer::GetPointerPoint());
}

int16_t SceneElement::AddScanTarget(ShortPoint offset, int16_t argument) {
    // A hidden or unclickable element registers nothing.
    if (!IsShown() || !IsClickable()) return -1;
    return AddScanTargetAnim(-1, m_anim, offset.x, offset.y, argument, 1);
}

int16_t SceneElement::OnSignal(int16_t number) {
    switch (number) {
        case 1001:
            ApplyClip();
            return 1;
        case 1003:
            Redraw();
            return 1;
        case 1002:
            // 1002 is queued after each move instruction (see AddInstr).
            g_lastTracked.reset();  // moved: the pointer may be over it, or off it, now
            if (m_clip != kRuntimeScreen) ApplyClip();
            // The clip follows the moved element; the owner hears the move only when forwarding is
            // on.
            return m_forwardSignals ? HotSpotElement::OnSignal(number) : 1;
        default:
            return HotSpotElement::OnSignal(number);
    }
}

void SceneElement::AddInstr(int16_t opcode, int32_t operand) {
    AnimAddInstr(m_anim, opcode, operand);
    // Every move asks for signal 1002 once the object has done its queued work.
    if (opcode == OpMoveBy || opcode == OpMoveTo) SignalWhenDone(1002);
}

int16_t SceneElement::SetImage(int16_t id, bool share) {
    id = AcquireImage(id, share);
    if (IsShown()) {
        // A picture nobody uses any more is freed by the swap that stops showing it.
        AddInstr(ReleaseImage(m_image) ? OpSwapImage : OpShowImage, id);
    } else if (ReleaseImage(m_image)) {
        FreeImage(m_image);
    }
    m_image = id;
    return id;
}

void SceneElement::ToFront() {
    AnimToFront(m_anim);
    Redraw();
}

void SceneElement::ToBack() {
    AnimToBack(m_anim);
    Redraw();
}

int16_t SceneElement::GlideTo(ShortPoint point) {
    return Glide(point - GetPoint());
}

int16_t SceneElement::Glide(ShortPoint delta) {
    // A zero delta queues nothing and answers 0 without waiting.
    if (delta == ShortPoint{}) return 0;
    // Delta (25,-7) gives steps of (2,0), since -7/10 truncates to 0, and a last move of (5,-7).
    const ShortPoint step{int16_t(delta.x / 10), int16_t(delta.y / 10)};
    for (int i = 0; i < 10; ++i) {
        AddInstr(OpDelay, 1);
        MoveBy(step);
    }
    const ShortPoint rest{int16_t(delta.x - step.x * 10), int16_t(delta.y - step.y * 10)};
    if (rest != ShortPoint{}) {
        AddInstr(OpDelay, 1);
        MoveBy(rest);
    }
    return WaitAnim();
}

void SceneElement::MoveTo(ShortPoint point) {
    AddInstr(OpMoveTo, PackPoint(point));
}

void SceneElement::MoveBy(ShortPoint delta) {
    AddInstr(OpMoveBy, PackPoint(delta));
}

bool SceneElement::HitTest(ShortPoint point) const {
    if (!IsShown() || !VisibleRect().Contains(point)) return false;
    // Relative to the object's position, without m_offset, because the picture is drawn there.
    const ShortPoint at = point - ShortPoint{GetAnimX(m_anim), GetAnimY(m_anim)};
    // With an offset the visible rectangle may reach past the picture: nothing is there.
    if (!PictureRect().Contains(at)) return false;
    return !IsTransparentAt(m_image, at);
}

void SceneElement::SignalWhenDone(int16_t n) {
    // In state 1 the signal is handled at once; otherwise a notify instruction is queued behind
    // the pending ones.
    if (GetAnimState(m_anim) == 1)
        OnSignal(n);
    else
        AnimAddInstr(m_anim, OpNotify, n);
}

void SceneElement::SetClip(const ShortRect& clip, bool notify) {
    m_clip = clip;
    if (notify) SignalWhenDone(1001);
}

int16_t SceneElement::TrackPress(int16_t pressedId, int16_t normalId) {
    SetImage(pressedId, true);
    WaitAnim();
    // A switch user's press counts as released inside at once, and the pressed picture stays
    // shown.
    if (IsScanning()) return 1;
    SceneNode* scene = Current();
    // The scene is held busy for the press loop and released after it.
    if (scene) scene->IncrementBusy();
    int16_t inside = 1;
    while (IsMouseButtonDown()) {
        // Each wait runs a tick and sleeps until the next, pumping the program's messages, so
        // the release (and a scripted run's next step) can arrive.
        const int16_t over = IsPointerOver() ? 1 : 0;
        if (over != inside) {
            // Pictures are swapped only when the pointer crosses the element's edge.
            SetImage(over ? pressedId : normalId, true);
            WaitAnim();
            inside = over;
        }
        WaitTicks(1);
    }
    if (scene) scene->DecrementBusy();
    return inside;
}

void SceneElement::RunScript(int16_t id) {
    if (id == -1) return;
    int32_t size = 0;
    void* block = ItemPool::Get().Acquire(MakeResTag("ANI"), id, &size);
    // A missing 'ANI' item runs nothing.
    if (!block) return;
    const std::vector<AnimScriptRecord> records =
        ParseAnimScript(static_cast<const uint8_t*>(block), size_t(size));
    // The records were copied out, so the block can go before they are applied.
    ItemPool::Get().Release(block);
    for (const AnimScriptRecord& r : records) {
        // Picture changes go through SetImage so their use counts stay right.
        if (r.opcode == OpShowImage || r.opcode == OpSwapImage)
            SetImage(int16_t(r.operand), true);
        else
            AddInstr(r.opcode, r.operand);
    }
    // A script ending on a delay gets an end instruction after it.
    if (!records.empty() && records.back().opcode == OpDelay) AddInstr(OpEnd, 0);
}

int16_t SceneElement::PlayCue(int16_t id, int16_t wait) {
    int32_t size = 0;
    if (void* block = ItemPool::Get().Acquire(MakeResTag("CUE"), id, &size)) {
        CCueList cues;
        if (cues.Parse(static_cast<const uint8_t*>(block), size_t(size))) {
            for (size_t i = 0; i < cues.Count(); ++i)
                if (cues.At(i).extra == 1) m_image = cues.At(i).imageId;
        }
        ItemPool::Get().Release(block);
    }
    if (IsShown()) {
        const int16_t sounds[2] = {id, 0};
        int16_t channel = 0;
        // A shown element narrates through its animation object.
        return PlayNarration(m_anim, wait, 1, &channel, sounds);
    }
    // A hidden element plays through a sequence on the stack, reporting to the owner. The sequence
    // leaves the timed list when it is destroyed on return.
    SoundSequence sequence(m_owner);
    sequence.Play(id);
    if (wait) return sequence.PlayAndWait();
    sequence.Wait();
    FlushInput(6);
    return 0;
}

// ButtonElement

ButtonElement::ButtonElement(SceneNode* owner, ShortPoint point, int16_t layer, int16_t normalId,
                             int16_t pressedId, int16_t disabledId, bool trackPress)
    : SceneElement(owner, point, layer, normalId, true),
      m_normalImage(normalId),
      m_pressedImage(pressedId),
      m_disabledImage(disabledId),
      m_trackPress(trackPress ? 1 : 0) {
    m_clickable = 1;
    // The button never frees m_image through ReleaseImage; its destructor frees its pictures
    // instead.
    m_freeImage = 0;
}

ButtonElement::~ButtonElement() {
    // Each generated picture of the three is freed directly, without consulting the use-count
    // table.
    for (int16_t id : {m_normalImage, m_pressedImage, m_disabledImage})
        if (IsGenerated(id)) FreeImage(id);
}

int16_t ButtonElement::AddScanTarget(ShortPoint offset, int16_t argument) {
    return m_used ? int16_t(-1) : SceneElement::AddScanTarget(offset, argument);
}

int16_t ButtonElement::OnClickAt(ShortPoint, int16_t) {
    if (m_used) return 0;
    if (m_trackPress) {
        // Released outside: the button stays unused and can be clicked again.
        if (!TrackPress(m_pressedImage, m_normalImage)) return 0;
    } else {
        SetImage(m_pressedImage, true);
        WaitAnim();
    }
    // Marked used before acting, so the button acts at most once.
    m_used = 1;
    OnAction();
    if (m_owner) m_owner->OnNotify(101, this);
    return 1;
}

void ExitButton::OnAction() {
    // Ends the lobby through a scene request.
    SetSceneRequest(kSceneRequestEnd);
}
