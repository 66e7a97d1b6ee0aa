// A list of scene pointers in the order they were appended: the scene stack's entered scenes and
// its scenes waiting to be entered. It never deletes the scenes.
#pragma once

#include <cstdint>
#include <list>

class SceneNode;

class SceneList {
public:
    void Append(SceneNode* scene) { m_scenes.push_back(scene); }
    // The last scene, taken out; null when empty.
    SceneNode* TakeLast();
    // The first scene, taken out; null when empty.
    SceneNode* TakeFirst();
    SceneNode* Last() const { return m_scenes.empty() ? nullptr : m_scenes.back(); }
    int32_t Count() const { return int32_t(m_scenes.size()); }
    bool Holds(const SceneNode* scene) const;

private:
    std::list<SceneNode*> m_scenes;
};
