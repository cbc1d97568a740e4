/*
 * Checks FilterInputComponent, which writes a verdict for each input message that decides whether
 * an entity and its children see it. Also checks the focus components, which carry the app's
 * update, render, input and raw keyboard signals down the entity tree. The verdict test calls
 * "FilterOnInput" directly on a lone entity and reads slot 3 of the list. The other tests use a
 * TestAppScope app, where EnsureEntityFocus attaches focus components and onInput, onRender,
 * onRawKeyboard and UpdateFrame travel through them. Calls are recorded as "entity:function" in
 * arrival order, so the expected vectors also pin down the delivery order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"

#include "tests/support/LogCapture.h"

#include "tests/support/TempDir.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/gui/FilterInputComponent.h"
#include "vantor/gui/FocusComponents.h"
#include "tests/support/services/TestApp.h"

namespace
{

Entity* AddNamed(Entity* parent, const std::string& name) { return parent->AddChild(new Entity(name)); }

// Appends "name:function" each time the entity's function fires, so the order of the vector is the
// order of the calls. The vector must outlive the connection.
void RecordCall(Entity* e, const std::string& function, std::vector<std::string>& out)
{
    e->GetFunction(function)->Connect(
        [e, function, &out](VariantList*) { out.push_back(e->GetName() + ":" + function); });
}

// Slot 2 is a zero and slot 3 holds the modifier bits; slot 3 is also where a filter writes its
// verdict.
VariantList TouchList(float type, Vector2 point, uint32_t modifiers = 0)
{
    return VariantList(Variant(type), Variant(point), Variant(uint32_t(0)), Variant(modifiers));
}

// A scroll-area-like entity under the root with one child, both recording their input calls.
struct AreaTree
{
    // The area covers (50, 50)-(250, 150) at alignment 0. Both entities record "OnInput", and the
    // area also records "PostOnInput", which arrives first and still arrives when a filter keeps
    // OnInput away.
    explicit AreaTree(Entity* root)
    {
        area = AddNamed(root, "area");
        area->GetVar("pos2d")->Assign(Vector2(50, 50));
        area->GetVar("size2d")->Assign(Vector2(200, 100));
        item = AddNamed(area, "item");
        for (Entity* e : {area, item})
            RecordCall(e, "OnInput", calls);
        RecordCall(area, "PostOnInput", calls);
    }
    Entity* area;
    Entity* item;
    std::vector<std::string> calls;
};

}  // namespace

// The area's own rectangle is (50, 50)-(250, 150); "clipRect" is (0, 0)-(100, 80), so the points tell them apart.
// Mode 8 tests a box of the clip's size (100 x 80) at the area's "pos2d": (50, 50)-(150, 130), which alignment 1
// (centre) moves to (0, 10)-(100, 90) in the point's space.
TEST(FilterInputComponent, VerdictByModeTypeAndPoint)
{
    // The tree tests below bear out the verdicts. 0 lets input through. 1 keeps it from the area
    // and all its children. 2 keeps it from the children but still gives it to the area.
    const Vector2 clipOnly(20, 20);    // inside "clipRect", outside the own rectangle
    const Vector2 ownOnly(200, 120);   // inside the own rectangle, outside "clipRect"
    const Vector2 both(70, 60);        // inside both
    const Vector2 neither(300, 300);   // inside neither
    const Vector2 boxOnly(120, 100);   // own rectangle and mode 8's box, not "clipRect"
    const Vector2 centredBox(10, 85);  // only in mode 8's centred box
    // In modes 0, 1, 6, 7 and 8 a pointer message gets 0, whatever the point, while mode 5 gives
    // it 2.
    const float start = 0, end = 1, move = 2, pointer = 3, negative = -1;
    struct Row
    {
        uint32_t mode;
        uint32_t alignment;
        float type;
        Vector2 point;
        uint32_t verdict;
    };
    // In mode 8 at alignment 0, (70, 60) and (120, 100) lie in the box (50, 50)-(150, 130) and
    // pass, while (10, 85) is stopped. At alignment 1, (10, 85) and (20, 20) fall inside the
    // shifted box and pass, while (120, 100) is stopped.
    const std::vector<Row> rows = {
        // mode 0: touches outside "clipRect" are left out
        {0, 0, start, clipOnly, 0},
        {0, 0, start, ownOnly, 1},
        {0, 0, move, neither, 1},
        {0, 0, end, ownOnly, 1},
        {0, 0, pointer, ownOnly, 0},
        {0, 0, negative, neither, 0},
        // mode 1: starts and moves outside the own rectangle
        {1, 0, start, clipOnly, 1},
        {1, 0, start, ownOnly, 0},
        {1, 0, move, clipOnly, 1},
        {1, 0, end, clipOnly, 0},
        {1, 0, pointer, neither, 0},
        // modes 2, 3, 4: fixed verdicts for every message
        {2, 0, start, both, 1},
        {2, 0, pointer, both, 1},
        {3, 0, start, neither, 2},
        {3, 0, pointer, both, 2},
        {4, 0, start, neither, 0},
        // mode 5: touches outside "clipRect" left out, the rest children-only
        {5, 0, start, clipOnly, 2},
        {5, 0, start, ownOnly, 1},
        {5, 0, pointer, ownOnly, 2},
        // mode 6: touches inside "clipRect" left out
        {6, 0, start, clipOnly, 1},
        {6, 0, start, ownOnly, 0},
        {6, 0, end, both, 1},
        {6, 0, pointer, clipOnly, 0},
        // mode 7: as mode 1, touch ends included
        {7, 0, start, clipOnly, 1},
        {7, 0, end, clipOnly, 1},
        {7, 0, end, ownOnly, 0},
        {7, 0, pointer, neither, 0},
        // mode 8: a box of the clip's size at "pos2d", moved by the alignment of that size
        {8, 0, start, both, 0},
        {8, 0, start, boxOnly, 0},
        {8, 0, start, clipOnly, 1},
        {8, 0, start, ownOnly, 1},
        {8, 0, start, centredBox, 1},
        {8, 0, pointer, neither, 0},
        {8, 1, start, clipOnly, 0},
        {8, 1, move, centredBox, 0},
        {8, 1, start, boxOnly, 1},
        {8, 1, end, ownOnly, 1},
        // unknown modes let everything pass
        {99, 0, start, neither, 0},
    };
    // One capture serves all rows and is cleared before each call, so the error check sees only
    // that row's output.
    LogCapture log;
    for (const Row& row : rows)
    {
        SCOPED_TRACE("mode " + std::to_string(row.mode) + " alignment " + std::to_string(row.alignment) + " type " +
                     std::to_string(row.type) + " at " + std::to_string(row.point.x) + "," +
                     std::to_string(row.point.y));
        // A fresh entity and filter for each row, so nothing carries over between rows. The list
        // holds only type and point, so the filter itself must add slot 3 as a Uint32.
        Entity area("area");
        area.GetVar("pos2d")->Assign(Vector2(50, 50));
        area.GetVar("size2d")->Assign(Vector2(200, 100));
        area.GetVar("alignment")->Assign(row.alignment);
        FilterInputComponent* filter = new FilterInputComponent();
        filter->GetVar("mode")->Assign(row.mode);
        filter->GetVar("clipRect")->Assign(Rect(0, 0, 100, 80));
        area.AttachComponent(filter);

        log.Clear();
        VariantList list(Variant(row.type), Variant(row.point));
        area.GetVariantDB()->CallFunctionIfPresent("FilterOnInput", &list);
        EXPECT_EQ(list.Get(3).GetKind(), Variant::Kind::Uint32);
        EXPECT_EQ(list.Get(3).GetUint32(), row.verdict);
        // Only the unknown mode logs this error; every known mode must stay silent.
        EXPECT_EQ(log.Contains("ERROR: FilterInputComponent: Unknown mode 99"), row.mode == 99);
    }
}

// The default mode keeps touch starts outside the area's own rectangle away from it and its children.
TEST(FilterInputComponent, OwnRectangleByAlignment)
{
    // The root gets the focus components, so app->onInput travels down to the area and through its
    // filter.
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    EnsureEntityFocus(root, false, 0, 0);
    AreaTree tree(root);
    tree.area->AttachComponent(new FilterInputComponent());

    struct Case
    {
        uint32_t alignment;
        float type;
        Vector2 point;
        bool reaches;
    };
    // At alignment 0 the rectangle is (50, 50)-(250, 150), and both corners count as inside. Only
    // starts and moves outside it are stopped, so the end and the pointer message at (40, 60)
    // still arrive. Alignment 1 shifts it by half its size, 100 x 50, to (-50, 0)-(150, 100). That
    // takes in (-40, 60) and leaves out (160, 60) and (40, -1).
    const std::vector<Case> cases = {
        {0, 0, {40, 60}, false},  {0, 1, {40, 60}, true},   {0, 2, {40, 60}, false}, {0, 0, {50, 50}, true},
        {0, 0, {250, 150}, true}, {0, 3, {40, 60}, true},   {1, 0, {-50, 0}, true},  {1, 0, {150, 100}, true},
        {1, 0, {-40, 60}, true},  {1, 0, {160, 60}, false}, {1, 0, {40, -1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("alignment " + std::to_string(c.alignment) + " type " + std::to_string(c.type) + " at " +
                     std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        tree.area->GetVar("alignment")->Assign(c.alignment);
        tree.calls.clear();
        VariantList list = TouchList(c.type, c.point);
        app->onInput(&list);
        if (c.reaches)
            EXPECT_EQ(tree.calls, (std::vector<std::string>{"area:PostOnInput", "item:OnInput", "area:OnInput"}));
        else
            EXPECT_EQ(tree.calls, (std::vector<std::string>{"area:PostOnInput"}));
    }
}

TEST(FilterInputComponent, ChildrenOnlyAndFirstHandlerWins)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    EnsureEntityFocus(root, false, 0, 0);
    AreaTree tree(root);

    FilterInputComponent* childrenOnly = new FilterInputComponent();
    childrenOnly->GetVar("mode")->Assign(uint32_t(3));
    tree.area->AttachComponent(childrenOnly);
    // Modifier bits 4 go in slot 3, the same slot the verdict uses, so the later check can see
    // what handlers receive there.
    VariantList list = TouchList(0, Vector2(100, 100), 4);
    app->onInput(&list);
    // With mode 3's verdict 2, the area gets OnInput but its child does not, and PostOnInput still
    // comes first.
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"area:PostOnInput", "area:OnInput"}));

    // A filter that skips everything, attached first, wins over the later one.
    tree.area->DetachComponent(childrenOnly, true);
    // Mode 3 alone would let the area through. With the mode 2 filter attached first, only
    // PostOnInput is recorded.
    FilterInputComponent* skipAll = new FilterInputComponent();
    skipAll->GetVar("mode")->Assign(uint32_t(2));
    tree.area->AttachComponent(skipAll);
    FilterInputComponent* second = new FilterInputComponent();
    second->GetVar("mode")->Assign(uint32_t(3));
    tree.area->AttachComponent(second);
    tree.calls.clear();
    std::vector<uint32_t> modifiersSeen;
    // Registered on the root, which has no filter, so it records slot 3 as delivered through the
    // tree.
    root->GetFunction("OnInput")->Connect(
        [&modifiersSeen](VariantList* l) { modifiersSeen.push_back(l->Get(3).GetUint32()); });
    app->onInput(&list);
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"area:PostOnInput"}));
    // Handlers see the modifier bits of the input, not the verdict.
    EXPECT_EQ(modifiersSeen, (std::vector<uint32_t>{4}));
}

// Attaching a filter raises the entity's filter count, and deleting one by name or all at once
// lowers it. The last line deletes a filter that was never attached, so there is no entity count
// for it to change.
TEST(FilterInputComponent, FilterCountStaysBalanced)
{
    Entity area("area");
    area.AttachComponent(new FilterInputComponent());
    FilterInputComponent* second = new FilterInputComponent();
    second->SetName("second");
    area.AttachComponent(second);
    EXPECT_EQ(area.GetFilterCount(), 2);
    EXPECT_TRUE(area.DeleteComponentByName("second"));
    EXPECT_EQ(area.GetFilterCount(), 1);
    area.DeleteAllComponents();
    EXPECT_EQ(area.GetFilterCount(), 0);
    delete new FilterInputComponent();
}

TEST(FocusComponents, ForwardTheAppSignalsIntoTheTree)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    root->SetName("root");
    EnsureEntityFocus(root, false, 0, 0);
    Entity* panel = AddNamed(root, "panel");
    panel->GetVar("pos2d")->Assign(Vector2(10, 20));
    Entity* label = AddNamed(panel, "label");
    label->GetVar("size2d")->Assign(Vector2(100, 50));
    // Centre alignment on a 100 x 50 label moves its drawing origin back by half its size, (50,
    // 25).
    label->GetVar("alignment")->Assign(uint32_t(1));

    int updates = 0;
    // UpdateFrame calls OnUpdate with no list.
    label->GetFunction("OnUpdate")->Connect([&updates](VariantList* list) {
        EXPECT_EQ(list, nullptr);
        updates++;
    });
    Vector2 renderedAt;
    label->GetFunction("OnRender")->Connect([&renderedAt](VariantList* list) {
        renderedAt = list->Get(0).GetVector2();
    });
    std::vector<std::string> calls;
    for (Entity* e : {root, panel, label})
        RecordCall(e, "OnInput", calls);
    std::vector<uint32_t> rawKeys;
    label->GetFunction("OnInputRaw")->Connect([&rawKeys](VariantList* list) {
        rawKeys.push_back(list->Get(0).GetUint32());
    });

    app->UpdateFrame();
    EXPECT_EQ(updates, 1);
    // The label at panel position (10, 20), moved by (-50, -25), renders at (-40, -5). The
    // caller's list still holds (0, 0), so no offset is written back into it.
    VariantList renderList{Variant(Vector2(0, 0))};
    app->onRender(&renderList);
    EXPECT_EQ(renderedAt, Vector2(-40, -5));
    EXPECT_EQ(renderList.Get(0).GetVector2(), Vector2(0, 0));
    // The unfiltered touch reaches all three, deepest first: the label, then the panel, then the
    // root.
    VariantList input = TouchList(0, Vector2(5, 5));
    app->onInput(&input);
    EXPECT_EQ(calls, (std::vector<std::string>{"label:OnInput", "panel:OnInput", "root:OnInput"}));

    // Raw keys arrive only once linked, and twice when linked twice.
    VariantList key{Variant(uint32_t(65)), Variant(uint32_t(1))};
    // Before "LinkRawMessages" the key does not reach the label. After one link it arrives once,
    // and after a second link twice, giving 1 + 2 = 3 entries.
    app->onRawKeyboard(&key);
    EXPECT_TRUE(rawKeys.empty());
    FocusInputComponent* focus = static_cast<FocusInputComponent*>(root->FindComponentByName("FocusInput"));
    ASSERT_NE(focus, nullptr);
    focus->GetVariantDB()->CallFunctionIfPresent("LinkRawMessages", nullptr);
    app->onRawKeyboard(&key);
    focus->GetVariantDB()->CallFunctionIfPresent("LinkRawMessages", nullptr);
    app->onRawKeyboard(&key);
    EXPECT_EQ(rawKeys, (std::vector<uint32_t>{65, 65, 65}));

    // Gone with the component.
    root->DeleteAllComponents();
    // With the root's components deleted, neither a frame update nor input reaches the tree any
    // more.
    app->UpdateFrame();
    app->onInput(&input);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(FocusComponents, EnsureEntityFocusLooksAtTheAncestors)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    EnsureEntityFocus(root, false, 0, 0);
    Entity* menu = AddNamed(root, "menu");
    // The root already has focus components, so asking for them on a descendant adds none, and the
    // root keeps its three.
    EnsureEntityFocus(menu, true, 500, 0);
    EXPECT_TRUE(menu->GetComponents().empty());
    EXPECT_EQ(root->GetComponents().size(), 3u);

    // A second update component below the root makes that subtree update twice.
    int updates = 0;
    // The menu gets OnUpdate from the root's update component and again from its own, so one frame
    // counts 2.
    menu->GetFunction("OnUpdate")->Connect([&updates](VariantList*) { updates++; });
    menu->AttachComponent(new FocusUpdateComponent());
    app->UpdateFrame();
    EXPECT_EQ(updates, 2);

    // An input component in a mode other than 0 does not take onInput.
    Entity* quiet = AddNamed(root, "quiet");
    // Mode 1 keeps this component off onInput. "quiet" is still reached once, through the root's
    // component.
    FocusInputComponent* input = new FocusInputComponent();
    input->GetVar("mode")->Assign(uint32_t(1));
    quiet->AttachComponent(input);
    std::vector<std::string> calls;
    RecordCall(quiet, "OnInput", calls);
    VariantList list = TouchList(0, Vector2(1, 1));
    app->onInput(&list);
    EXPECT_EQ(calls, (std::vector<std::string>{"quiet:OnInput"}));  // once, from the root's component
}

TEST(FocusComponents, EnsureEntityFocusLater)
{
    TestAppScope app;
    LogCapture log;
    app->UpdateFrame();
    // The dialog has no parent, so its own focus components are added to it later; the loop checks
    // their arrival times.
    Entity* dialog = new Entity("dialog");
    Entity* lone = AddNamed(dialog, "lone");
    const uint32_t start = app->GetTickMs(app->GetPreferredTiming());
    EnsureEntityFocus(dialog, true, 500, 100);
    EXPECT_TRUE(dialog->GetComponents().empty());

    uint32_t updateAt = 0;
    uint32_t inputAt = 0;
    // The loop steps the manual clock 16 ms per frame, for at most 1600 ms, and notes the tick at
    // which each component appears. The update component must arrive at or after start + 100 and
    // before start + 500, and the input component at start + 500 or later.
    for (int frame = 0; frame < 100 && !inputAt; frame++)
    {
        AdvanceManualClock(16);
        app->UpdateFrame();
        const uint32_t now = app->GetTickMs(app->GetPreferredTiming());
        if (!updateAt && dialog->FindComponentByName("FocusUpdate"))
            updateAt = now;
        if (!inputAt && dialog->FindComponentByName("FocusInput"))
            inputAt = now;
    }
    EXPECT_GE(updateAt, start + 100);
    EXPECT_LT(updateAt, start + 500);
    EXPECT_GE(inputAt, start + 500);
    EXPECT_NE(dialog->FindComponentByName("FocusRender"), nullptr);
    // No error may be logged about a lookup of "FocusInput" made before it was added.
    EXPECT_FALSE(log.Contains("doesn't have a component named FocusInput")) << log.Output();

    std::vector<std::string> calls;
    RecordCall(lone, "OnInput", calls);
    // The dialog is outside the root's tree, so "lone" receives this input only through the
    // dialog's own input component.
    VariantList list = TouchList(0, Vector2(1, 1));
    app->onInput(&list);
    EXPECT_EQ(calls, (std::vector<std::string>{"lone:OnInput"}));
    delete dialog;

    // Pending components die with an entity deleted before they arrive.
    Entity* gone = new Entity("gone");
    // The loop runs 40 frames of 16 ms, 640 ms in total, past both delays, so the additions
    // pending for "gone" come due after it was deleted.
    EnsureEntityFocus(gone, true, 500, 100);
    delete gone;
    for (int frame = 0; frame < 40; frame++)
    {
        AdvanceManualClock(16);
        app->UpdateFrame();
    }
}
