/*
 * Runs the lobby's menu scene. Enter builds either the opening (groups C and D) or the menu:
 * decorations, groups A and B, the exit button, and one element per item. Activate plays the
 * opening when it is due, replaces it with the menu, then plays the greeting and the menu groups'
 * cues. Leave deletes the menu's parts, and the tree of items is owned here and deleted by hand.
 */
#include "lobby/main_menu_scene.h"

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/sound/sound_api.h"
#include "lobby/lobby_module.h"
#include "lobby/menu_runtime.h"
#include "lobby/runtime/sound_sequence.h"
#include "lobby/scene_stack.h"

namespace {

constexpr ShortPoint kExitButtonPoint{10, 420};
constexpr ShortPoint kDecoration1Point{196, 24};
constexpr ShortPoint kDecoration2Point{547, 36};
constexpr int16_t kGreetingSound = 1989;

void SetPointerShape(int16_t id) {
    if (LobbyPointer* pointer = ThePointer()) pointer->SetCursor(id);
}

}  // namespace

MainMenuSceneBase::~MainMenuSceneBase() {
    DeleteItems();
}

void MainMenuSceneBase::DeleteItems() {
    // The tree holds raw pointers that AddItem took, so each item is deleted here before the tree
    // is cleared.
    for (ClickableNode* item : m_items)
        delete item;
    m_items.Clear();
}

void MainMenuSceneBase::Enter() {
    SetPointerShape(0);
    Setup();
    // Setup has already run, so the items exist even while the opening is built; BuildMenu later
    // creates their elements.
    if (m_opening)
        BuildOpening();
    else
        BuildMenu();
    UpdateScreenWith(0);
}

void MainMenuSceneBase::BuildOpening() {
    SetSceneBackground(1050);
    m_groupC = std::make_unique<CharacterGroupC>(this);
    m_groupD = std::make_unique<CharacterGroupD>(this);
    PreloadItemList(1010);
}

void MainMenuSceneBase::BuildMenu() {
    SetSceneBackground(1000);
    m_decoration1 = std::make_unique<SceneElement>(this, kDecoration1Point, -1, 1015, true);
    m_decoration2 = std::make_unique<SceneElement>(this, kDecoration2Point, -1, 1016, true);
    m_groupA = std::make_unique<CharacterGroupA>(this);
    m_groupB = std::make_unique<CharacterGroupB>(this);
    if (IsExitAllowed()) {
        const bool playpen = IsUnderPlaypen() != 0;
        // Under the playpen the button takes the other pair of images, 1013 and 1014 instead of
        // 1011 and 1012.
        m_exitButton = std::make_unique<ExitButton>(
            this, kExitButtonPoint, -1, playpen ? 1013 : 1011, playpen ? 1014 : 1012, 2, false);
    }
    // Elements are created before Refresh, which adds the items as scan targets.
    for (ClickableNode* item : m_items)
        item->CreateElement();
    Refresh();
    PreloadItemList(1020);
    PreloadSound(kGreetingSound);
}

void MainMenuSceneBase::PlayOpening() {
    m_groupC->Figure().RunScript(1010);
    // Each cue a click cuts short ends the whole opening at once.
    if (!m_groupC->SpeakCue(1010)) return;
    WaitTicks(10);
    if (!m_groupD->SpeakCue(1015)) return;
    WaitTicks(10);
    if (!m_groupC->SpeakCue(1020)) return;
    WaitTicks(10);
    m_groupD->Figure().RunScript(1030);
    if (!m_groupD->SpeakCue(1030)) return;
    WaitTicks(10);
    m_groupC->SpeakCue(1040);
}

void MainMenuSceneBase::Activate() {
    StopAllSounds();
    if (m_opening) {
        PlayOpening();
        // Whether the opening ran to its end or was cut, groups C and D go and the menu is built;
        // clearing m_opening keeps a later Activate from repeating it.
        m_groupC.reset();
        m_groupD.reset();
        BuildMenu();
        UpdateScreenWith(0);
        m_opening = 0;
        WaitTicks(10);
    }
    {
        // The block's end destroys the sequence once PlayAndWait returns.
        SoundSequence sound(this);
        sound.Play(kGreetingSound);
        sound.PlayAndWait();
    }
    WaitTicks(10);
    // The menu groups exist only after BuildMenu, so without them the cues are skipped.
    if (!m_groupA || !m_groupB) return;
    if (!m_groupB->SpeakCue(1050)) return;
    WaitTicks(10);
    m_groupA->SpeakCue(1060);
}

void MainMenuSceneBase::QueryLeave() {
    if (!m_groupA || !m_groupB) return;
    SceneElement& b = m_groupB->Figure();
    // B's figure rises to y 282 with image 1032 and then returns to its own point (200, 354) with
    // its own image 1030.
    b.MoveTo({200, 282});
    b.SetImage(1032, true);
    b.WaitAnim();
    WaitTicks(20);
    b.MoveTo({200, 354});
    b.SetImage(1030, true);
    b.WaitAnim();
    // Input gathered during the animation is flushed before the cue, which a click could cut
    // short.
    FlushInput(0xFFFF);
    if (!m_groupB->SpeakCue(1070)) return;
    WaitTicks(10);
    SceneElement& a = m_groupA->Figure();
    a.SetImage(1022, true);
    a.WaitAnim();
    WaitTicks(20);
    a.SetImage(1020, true);
    a.WaitAnim();
    FlushInput(0xFFFF);
    m_groupA->SpeakCue(1080);
}

void MainMenuSceneBase::Resume() {
    SetPointerShape(0);
    SceneNode::Resume();
}

void MainMenuSceneBase::Leave() {
    SetPointerShape(0);
    // The items go first, then the other parts in the reverse of their making; the scene stays
    // ready for another Enter.
    DeleteItems();
    m_exitButton.reset();
    m_groupB.reset();
    m_groupA.reset();
    m_decoration2.reset();
    m_decoration1.reset();
}

void MainMenuSceneBase::Refresh() {
    // Targets are cleared first, so a repeated Refresh does not add any of them twice.
    ClearScanTargets();
    for (ClickableNode* item : m_items)
        item->Refresh();
    if (m_groupA) m_groupA->Refresh();
    if (m_groupB) m_groupB->Refresh();
    if (m_exitButton) m_exitButton->AddScanTarget({0, 0}, 1);
}

void MainMenuSceneBase::RestorePressedItems() {
    for (ClickableNode* item : m_items)
        item->Restore();
}

void MainMenuScene::Setup() {
    CLobbyModule* module = CLobbyModule::Instance();
    if (!module) return;
    // The sink keeps each module's list number, which PostStartModule later hands to the doorman.
    module->ReadModuleList([this](const ModuleDescriptor& descriptor, int16_t number) {
        AddItem(new ModuleItem(this, descriptor, number));
    });
}

void RestorePressedMenuItems() {
    // Only a menu scene on top of the stack is restored; any other current node is left alone.
    if (auto* menu = dynamic_cast<MainMenuSceneBase*>(Current())) menu->RestorePressedItems();
}

void CreateMainMenuScene(bool firstStart) {
    // The opening needs both a first start and g_playOpening.
    Push(new MainMenuScene(firstStart && g_playOpening));
}
