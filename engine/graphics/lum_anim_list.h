// The animation objects of a scene, drawn from head to tail over the statics; the tail is the
// topmost for clicks. The engine steps every object on each tick.
//
// Activity callbacks run inside steps and hit tests and may remove objects meanwhile: an object
// removed then leaves the list at once but is deleted only when the outermost step or hit test
// ends, so the walk in progress never meets freed memory.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/win/geometry.h"

class CDibG;
class CDirtyRectList;
class CLumAnim;

class CLumAnimList {
public:
    CLumAnimList() = default;
    ~CLumAnimList();
    CLumAnimList(const CLumAnimList&) = delete;
    CLumAnimList& operator=(const CLumAnimList&) = delete;

    // A new object at point (screen coordinates) showing the absolute image id, at the tail.
    CLumAnim* NewAnim(int32_t imageId, POINT point);
    // Unlinks the object, clears its program, detaches it (its area marked dirty) and deletes it.
    // 1 when it was listed; 0, and nothing is touched, when it is not.
    int RemoveAnim(CLumAnim* anim);
    // Removes every object, head first (leaving a scene).
    void RemoveAll();
    // Every object takes the steps due at the current tick count, head to tail; answers that count.
    uint32_t StepAll();
    // 1 for an empty list or when every object has ended; 0 while one runs; -2 while one waits for
    // a signal; -1 when one never ends.
    int16_t GetState() const;
    // Every object has ended or waits for a signal: a step would change nothing.
    bool AtRest() const;
    // Steps the whole list, without rendering, until its state is no longer 0; answers that state.
    // Steps follow each other at once while some object goes on without time; otherwise it
    // sleeps (taking no messages) until the next tick count.
    int16_t RunToEnd();
    // Every object runs nothing more of its program (CLumAnim::Finish), head to tail.
    void FinishAll();
    // Every object's program is deleted (CLumAnim::ClearProgram), head to tail; pictures and
    // positions stay.
    void ClearAllPrograms();
    // Every object waiting for signal n goes on.
    void Signal(int32_t n);
    // Draws, head to tail, the part of each picture that the dirty list covers.
    void Draw(CDibG* surface, CDirtyRectList* dirty);
    // 1 when an object under the point handled the click through the scene's callback, tried from
    // the tail; with tolerance, an object near the point is tried at the first point around it
    // that lies in its picture.
    int HitTest(POINT point, bool tolerance);

    bool Contains(const CLumAnim* anim) const;
    // Moves a just before b (drawn before, so behind it); nothing unless both are listed and
    // differ.
    void PlaceBefore(CLumAnim* a, CLumAnim* b);
    // To the tail (drawn last, in front of all) or the head (behind all).
    void MoveToFront(CLumAnim* anim);
    void MoveToBack(CLumAnim* anim);
    const std::list<CLumAnim*>& Anims() const { return m_anims; }

    // A drag takes its object out of the list and puts it back. Unlink answers the object that
    // came before it (null at the head, or when it is not listed); InsertAfter puts it after that
    // one while it is still listed, else at the tail.
    CLumAnim* Unlink(CLumAnim* anim);
    void InsertAfter(CLumAnim* anim, CLumAnim* predecessor);
    // Deletes an object that is not listed (a dropped one), as RemoveAnim deletes a listed one.
    void Discard(CLumAnim* anim);

    // Some running object would move on at a step at now (CLumAnim::GoesOnAt): a wait that
    // steps the list need not sleep before its next step.
    bool GoesOnAt(uint32_t now) const;

private:
    // Deletes the objects removed during a walk, once no walk is in progress.
    void EndWalk();
    // Whether the object is still listed (it may have been removed by a callback).
    bool Listed(const CLumAnim* anim) const { return Contains(anim); }
    // The list's objects in walk order, in a buffer kept for this depth of nested walks, so
    // that a tick allocates nothing.
    const std::vector<CLumAnim*>& BeginWalk(bool fromTail);
    // Links and unlinks an object, keeping the index in step with the list.
    void Link(std::list<CLumAnim*>::iterator before, CLumAnim* anim);
    void Erase(std::list<CLumAnim*>::iterator at);
    // The exact click test at one point.
    static bool ClickHandled(CLumAnim* anim, POINT point);

    std::list<CLumAnim*> m_anims;
    // Where each listed object stands in m_anims: membership and unlinking without a search.
    std::unordered_map<const CLumAnim*, std::list<CLumAnim*>::iterator> m_where;
    std::vector<CLumAnim*> m_removed;
    // A deque: a nested walk's new buffer never moves the buffers of the walks around it.
    std::deque<std::vector<CLumAnim*>> m_walkBuffers;
    int m_walks = 0;
};
