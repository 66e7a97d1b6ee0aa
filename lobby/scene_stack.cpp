#include "lobby/scene_stack.h"

#include <memory>

#include "engine/core/engine_api.h"
#include "lobby/scene_list.h"
#include "lobby/scene_node.h"

namespace {

struct SceneStackState {
    SceneList stack;
    SceneList pending;
    int32_t request = kSceneRequestNone;
    // The engine has been asked to go back: the lobby is ending, and asking again would quit it
    // twice.
    bool backRequested = false;
};

std::unique_ptr<SceneStackState> g_scenes;

// A scene pushed more than once is listed more than once: it is deleted only when it leaves the
// last list that holds it.
void DeleteIfReleased(SceneNode* scene) {
    if (!scene || scene->Owner()) return;
    if (g_scenes && (g_scenes->stack.Holds(scene) || g_scenes->pending.Holds(scene))) return;
    delete scene;
}

void AskToGoBack() {
    if (g_scenes->backRequested) return;
    g_scenes->backRequested = true;
    RequestBack();
}

}  // namespace

void CreateSceneStack() {
    ClearSceneStack();
    g_scenes = std::make_unique<SceneStackState>();
}

bool HasCurrent() {
    return g_scenes && g_scenes->stack.Count() > 0;
}

SceneNode* Current() {
    return HasCurrent() ? g_scenes->stack.Last() : nullptr;
}

void Push(SceneNode* scene) {
    if (!g_scenes || !scene || Current() == scene) return;
    g_scenes->pending.Append(scene);
}

bool HasPending() {
    return g_scenes && g_scenes->pending.Count() > 0;
}

void Pop() {
    if (!HasCurrent()) return;
    g_scenes->stack.Last()->Leave();
    DeleteIfReleased(g_scenes->stack.TakeLast());
}

int16_t RunPending() {
    if (!g_scenes) return 0;
    if (g_scenes->request == kSceneRequestEnd) {
        AskToGoBack();
        return 0;
    }
    if (g_scenes->request == kSceneRequestPop) {
        Pop();
        g_scenes->request = kSceneRequestNone;
        if (!HasPending() && HasCurrent()) Current()->Resume();
    }
    while (HasPending()) {
        SceneNode* scene = g_scenes->pending.TakeFirst();
        g_scenes->stack.Append(scene);
        scene->Enter();
    }
    if (!HasCurrent()) {
        AskToGoBack();
        return 0;
    }
    return 1;
}

void ClearSceneStack() {
    if (!g_scenes) return;
    while (HasCurrent())
        Pop();
    while (SceneNode* scene = g_scenes->pending.TakeFirst())
        DeleteIfReleased(scene);
    g_scenes.reset();
}

void SetSceneRequest(int32_t request) {
    if (g_scenes) g_scenes->request = request;
}

int32_t SceneRequestValue() {
    return g_scenes ? g_scenes->request : kSceneRequestNone;
}
