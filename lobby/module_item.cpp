/*
 * Menu entries that press, sound and act when clicked. ClickableNode builds its element from the
 * descriptor. OnElementClick moves it to the pressed point with the pressed picture, plays both
 * sounds and then calls the subclass's Action, and when Action returns 0, Restore undoes the
 * press. ModuleItem's Action asks the lobby module to start its module number.
 */
#include "lobby/module_item.h"

#include "engine/core/engine_api.h"
#include "engine/sound/sound_api.h"
#include "lobby/lobby_module.h"
#include "lobby/runtime/sound_sequence.h"

ClickableNode::ClickableNode(SceneNode* owner, const ModuleDescriptor& descriptor)
    : SceneNode(owner), m_descriptor(descriptor), m_row(int16_t(descriptor.y / 40)) {}

int ClickableNode::Order::operator()(const ClickableNode* a, const ClickableNode* b) const {
    if (a->m_row != b->m_row) return a->m_row < b->m_row ? -1 : 1;
    if (a->m_descriptor.x != b->m_descriptor.x)
        return a->m_descriptor.x < b->m_descriptor.x ? -1 : 1;
    return 0;
}

void ClickableNode::CreateElement() {
    m_element = std::make_unique<SceneElement>(this, ShortPoint{m_descriptor.x, m_descriptor.y}, -1,
                                               m_descriptor.image, true);
}

void ClickableNode::Refresh() {
    if (m_element) m_element->AddScanTarget({0, 0}, 1);
}

int16_t ClickableNode::OnElementClick(ShortPoint point, void* sender, int16_t modifiers) {
    if (!m_element || sender != static_cast<HotSpotElement*>(m_element.get()))
        return SceneNode::OnElementClick(point, sender, modifiers);
    // BeginBusy pairs with the EndBusy in Restore; when Action succeeds the node is left pressed
    // and busy.
    BeginBusy();
    EnableAdultChord(0);
    m_pressed = true;
    m_element->MoveTo({m_descriptor.pressedX, m_descriptor.pressedY});
    m_element->SetImage(m_descriptor.pressedImage, true);
    m_element->WaitAnim();
    StopAllSounds();
    WaitTicks(5);
    SoundSequence sounds(this);
    sounds.Play(m_descriptor.sound1);
    sounds.Play(m_descriptor.sound2);
    sounds.PlayAndWait();
    const int16_t acted = Action();
    if (acted) return acted;
    Restore();
    return 1;
}

void ClickableNode::Restore() {
    // Guarded by m_pressed, so a second call does nothing and busy ends only once per press.
    if (!m_pressed) return;
    m_pressed = false;
    if (m_element) {
        m_element->MoveTo({m_descriptor.x, m_descriptor.y});
        m_element->SetImage(m_descriptor.image, true);
        m_element->WaitAnim();
    }
    EnableAdultChord(1);
    EndBusy();
}

int16_t ModuleItem::Action() {
    CLobbyModule* module = CLobbyModule::Instance();
    return module && module->PostStartModule(int16_t(m_moduleNumber)) ? 1 : 0;
}
