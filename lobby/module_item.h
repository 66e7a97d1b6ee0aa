// The menu's entries: a node with the picture its module's descriptor names, ordered by row (40
// pixels high) and then by x.
#pragma once

#include <cstdint>
#include <memory>

#include "lobby/module_descriptor.h"
#include "lobby/scene_element.h"
#include "lobby/scene_node.h"

class ClickableNode : public SceneNode {
public:
    ClickableNode(SceneNode* owner, const ModuleDescriptor& descriptor);

    // The element at the descriptor's point, in front of the others.
    void CreateElement();
    // Its element becomes a scan target.
    void Refresh() override;
    // A click on its own element presses it, plays its two sounds and acts; when the action
    // declines, the element comes back and the lobby takes input again.
    int16_t OnElementClick(ShortPoint point, void* sender, int16_t modifiers) override;
    // Non-zero when it acted.
    virtual int16_t Action() = 0;
    // The element back at its place with its picture, and the lobby taking input again.
    void Restore();

    const ModuleDescriptor& Descriptor() const { return m_descriptor; }
    SceneElement* Element() const { return m_element.get(); }
    int16_t Row() const { return m_row; }
    bool IsPressed() const { return m_pressed; }

    // Row, then x: -1, 0 or 1.
    struct Order {
        int operator()(const ClickableNode* a, const ClickableNode* b) const;
    };

private:
    ModuleDescriptor m_descriptor;
    std::unique_ptr<SceneElement> m_element;
    int16_t m_row;
    bool m_pressed = false;
};

class ModuleItem : public ClickableNode {
public:
    ModuleItem(SceneNode* owner, const ModuleDescriptor& descriptor, int32_t moduleNumber)
        : ClickableNode(owner, descriptor), m_moduleNumber(moduleNumber) {}

    // Asks the doorman to start the module.
    int16_t Action() override;
    int32_t ModuleNumber() const { return m_moduleNumber; }

private:
    int32_t m_moduleNumber;
};
