#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/Component/LevelTouchComponent.h"
#include "source/Server/World.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
uint16_t Id(TestItem item) { return static_cast<uint16_t>(item); }

// The world, avatar and camera of a touch, kept by the test.
struct TouchWorld
{
    World* world = nullptr;
    bool hasAvatar = true;
    Rect avatar;
    bool canAct = true;
    bool facingLeft = false;
    int32_t objectUnderTouch = -1;
    std::vector<std::string> actions;  // "punch 4,3", "place 4,4", "door 3,3", "sound <file>"
};

class RecordingTouchContext : public LevelTouchContext
{
public:
    explicit RecordingTouchContext(TouchWorld& state) : m_state(state) {}
    World* GetWorld() override { return m_state.world; }
    bool ScreenToWorld(const Vector2& screen, Vector2& world) override
    {
        world = screen;
        return true;
    }
    int32_t GetNetObjectAtPoint(const Vector2&) override { return m_state.objectUnderTouch; }
    bool GetLocalAvatarRect(Rect& rect) override
    {
        rect = m_state.avatar;
        return m_state.hasAvatar;
    }
    bool LocalAvatarCanAct() override { return m_state.canAct; }
    bool IsLocalAvatarFacingLeft() override { return m_state.facingLeft; }
    void Punch(Tile& tile) override { Record("punch", tile); }
    void Place(Tile& tile) override { Record("place", tile); }
    void EnterDoor(Tile& door) override { Record("door", door); }
    void PlaySound(const std::string& file) override { m_state.actions.push_back("sound " + file); }

private:
    void Record(const std::string& what, const Tile& tile)
    {
        m_state.actions.push_back(what + " " + std::to_string(tile.x) + "," + std::to_string(tile.y));
    }
    TouchWorld& m_state;
};

const std::string kRefused = std::string("sound ") + kRefusedPlacementSound;

// A 12 x 8 world; the avatar (20 x 30) stands in tile (3, 3) on a door, with a dirt block, a sign, a door, a
// wall background and empty tiles around it. Tile edits reach this test's game server.
class LevelTouchTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
        ASSERT_TRUE(app()->GetItemInfoManager().Load(items.data(), items.size()));
        std::vector<ServerTile> tiles(12 * 8);
        auto at = [&](int x, int y) -> ServerTile& { return tiles[static_cast<size_t>(x + y * 12)]; };
        for (int x = 0; x < 12; x++)
            at(x, 5).foreground = Id(TestItem::Dirt);
        at(4, 3).foreground = Id(TestItem::Dirt);
        for (ServerTile* door : {&at(3, 3), &at(2, 3)})
        {
            door->foreground = Id(TestItem::Door);
            door->flags = 0x1;
            door->kind = ServerExtraKind::Door;
        }
        at(5, 3).foreground = Id(TestItem::Sign);
        at(5, 3).flags = 0x1;
        at(5, 3).kind = ServerExtraKind::Sign;
        at(4, 2).background = Id(TestItem::Wall);
        std::vector<uint8_t> blob = WorldBlobWriter::Write("TOUCH", 12, 8, tiles, {}, 0);
        m_world = std::make_unique<World>(app()->GetItemInfoManager());
        ASSERT_TRUE(m_world->Load(blob.data(), blob.size(), true));
        state.world = m_world.get();
        state.avatar = Rect(100, 100, 120, 130);

        ASSERT_TRUE(ConnectToServer());
        // On the game logic's entity, where the game's own world touch would be.
        m_entity = logic().GetParent();
        touch = new LevelTouchComponent(std::make_unique<RecordingTouchContext>(state));
        m_entity->AttachComponent(touch);
        SetScreenSizeAndOrientation(1024, 768, 0);
        LoadWorld();
        Spawn("spawn|avatar\nnetID|8\ntype|local\n");
    }

    // Centre of a tile in world units.
    static float Centre(int tile) { return tile * 32.0f + 16.0f; }
    void Touch(int tileX, int tileY, bool isStart)
    {
        touch->HandleWorldTouch(Centre(tileX), Centre(tileY), isStart);
    }
    // A touch start and end far out of reach: the next touch counts as a new gesture.
    void NewGesture()
    {
        Finger("OnTouchStart", Centre(11), Centre(0));
        Finger("OnOverEnd", Centre(11), Centre(0));
    }
    // The fingers of the touch handler: the finger's slot holds the screen point, which is the world point here.
    void Finger(const char* function, float x, float y)
    {
        BaseAppInstance()->GetTouchSlot(0)->SetPosition(Vector2(x, y));
        VariantList list{Variant(Vector2(x, y)), Variant(m_entity), Variant(uint32_t(0)), Variant(uint32_t(1))};
        (*m_entity->GetFunction(function))(&list);
    }

    // The item ids of the tile edits the server received so far (after the client ran a few frames).
    std::vector<int32_t> SentEdits(size_t atLeast)
    {
        Drive("tile edits", [&] { return Edits().size() >= atLeast; });
        for (int i = 0; i < 10; i++)
        {
            servers.Pump();
            Step();
        }
        std::vector<int32_t> items;
        for (const std::vector<uint8_t>& bytes : Edits())
            items.push_back(bytes[24] | bytes[25] << 8);
        return items;
    }
    std::vector<std::vector<uint8_t>> Edits()
    {
        std::vector<std::vector<uint8_t>> edits;
        for (const ReceivedGamePacket& packet : server().ReceivedOfKind(kServerUpdatePacket))
            if (packet.bytes.size() == 61 && packet.bytes[4] == 3)
                edits.push_back(packet.bytes);
        return edits;
    }

    TouchWorld state;
    LevelTouchComponent* touch = nullptr;
    std::unique_ptr<World> m_world;
    Entity* m_entity = nullptr;
};

struct TouchRow
{
    const char* name;
    int32_t activeItem;
    int tileX, tileY;
    bool isStart;
    const char* action;  // null: none
    int32_t sent;        // -1: no packet
};

TEST_F(LevelTouchTest, DecisionTable)
{
    const int32_t fist = Id(TestItem::Fist), wrench = Id(TestItem::Wrench), dirt = Id(TestItem::Dirt);
    const int32_t seed = Id(TestItem::AppleSeed), wall = Id(TestItem::Wall);
    const std::vector<TouchRow> rows = {
        {"the fist on a block punches", fist, 4, 3, true, "punch 4,3", fist},
        {"no item on a sign uses the wrench", 0, 5, 3, true, nullptr, wrench},
        {"no item on a block punches with the fist", 0, 4, 3, true, "punch 4,3", fist},
        {"a block on an empty tile is placed", dirt, 4, 4, true, "place 4,4", dirt},
        {"a block on a block is refused", dirt, 4, 3, true, "refused", -1},
        {"a seed on a block goes to the server", seed, 4, 3, true, nullptr, seed},
        {"a wrench on an empty tile is refused", wrench, 4, 4, true, "refused", -1},
        {"a wrench on a sign is used", wrench, 5, 3, true, nullptr, wrench},
        {"a wrench on a block is refused", wrench, 4, 3, true, "refused", -1},
        {"a background onto the same background does nothing", wall, 4, 2, true, nullptr, -1},
        {"a background onto another tile is placed", wall, 4, 4, true, "place 4,4", wall},
        {"a block on a door at the touch start uses it", dirt, 2, 3, true, nullptr, wrench},
        {"a block on a door held is refused", dirt, 2, 3, false, "refused", -1},
        {"a seed on a door held is refused", seed, 2, 3, false, "refused", -1},
    };
    size_t expectedPackets = 0;
    std::vector<int32_t> expectedItems;
    for (const TouchRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        state.actions.clear();
        logic().SetActiveItem(row.activeItem);
        NewGesture();
        Touch(row.tileX, row.tileY, row.isStart);
        std::vector<std::string> expected;
        if (row.action)
            expected.push_back(std::string(row.action) == "refused" ? kRefused : row.action);
        EXPECT_EQ(state.actions, expected);
        if (row.sent >= 0)
        {
            expectedPackets++;
            expectedItems.push_back(row.sent);
        }
        const std::vector<int32_t> sent = SentEdits(expectedPackets);
        EXPECT_EQ(sent, expectedItems);
        expectedItems = sent;
        expectedPackets = sent.size();
    }
    // The edit names the tile and the facing.
    state.facingLeft = true;
    state.avatar = Rect(200, 130, 220, 160);
    logic().SetActiveItem(fist);
    Touch(7, 5, true);
    SentEdits(expectedPackets + 1);
    const std::vector<std::vector<uint8_t>> edits = Edits();
    ASSERT_FALSE(edits.empty());
    const std::vector<uint8_t>& last = edits.back();
    EXPECT_EQ(last[16], 0x10);                // facing left
    EXPECT_EQ(last[48] | last[49] << 8, 7);   // tileX
    EXPECT_EQ(last[52] | last[53] << 8, 5);   // tileY
}

TEST_F(LevelTouchTest, DragPlacesOncePerTileAndTheFistKeepsHitting)
{
    logic().SetActiveItem(Id(TestItem::Dirt));
    Finger("OnTouchStart", Centre(3), Centre(4));
    for (float x : {Centre(3), Centre(3) + 5, Centre(4) - 10, Centre(4), Centre(4) + 8, Centre(5)})
    {
        Finger("OnOverMove", x, Centre(4));
        Step();
    }
    Finger("OnOverEnd", Centre(5), Centre(4));
    Step();
    // Tiles (3,4), (4,4) and (5,4): three placements, each once.
    EXPECT_EQ(state.actions, (std::vector<std::string>{"place 3,4", "place 4,4", "place 5,4"}));
    EXPECT_EQ(SentEdits(3), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_FALSE(touch->IsActive());

    // A held fist hits again every frame the avatar may act, and not while it may not.
    state.actions.clear();
    logic().SetActiveItem(Id(TestItem::Fist));
    Finger("OnTouchStart", Centre(4), Centre(3));
    Step();
    state.canAct = false;
    Step();
    Step();
    state.canAct = true;
    Step();
    EXPECT_EQ(state.actions, (std::vector<std::string>{"punch 4,3", "punch 4,3", "punch 4,3"}));
}

TEST_F(LevelTouchTest, UsingUpTheLastBlockEndsTheHeldTouch)
{
    EXPECT_EQ(m_entity->FindComponentByName("LevelTouch"), touch);
    Handle(ReceivedRecord(UpdatePacketType::InventoryData, -1, 0, {0, 2, 18, 0, 1, 0, 2, 0, 1, 0}));
    logic().SetActiveItem(Id(TestItem::Dirt));
    Finger("OnTouchStart", Centre(3), Centre(4));
    EXPECT_TRUE(touch->IsActive());
    KrellUpdatePacket placed = ReceivedRecord(UpdatePacketType::TileEdit, 8, Id(TestItem::Dirt));
    placed.tileX = 3;
    placed.tileY = 4;
    Handle(placed);
    EXPECT_FALSE(touch->IsActive());
    EXPECT_EQ(logic().GetActiveItem(), 18);
}

TEST_F(LevelTouchTest, OutOfReachOnlySetsTheReachHint)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    // Right of the widened rectangle (which ends at 184) but 100 units from the avatar's corner.
    touch->HandleWorldTouch(200, 100, true);
    EXPECT_TRUE(IsTouchInReach());
    EXPECT_TRUE(state.actions.empty());
    touch->HandleWorldTouch(300, 100, true);
    EXPECT_FALSE(IsTouchInReach());
    EXPECT_TRUE(state.actions.empty());
    EXPECT_TRUE(SentEdits(0).empty());
}

TEST_F(LevelTouchTest, TheFistEntersTheDoorUnderTheAvatarAndPunchesOthers)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    Touch(3, 3, true);
    Touch(2, 3, true);
    // A held fist on the door under the avatar hits it instead.
    Touch(3, 3, false);
    EXPECT_EQ(state.actions, (std::vector<std::string>{"door 3,3", "punch 2,3", "punch 3,3"}));
    EXPECT_EQ(SentEdits(2), (std::vector<int32_t>{18, 18}));
}

TEST_F(LevelTouchTest, ATappedPlayerGoesToTheSignalWhileItHasAReceiver)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    state.objectUnderTouch = 9;
    std::vector<int32_t> tapped;
    SignalConnection receiver = logic().onNetObjectTapped.Connect([&](VariantList* list) {
        tapped.push_back(list->Get(0).GetInt32());
        EXPECT_EQ(list->Get(1).GetUint32(), 0u);
    });
    Finger("OnTouchStart", Centre(4), Centre(3));
    EXPECT_EQ(tapped, (std::vector<int32_t>{9}));
    EXPECT_TRUE(state.actions.empty());
    EXPECT_FALSE(touch->IsActive());

    receiver.disconnect();
    Finger("OnTouchStart", Centre(4), Centre(3));
    EXPECT_EQ(tapped.size(), 1u);
    EXPECT_EQ(state.actions, (std::vector<std::string>{"punch 4,3"}));
    EXPECT_TRUE(touch->IsActive());
}

TEST_F(LevelTouchTest, NothingHappensWithoutAnAvatarThatMayAct)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    state.canAct = false;
    Touch(4, 3, true);
    state.canAct = true;
    state.hasAvatar = false;
    log.Clear();
    Finger("OnTouchStart", Centre(4), Centre(3));
    EXPECT_TRUE(log.HasLine("Can't touch yet")) << log.Output();
    EXPECT_FALSE(touch->IsActive());
    EXPECT_TRUE(state.actions.empty());
}

TEST_F(LevelTouchTest, AClickAndTheWheelReachTheWorldThroughTheWindowsMessages)
{
    // No menu over the world.
    app()->GetEntityRoot()->FindEntityByName("GUI")->MarkForDeletion();
    Step();
    logic().SetActiveItem(Id(TestItem::Fist));
    MessageManager& messages = *MessageManagerInstance();
    messages.PostGUIWithParm(MessageType::TouchStart, Centre(4), Centre(3), 0, 0, TimingSystem::System);
    Step();
    EXPECT_TRUE(touch->IsActive());
    ASSERT_FALSE(state.actions.empty());
    EXPECT_EQ(state.actions.front(), "punch 4,3");
    messages.PostGUIWithParm(MessageType::TouchEnd, Centre(4), Centre(3), 0, 0, TimingSystem::System);
    Step();
    EXPECT_FALSE(touch->IsActive());

    const float zoom = logic().GetZoom();
    messages.PostGUIWithParms(MessageType::MouseWheel, -120, 0, 0, 0, 0, TimingSystem::System);
    Step();
    EXPECT_FLOAT_EQ(logic().GetZoom(), zoom * 0.9f);
}

TEST_F(LevelTouchTest, TheWheelZoomsWithinTheGameLogicsBounds)
{
    auto wheel = [&](float amount) {
        VariantList list{Variant(float(MessageType::MouseWheel)), Variant(Vector2(amount, 0)), Variant(uint32_t(0))};
        (*m_entity->GetFunction("OnInput"))(&list);
    };
    logic().ZoomCamera(2.0f - logic().GetZoom(), true);
    wheel(120);
    EXPECT_FLOAT_EQ(logic().GetZoom(), 2.2f);
    wheel(-120);
    EXPECT_FLOAT_EQ(logic().GetZoom(), 2.2f - 0.22f);
    for (int i = 0; i < 60; i++)
        wheel(120);
    EXPECT_FLOAT_EQ(logic().GetZoom(), kMaxZoom);
    for (int i = 0; i < 200; i++)
        wheel(-1);
    EXPECT_FLOAT_EQ(logic().GetZoom(), kMinDesktopZoom);
    // Other input is no zoom.
    VariantList click{Variant(float(MessageType::TouchStart)), Variant(Vector2(-500, 0)), Variant(uint32_t(0))};
    (*m_entity->GetFunction("OnInput"))(&click);
    EXPECT_FLOAT_EQ(logic().GetZoom(), kMinDesktopZoom);
}
}  // namespace
