// The scene stack of the lobby's menu: the entered scenes, the last one current, and the scenes
// waiting to be entered. Changes are queued and carried out by RunPending at the moments the
// menu's scene callbacks choose. A scene without an owner belongs to the stack and is deleted
// when it leaves the stack for good; one with an owner belongs to that owner.
#pragma once

#include <cstdint>

class SceneNode;

enum SceneRequest : int32_t {
    kSceneRequestNone = 0,
    kSceneRequestPop = 1,  // pop the current scene
    kSceneRequestEnd = 2,  // end the lobby (the exit button)
};

// Empty lists and no request (what was there before is cleared first).
void CreateSceneStack();
bool HasCurrent();
// The current scene, or null when there is none.
SceneNode* Current();
// Queues the scene to be entered, unless it is the current scene already.
void Push(SceneNode* scene);
bool HasPending();
// Leaves the current scene and takes it off the stack.
void Pop();
// Carries out the request and the pending scenes; non-zero when a scene is current afterwards.
// Ending, or a stack left empty, asks the engine to go back, which quits the lobby: once only.
int16_t RunPending();
// Pops every scene, deletes the pending ones that belong to the stack, and removes both lists.
void ClearSceneStack();

void SetSceneRequest(int32_t request);
int32_t SceneRequestValue();
