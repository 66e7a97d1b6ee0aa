// The lobby's menu scene: the opening the first time the lobby starts, then the menu with its
// decorations, characters, module items and exit button, and the greeting.
#pragma once

#include <cstdint>
#include <memory>

#include "lobby/character_groups.h"
#include "lobby/module_item.h"
#include "lobby/runtime/sorted_tree.h"
#include "lobby/scene_element.h"
#include "lobby/scene_node.h"

class MainMenuSceneBase : public SceneNode {
public:
    using ItemTree = SortedTree<ClickableNode, ClickableNode::Order>;

    explicit MainMenuSceneBase(bool opening) : SceneNode(nullptr), m_opening(opening ? 1 : 0) {}
    ~MainMenuSceneBase() override;

    void Enter() override;
    // The opening (when it is due), then the greeting.
    void Activate() override;
    // The characters see the child off.
    void QueryLeave() override;
    void Resume() override;
    void Leave() override;
    // Module items row by row, then the two talkers, then the exit button.
    void Refresh() override;
    // Fills the items.
    virtual void Setup() {}

    // The pressed item is restored (a start that did not happen).
    void RestorePressedItems();

    bool IsOpening() const { return m_opening != 0; }
    const ItemTree& Items() const { return m_items; }
    ExitButton* GetExitButton() const { return m_exitButton.get(); }
    CharacterGroup* GroupA() const { return m_groupA.get(); }
    CharacterGroup* GroupB() const { return m_groupB.get(); }
    CharacterGroup* GroupC() const { return m_groupC.get(); }
    CharacterGroup* GroupD() const { return m_groupD.get(); }
    SceneElement* Decoration(int n) const {
        return n == 1 ? m_decoration1.get() : m_decoration2.get();
    }

protected:
    // Takes the item.
    void AddItem(ClickableNode* item) { m_items.Insert(item); }

private:
    void BuildOpening();
    void BuildMenu();
    // The opening's script of cues; false once a click cut one short.
    void PlayOpening();
    void DeleteItems();

    int16_t m_opening;
    std::unique_ptr<SceneElement> m_decoration1, m_decoration2;
    std::unique_ptr<CharacterGroup> m_groupA, m_groupB, m_groupC, m_groupD;
    std::unique_ptr<ExitButton> m_exitButton;
    ItemTree m_items;
};

class MainMenuScene : public MainMenuSceneBase {
public:
    using MainMenuSceneBase::MainMenuSceneBase;
    // One item for every module of the list.
    void Setup() override;
};

// The current menu scene's pressed items come back; nothing without one.
void RestorePressedMenuItems();

// A menu scene on the scene stack, with the opening when this is the program's first start and
// the opening is wanted.
void CreateMainMenuScene(bool firstStart);
