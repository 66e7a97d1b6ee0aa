/*
 * Takes scenes off either end of the list and searches it by pointer. Taking from an empty list
 * gives null and leaves the list empty.
 */
#include "lobby/scene_list.h"

#include <algorithm>

SceneNode* SceneList::TakeLast() {
    if (m_scenes.empty()) return nullptr;
    SceneNode* scene = m_scenes.back();
    m_scenes.pop_back();
    return scene;
}

SceneNode* SceneList::TakeFirst() {
    if (m_scenes.empty()) return nullptr;
    SceneNode* scene = m_scenes.front();
    m_scenes.pop_front();
    return scene;
}

bool SceneList::Holds(const SceneNode* scene) const {
    return std::find(m_scenes.begin(), m_scenes.end(), scene) != m_scenes.end();
}
