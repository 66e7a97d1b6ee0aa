// The framework's run-time class records: making objects from a record and asking objects what
// they are, for classes of a program and of the framework.
#include <gtest/gtest.h>

#include <memory>

#include "platform/afx/framework.h"

namespace {

// DECLARE_DYNAMIC only: Creature has a record for IsKindOf but cannot be made, so CreateObject on
// it yields null.
class Creature : public CObject {
    DECLARE_DYNAMIC(Creature)
};
class Critter : public Creature {
    DECLARE_DYNCREATE(Critter)
public:
    // The initializer lets the test tell a constructed object from memory that was only allocated.
    int legs = 4;
};
class Kitten : public Critter {
    DECLARE_DYNCREATE(Kitten)
};

// Each IMPLEMENT macro names the base whose record is linked, giving the chain Kitten, Critter,
// Creature, CObject that IsKindOf walks.
IMPLEMENT_DYNAMIC(Creature, CObject)
IMPLEMENT_DYNCREATE(Critter, Creature)
IMPLEMENT_DYNCREATE(Kitten, Critter)

TEST(AfxRuntimeClass, CreateObjectMakesAnObjectOfTheRecordsClass) {
    // The unique_ptr owns the object CreateObject returns and deletes it when the test ends.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(Kitten)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(Kitten));
    ASSERT_NE(dynamic_cast<Kitten*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<Kitten*>(made.get())->legs, 4);  // constructed, not just allocated
    EXPECT_STREQ(RUNTIME_CLASS(Kitten)->m_lpszClassName, "Kitten");
    // The record's size is that of the whole class, compared as int.
    EXPECT_EQ(RUNTIME_CLASS(Kitten)->m_nObjectSize, int(sizeof(Kitten)));

    // Framework classes that the document template makes by their records.
    std::unique_ptr<CObject> frame(RUNTIME_CLASS(CFrameWnd)->CreateObject());
    EXPECT_NE(dynamic_cast<CFrameWnd*>(frame.get()), nullptr);

    // Only dynamically creatable classes can be made.
    EXPECT_EQ(RUNTIME_CLASS(Creature)->CreateObject(), nullptr);
    // CView and CObject have records but, like Creature, cannot be made, so each yields null.
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

// The cases go up the chain, which answers true, and down or sideways, which answers false: a
// Critter is not a Kitten, and a memory exception is not its sibling CResourceException.
TEST(AfxRuntimeClass, IsKindOfFollowsTheChainOfBaseClasses) {
    Kitten kitten;
    Critter critter;
    CFrameWnd frame;
    CMemoryException memory;
    struct Case {
        const CObject* object;
        CRuntimeClass* asked;
        bool expected;
    } cases[] = {
        {&kitten, RUNTIME_CLASS(Kitten), true},
        {&kitten, RUNTIME_CLASS(Critter), true},
        {&kitten, RUNTIME_CLASS(Creature), true},
        {&kitten, RUNTIME_CLASS(CObject), true},
        {&critter, RUNTIME_CLASS(Kitten), false},
        {&critter, RUNTIME_CLASS(CWnd), false},
        {&frame, RUNTIME_CLASS(CWnd), true},
        {&frame, RUNTIME_CLASS(CCmdTarget), true},
        {&frame, RUNTIME_CLASS(CView), false},
        {&memory, RUNTIME_CLASS(CException), true},
        {&memory, RUNTIME_CLASS(CResourceException), false},
        {&kitten, nullptr, false},
    };
    // != FALSE turns the BOOL into bool; the message names the object's class and the class asked
    // for, or "null" for the null record, which answers false.
    for (const Case& c : cases)
        EXPECT_EQ(c.object->IsKindOf(c.asked) != FALSE, c.expected)
            << c.object->GetRuntimeClass()->m_lpszClassName << " as "
            << (c.asked ? c.asked->m_lpszClassName : "null");
}

}  // namespace
