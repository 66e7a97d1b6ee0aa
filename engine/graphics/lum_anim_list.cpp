/*
 * Keeps the scene's animation objects in a std::list in drawing order, with a hash index from each
 * object to its list position, so membership tests, unlinking and reordering need no search. Steps
 * and hit tests walk a snapshot taken by BeginWalk, skip entries that are no longer listed, and
 * each ends with EndWalk. A removed object leaves the list at once, but while a walk is open it
 * waits in m_removed and is deleted only when the outermost walk ends. State queries combine the
 * objects' own states, and RunToEnd steps the list until that combined state is no longer 0.
 */
#include "engine/graphics/lum_anim_list.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/ring_search.h"
#include "engine/graphics/sprite.h"
#include "platform/win/timing.h"

// Objects still waiting in m_removed, from a walk that never reached EndWalk, are deleted here as
// well.
CLumAnimList::~CLumAnimList() {
    RemoveAll();
    for (CLumAnim* anim : m_removed)
        delete anim;
    m_removed.clear();
}

CLumAnim* CLumAnimList::NewAnim(int32_t imageId, POINT point) {
    auto* anim = new CLumAnim;
    anim->Reset(point, imageId);
    // The tail is drawn last, so a new object appears in front of all the others.
    Link(m_anims.end(), anim);
    return anim;
}

void CLumAnimList::Link(std::list<CLumAnim*>::iterator before, CLumAnim* anim) {
    // std::list iterators stay valid across inserts, erases of other elements and splices, so a
    // stored position is only dropped in Erase.
    m_where[anim] = m_anims.insert(before, anim);
}

void CLumAnimList::Erase(std::list<CLumAnim*>::iterator at) {
    m_where.erase(*at);
    m_anims.erase(at);
}

int CLumAnimList::RemoveAnim(CLumAnim* anim) {
    auto found = m_where.find(anim);
    if (found == m_where.end()) return 0;
    // Erase must come first: Discard does nothing to an object that is still listed.
    Erase(found->second);
    Discard(anim);
    return 1;
}

void CLumAnimList::Discard(CLumAnim* anim) {
    if (!anim || Contains(anim)) return;
    anim->ClearProgram();
    anim->Detach();
    // A walk's snapshot may still hold this pointer. Deferring the delete also keeps the address
    // from being reused by a NewAnim during the walk, which would make Listed wrongly accept the
    // stale entry.
    if (m_walks > 0)
        m_removed.push_back(anim);
    else
        delete anim;
}

CLumAnim* CLumAnimList::Unlink(CLumAnim* anim) {
    auto found = m_where.find(anim);
    if (found == m_where.end()) return nullptr;
    auto it = found->second;
    // The predecessor is read before the erase, while the iterator is still valid.
    CLumAnim* predecessor = it == m_anims.begin() ? nullptr : *std::prev(it);
    Erase(it);
    return predecessor;
}

void CLumAnimList::InsertAfter(CLumAnim* anim, CLumAnim* predecessor) {
    if (!anim || Contains(anim)) return;
    auto found = predecessor ? m_where.find(predecessor) : m_where.end();
    Link(found != m_where.end() ? std::next(found->second) : m_anims.end(), anim);
}

void CLumAnimList::RemoveAll() {
    while (!m_anims.empty())
        RemoveAnim(m_anims.front());
}

void CLumAnimList::EndWalk() {
    // Only the outermost walk deletes; inner walks return while outer snapshots may still hold
    // removed objects.
    if (--m_walks > 0) return;
    for (CLumAnim* anim : m_removed)
        delete anim;
    m_removed.clear();
}

bool CLumAnimList::Contains(const CLumAnim* anim) const {
    return anim && m_where.count(anim) != 0;
}

const std::vector<CLumAnim*>& CLumAnimList::BeginWalk(bool fromTail) {
    // One buffer per nesting depth: a callback that steps the list again gets its own snapshot and
    // leaves the outer one intact.
    if (m_walkBuffers.size() <= size_t(m_walks)) m_walkBuffers.emplace_back();
    std::vector<CLumAnim*>& walk = m_walkBuffers[size_t(m_walks)];
    ++m_walks;
    if (fromTail)
        walk.assign(m_anims.rbegin(), m_anims.rend());
    else
        walk.assign(m_anims.begin(), m_anims.end());
    return walk;
}

uint32_t CLumAnimList::StepAll() {
    // One tick count for the whole pass, so every object steps against the same time.
    const uint32_t now = GetTicks();
    for (CLumAnim* anim : BeginWalk(false))
        if (Listed(anim)) anim->Step(now);
    EndWalk();
    return now;
}

int16_t CLumAnimList::GetState() const {
    if (m_anims.empty()) return 1;
    bool waiting = false, endless = false;
    // A running object decides at once; otherwise waiting outranks endless, which outranks
    // finished. For example, states 1, -1 and -2 give -2.
    for (const CLumAnim* anim : m_anims) {
        switch (anim->GetState()) {
            case 0:
                return 0;
            case -2:
                waiting = true;
                break;
            case -1:
                endless = true;
                break;
            default:
                break;
        }
    }
    return waiting ? -2 : endless ? -1 : 1;
}

bool CLumAnimList::AtRest() const {
    // Endless objects (-1) keep changing, so they are not at rest; an empty list is.
    return std::all_of(m_anims.begin(), m_anims.end(), [](const CLumAnim* anim) {
        const int16_t state = anim->GetState();
        return state == 1 || state == -2;
    });
}

bool CLumAnimList::GoesOnAt(uint32_t now) const {
    return std::any_of(m_anims.begin(), m_anims.end(),
                       [now](const CLumAnim* anim) { return anim->GoesOnAt(now); });
}

int16_t CLumAnimList::RunToEnd() {
    int16_t state;
    std::optional<uint32_t> held;  // the tick count of a step after which nothing could go on
    while ((state = GetState()) == 0) {
        // Programs that end a step with a zero delay or a yield go on at once; only when every
        // running one waits for time or a sound does the list sleep out the rest of the tick
        // instead of spinning through it.
        if (held && *held == GetTicks()) Sleep(MsUntilNextTick());
        const uint32_t now = StepAll();
        // When some object goes on, held is cleared and the next step follows without sleeping.
        held = GoesOnAt(now) ? std::nullopt : std::optional<uint32_t>(now);
    }
    return state;
}

void CLumAnimList::Signal(int32_t n) {
    for (CLumAnim* anim : m_anims)
        anim->ReleaseSignal(n);
}

void CLumAnimList::FinishAll() {
    for (CLumAnim* anim : m_anims)
        anim->Finish();
}

void CLumAnimList::ClearAllPrograms() {
    for (CLumAnim* anim : m_anims)
        anim->ClearProgram();
}

void CLumAnimList::Draw(CDibG* surface, CDirtyRectList* dirty) {
    if (!surface || !dirty) return;
    for (CLumAnim* anim : m_anims) {
        // Objects without a picture are skipped.
        if (!anim->GetImage()) continue;
        // Empty when no dirty rectangle meets the picture.
        const RECT rect = anim->PictureRect();
        const RECT clip = dirty->GetIntersection(&rect);
        if (!IsRectEmpty(&clip)) anim->DrawClipped(surface, clip);
    }
}

bool CLumAnimList::ClickHandled(CLumAnim* anim, POINT point) {
    // HitTest fails for an object without a picture, so GetImage is non-null below.
    if (!anim->IsClickable() || !anim->HitTest(point, true)) return false;
    SceneTable* table = g_engine ? g_engine->CurrentSceneTable() : nullptr;
    if (!table || !table->onAnimClick) return false;
    // The callback receives the item number: the resource id as a signed 16-bit value modulo 1000,
    // for example 3017 gives 17.
    const int16_t item = int16_t(int16_t(anim->GetImage()->ResourceId()) % 1000);
    return table->onAnimClick(anim, item) != 0;
}

int CLumAnimList::HitTest(POINT point, bool tolerance) {
    int handled = 0;
    for (CLumAnim* anim : BeginWalk(true)) {
        // A callback run for an earlier object may have removed this one.
        if (!Listed(anim)) continue;
        if (ClickHandled(anim, point)) {
            handled = 1;
            break;
        }
        POINT near{};
        // The ring search only needs a point inside the picture's rectangle; ClickHandled then
        // demands an opaque pixel there. When that fails, the walk goes on to the object below.
        if (tolerance &&
            FindFirstRingPoint(
                point, [anim](POINT p) { return anim->HitTest(p, false); }, &near) &&
            ClickHandled(anim, near)) {
            handled = 1;
            break;
        }
    }
    EndWalk();
    return handled;
}

void CLumAnimList::PlaceBefore(CLumAnim* a, CLumAnim* b) {
    if (a == b || !Contains(a) || !Contains(b)) return;
    // Splicing moves the node without invalidating any iterator, so m_where stays correct;
    // operator[] inserts nothing because both objects were checked as listed.
    m_anims.splice(m_where[b], m_anims, m_where[a]);
    // Only the moved object's area is marked; its new stacking changes what is drawn there.
    a->Invalidate();
}

void CLumAnimList::MoveToFront(CLumAnim* anim) {
    if (!Contains(anim)) return;
    m_anims.splice(m_anims.end(), m_anims, m_where[anim]);
    anim->Invalidate();
}

void CLumAnimList::MoveToBack(CLumAnim* anim) {
    if (!Contains(anim)) return;
    m_anims.splice(m_anims.begin(), m_anims, m_where[anim]);
    anim->Invalidate();
}
