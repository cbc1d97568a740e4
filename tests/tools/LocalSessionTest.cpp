// The local server's session as its loop hands it a client's packets: what it writes in its log.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/LoopbackAddress.h"
#include "tests/support/server/ServerPackets.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalSession.h"

namespace
{
// An avatar state as the client sends it: kind 4, the record with the position, the sender's 0 byte.
ReceivedGamePacket AvatarState(float x, float y)
{
    ReceivedGamePacket packet;
    packet.kind = kServerUpdatePacket;
    PutU32(packet.bytes, kServerUpdatePacket);
    packet.bytes.resize(4 + 24);  // type 0 (a state) and the fields before x, all 0
    PutF32(packet.bytes, x);
    PutF32(packet.bytes, y);
    packet.bytes.resize(4 + 56 + 1);
    return packet;
}

ReceivedGamePacket Text(uint32_t kind, const std::string& text)
{
    ReceivedGamePacket packet;
    packet.kind = kind;
    PutU32(packet.bytes, kind);
    packet.bytes.insert(packet.bytes.end(), text.begin(), text.end());
    packet.bytes.push_back(0);
    return packet;
}

class LocalSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(game.IsListening()); }

    const std::string& Receive(const ReceivedGamePacket& packet)
    {
        session.Receive(game, packet);
        return lines.back();
    }

    GameTestServer game{NextLoopbackAddress()};
    std::vector<std::string> lines;
    LocalSession session{LocalItems(false), LocalItemOffer(),
                         [this](const std::string& line) { lines.push_back(line); }};
};

struct LoggedPosition
{
    float x;
    float y;
    const char* line;
};
}  // namespace

// The position is logged in whole units, cut toward zero; beyond the int range it stops at the range's ends.
TEST_F(LocalSessionTest, LogsAnAvatarStatesPositionWithinTheIntRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const LoggedPosition cases[] = {
        {96.7f, -0.5f, "avatar state at 96, 0"},
        {1e10f, 320.0f, "avatar state at 2147483647, 320"},
        {-1e10f, -3e9f, "avatar state at -2147483648, -2147483648"},
        {2147483520.0f, -2147483648.0f, "avatar state at 2147483520, -2147483648"},  // the last floats inside
        {2147483648.0f, -2147483904.0f, "avatar state at 2147483647, -2147483648"},  // the first ones outside
        {nan, 0.0f, "avatar state with a position that is not a number, dropped"},
        {0.0f, -infinity, "avatar state with a position that is not a number, dropped"},
    };
    for (const LoggedPosition& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Receive(AvatarState(c.x, c.y)), c.line);
    }
}

// Respawn kills the avatar once: not outside a world, not again while it lies dead; a world entered anew brings a
// living avatar that may die again.
TEST_F(LocalSessionTest, RespawnKillsOnlyALivingAvatarInAWorld)
{
    const ReceivedGamePacket respawn = Text(kServerActionText, "action|respawn\n");
    const ReceivedGamePacket join = Text(kServerControlText, "action|join_request\nname|START\n");
    EXPECT_EQ(Receive(respawn), "respawn outside a world, ignored");
    Receive(join);
    EXPECT_EQ(Receive(respawn), "avatar killed; it respawns in 1500 ms");
    EXPECT_EQ(Receive(respawn), "respawn while the avatar is dead, ignored");
    Receive(join);
    EXPECT_EQ(Receive(respawn), "avatar killed; it respawns in 1500 ms");
}
