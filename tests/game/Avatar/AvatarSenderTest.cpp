#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "source/Avatar/GameAvatarEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Avatar/NetController.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Server/NetObjectManager.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/game/net/ClientTestFixture.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Variant.h"

namespace
{
// The 61 bytes of a state on the wire: kind 4, the record, the trailing 0.
std::vector<uint8_t> Image(uint32_t flags, float x, float y, float sx = 0, float sy = 0, int32_t tileX = -1,
                           int32_t tileY = -1)
{
    std::vector<uint8_t> bytes(61, 0);
    bytes[0] = 4;
    auto put = [&bytes](size_t recordOffset, const void* value) { std::memcpy(&bytes[4 + recordOffset], value, 4); };
    put(12, &flags);
    put(24, &x);
    put(28, &y);
    put(32, &sx);
    put(36, &sy);
    put(44, &tileX);
    put(48, &tileY);
    return bytes;
}

uint32_t Flags(const ReceivedGamePacket& packet)
{
    uint32_t flags = 0;
    std::memcpy(&flags, &packet.bytes[4 + 12], 4);
    return flags;
}

// A connected game with a local avatar standing at (300, 450) on a 40 x 20 map (dirt floor on row 15, a crate at
// (10, 14), one tile ahead), as the server loads and spawns them, driven frame by frame on the manual clock.
class AvatarSenderTest : public ClientTest
{
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(ConnectToServer());
        std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
        ASSERT_TRUE(app()->GetItemInfoManager().Load(items.data(), items.size()));
        std::vector<ServerTile> tiles(40 * 20);
        for (int x = 0; x < 40; x++)
            tiles[x + 15 * 40].foreground = Id(TestItem::Dirt);
        tiles[10 + 14 * 40].foreground = Id(TestItem::Crate);
        logic().HandleUpdatePacket(
            ReceivedRecord(UpdatePacketType::WorldData, -1, 0, WorldBlobWriter::Write("T", 40, 20, tiles, {}, 0)));
        Call(RemoteCall("OnSpawn").String(1, "spawn|avatar\nnetID|9\ntype|local\ncolrect|0|0|20|30\nposXY|300|450\n"));
        m_avatar = logic().GetLocalAvatar();
        ASSERT_NE(m_avatar, nullptr);
        server().ClearReceived();
    }

    GameLogicComponent& logic() { return *GameLogicInstance(); }
    void Call(const ServerVariantList& call, int32_t netId = -1)
    {
        logic().HandleUpdatePacket(RemoteCallRecord(call, -1, netId));
    }

    // Frames of ms each; the states they send leave with the next frame's connection service.
    void Frames(int count, double ms)
    {
        for (int i = 0; i < count; i++)
        {
            clock.Advance(ms);
            Step();
        }
    }

    // Waits (the clock standing still, so nothing new is due) until the server holds count states.
    std::vector<ReceivedGamePacket> States(size_t count)
    {
        DriveLimits still;
        still.advanceMs = 0;
        EXPECT_TRUE(Drive("the states", [&] { return StatesNow().size() >= count; }, still));
        // A little longer, to see that no more come.
        for (int i = 0; i < 20; i++)
        {
            servers.Pump();
            Step();
        }
        return StatesNow();
    }

    std::vector<ReceivedGamePacket> StatesNow()
    {
        std::vector<ReceivedGamePacket> states;
        for (const ReceivedGamePacket& packet : server().ReceivedOfKind(kServerUpdatePacket))
            if (packet.bytes.size() > 4 && packet.bytes[4] == 0)
                states.push_back(packet);
        return states;
    }

    NetAvatar* m_avatar = nullptr;
};

TEST_F(AvatarSenderTest, FirstStateIsAReliableReset)
{
    Frames(1, 20);
    std::vector<ReceivedGamePacket> states = States(1);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].reliable);
    EXPECT_EQ(states[0].channel, 0);
    // The first frame starts the physics clock: no step yet, so not on the ground.
    EXPECT_EQ(states[0].bytes, Image(0x4, 300, 450));
}

TEST_F(AvatarSenderTest, WalkingSendsEvery200MsAndStoppingRepeatsOnceReliably)
{
    Frames(1, 20);
    ASSERT_EQ(States(1).size(), 1u);
    m_avatar->GetController()->OnKey(VirtualKey::Left, true);
    // 40 frames of 25 ms: due again 200 ms after each send, sent by the first frame past that.
    Frames(40, 25);
    std::vector<ReceivedGamePacket> walking = States(5);
    ASSERT_EQ(walking.size(), 5u);
    for (size_t i = 1; i < walking.size(); i++)
    {
        EXPECT_FALSE(walking[i].reliable) << i;
        EXPECT_EQ(Flags(walking[i]), 0x30u) << i;
    }
    m_avatar->GetController()->OnKey(VirtualKey::Left, false);
    Frames(80, 25);
    std::vector<ReceivedGamePacket> all = States(walking.size() + 2);
    ASSERT_GE(all.size(), walking.size() + 2);
    const ReceivedGamePacket& last = all.back();
    const ReceivedGamePacket& before = all[all.size() - 2];
    EXPECT_EQ(last.bytes, before.bytes);
    EXPECT_TRUE(last.reliable);
    EXPECT_FALSE(before.reliable);
    float x = 0;
    std::memcpy(&x, &last.bytes[4 + 24], 4);
    EXPECT_EQ(last.bytes, Image(0x30, x, 450));
    // Standing still, silence.
    Frames(80, 25);
    EXPECT_EQ(States(all.size()).size(), all.size());
}

TEST_F(AvatarSenderTest, PunchGoesOutInTheSameFrameWithItsTileEdit)
{
    Frames(10, 25);
    const size_t before = States(2).size();
    m_avatar->GetController()->OnKey(VirtualKey::Action, true);
    Frames(1, 25);
    m_avatar->GetController()->OnKey(VirtualKey::Action, false);
    std::vector<ReceivedGamePacket> states = States(before + 1);
    ASSERT_EQ(states.size(), before + 1);
    EXPECT_FALSE(states.back().reliable);
    EXPECT_EQ(states.back().bytes, Image(0x20 | 0x200 | 0x800, 300, 450, 0, 0, 10, 14));
    std::vector<ReceivedGamePacket> edits;
    for (const ReceivedGamePacket& packet : server().ReceivedOfKind(kServerUpdatePacket))
        if (packet.bytes[4] == 3)
            edits.push_back(packet);
    ASSERT_EQ(edits.size(), 1u);
    int32_t tile[2] = {0, 0}, item = 0;
    std::memcpy(tile, &edits[0].bytes[4 + 44], 8);
    std::memcpy(&item, &edits[0].bytes[4 + 20], 4);
    EXPECT_EQ(tile[0], 10);
    EXPECT_EQ(tile[1], 14);
    EXPECT_EQ(item, 18);
}

TEST_F(AvatarSenderTest, DeathGoesOutInTheFrameItArrivesAndReliably)
{
    Frames(20, 25);
    // A punch sends at once; the death that arrives 25 ms later may not wait 200 ms for its turn.
    m_avatar->GetController()->OnKey(VirtualKey::Action, true);
    Frames(1, 25);
    m_avatar->GetController()->OnKey(VirtualKey::Action, false);
    const size_t before = States(3).size();
    Call(RemoteCall("OnKilled"), 9);
    Frames(1, 25);
    std::vector<ReceivedGamePacket> states = States(before + 1);
    ASSERT_EQ(states.size(), before + 1);
    EXPECT_TRUE(states.back().reliable);
    EXPECT_EQ(states.back().bytes, Image(0x20 | 0x100 | 0x800, 300, 450));
}

TEST_F(AvatarSenderTest, RespawnSendsAReliableReset)
{
    Frames(20, 25);
    const size_t before = States(2).size();
    Call(RemoteCall("OnSetFreezeState").Uint32(1, 2), 9);
    Call(RemoteCall("OnSetFreezeState").Uint32(1, 0), 9);
    Frames(10, 25);
    std::vector<ReceivedGamePacket> states = States(before + 1);
    ASSERT_GE(states.size(), before + 1);
    EXPECT_TRUE(states[before].reliable);
    EXPECT_EQ(states[before].bytes, Image(0x4 | 0x20 | 0x2000, 300, 450));
}
}  // namespace

namespace
{
TEST_F(AvatarSenderTest, StateOfAnotherTypeIsLoggedToTheConsole)
{
    Call(RemoteCall("OnSpawn").String(1, "spawn|avatar\nnetID|12\n"));
    NetBase* remote = logic().GetNetObjects().Get(12);
    ASSERT_NE(remote, nullptr);
    KrellUpdatePacket state;
    state.packetType = 3;
    state.x = 40;
    remote->OnStatePacket(state);
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`4WARNING: ```oGot corrupted packet: 3``");
    EXPECT_EQ(remote->GetPos(), Vector2(0, 0));
}
}  // namespace
