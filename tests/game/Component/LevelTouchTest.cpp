#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "source/Avatar/NetAvatar.h"
#include "source/Component/LevelTouchComponent.h"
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

constexpr int32_t kLocalNetId = 8;

// The game's own world touch on its camera and local avatar, driven by the window's touch messages. A 12 x 8
// world with a dirt floor on row 5; the local avatar (20 x 30) stands on it at (100, 130), in tile (3, 4) on a
// door, with a second door at (2, 4), a dirt block at (4, 3), a sign at (5, 3) and a wall background at (4, 2).
// What reaches this test's game server tells what the touch did.
class LevelTouchTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        ASSERT_TRUE(LoadItems(TestItemRecords()));
        SetScreenSizeAndOrientation(1024, 768, 0);
        ASSERT_TRUE(ConnectToServer());

        std::vector<ServerTile> tiles(12 * 8);
        auto at = [&](int x, int y) -> ServerTile& { return tiles[static_cast<size_t>(x + y * 12)]; };
        for (int x = 0; x < 12; x++)
            at(x, 5).foreground = Id(TestItem::Dirt);
        at(4, 3).foreground = Id(TestItem::Dirt);
        for (ServerTile* door : {&at(3, 4), &at(2, 4)})
        {
            door->foreground = Id(TestItem::Door);
            door->flags = 0x1;
            door->kind = ServerExtraKind::Door;
        }
        at(5, 3).foreground = Id(TestItem::Sign);
        at(5, 3).flags = 0x1;
        at(5, 3).kind = ServerExtraKind::Sign;
        at(4, 2).background = Id(TestItem::Wall);
        Handle(
            ReceivedRecord(UpdatePacketType::WorldData, -1, 0, WorldBlobWriter::Write("TOUCH", 12, 8, tiles, {}, 0)));
        Spawn("spawn|avatar\nnetID|8\ntype|local\ncolrect|0|0|20|30\nposXY|100|130\n");
        ASSERT_NE(logic().GetLocalAvatar(), nullptr);
        // No menu or HUD over the world: every touch lands on it.
        app()->GetEntityRoot()->FindEntityByName("GUI")->MarkForDeletion();
        // The world's zoom eases to the default 2.0 over its first second.
        Settle(1100);
        ASSERT_FLOAT_EQ(logic().GetZoom(), 2.0f);
        Summary(0);
    }

    // The world (384 x 256) is smaller than the view at zoom 2 (512 x 384), so the camera sits at (-128, -128):
    // world point w shows at screen 2 * (w + 128), and a tile's centre at 64 * tile + 288.
    static float Screen(int tile) { return 64.0f * tile + 288.0f; }
    void Post(MessageType type, float x, float y)
    {
        MessageManagerInstance()->PostGUIWithParm(type, x, y, 0, 0, TimingSystem::System);
        Step();
    }
    void Press(int tileX, int tileY) { Post(MessageType::TouchStart, Screen(tileX), Screen(tileY)); }
    void MoveTo(int tileX, int tileY) { Post(MessageType::TouchMove, Screen(tileX), Screen(tileY)); }
    void Release() { Post(MessageType::TouchEnd, 0, 0); }
    void Tap(int tileX, int tileY)
    {
        Press(tileX, tileY);
        Release();
    }
    // Frames of 20 ms: the avatar finishes a punch pose within 500 ms.
    void Settle(int ms = 500)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 20)
        {
            clock.Advance(20);
            Step();
            servers.Pump();
        }
    }

    // What the server received since the last summary, sorted: "edit <item> x,y" (tile edits), "use x,y" (door
    // entries), and "punch x,y" and "place x,y" from the avatar's states. The frames after it let a punch pose
    // end.
    std::vector<std::string> Summary(size_t atLeast)
    {
        Drive("the touch's packets", [&] { return Read().size() >= atLeast; });
        Settle();
        std::vector<std::string> summary = Read();
        std::sort(summary.begin(), summary.end());
        server().ClearReceived();
        return summary;
    }
    std::vector<std::string> Read()
    {
        std::vector<std::string> lines;
        for (const ReceivedGamePacket& packet : server().ReceivedOfKind(kServerUpdatePacket))
        {
            const std::vector<uint8_t>& b = packet.bytes;
            if (b.size() < 60)
                continue;
            const std::string tile =
                std::to_string(int32_t(GetU32(b, 48))) + "," + std::to_string(int32_t(GetU32(b, 52)));
            const uint32_t flags = GetU32(b, 16);
            if (b[4] == 3)
                lines.push_back("edit " + std::to_string(GetU32(b, 24)) + " " + tile);
            else if (b[4] == 7)
                lines.push_back("use " + tile);
            else if (b[4] == 0 && (flags & 0x200))
                lines.push_back("punch " + tile);
            else if (b[4] == 0 && (flags & 0x400))
                lines.push_back("place " + tile);
        }
        return lines;
    }
    static uint32_t GetU32(const std::vector<uint8_t>& b, size_t at)
    {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    }
    void CallOnAvatar(const ServerVariantList& call)
    {
        Call(call, -1, kLocalNetId);
        Step();
    }
};

using Lines = std::vector<std::string>;

TEST_F(LevelTouchTest, DecisionTable)
{
    const int32_t fist = Id(TestItem::Fist), dirt = Id(TestItem::Dirt), wrench = Id(TestItem::Wrench);
    const int32_t seed = Id(TestItem::AppleSeed), wall = Id(TestItem::Wall);
    struct Row
    {
        const char* name;
        int32_t activeItem;
        int tileX, tileY;
        bool held;  // the finger came onto the tile from out of reach
        Lines sent;
    };
    const std::vector<Row> rows = {
        {"the fist on a block punches", fist, 4, 3, false, {"edit 18 4,3", "punch 4,3"}},
        {"no item on a sign uses the wrench", 0, 5, 3, false, {"edit 32 5,3"}},
        {"no item on a block punches with the fist", 0, 4, 3, false, {"edit 18 4,3", "punch 4,3"}},
        {"a block on an empty tile is placed", dirt, 4, 4, false, {"edit 2 4,4", "place 4,4"}},
        {"a block on a block is refused", dirt, 4, 3, false, {}},
        {"a seed on a block goes to the server", seed, 4, 3, false, {"edit 17 4,3"}},
        {"a wrench on an empty tile is refused", wrench, 4, 4, false, {}},
        {"a wrench on a sign is used", wrench, 5, 3, false, {"edit 32 5,3"}},
        {"a wrench on a block is refused", wrench, 4, 3, false, {}},
        {"a background onto the same background does nothing", wall, 4, 2, false, {}},
        {"a background onto another tile is placed", wall, 4, 4, false, {"edit 8 4,4", "place 4,4"}},
        {"a block on a door at the touch start uses it", dirt, 2, 4, false, {"edit 32 2,4"}},
        {"a block dragged onto a door is refused", dirt, 2, 4, true, {}},
        {"a seed dragged onto a door is refused", seed, 2, 4, true, {}},
        {"the fist on a door beside the avatar punches it", fist, 2, 4, false, {"edit 18 2,4", "punch 2,4"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        logic().SetActiveItem(row.activeItem);
        if (row.held)
        {
            Press(9, 0);  // out of reach
            MoveTo(row.tileX, row.tileY);
            Settle(100);
            Release();
        }
        else
        {
            Tap(row.tileX, row.tileY);
        }
        EXPECT_EQ(Summary(row.sent.size()), row.sent);
    }
    // After punching the door on its left the avatar faces left, and its next edit says so.
    logic().SetActiveItem(fist);
    Tap(2, 3);
    Drive("the edit", [&] { return !Read().empty(); });
    const std::vector<ReceivedGamePacket> packets = server().ReceivedOfKind(kServerUpdatePacket);
    bool found = false;
    for (const ReceivedGamePacket& packet : packets)
        if (packet.bytes[4] == 3)
        {
            found = true;
            EXPECT_EQ(packet.bytes[16], 0x10) << "placed facing left";
        }
    EXPECT_TRUE(found);
}

TEST_F(LevelTouchTest, ASolidBlockIsNeverPlacedOnTheAvatarsOwnTiles)
{
    // Standing across tiles (4, 4) and (5, 4).
    CallOnAvatar(RemoteCall("OnSetPos").Vector2(1, 150, 130));
    Settle();
    Summary(0);
    logic().SetActiveItem(Id(TestItem::Dirt));
    Tap(4, 4);
    Tap(5, 4);
    EXPECT_EQ(Summary(0), Lines{});
    Tap(6, 4);
    EXPECT_EQ(Summary(2), (Lines{"edit 2 6,4", "place 6,4"}));
    // What does not block may go there.
    for (TestItem item : {TestItem::Wall, TestItem::Ledge})
    {
        logic().SetActiveItem(Id(item));
        Tap(5, 4);
        const std::string id = std::to_string(Id(item));
        EXPECT_EQ(Summary(2), (Lines{"edit " + id + " 5,4", "place 5,4"}));
    }
}

TEST_F(LevelTouchTest, DragPlacesOncePerTileAndTheFistKeepsHitting)
{
    logic().SetActiveItem(Id(TestItem::Dirt));
    Press(2, 2);
    for (float x : {Screen(2) + 10, Screen(3) - 20, Screen(3), Screen(3) + 16, Screen(4)})
        Post(MessageType::TouchMove, x, Screen(2));
    Release();
    EXPECT_EQ(Summary(6),
              (Lines{"edit 2 2,2", "edit 2 3,2", "edit 2 4,2", "place 2,2", "place 3,2", "place 4,2"}));

    // A held fist hits again as soon as the punch pose lets the avatar act (its states, alike to the byte, go
    // out only twice).
    logic().SetActiveItem(Id(TestItem::Fist));
    Press(4, 3);
    Settle(1000);
    Release();
    const Lines sent = Summary(2);
    size_t punches = 0, edits = 0;
    for (const std::string& line : sent)
    {
        punches += line == "punch 4,3";
        edits += line == "edit 18 4,3";
    }
    EXPECT_GE(edits, 4u);
    EXPECT_GE(punches, 1u);
    EXPECT_EQ(punches + edits, sent.size());
}

TEST_F(LevelTouchTest, AFrozenAvatarDoesNothingAlsoAfterEnteringADoor)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    CallOnAvatar(RemoteCall("OnSetFreezeState").Uint32(1, 1));
    Tap(4, 3);
    EXPECT_EQ(Summary(0), Lines{});
    CallOnAvatar(RemoteCall("OnSetFreezeState").Uint32(1, 0));
    Tap(4, 3);
    EXPECT_EQ(Summary(2), (Lines{"edit 18 4,3", "punch 4,3"}));

    // The fist on the door under the avatar enters it; the avatar is frozen from then on.
    Tap(3, 4);
    EXPECT_EQ(Summary(1), Lines{"use 3,4"});
    EXPECT_EQ(logic().GetLocalAvatar()->GetFreezeState(), 1);
    // The door's zoom undone, so the taps below land where they did.
    logic().ZoomCamera(2.0f - logic().GetZoom(), true);
    Step();
    for (int32_t item : {Id(TestItem::Fist), Id(TestItem::Dirt), Id(TestItem::Wrench)})
    {
        logic().SetActiveItem(item);
        Tap(4, 3);
        Tap(4, 4);
        Tap(5, 3);
    }
    EXPECT_EQ(Summary(0), Lines{});
}

TEST_F(LevelTouchTest, UsingUpTheLastBlockEndsTheHeldTouch)
{
    Handle(ReceivedRecord(UpdatePacketType::InventoryData, -1, 0, {0, 2, 18, 0, 1, 0, 2, 0, 1, 0}));
    logic().SetActiveItem(Id(TestItem::Dirt));
    Press(4, 4);
    EXPECT_EQ(Summary(2), (Lines{"edit 2 4,4", "place 4,4"}));
    KrellUpdatePacket placed = ReceivedRecord(UpdatePacketType::TileEdit, kLocalNetId, Id(TestItem::Dirt));
    placed.tileX = 4;
    placed.tileY = 4;
    Handle(placed);
    EXPECT_EQ(logic().GetActiveItem(), 18);
    // The finger is still down, but the touch no longer follows it: the fist it now holds hits nothing.
    MoveTo(4, 3);
    Settle();
    Release();
    EXPECT_EQ(Summary(0), Lines{});
}

TEST_F(LevelTouchTest, ATouchNearTheAvatarButOutOfReachShowsTheHintUntilTheFingerLifts)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    // Tile (6, 4) lies right of the reach (which ends at x 184), its centre 109 units from the avatar's corner.
    Press(6, 4);
    EXPECT_TRUE(IsTouchInReach());
    Step();
    EXPECT_TRUE(IsTouchInReach());
    Release();
    EXPECT_FALSE(IsTouchInReach());
    // Tile (9, 4) is 204 units away.
    Press(9, 4);
    EXPECT_FALSE(IsTouchInReach());
    Release();
    EXPECT_EQ(Summary(0), Lines{});
}

TEST_F(LevelTouchTest, ATappedPlayerGoesToTheSignalWhileItHasAReceiver)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    // Another player over the block at (4, 3).
    Spawn("spawn|avatar\nnetID|9\ncolrect|0|0|20|30\nposXY|130|100\n");
    std::vector<int32_t> tapped;
    SignalConnection receiver = logic().onNetObjectTapped.Connect([&](VariantList* list) {
        tapped.push_back(list->Get(0).GetInt32());
        EXPECT_EQ(list->Get(1).GetUint32(), 0u);
    });
    Tap(4, 3);
    EXPECT_EQ(tapped, (std::vector<int32_t>{9}));
    EXPECT_EQ(Summary(0), Lines{});

    receiver.disconnect();
    Tap(4, 3);
    EXPECT_EQ(tapped.size(), 1u);
    EXPECT_EQ(Summary(2), (Lines{"edit 18 4,3", "punch 4,3"}));
}

TEST_F(LevelTouchTest, NothingHappensWithoutALocalAvatar)
{
    logic().SetActiveItem(Id(TestItem::Fist));
    Call(RemoteCall("OnRemove").String(1, "netID|8\n"));
    Step();
    log.Clear();
    Tap(4, 3);
    EXPECT_TRUE(log.HasLine("Can't touch yet")) << log.Output();
    EXPECT_EQ(Summary(0), Lines{});
}

TEST_F(LevelTouchTest, TheWheelZoomsWithinTheGameLogicsBounds)
{
    auto wheel = [&](float amount) { Post(MessageType::MouseWheel, amount, 0); };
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
}
}  // namespace
