// The menu's characters: each group is a figure and a talker, the talker being the one that
// speaks. Groups A and B stand on the menu and speak when clicked; C and D play the opening.
#pragma once

#include <cstdint>

#include "lobby/scene_element.h"
#include "lobby/scene_node.h"

class CharacterGroup : public SceneNode {
public:
    CharacterGroup(SceneNode* owner, int16_t figureImage, ShortPoint figurePoint,
                   int16_t talkerImage, ShortPoint talkerPoint);

    // The talker plays the cue to its end: 1, or 0 when a click cut it short.
    int16_t SpeakCue(int16_t cueId);

    SceneElement& Figure() { return m_figure; }
    SceneElement& Talker() { return m_talker; }

private:
    SceneElement m_figure;
    SceneElement m_talker;
};

// A menu group: its talker is a scan target, and a click on either element speaks its cue.
class MenuCharacterGroup : public CharacterGroup {
public:
    MenuCharacterGroup(SceneNode* owner, int16_t figureImage, ShortPoint figurePoint,
                       int16_t talkerImage, ShortPoint talkerPoint, int16_t clickCue)
        : CharacterGroup(owner, figureImage, figurePoint, talkerImage, talkerPoint),
          m_clickCue(clickCue) {}

    void Refresh() override;
    int16_t OnElementClick(ShortPoint point, void* sender, int16_t modifiers) override;

private:
    int16_t m_clickCue;
};

class CharacterGroupA : public MenuCharacterGroup {
public:
    explicit CharacterGroupA(SceneNode* owner);
};

class CharacterGroupB : public MenuCharacterGroup {
public:
    explicit CharacterGroupB(SceneNode* owner);
};

class CharacterGroupC : public CharacterGroup {
public:
    explicit CharacterGroupC(SceneNode* owner);
};

class CharacterGroupD : public CharacterGroup {
public:
    explicit CharacterGroupD(SceneNode* owner);
};
