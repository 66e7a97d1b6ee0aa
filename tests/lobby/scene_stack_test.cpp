// The lobby's scene stack: queued pushes entered in order, pops that leave and delete only the
// scenes the stack owns, the requests, and the owner chain that scene nodes pass events up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/lobby_module.h"
#include "lobby/scene_node.h"
#include "lobby/scene_stack.h"
#include "platform/win/process.h"
#include "tests/support/windowing.h"

namespace {

std::vector<std::string> g_log;

class LoggedScene : public SceneNode {
public:
    explicit LoggedScene(std::string name, SceneNode* owner = nullptr)
        : SceneNode(owner), m_name(std::move(name)) {}
    ~LoggedScene() override { g_log.push_back("delete " + m_name); }
    void Enter() override { g_log.push_back("enter " + m_name); }
    void Leave() override { g_log.push_back("leave " + m_name); }
    void Resume() override { g_log.push_back("resume " + m_name); }
    void Refresh() override { g_log.push_back("refresh " + m_name); }
    int16_t OnKey(int16_t key, int16_t modifiers) override {
        if (key == handledKey) return 1;
        return SceneNode::OnKey(key, modifiers);
    }
    int16_t OnElementClick(ShortPoint point, void* sender, int16_t modifiers) override {
        g_log.push_back("click " + m_name + " from " +
                        (sender == this ? "self" : static_cast<LoggedScene*>(sender)->m_name));
        return SceneNode::OnElementClick(point, sender, modifiers) + 1;
    }
    int16_t handledKey = -1;

private:
    std::string m_name;
};

class TestElement : public ClickableElement {
public:
    explicit TestElement(SceneNode* owner) : m_owner(owner) {}
    bool IsClickable() const override { return clickable; }
    int16_t OnClickAt(ShortPoint point, int16_t modifiers) override {
        return m_owner->OnElementClick(point, m_owner, modifiers);
    }
    bool clickable = true;

private:
    SceneNode* m_owner;
};

class SceneStackTest : public ::testing::Test {
protected:
    SceneStackTest() {
        lumen::platform::SetProcessForTest(t.Home().File("Lobby"), {});
        g_log.clear();
        CreateSceneStack();
    }
    ~SceneStackTest() override { ClearSceneStack(); }

    class Engine : public CLobbyModule {
    public:
        void ClearBackRequest() { m_backRequest = 0; }
    };

    lumen::test::WindowingTest t;
    Engine module;  // the engine that is asked to go back
};

TEST_F(SceneStackTest, PushesAreEnteredInOrderAndTheCurrentOneIsNotPushedAgain) {
    auto* a = new LoggedScene("a");
    auto* b = new LoggedScene("b");
    Push(a);
    Push(b);
    Push(a);  // not current yet: entered a second time
    EXPECT_EQ(RunPending(), 1);
    Push(a);  // current: nothing
    EXPECT_FALSE(HasPending());
    EXPECT_EQ(Current(), a);
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter a", "enter b", "enter a"}));
    g_log.clear();
    ClearSceneStack();
    // Each scene is deleted once, when the last of its places on the stack is left.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"leave a", "leave b", "delete b", "leave a", "delete a"}));
    EXPECT_FALSE(HasCurrent());
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(SceneStackTest, APopLeavesAndResumesTheSceneBelowAndKeepsOwnedScenes) {
    LoggedScene owner("owner");
    auto* root = new LoggedScene("root");
    auto* owned = new LoggedScene("owned", &owner);
    Push(root);
    Push(owned);
    RunPending();
    g_log.clear();
    SetSceneRequest(kSceneRequestPop);
    EXPECT_EQ(RunPending(), 1);
    EXPECT_EQ(SceneRequestValue(), kSceneRequestNone);
    EXPECT_EQ(g_log, (std::vector<std::string>{"leave owned", "resume root"}));
    EXPECT_EQ(Current(), root);
    delete owned;
}

TEST_F(SceneStackTest, AnEmptyStackOrTheEndRequestAsksTheEngineToGoBackOnce) {
    EXPECT_EQ(RunPending(), 0);
    EXPECT_TRUE(module.BackRequested());

    CreateSceneStack();
    module.ClearBackRequest();
    Push(new LoggedScene("menu"));
    RunPending();
    SetSceneRequest(kSceneRequestEnd);
    int backs = 0;
    for (int i = 0; i < 3; ++i) {
        // The engine takes its request when it goes back; asking again would quit again.
        module.ClearBackRequest();
        EXPECT_EQ(RunPending(), 0);
        if (module.BackRequested()) ++backs;
    }
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(SceneRequestValue(), kSceneRequestEnd);
    EXPECT_TRUE(HasCurrent());  // ending leaves the scene to the exit callback
}

TEST_F(SceneStackTest, ClicksGoToClickableElementsAndUpTheOwnerChain) {
    LoggedScene top("top");
    LoggedScene group("group", &top);
    TestElement element(&group);
    EXPECT_EQ(group.OnClick({5, 6}, &element, 0), 2);  // the group's 1 plus the top's 1
    EXPECT_EQ(g_log, (std::vector<std::string>{"click group from self", "click top from group",
                                               "refresh group"}));
    g_log.clear();
    element.clickable = false;
    EXPECT_EQ(group.OnClick({5, 6}, &element, 0), 0);
    EXPECT_EQ(group.OnClick({5, 6}, nullptr, 0), 0);
    EXPECT_TRUE(g_log.empty());

    top.handledKey = 7;
    EXPECT_EQ(group.OnKey(7, 0), 1);
    EXPECT_EQ(group.OnKey(8, 0), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"refresh group"}));
}

}  // namespace
