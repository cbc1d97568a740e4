#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameWorld.h"
#include "source/Component/TextManager.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/World.h"
#include "source/render/ParticleSystem.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/support/FileText.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/audio/SdlAudioManager.h"
#include "vantor/core/Services.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
constexpr int32_t kWidth = 8;
constexpr int32_t kLocalId = 1;
constexpr int32_t kRemoteId = 2;

// The game logic of a started app with the local server's items, in a world of 8 x 4 tiles: dirt along row 3,
// a sign at (2, 2) and an apple tree at (5, 2). The local avatar (20 x 30) stands on the sign.
class AvatarHookCallsTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        std::vector<ServerTile> tiles = UseLocalItemsAndDirtFloor(kWidth, 4);
        ServerTile& sign = tiles[2 + 2 * kWidth];
        sign.foreground = uint16_t(TestItem::Sign);
        sign.flags = 1;
        sign.kind = ServerExtraKind::Sign;
        sign.text = "Mind the spikes";
        ServerTile& tree = tiles[5 + 2 * kWidth];
        tree.foreground = uint16_t(TestItem::AppleSeed);
        tree.flags = 1;
        tree.kind = ServerExtraKind::Tree;
        tree.treeAge = 100;
        tree.fruit = 2;
        Handle(ReceivedRecord(UpdatePacketType::WorldData, -1, 0,
                              WorldBlobWriter::Write("HOOKS", kWidth, 4, tiles, {}, 0)));
        ASSERT_NE(logic().GetWorld(), nullptr);
        Spawn("spawn|avatar\nnetID|1\ntype|local\ncolrect|0|0|20|30\nposXY|70|66\nname|Me\n");
        Spawn("spawn|avatar\nnetID|2\ncolrect|0|0|20|30\nposXY|200|66\nname|You\n");
        ASSERT_NE(logic().GetLocalAvatar(), nullptr);
        ASSERT_EQ(logic().GetLocalAvatar()->GetNetId(), kLocalId);
    }

    void TearDown() override { ResetScreenState(); }

    NetAvatar& Avatar(int32_t netId) { return *static_cast<NetAvatar*>(logic().GetNetObjects().Get(netId)); }
    ParticleSystem& Particles() { return logic().GetWorld()->GetParticles(); }
    std::vector<Particle> Used()
    {
        std::vector<Particle> used;
        for (const Particle& p : Particles().GetSlots())
            if (p.kind != ParticleKind::Free)
                used.push_back(p);
        return used;
    }
    KrellUpdatePacket TileRecord(UpdatePacketType type, int32_t netId, int32_t x, int32_t y, int32_t item)
    {
        KrellUpdatePacket record = ReceivedRecord(type, netId, item);
        record.tileX = x;
        record.tileY = y;
        return record;
    }
};

TEST_F(AvatarHookCallsTest, TileTextBecomesABubbleLineOfOneSecondOverTheTile)
{
    Avatar(kLocalId).ShowTileText();
    const std::vector<Bubble>& bubbles = logic().GetTextManager().GetBubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0].tileKey, 2 * kWidth + 2);
    EXPECT_EQ(bubbles[0].talkNetId, -1);
    EXPECT_EQ(bubbles[0].anchor, Vector2(2 * 32 + 16, 2 * 32));
    ASSERT_EQ(bubbles[0].lines.size(), 1u);
    EXPECT_EQ(bubbles[0].lines[0].text, "Mind the spikes");
    EXPECT_EQ(bubbles[0].lines[0].endTime - bubbles[0].lines[0].startTime, 1000u);
}

// Dust is one puff of size 2 at the tile's centre: a hit always raises it, a punch only from a tile that holds
// something, a harvest from the tree; an edit with another item or from no avatar raises none.
TEST_F(AvatarHookCallsTest, HitsPunchesAndHarvestsRaiseDustAtTheTileCentre)
{
    struct Row
    {
        const char* name;
        KrellUpdatePacket record;
        bool dust;
        int32_t x, y;
    };
    const Row rows[] = {
        {"hit on dirt", TileRecord(UpdatePacketType::TileHit, kRemoteId, 1, 3, -1), true, 1, 3},
        {"hit from nobody", TileRecord(UpdatePacketType::TileHit, 9, 1, 3, -1), false, 0, 0},
        {"punch on dirt", TileRecord(UpdatePacketType::TileEdit, kLocalId, 0, 3, 18), true, 0, 3},
        {"punch into air", TileRecord(UpdatePacketType::TileEdit, kRemoteId, 0, 0, 18), false, 0, 0},
        {"block placed", TileRecord(UpdatePacketType::TileEdit, kRemoteId, 1, 1, 6), false, 0, 0},
        {"tree harvested", TileRecord(UpdatePacketType::TreeUpdate, kRemoteId, 5, 2, 0), true, 5, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Particles() = ParticleSystem();
        KrellUpdatePacket record = row.record;
        if (record.packetType == static_cast<uint8_t>(UpdatePacketType::TreeUpdate))
            record.value = -1;
        Handle(record);
        const std::vector<Particle> used = Used();
        if (!row.dust)
        {
            EXPECT_TRUE(used.empty());
            continue;
        }
        ASSERT_EQ(used.size(), 1u);
        EXPECT_EQ(used[0].kind, ParticleKind::Dust);
        EXPECT_EQ(used[0].pos, Vector2(row.x * 32 + 16, row.y * 32 + 16));
        EXPECT_EQ(used[0].rotation, 0.0f);
        EXPECT_EQ(used[0].param, 2.0f);
    }
    // The harvest took the tree.
    EXPECT_EQ(logic().GetWorld()->GetWorld().GetTileMap().GetTile(5, 2)->foreground, 0);
}

// The local avatar's clothing from the server is what the player's items wear; another avatar's is not.
TEST_F(AvatarHookCallsTest, LocalClothingReachesThePlayersItems)
{
    // Held: the cap (40) and the shirt (42).
    Handle(ReceivedRecord(UpdatePacketType::InventoryData, -1, -1, {0, 2, 40, 0, 1, 0, 42, 0, 1, 0}));
    const PlayerItems& items = logic().GetPlayerItems();
    Call(RemoteCall("OnSetClothing").Vector3(1, 0, 42, 0).Vector3(2, 0, 0, 0).Uint32(3, 0xFFC0A0FF).Uint32(4, 0), -1,
         kRemoteId);
    Step();
    EXPECT_EQ(Avatar(kRemoteId).GetData().clothing[1], 42);
    EXPECT_EQ(items.GetClothing(1), 0);

    Call(RemoteCall("OnSetClothing").Vector3(1, 40, 42, 0).Vector3(2, 0, 0, 0).Uint32(3, 0xFFC0A0FF).Uint32(4, 0), -1,
         kLocalId);
    Step();
    EXPECT_EQ(items.GetClothing(0), 40);
    EXPECT_EQ(items.GetClothing(1), 42);
    for (const InventoryItem& entry : items.GetEntries())
        EXPECT_TRUE(entry.IsWorn()) << entry.itemId;
}

// Avatar sounds play through the game logic's positioned sound: the avatar's position sets the volume, and one
// far outside the view is not heard.
TEST_F(AvatarHookCallsTest, SoundsPlayAtTheAvatarThroughTheAudioManager)
{
    std::filesystem::create_directories(scope.dir() + "audio");
    for (const char* name : {"jump.wav", "punch.wav"})
    {
        const std::string bytes = ReadFileText(std::string(VANTOR_BIN_DIR) + "/audio/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        ASSERT_TRUE(WriteFileText(scope.dir() + "audio/" + name, bytes)) << name;
    }
    auto* audio = static_cast<SdlAudioManager*>(AudioManagerInstance());
    ASSERT_TRUE(audio->Init());
    ASSERT_TRUE(audio->HasDevice());
    Step();  // the camera takes its place over the world
    const Rect view = logic().GetWorld()->GetCameraView();
    ASSERT_GT(view.right - view.left, 0.0f);

    // The local avatar stands inside the view: heard, a little quieter than at the view's centre.
    Avatar(kLocalId).Jump();
    const uint32_t jump = audio->GetHandle(app()->GetCachedOrBasePath("audio/jump.wav"));
    ASSERT_NE(jump, 0u);
    EXPECT_GT(audio->GetVolume(jump), 0.0f);
    EXPECT_LT(audio->GetVolume(jump), 1.0f);

    // Far to the right of the world: not played.
    Avatar(kRemoteId).PlaceAt(view.right + 5000, 66);
    Avatar(kRemoteId).KnockBack(0, 0);
    EXPECT_EQ(audio->GetHandle(app()->GetCachedOrBasePath("audio/punch.wav")), 0u);
    Avatar(kRemoteId).PlaceAt(200, 66);
    Avatar(kRemoteId).KnockBack(0, 0);
    EXPECT_NE(audio->GetHandle(app()->GetCachedOrBasePath("audio/punch.wav")), 0u);
    audio->Kill();
}
}  // namespace
