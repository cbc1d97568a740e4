/*
 * Checks how an entity tree passes one call to every entity while carrying a position in a list
 * entry. CallFunctionRecursivelyWithUpdatedVar walks parents before children, adds each entity's
 * named variable for its children and shifts by the alignment offset. The Reversed form starts at
 * the last child, reaches parents after their children and subtracts instead, so the top-most
 * entity sees input first. Entities with a filter count also get "Filter" + name, whose verdict in
 * list entry 3 can skip them, and "Post" + name afterwards. RecordPosition and RecordCall write
 * what each entity received into vectors for comparison.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"

#include "tests/support/LogCapture.h"

#include "tests/support/TempDir.h"
#include "vantor/core/Entity.h"

namespace
{

// The parent takes the new entity, and AddChild hands it back.
Entity* AddNamed(Entity* parent, const std::string& name) { return parent->AddChild(new Entity(name)); }

// Connects a handler to the entity's function that records the entity's name and the list entry.
void RecordPosition(Entity* e, const std::string& function, int index,
                    std::vector<std::pair<std::string, Vector2>>& out)
{
    // The handler reads the entry when it is called, so the recorded value is exactly what the
    // walk passed to that entity.
    e->GetFunction(function)->Connect(
        [e, index, &out](VariantList* list) { out.emplace_back(e->GetName(), list->Get(index).GetVector2()); });
}

void RecordCall(Entity* e, const std::string& function, std::vector<std::string>& out)
{
    e->GetFunction(function)->Connect(
        [e, function, &out](VariantList*) { out.push_back(e->GetName() + ":" + function); });
}

}  // namespace

// Render adds each entity's "pos2d" for its children and moves its own call back by its alignment offset.
TEST(EntityTreeCall, RenderPositionByAlignment)
{
    struct Case
    {
        uint32_t alignment;
        Vector2 offset;  // of a 100 x 50 size
    };
    // Alignment 1 shifts by half the size in both axes. 99 is not one of 0 to 7 and gives no
    // offset.
    const std::vector<Case> cases = {
        {0, {0, 0}},  {1, {50, 25}}, {2, {50, 50}},  {3, {100, 0}}, {4, {0, 50}},
        {5, {50, 0}}, {6, {0, 25}},  {7, {100, 50}}, {99, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("alignment " + std::to_string(c.alignment));
        Entity root("root");
        Entity* parent = AddNamed(&root, "parent");
        parent->GetVar("pos2d")->Assign(Vector2(10, 20));
        Entity* child = AddNamed(parent, "child");
        child->GetVar("size2d")->Assign(Vector2(100, 50));
        child->GetVar("alignment")->Assign(c.alignment);
        child->GetVar("pos2d")->Assign(Vector2(5, 7));
        Entity* grandchild = AddNamed(child, "grandchild");
        Entity* sibling = AddNamed(parent, "sibling");

        std::vector<std::pair<std::string, Vector2>> seen;
        for (Entity* e : {parent, child, grandchild, sibling})
            RecordPosition(e, "OnRender", 0, seen);

        VariantList list{Variant(Vector2(0, 0))};
        // Worked example for alignment 1: child sees the parent's (10,20) minus (50,25), that is
        // (-40,-5). Grandchild adds child's (5,7) to get (-35,2). Sibling has no size and sees
        // (10,20).
        root.CallFunctionRecursivelyWithUpdatedVar("OnRender", &list, "pos2d", 0, Entity::kOpAddAligned);

        const Vector2 childAt = Vector2(10, 20) - c.offset;
        const std::vector<std::pair<std::string, Vector2>> expected = {
            {"parent", {0, 0}},
            {"child", childAt},
            {"grandchild", childAt + Vector2(5, 7)},
            {"sibling", {10, 20}},
        };
        EXPECT_EQ(seen, expected);
        // The walk puts the caller's value back into the list when it returns.
        EXPECT_EQ(list.Get(0).GetVector2(), Vector2(0, 0));
    }
}

// Input moves the touch point into each entity's parent space, plus its own alignment offset.
TEST(EntityTreeCall, InputReachesTheTopMostEntityFirst)
{
    Entity root("root");
    Entity* a = AddNamed(&root, "A");
    a->GetVar("pos2d")->Assign(Vector2(100, 100));
    Entity* a1 = AddNamed(a, "A1");
    a1->GetVar("pos2d")->Assign(Vector2(10, 10));
    a1->GetVar("size2d")->Assign(Vector2(40, 20));
    a1->GetVar("alignment")->Assign(uint32_t(1));
    Entity* b = AddNamed(&root, "B");
    b->GetVar("pos2d")->Assign(Vector2(100, 100));

    std::vector<std::pair<std::string, Vector2>> seen;
    for (Entity* e : {&root, a, a1, b})
        RecordPosition(e, "OnInput", 1, seen);

    // Entry 1 holds the point, and entry 3 holds other bits that the walk must leave unchanged.
    VariantList list{Variant(0.0f), Variant(Vector2(130, 115)), Variant(uint32_t(0)), Variant(uint32_t(4))};
    // Worked example: A1 sees (130,115) minus A's (100,100), which is (30,15). Alignment 1 then
    // adds half of its 40 x 20 size, giving (50,25). A and B see the point in root space, since
    // root has no pos2d.
    root.CallFunctionRecursivelyWithUpdatedVarReversed("OnInput", &list, "pos2d", 1, Entity::kOpSubtractAligned);

    // B comes first as the last child. Then comes A's subtree, with the child before its parent,
    // and root comes last.
    const std::vector<std::pair<std::string, Vector2>> expected = {
        {"B", {130, 115}},
        {"A1", Vector2(30, 15) + Vector2(20, 10)},
        {"A", {130, 115}},
        {"root", {130, 115}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(list.Get(1).GetVector2(), Vector2(130, 115));
    EXPECT_EQ(list.Get(3).GetUint32(), 4u);
}

// Verdict 1 leaves out the entity and its subtree, 2 only its children; "Post" + name always runs.
TEST(EntityTreeCall, FilterVerdicts)
{
    struct Case
    {
        // The value the filter handler writes into entry 3.
        uint32_t verdict;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {0, {"panel:FilterOnRender", "panel:OnRender", "inner:OnRender", "panel:PostOnRender", "after:OnRender"}},
        {1, {"panel:FilterOnRender", "panel:PostOnRender", "after:OnRender"}},
        {2, {"panel:FilterOnRender", "panel:OnRender", "panel:PostOnRender", "after:OnRender"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("verdict " + std::to_string(c.verdict));
        Entity root("root");
        Entity* panel = AddNamed(&root, "panel");
        panel->GetVar("pos2d")->Assign(Vector2(3, 4));
        Entity* inner = AddNamed(panel, "inner");
        Entity* after = AddNamed(&root, "after");
        std::vector<std::string> calls;
        // c is captured by reference; it lives in the outer vector, which outlives each pass.
        panel->GetFunction("FilterOnRender")->Connect([&calls, &c](VariantList* list) {
            calls.push_back("panel:FilterOnRender");
            // The walk itself puts a Uint32 zero in entry 3 before it calls the filter.
            EXPECT_EQ(list->Get(3).GetKind(), Variant::Kind::Uint32);
            EXPECT_EQ(list->Get(3).GetUint32(), 0u);
            list->Get(3).Assign(c.verdict);
        });
        RecordCall(panel, "OnRender", calls);
        RecordCall(panel, "PostOnRender", calls);
        RecordCall(inner, "OnRender", calls);
        RecordCall(after, "OnRender", calls);
        std::vector<std::pair<std::string, Vector2>> positions;
        RecordPosition(after, "OnRender", 0, positions);

        // Without a filter user, the filter functions are not called.
        root.CallFunctionRecursivelyWithUpdatedVar("OnRender", nullptr, "pos2d", 0, Entity::kOpAddAligned);
        EXPECT_EQ(calls, (std::vector<std::string>{"panel:OnRender", "inner:OnRender", "after:OnRender"}));

        calls.clear();
        // One filter user on panel turns on its "FilterOnRender" and "PostOnRender" calls.
        panel->IncrementFilterCount();
        // An empty list: the walk adds the entries it needs, and entry 3 is gone again afterwards.
        VariantList list;
        root.CallFunctionRecursivelyWithUpdatedVar("OnRender", &list, "pos2d", 0, Entity::kOpAddAligned);
        EXPECT_EQ(calls, c.calls);
        // panel's pos2d is applied and undone around its subtree, so "after" sees (0,0) whatever
        // the verdict. back() is the second pass, because "after" was also recorded in the first.
        EXPECT_EQ(positions.back().second, Vector2(0, 0));
        // The verdict does not stay in the list.
        EXPECT_TRUE(list.Get(3).IsNone());
    }
}

// Filters and "Post" functions run in tree order during the collecting pass, before any "OnInput".
TEST(EntityTreeCall, InputFiltersRunBeforeTheCalls)
{
    Entity root("root");
    Entity* area = AddNamed(&root, "area");
    Entity* item = AddNamed(area, "item");
    Entity* top = AddNamed(&root, "top");
    std::vector<std::string> calls;
    area->IncrementFilterCount();
    area->GetFunction("FilterOnInput")->Connect([&calls](VariantList* list) {
        calls.push_back("area:FilterOnInput");
        // Verdict 1 leaves out area and item.
        list->Get(3).Assign(uint32_t(1));
    });
    RecordCall(area, "PostOnInput", calls);
    for (Entity* e : {&root, area, item, top})
        RecordCall(e, "OnInput", calls);

    // Entry 3 is 1 here, the same as the verdict the filter writes, so the final check shows that
    // the walk restores the caller's value.
    VariantList list{Variant(0.0f), Variant(Vector2(1, 1)), Variant(uint32_t(0)), Variant(uint32_t(1))};
    root.CallFunctionRecursivelyWithUpdatedVarReversed("OnInput", &list, "pos2d", 1, Entity::kOpSubtractAligned);
    // area and item get no "OnInput", while area's "PostOnInput" still runs.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"area:FilterOnInput", "area:PostOnInput", "top:OnInput", "root:OnInput"}));
    EXPECT_EQ(list.Get(3).GetUint32(), 1u);  // the modifier bits, not the verdict
}

// The input walk calls the last drawn entity first. A handler there that deletes entities still waiting for
// their call (a subtree, and an entity before it) at once must not leave the walk calling freed ones (ASan).
TEST(EntityTreeCall, InputWalkSurvivesAHandlerThatDeletesEntitiesAtOnce)
{
    Entity root("root");
    Entity* early = AddNamed(&root, "early");
    Entity* panel = AddNamed(&root, "panel");
    Entity* inner = AddNamed(panel, "inner");
    Entity* top = AddNamed(&root, "top");
    std::vector<std::string> calls;
    for (Entity* e : {&root, early, panel, inner, top})
        RecordCall(e, "OnInput", calls);
    // Connected after top's recorder, so "top:OnInput" is recorded before the deletions. true
    // deletes each detached child.
    top->GetFunction("OnInput")->Connect([&root, panel, early](VariantList*) {
        root.DetachChild(panel, true);
        root.DetachChild(early, true);
    });

    VariantList list{Variant(0.0f), Variant(Vector2(1, 1))};
    root.CallFunctionRecursivelyWithUpdatedVarReversed("OnInput", &list, "pos2d", 1, Entity::kOpSubtractAligned);
    // panel, inner and early were still waiting for their calls and are skipped once deleted; root
    // still gets its call.
    EXPECT_EQ(calls, (std::vector<std::string>{"top:OnInput", "root:OnInput"}));
    EXPECT_EQ(root.GetChildren(), (std::vector<Entity*>{top}));

    // A handler that deletes its own entity: the walk goes on with the others.
    calls.clear();
    top->GetFunction("OnInput")->Connect([&root, top](VariantList*) { root.DetachChild(top, true); });
    root.CallFunctionRecursivelyWithUpdatedVarReversed("OnInput", &list, "pos2d", 1, Entity::kOpSubtractAligned);
    // top is recorded and then removed, and root's call still follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"top:OnInput", "root:OnInput"}));
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(EntityTreeCall, PositionErrorsLeaveLaterSiblingsUnmoved)
{
    LogCapture log;
    Entity root("root");
    Entity* odd = AddNamed(&root, "odd");
    // A size with alignment 7 gives odd an offset of its full size, (10,10), just as 7 gives
    // (100,50) in the render table.
    odd->GetVar("size2d")->Assign(Vector2(10, 10));
    odd->GetVar("alignment")->Assign(uint32_t(7));
    odd->GetVar("offset")->Assign(1.0f);  // not a Vector2
    Entity* next = AddNamed(&root, "next");
    std::vector<std::pair<std::string, Vector2>> seen;
    RecordPosition(odd, "OnRender", 0, seen);
    RecordPosition(next, "OnRender", 0, seen);

    // Adding the float "offset" to the Vector2 fails and logs an error. odd's own call still gets
    // its alignment shift from zero, (-10,-10), and next gets (0,0).
    root.CallFunctionRecursivelyWithUpdatedVar("OnRender", nullptr, "offset", 0, Entity::kOpAddAligned);
    EXPECT_TRUE(log.Contains("ERROR: Don't know how to add this type"));
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, Vector2>>{{"odd", {-10, -10}}, {"next", {0, 0}}}));

    log.Clear();
    root.GetVar("pos2d")->Assign(Vector2(1, 1));
    // 4 is not accepted as an op, so the walk logs an error.
    root.CallFunctionRecursivelyWithUpdatedVar("OnRender", nullptr, "pos2d", 0, 4);
    EXPECT_TRUE(log.Contains("ERROR: CallFunctionRecursivelyWithUpdatedVar: Bad op"));
}

TEST(EntityTreeCall, PlainCallVisitsInPreOrderOverACopyOfTheChildren)
{
    Entity root("root");
    Entity* a = AddNamed(&root, "a");
    AddNamed(a, "a1");
    AddNamed(&root, "b");
    std::vector<std::string> calls;
    // all starts with root so that root's own call is recorded too; CollectDescendants appends the
    // other three.
    std::vector<Entity*> all{&root};
    root.CollectDescendants(all);
    ASSERT_EQ(all.size(), 4u);
    for (Entity* e : all)
        RecordCall(e, "OnUpdate", calls);
    // A child added during the call is seen by the next one only.
    a->GetFunction("OnUpdate")->Connect([&root](VariantList* list) {
        EXPECT_EQ(list, nullptr);
        // The size check makes sure "late" is added only once.
        if (root.GetChildren().size() < 3)
            AddNamed(&root, "late");
    });
    // No list is passed, and the handlers receive nullptr as it is.
    root.CallFunctionRecursively("OnUpdate", nullptr);
    // "late" has no recorder, so only the order is checked: pre-order, with b still called after
    // the root's children changed.
    EXPECT_EQ(calls, (std::vector<std::string>{"root:OnUpdate", "a:OnUpdate", "a1:OnUpdate", "b:OnUpdate"}));
}
