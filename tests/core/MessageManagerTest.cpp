/*
 * Tests MessageManager, which queues messages on a system list and a game list, each ordered by
 * due time, and delivers them when the app runs a frame. Every test runs inside a TestAppScope
 * with a manual clock, and Frame advances that clock and runs one app update. A message carries a
 * static callback, a variable to set, a function to call or a component to add, aimed at an entity
 * or a component. The tests cover delivery order, long delays and pausing, each kind of entity
 * delivery, and what becomes of pending messages and the components they own when their targets or
 * the manager itself are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "tests/support/services/TestApp.h"

namespace
{

MessageManager& Messages() { return *MessageManagerInstance(); }

// Advances the clock and runs one app frame (timer, then message delivery).
void Frame(double ms = 16.0)
{
    // The clock moves first, so messages that fall due within the elapsed time are delivered in
    // this same update.
    AdvanceManualClock(ms);
    GetTestApp()->UpdateFrame();
}

// The log lines added to the app's console since `from`.
std::vector<std::string> LinesSince(uint32_t from)
{
    // Lines are read from index from upward, so a test records the count before acting and then
    // sees only the newer lines.
    Console& console = GetTestApp()->GetConsole();
    std::vector<std::string> lines;
    for (uint32_t i = from; i < console.GetLineCount(); i++)
        lines.push_back(console.GetLine(i));
    return lines;
}

// A component that records its life.
struct ProbeRecord
{
    // The counts live outside the component, so they can still be read after it is deleted.
    int attached = 0;
    int destroyed = 0;
    Entity* parent = nullptr;
};

class ProbeComponent : public EntityComponent
{
public:
    // The name "probe" lets tests find or delete the component by name.
    explicit ProbeComponent(ProbeRecord* record) : m_record(record) { SetName("probe"); }
    ~ProbeComponent() override { m_record->destroyed++; }
    void OnAttach(Entity* parent) override
    {
        // The base OnAttach runs first, so the component is attached as usual before the record is
        // updated.
        EntityComponent::OnAttach(parent);
        m_record->attached++;
        m_record->parent = parent;
    }

private:
    ProbeRecord* m_record;
};

class MessageManagerTest : public ::testing::Test
{
protected:
    TestAppScope app;
    std::vector<std::string> delivered;

    // Both clocks have run once before anything is posted.
    void SetUp() override { Frame(); }

    MessageCallback Record(const std::string& name)
    {
        // The callback captures this and appends the name when it runs, so the order of delivered
        // is the delivery order.
        return [this, name](VariantList*) { delivered.push_back(name); };
    }
    void PostNamed(const std::string& name, uint32_t delay, TimingSystem timing)
    {
        Messages().CallStaticFunctionLater(Record(name), delay, nullptr, timing);
    }
};

// ---------------------------------------------------------------------------------------------------------
// Ordering

TEST_F(MessageManagerTest, DeliversByTimeAndKeepsPostingOrderForEqualTimes)
{
    Frame();
    // Three messages share the 10 ms delay and must come out in posting order, between the 0 ms
    // and 20 ms ones.
    PostNamed("30", 30, TimingSystem::System);
    PostNamed("10a", 10, TimingSystem::System);
    PostNamed("20", 20, TimingSystem::System);
    PostNamed("10b", 10, TimingSystem::System);
    PostNamed("0", 0, TimingSystem::System);
    PostNamed("10c", 10, TimingSystem::System);
    Frame(100);
    EXPECT_EQ(delivered, (std::vector<std::string>{"0", "10a", "10b", "10c", "20", "30"}));
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 0u);
}

TEST_F(MessageManagerTest, SystemMessageIsDeliveredOnceItsTimeHasCome)
{
    Frame();
    PostNamed("late", 50, TimingSystem::System);
    // The message is due 50 ms after posting: 49 ms falls one short, and the next millisecond
    // delivers it.
    Frame(49);
    EXPECT_TRUE(delivered.empty());
    Frame(1);
    EXPECT_EQ(delivered, (std::vector<std::string>{"late"}));
}

TEST_F(MessageManagerTest, LongDelaysNeverWrapAroundTheClock)
{
    // Two seconds before the 32-bit system tick wraps to 0.
    SetManualClock(4294967296.0 - 2000.0);
    Frame();
    PostNamed("five seconds", 5000, TimingSystem::System);
    // 4294967000 ms and 0xFFFFFFFF ms are both about 49.7 days, far beyond the two days run below,
    // so they must stay pending while the tick wraps.
    PostNamed("die=4294967", 4294967000u, TimingSystem::System);
    PostNamed("longest system", 0xFFFFFFFFu, TimingSystem::System);
    PostNamed("longest game", 0xFFFFFFFFu, TimingSystem::Game);
    for (int i = 0; i < 30; i++)
        Frame(160);  // 4.8 s, across the wrap
    EXPECT_TRUE(delivered.empty());
    // Thirty frames of 160 ms make 4800 ms, still short of the 5000 ms delay, and 200 ms more
    // reaches it.
    Frame(200);
    EXPECT_EQ(delivered, (std::vector<std::string>{"five seconds"}));
    for (int i = 0; i < 48; i++)
        Frame(3600000.0);  // two days
    EXPECT_EQ(delivered, (std::vector<std::string>{"five seconds"}));
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 2u);
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::Game), 1u);
}

TEST_F(MessageManagerTest, SystemListIsDeliveredBeforeGameList)
{
    Frame();
    PostNamed("game", 0, TimingSystem::Game);
    PostNamed("system", 0, TimingSystem::System);
    // In one update the system list is delivered before the game list, whatever the posting order.
    Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"system", "game"}));
}

// A handler on one list posts a message with delay 0 on the same or the other list.
struct NestedPostCase
{
    const char* name;
    TimingSystem outer;
    TimingSystem inner;
    // sameUpdate says whether the inner message is expected in the same update as the outer one.
    bool sameUpdate;
};

class NestedPostTest : public MessageManagerTest, public ::testing::WithParamInterface<NestedPostCase>
{};

TEST_P(NestedPostTest, DelayZeroPostDuringDeliveryFollowsTheListOrder)
{
    const NestedPostCase c = GetParam();
    Frame();
    // The outer handler posts the inner message with delay 0 while its own list is being
    // delivered.
    Messages().CallStaticFunctionLater(
        [this, c](VariantList*) {
            delivered.push_back("outer");
            PostNamed("inner", 0, c.inner);
        },
        0, nullptr, c.outer);
    Frame();
    // A delay-0 post arrives in the same update when it goes on the list being delivered or on the
    // game list from a system handler. A system post from a game handler waits one frame, because
    // the system list has already been delivered.
    if (c.sameUpdate)
    {
        EXPECT_EQ(delivered, (std::vector<std::string>{"outer", "inner"}));
    }
    else
    {
        EXPECT_EQ(delivered, (std::vector<std::string>{"outer"}));
        Frame();
        EXPECT_EQ(delivered, (std::vector<std::string>{"outer", "inner"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NestedPostTest,
    ::testing::Values(NestedPostCase{"SystemInSystem", TimingSystem::System, TimingSystem::System, true},
                      NestedPostCase{"GameInSystem", TimingSystem::System, TimingSystem::Game, true},
                      NestedPostCase{"GameInGame", TimingSystem::Game, TimingSystem::Game, true},
                      NestedPostCase{"SystemInGame", TimingSystem::Game, TimingSystem::System, false}),
    [](const ::testing::TestParamInfo<NestedPostCase>& info) { return std::string(info.param.name); });

TEST_F(MessageManagerTest, GameMessagesWaitWhileTheGameClockIsPaused)
{
    Frame();
    // Pausing the game timer makes the system list the preferred one, and game messages stay
    // queued however many frames pass.
    app->GetGameTimer().SetPaused(true);
    EXPECT_EQ(GetPreferredTiming(), TimingSystem::System);
    PostNamed("game", 10, TimingSystem::Game);
    PostNamed("system", 10, TimingSystem::System);
    for (int i = 0; i < 20; i++)
        Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"system"}));

    app->GetGameTimer().SetPaused(false);
    EXPECT_EQ(GetPreferredTiming(), TimingSystem::Game);
    // The loop stops as soon as the game message arrives, giving it up to 20 frames after
    // unpausing.
    for (int i = 0; i < 20 && delivered.size() < 2; i++)
        Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"system", "game"}));
}

// ---------------------------------------------------------------------------------------------------------
// Entity-class delivery

TEST_F(MessageManagerTest, DeliversVariablesAndFunctionsToEntitiesAndComponents)
{
    // Every kind of entity delivery is posted with delay 0, so all of them arrive in the one frame
    // below.
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    EntityComponent* k = e->AttachComponent(new EntityComponent());
    k->SetName("k");

    VariantList received;
    int entityCalls = 0;
    e->GetFunction("Ping")->Connect([&](VariantList* l) {
        entityCalls++;
        received = *l;
    });
    int componentCalls = 0;
    k->GetFunction("Pong")->Connect([&](VariantList*) { componentCalls++; });
    int recursiveCalls = 0;
    Entity* child = e->AddChild(new Entity("child"));
    // Only the child connects "Deep", so the recursive call reaching it shows that delivery goes
    // below the target entity.
    child->GetFunction("Deep")->Connect([&](VariantList*) { recursiveCalls++; });

    VariantList args(Variant(7u), Variant("seven"));
    Messages().SetEntityVariableLater(e, 0, "alpha", Variant(0.5f), TimingSystem::System);
    Messages().SetComponentVariableLater(k, 0, "beta", Variant(3u), TimingSystem::System);
    Messages().CallEntityFunctionLater(e, 0, "Ping", &args, TimingSystem::System);
    Messages().CallComponentFunctionLater(k, 0, "Pong", nullptr, TimingSystem::System);
    // A component function nobody registered is not created.
    Messages().CallComponentFunctionLater(k, 0, "Absent", nullptr, TimingSystem::System);
    // The by-name call finds component "k" on e, which is why componentCalls ends at 2.
    Messages().CallComponentFunctionByNameLater(e, "k", 0, "Pong", nullptr, TimingSystem::System);
    // A message built by hand is handed over, with its ownership, through PostMessage.
    std::unique_ptr<Message> recursive(
        new Message(MessageClass::Entity, TimingSystem::System, MessageType::CallFunctionRecursively));
    recursive->SetTargetEntity(e);
    recursive->SetName("Deep");
    Messages().PostMessage(std::move(recursive), 0);
    // The posted arguments are a copy.
    args[0].Assign(99u);
    Frame();

    EXPECT_FLOAT_EQ(e->GetVariantDB()->FindVariable("alpha")->GetFloat(), 0.5f);
    EXPECT_EQ(k->GetVariantDB()->FindVariable("beta")->GetUint32(), 3u);
    EXPECT_EQ(entityCalls, 1);
    EXPECT_EQ(received[0].GetUint32(), 7u);
    EXPECT_EQ(received[1].GetString(), "seven");
    EXPECT_EQ(componentCalls, 2);
    EXPECT_EQ(k->GetVariantDB()->FindFunction("Absent"), nullptr);
    EXPECT_EQ(recursiveCalls, 1);
    EXPECT_FALSE(GetErrorOccurred());
}

TEST_F(MessageManagerTest, EntityFunctionIsCreatedWhenMissing)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    // Unlike a component function, an entity function that does not exist yet is created on
    // delivery.
    Messages().CallEntityFunctionLater(e, 0, "Fresh", nullptr, TimingSystem::System);
    Frame();
    EXPECT_NE(e->GetVariantDB()->FindFunction("Fresh"), nullptr);
}

TEST_F(MessageManagerTest, MissingComponentNameLogsTheWarning)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("menu"));
    const uint32_t before = app->GetConsole().GetLineCount();
    Messages().CallComponentFunctionByNameLater(e, "scroller", 0, "OnScroll", nullptr, TimingSystem::System);
    Frame();
    EXPECT_EQ(LinesSince(before),
              (std::vector<std::string>{"Warning: Entity menu doesn't have a component named scroller to call "
                                        "OnScroll on"}));
}

// Type and target pairs that the delivery table does not support.
struct UnsupportedCase
{
    const char* label;
    MessageType type;
    bool componentTarget;
};

class UnsupportedDeliveryTest : public MessageManagerTest, public ::testing::WithParamInterface<UnsupportedCase>
{};

TEST_P(UnsupportedDeliveryTest, ReportsDeliveryError)
{
    const UnsupportedCase c = GetParam();
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    EntityComponent* k = e->AttachComponent(new EntityComponent());
    // With a type that the delivery does not support for this kind of target, the message gives an
    // error line and sets the error flag.
    std::unique_ptr<Message> message(new Message(MessageClass::Entity, TimingSystem::System, c.type));
    if (c.componentTarget)
    {
        message->SetTargetComponent(k);
    }
    else
    {
        message->SetTargetEntity(e);
    }
    message->SetName("f");
    Messages().PostMessage(std::move(message), 0);
    // The line count is taken after posting, so only lines written during delivery are compared.
    const uint32_t before = app->GetConsole().GetLineCount();
    Frame();
    EXPECT_EQ(LinesSince(before), (std::vector<std::string>{"ERROR: Message delivery error"}));
    EXPECT_TRUE(GetErrorOccurred());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, UnsupportedDeliveryTest,
    ::testing::Values(UnsupportedCase{"ByNameOnComponent", MessageType::CallComponentFunctionByName, true},
                      UnsupportedCase{"RecursiveOnComponent", MessageType::CallFunctionRecursively, true},
                      UnsupportedCase{"SoundOnEntity", MessageType::PlaySound, false},
                      UnsupportedCase{"StaticOnEntity", MessageType::CallStaticFunction, false}),
    [](const ::testing::TestParamInfo<UnsupportedCase>& info) { return std::string(info.param.label); });

TEST_F(MessageManagerTest, AddComponentWithOnlyAnEntityDeletesTheNamedComponent)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    ProbeRecord record;
    e->AttachComponent(new ProbeComponent(&record));
    std::unique_ptr<Message> message(
        new Message(MessageClass::Entity, TimingSystem::System, MessageType::AddComponent));
    message->SetTargetEntity(e);
    // The message carries only a name. Delivery uses it to find that component on the entity and
    // delete it, and the probe's destructor counts the deletion.
    message->SetName("probe");
    Messages().PostMessage(std::move(message), 0);
    Frame();
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(e->FindComponentByName("probe"), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Destroyed targets

TEST_F(MessageManagerTest, MessagesToADeletedEntityAreDroppedSilently)
{
    Frame();
    Entity* e = GetRootEntity()->AddChild(new Entity("doomed"));
    // The message's arguments point at the entity that is about to be destroyed.
    VariantList args{Variant(e)};
    Messages().CallEntityFunctionLater(e, 500, "OnDelete", &args, TimingSystem::Game);
    Messages().SetEntityVariableLater(e, 500, "x", Variant(1.0f), TimingSystem::System);
    Messages().CallComponentFunctionByNameLater(e, "none", 500, "f", nullptr, TimingSystem::System);
    Frame();
    // The entity is deleted while three messages for it are still 500 ms from due.
    GetRootEntity()->DetachChild(e, true);

    const uint32_t before = app->GetConsole().GetLineCount();
    // One hundred frames of 16 ms run well past the 500 ms delays.
    for (int i = 0; i < 100; i++)
        Frame();
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::Game), 0u);
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 0u);
    EXPECT_TRUE(LinesSince(before).empty());
    EXPECT_FALSE(GetErrorOccurred());
}

TEST_F(MessageManagerTest, MessagesToARemovedComponentAreDropped)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    EntityComponent* k = e->AttachComponent(new EntityComponent());
    k->SetName("k");
    Messages().SetComponentVariableLater(k, 100, "x", Variant(1.0f), TimingSystem::System);
    Messages().CallComponentFunctionLater(k, 100, "f", nullptr, TimingSystem::System);
    // The component is deleted by name while two messages for it are pending.
    ASSERT_TRUE(e->DeleteComponentByName("k"));

    const uint32_t before = app->GetConsole().GetLineCount();
    Frame(200);
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 0u);
    EXPECT_TRUE(LinesSince(before).empty());
}

TEST_F(MessageManagerTest, DeliveredMessageLeavesNoHookOnItsTarget)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    EntityComponent* k = e->AttachComponent(new EntityComponent());
    // The slot count is taken before posting. Only the entity-targeted message adds a slot to the
    // entity's destroyed signal, and the component-targeted one adds none there.
    const size_t entitySlots = e->GetDestroyedSignal().SlotCount();
    Messages().CallEntityFunctionLater(e, 0, "f", nullptr, TimingSystem::System);
    Messages().CallComponentFunctionLater(k, 0, "f", nullptr, TimingSystem::System);
    EXPECT_EQ(e->GetDestroyedSignal().SlotCount(), entitySlots + 1);
    Frame();
    // The deleted messages' handlers are gone, so destroying the targets calls into nothing freed.
    EXPECT_EQ(e->GetDestroyedSignal().SlotCount(), entitySlots);
    GetRootEntity()->DetachChild(e, true);
}

TEST_F(MessageManagerTest, HandlerThatDeletesItsTargetEntityIsSafe)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    // Two OnDelete calls for the same entity are posted. After the frame the entity is gone and
    // the root has no children left.
    Messages().CallEntityFunctionLater(e, 0, "OnDelete", nullptr, TimingSystem::System);
    Messages().CallEntityFunctionLater(e, 0, "OnDelete", nullptr, TimingSystem::System);
    Frame();
    EXPECT_EQ(GetRootEntity()->FindEntityByName("e"), nullptr);
    EXPECT_TRUE(GetRootEntity()->GetChildren().empty());
}

// ---------------------------------------------------------------------------------------------------------
// AddComponentLater ownership

TEST_F(MessageManagerTest, AddComponentLaterAttachesOnceWhenTheTargetLives)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    ProbeRecord record;
    // Until delivery the manager owns the component. It is attached once the 100 ms have passed,
    // not at 50 ms.
    Messages().AddComponentLater(e, 100, new ProbeComponent(&record), TimingSystem::System);
    Frame(50);
    EXPECT_EQ(record.attached, 0);
    Frame(100);
    EXPECT_EQ(record.attached, 1);
    EXPECT_EQ(record.parent, e);
    EXPECT_EQ(record.destroyed, 0);
    EXPECT_NE(e->FindComponentByName("probe"), nullptr);
    // The entity owns it now: one deletion, with the entity.
    GetRootEntity()->DetachChild(e, true);
    EXPECT_EQ(record.destroyed, 1);
}

TEST_F(MessageManagerTest, AddComponentLaterDeletesTheComponentWhenTheTargetGoesFirst)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    ProbeRecord record;
    Messages().AddComponentLater(e, 100, new ProbeComponent(&record), TimingSystem::System);
    // Destroying the entity first deletes the pending component at once, and the message is
    // dropped without attaching it later.
    GetRootEntity()->DetachChild(e, true);
    EXPECT_EQ(record.destroyed, 1);
    Frame(200);
    EXPECT_EQ(record.attached, 0);
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 0u);
}

TEST_F(MessageManagerTest, AddComponentLaterWithNullArguments)
{
    // A null component queues nothing. A null entity also queues nothing and deletes the given
    // component at once.
    Messages().AddComponentLater(GetRootEntity(), 0, nullptr, TimingSystem::System);
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 0u);

    ProbeRecord record;
    Messages().AddComponentLater(nullptr, 0, new ProbeComponent(&record), TimingSystem::System);
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 0u);
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(record.attached, 0);
}

TEST_F(MessageManagerTest, DeleteAllMessagesFreesPendingComponentsWithoutDelivery)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    ProbeRecord record;
    Messages().AddComponentLater(e, 0, new ProbeComponent(&record), TimingSystem::Game);
    PostNamed("system", 0, TimingSystem::System);
    PostNamed("game", 0, TimingSystem::Game);
    // DeleteAllMessages empties both lists, deleting the pending component without attaching it
    // and dropping both callbacks.
    Messages().DeleteAllMessages();
    EXPECT_EQ(record.destroyed, 1);
    Frame();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(record.attached, 0);
    // The entity's hook of the deleted message is gone too.
    GetRootEntity()->DetachChild(e, true);
    EXPECT_EQ(record.destroyed, 1);
}

TEST(MessageManagerLifetime, DestroyingTheManagerDeletesPendingMessagesUndelivered)
{
    TestAppScope app;
    ProbeRecord record;
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    int calls = 0;
    {
        // This local manager is separate from the app's, and its destructor runs at the end of the
        // block with three messages pending.
        MessageManager local;
        local.AddComponentLater(e, 0, new ProbeComponent(&record), TimingSystem::System);
        local.CallStaticFunctionLater([&](VariantList*) { calls++; }, 0, nullptr, TimingSystem::System);
        local.CallEntityFunctionLater(e, 0, "f", nullptr, TimingSystem::Game);
    }
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(record.attached, 0);
    EXPECT_EQ(calls, 0);
    GetRootEntity()->DetachChild(e, true);
}

// ---------------------------------------------------------------------------------------------------------
// Entity deletion through the queue

TEST_F(MessageManagerTest, MarkedEntityIsGoneAfterTheNextUpdate)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    e->MarkForDeletion();
    // Marking the entity twice queues only one deletion message, and it goes on the game list.
    e->MarkForDeletion();
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::Game), 1u);
    Frame();
    EXPECT_TRUE(GetRootEntity()->GetChildren().empty());
}

TEST_F(MessageManagerTest, MarkForDeletionUsesTheSystemClockWhileTheGameIsPaused)
{
    Entity* e = GetRootEntity()->AddChild(new Entity("e"));
    app->GetGameTimer().SetPaused(true);
    // With the game paused, the deletion message goes on the system list instead.
    e->MarkForDeletion();
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::System), 1u);
    EXPECT_EQ(Messages().GetPendingCount(TimingSystem::Game), 0u);
    Frame();  // the game clock stands still, the entity goes all the same
    EXPECT_TRUE(GetRootEntity()->GetChildren().empty());
}

}  // namespace
