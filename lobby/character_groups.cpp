/*
 * Builds the menu's character groups, each a scene node owning a figure and a talker made at fixed
 * points with fixed images. Speaking means the talker playing a cue, and the menu groups add their
 * talker as a scan target and answer any click with one cue.
 */
#include "lobby/character_groups.h"

CharacterGroup::CharacterGroup(SceneNode* owner, int16_t figureImage, ShortPoint figurePoint,
                               int16_t talkerImage, ShortPoint talkerPoint)
    : SceneNode(owner),
      m_figure(this, figurePoint, -1, figureImage, true),
      m_talker(this, talkerPoint, -1, talkerImage, true) {}

int16_t CharacterGroup::SpeakCue(int16_t cueId) {
    // A true result from PlayCue (the cue cut short) becomes 0, so callers can end a sequence with
    // a plain test.
    return m_talker.PlayCue(cueId, 1) ? 0 : 1;
}

void MenuCharacterGroup::Refresh() {
    Talker().AddScanTarget({0, 0}, 1);
}

int16_t MenuCharacterGroup::OnElementClick(ShortPoint, void*, int16_t) {
    // The cue's outcome is dropped; the click counts as handled either way.
    SpeakCue(m_clickCue);
    return 1;
}

CharacterGroupA::CharacterGroupA(SceneNode* owner)
    : MenuCharacterGroup(owner, 1020, {8, 232}, 1027, {69, 266}, 1060) {}

CharacterGroupB::CharacterGroupB(SceneNode* owner)
    : MenuCharacterGroup(owner, 1030, {200, 354}, 1037, {203, 282}, 1050) {}

CharacterGroupC::CharacterGroupC(SceneNode* owner)
    : CharacterGroup(owner, 1060, {453, 282}, 1075, {384, 113}) {}

CharacterGroupD::CharacterGroupD(SceneNode* owner)
    : CharacterGroup(owner, 1080, {25, 311}, 1095, {31, 157}) {}
