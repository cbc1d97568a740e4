/*
 * Checks when entities and components are destroyed and what they can still see while that
 * happens. MarkForDeletion and a delayed "OnDelete" post to the message manager and take effect on
 * its next Update. A plain delete, DeleteAllComponents and DeleteComponentByName act at once.
 * ProbeComponent writes each attach, detach, "OnDelete" and destruction into a shared journal, so
 * a test can compare the exact order of events. Tests that use the message manager open a
 * TestAppScope first, while the others build free-standing entities.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"

#include "tests/support/LogCapture.h"

#include "tests/support/TempDir.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "tests/support/services/TestApp.h"

namespace
{

// The parent takes the new entity, and AddChild hands it back so callers can hang further children
// on it. Deleting the root deletes it too, as DestructionOrder shows.
Entity* AddNamed(Entity* parent, const std::string& name) { return parent->AddChild(new Entity(name)); }

size_t PendingMessages()
{
    // Both timing systems are summed, so a message posted to either one shows up in the count.
    return MessageManagerInstance()->GetPendingCount(TimingSystem::System) +
           MessageManagerInstance()->GetPendingCount(TimingSystem::Game);
}

// Records what happens to it in a shared journal.
class ProbeComponent : public EntityComponent
{
public:
    // journal is held by reference and must outlive the component, since the destructor writes
    // into it.
    ProbeComponent(const std::string& name, std::vector<std::string>& journal) : m_journal(journal)
    {
        SetName(name);
        // Runs from the base destructor for a component never attached: it touches nothing of this class.
        EntityComponent* self = this;
        // self and name are captured by value, so the handler can still label its entry and check
        // that entry 0 of the list is this component after the derived part is gone.
        GetFunction("OnDelete")->Connect([self, name, &journal](VariantList* list) {
            journal.push_back(name + ":OnDelete");
            EXPECT_EQ(list->Get(0).GetComponent(), self);
        });
    }
    ~ProbeComponent() override { m_journal.push_back(GetName() + ":destroyed"); }
    void OnAttach(Entity* parent) override
    {
        EntityComponent::OnAttach(parent);
        m_journal.push_back(GetName() + ":attached");
    }
    // The entry and the hook come before the base OnDetach, so the hook still reaches the entity
    // through GetParent(), which DestructionOrder relies on.
    void OnDetach() override
    {
        m_journal.push_back(GetName() + ":OnDetach");
        if (onDetach)
            onDetach(this);
        EntityComponent::OnDetach();
    }

    // Optional hook that stays empty unless a test sets it; it receives the component being
    // detached.
    std::function<void(ProbeComponent*)> onDetach;

private:
    std::vector<std::string>& m_journal;
};

// A receiver whose handler disconnects when it is destroyed.
class Listener : public SignalReceiver
{
public:
    explicit Listener(int& count) : m_count(count) {}
    // The connection is made through the receiver, so it ends with this Listener. The counter
    // m_count refers to must outlive any emit before then.
    void Listen(FunctionSignal& signal)
    {
        Connect(signal, [this](VariantList*) { m_count++; });
    }

private:
    int& m_count;
};

}  // namespace

TEST(EntityLifetime, MarkForDeletionPostsOnceAndHidesTheSubtree)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    Entity* menu = AddNamed(root, "menu");
    AddNamed(menu, "button");
    Entity* other = AddNamed(root, "other");
    Entity* otherButton = AddNamed(other, "button");
    int destroyed = 0;
    menu->GetDestroyedSignal().Connect([&destroyed](Entity*) { destroyed++; });

    const size_t before = PendingMessages();
    // The second call adds no message: marking twice posts one deletion.
    menu->MarkForDeletion();
    menu->MarkForDeletion();
    EXPECT_EQ(PendingMessages(), before + 1);
    EXPECT_TRUE(menu->IsMarkedForDeletion());
    // A marked entity and its subtree are skipped by name lookups, so "button" now resolves to the
    // one under "other".
    EXPECT_EQ(root->FindEntityByName("menu"), nullptr);
    EXPECT_EQ(root->FindEntityByName("button"), otherButton);

    // Still there, and still called, until the next delivery.
    int updates = 0;
    menu->GetFunction("OnUpdate")->Connect([&updates](VariantList*) { updates++; });
    root->CallFunctionRecursively("OnUpdate", nullptr);
    EXPECT_EQ(updates, 1);

    // Delivering the posted message destroys the menu exactly once and removes it from the root's
    // children.
    MessageManagerInstance()->Update();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(root->GetChildren(), (std::vector<Entity*>{other}));
}

// The delayed "OnDelete" deletes the entity while its own function is emitting; the handlers after it,
// tracked or not, never run, and the many disconnected slots do not trip over the freed signal.
TEST(EntityLifetime, DelayedOnDeleteWithMoreHandlers)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    Entity* e = AddNamed(root, "e");
    int later = 0;
    {
        // gone and the eight listeners end with this block. Their slots stay on the signal as
        // disconnected entries whose handlers must never run.
        int gone = 0;
        std::vector<std::unique_ptr<Listener>> expired;
        for (int i = 0; i < 8; i++)
        {
            expired.emplace_back(new Listener(gone));
            expired.back()->Listen(*e->GetFunction("OnDelete"));
        }
    }
    // tracked outlives the entity, so its own disconnect at the end of the test runs after the
    // entity and its signal are gone.
    Listener tracked(later);
    tracked.Listen(*e->GetFunction("OnDelete"));
    e->GetFunction("OnDelete")->Connect([&later](VariantList*) { later++; });

    // A delay of zero with System timing, so the very next Update delivers it.
    MessageManagerInstance()->CallEntityFunctionLater(e, 0, "OnDelete", nullptr, TimingSystem::System);
    MessageManagerInstance()->Update();
    EXPECT_TRUE(root->GetChildren().empty());
    // later counts both the tracked listener and the plain handler. Zero means neither ran after
    // the entity deleted itself.
    EXPECT_EQ(later, 0);
}

TEST(EntityLifetime, OnDeleteOfRootsAndDetachedChildren)
{
    TestAppScope app;
    // The app's root is held by value: its "OnDelete" leaves it alone.
    Entity* root = app->GetEntityRoot();
    // Called with no list at all; the root survives and is still the app's root afterwards.
    root->GetFunction("OnDelete")->operator()(nullptr);
    EXPECT_EQ(BaseAppInstance()->GetEntityRoot(), root);

    // A detached child is a root of its own and deletes itself.
    Entity* child = AddNamed(root, "child");
    ASSERT_TRUE(root->DetachChild(child, false));
    EXPECT_EQ(child->GetParent(), nullptr);
    // A second detach of the same child fails, since it no longer has a parent.
    EXPECT_FALSE(root->DetachChild(child, false));
    int destroyed = 0;
    child->GetDestroyedSignal().Connect([&destroyed](Entity*) { destroyed++; });
    VariantList list{Variant(child)};
    child->GetVariantDB()->CallFunctionIfPresent("OnDelete", &list);
    // The child is destroyed by the call and must not be used again.
    EXPECT_EQ(destroyed, 1);
}

TEST(EntityLifetime, DestructionOrder)
{
    std::vector<std::string> journal;
    // A heap root with no app: nothing here goes through the message manager, and delete runs the
    // whole teardown at once.
    Entity* root = new Entity("root");
    Entity* a = AddNamed(root, "a");
    AddNamed(a, "a1");
    AddNamed(root, "b");
    // Child 0 of a is a1 and child 1 of root is b, so all four entities get a recorder.
    for (Entity* e : std::vector<Entity*>{root, a, a->GetChildren()[0], root->GetChildren()[1]})
    {
        e->GetDestroyedSignal().Connect([&journal](Entity* dying) {
            journal.push_back(dying->GetName() + ":destroyed children=" + std::to_string(dying->GetChildren().size()));
        });
    }
    root->GetVar("pos2d")->Assign(Vector2(1, 2));
    ProbeComponent* probe = new ProbeComponent("probe", journal);
    probe->onDetach = [&journal](ProbeComponent* p) {
        // The entity's store still exists while its components detach.
        journal.push_back("probe sees pos2d " + p->GetParent()->GetVar("pos2d")->ToText());
    };
    root->AttachComponent(probe);
    // Drops "probe:attached" so that only the teardown is compared.
    journal.clear();

    delete root;
    // Each destroyed signal fires while that entity still has its children, so root still counts
    // two. The children follow in pre-order. Components detach only after the whole subtree, and
    // an attached component gets "OnDelete" before its derived destructor.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "root:destroyed children=2",
                           "a:destroyed children=1",
                           "a1:destroyed children=0",
                           "b:destroyed children=0",
                           "probe:OnDetach",
                           "probe sees pos2d 1.00, 2.00",
                           "probe:OnDelete",
                           "probe:destroyed",
                       }));
}

TEST(EntityLifetime, ComponentsLeaveTheListBeforeTheyDetach)
{
    std::vector<std::string> journal;
    Entity e("e");
    ProbeComponent* a = new ProbeComponent("A", journal);
    ProbeComponent* b = new ProbeComponent("B", journal);
    ProbeComponent* c = new ProbeComponent("C", journal);
    for (ProbeComponent* p : {a, b, c})
        e.AttachComponent(p);
    // Set after attaching, so the hook runs only during the delete. There it checks that
    // components go first to last and that each leaves the list before its OnDetach.
    b->onDetach = [&e, c](ProbeComponent*) {
        EXPECT_EQ(e.FindComponentByName("A"), nullptr);
        EXPECT_EQ(e.FindComponentByName("B"), nullptr);
        EXPECT_EQ(e.FindComponentByName("C"), c);
    };
    journal.clear();
    e.DeleteAllComponents();
    // Each component finishes its OnDetach, its OnDelete and its destruction before the next one
    // starts.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:OnDetach", "A:OnDelete", "A:destroyed", "B:OnDetach", "B:OnDelete",
                                                 "B:destroyed", "C:OnDetach", "C:OnDelete", "C:destroyed"}));
    EXPECT_TRUE(e.GetComponents().empty());

    // By name: the same.
    ProbeComponent* d = new ProbeComponent("D", journal);
    d->onDetach = [&e](ProbeComponent*) { EXPECT_EQ(e.FindComponentByName("D"), nullptr); };
    e.AttachComponent(d);
    // The second delete by the same name finds nothing and returns false.
    EXPECT_TRUE(e.DeleteComponentByName("D"));
    EXPECT_FALSE(e.DeleteComponentByName("D"));

    // Detached without deleting: no OnDetach, and no parent any more; deleting it later calls "OnDelete" as for
    // a never attached one.
    journal.clear();
    ProbeComponent* kept = new ProbeComponent("kept", journal);
    e.AttachComponent(kept);
    // false detaches without deleting; the caller now owns kept and deletes it below.
    EXPECT_TRUE(e.DetachComponent(kept, false));
    EXPECT_FALSE(e.DetachComponent(kept, false));
    EXPECT_EQ(e.FindComponentByName("kept"), nullptr);
    EXPECT_EQ(kept->GetParent(), nullptr);
    delete kept;
    EXPECT_EQ(journal, (std::vector<std::string>{"kept:attached", "kept:destroyed", "kept:OnDelete"}));

    // Never attached: "OnDelete" still fires.
    journal.clear();
    delete new ProbeComponent("free", journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"free:destroyed", "free:OnDelete"}));
}

TEST(EntityLifetime, MessagesToADetachedComponentDeletedByItsCallerAreDropped)
{
    TestAppScope app;
    Entity* e = AddNamed(app->GetEntityRoot(), "e");
    EntityComponent* c = e->AttachComponent(new EntityComponent());
    int pings = 0;
    c->GetFunction("Ping")->Connect([&pings](VariantList*) { pings++; });
    // Two messages for the component are queued, a function call and a variable set, both with
    // zero delay.
    MessageManagerInstance()->CallComponentFunctionLater(c, 0, "Ping", nullptr, TimingSystem::System);
    MessageManagerInstance()->SetComponentVariableLater(c, 0, "x", Variant(1u), TimingSystem::System);
    ASSERT_TRUE(e->DetachComponent(c, false));
    // The caller frees the component while both messages are still queued.
    delete c;
    // Under ASan, a delivery into the freed component would stop the test here.
    AdvanceManualClock(16);
    app->UpdateFrame();
    EXPECT_EQ(pings, 0);
    // Both queued messages were dropped rather than delivered, and nothing stays pending.
    EXPECT_EQ(PendingMessages(), 0u);
}

TEST(EntityLifetime, TreeEditsAndLookups)
{
    LogCapture log;
    std::vector<std::string> journal;
    Entity root("root");
    Entity* a = AddNamed(&root, "a");
    Entity* b = AddNamed(&root, "b");
    Entity* c = AddNamed(&root, "c");
    Entity stranger("stranger");

    // stranger is not a child, so the call logs an error and leaves the order unchanged.
    root.SendChildToBack(&stranger);
    EXPECT_TRUE(log.Contains("ERROR: Unable to find entity to remove"));
    EXPECT_EQ(root.GetChildren(), (std::vector<Entity*>{a, b, c}));
    // Sending a child to the back moves it to the front of the children list.
    root.SendChildToBack(c);
    EXPECT_EQ(root.GetChildren(), (std::vector<Entity*>{c, a, b}));

    EntityComponent* found = a->AttachComponent(new ProbeComponent("p", journal));
    Entity* deep = AddNamed(a, "deep");
    EXPECT_EQ(deep->FindComponentByName("p"), nullptr);
    // With the second argument true, the search goes on up through the ancestors and reaches the
    // component on a.
    EXPECT_EQ(deep->FindComponentByName("p", true), found);
    EXPECT_EQ(root.FindEntityByName("deep"), deep);
    // The search includes the entity it starts from.
    EXPECT_EQ(root.FindEntityByName("root"), &root);
    EXPECT_EQ(root.FindEntityByName("nobody"), nullptr);

    std::vector<Entity*> all;
    root.CollectDescendants(all);
    // Pre-order, without the starting entity; c leads because it was sent to the back.
    EXPECT_EQ(all, (std::vector<Entity*>{c, a, deep, b}));
}

TEST(EntityLifetime, MarkChildrenForDeletionByName)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    Entity* x = AddNamed(root, "x");
    Entity* xInner = AddNamed(x, "x");
    Entity* y = AddNamed(root, "y");
    Entity* yx = AddNamed(y, "x");

    // No child matches, so nothing is marked and the call returns false.
    EXPECT_FALSE(root->MarkChildrenForDeletionByName("nobody", true));
    // Without recursion only direct children match: x is marked, but the x under y is not.
    EXPECT_TRUE(root->MarkChildrenForDeletionByName("x", false));
    EXPECT_TRUE(x->IsMarkedForDeletion());
    EXPECT_FALSE(yx->IsMarkedForDeletion());

    EXPECT_TRUE(root->MarkChildrenForDeletionByName("x", true));
    EXPECT_TRUE(yx->IsMarkedForDeletion());
    // Not searched inside a child that matched.
    EXPECT_FALSE(xInner->IsMarkedForDeletion());

    MessageManagerInstance()->Update();
    // One Update delivers both deletions, and x's inner child goes with x.
    EXPECT_EQ(root->GetChildren(), (std::vector<Entity*>{y}));
    EXPECT_TRUE(y->GetChildren().empty());
}
