// The animation objects of a scene, drawn from head to tail over the statics; the tail is the
// topmost for clicks. The engine steps every object on each tick.
#pragma once

#include <cstdint>
#include <list>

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

    // Deletes every object, head first (leaving a scene).
    void RemoveAll();
    // Every object takes the steps due at the current tick count, head to tail.
    void StepAll();
    // 1 for an empty list or when every object has ended; 0 while one runs; -2 while one waits for
    // a signal; -1 when one never ends.
    int16_t GetState() const;
    // Steps the whole list, without rendering, until its state is no longer 0; answers that state.
    int16_t RunToEnd();
    void Draw(CDibG* surface, CDirtyRectList* dirty);
    // 1 when an object under the point handled the click through the scene's callback.
    int HitTest(POINT point, bool tolerance);

private:
    std::list<CLumAnim*> m_anims;
};
