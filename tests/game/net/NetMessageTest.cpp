/*
 * Tests how NetMessage reads and frames packets: a little-endian 4-byte kind, then text whose last
 * byte is the sender's terminator. The table feeds fixed packets to GetMessageKind and
 * GetTextMessage, and packets under 4 bytes give kind 0 and empty text. The fixture tests send
 * texts through a connected client and check the bytes the server got, then show that short
 * packets from the server are logged and dropped while the connection stays up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/net/NetMessage.h"
#include "tests/game/net/ClientTestFixture.h"

namespace
{
// Gives a string, so EXPECT_EQ compares embedded zero bytes too and prints both sides.
std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

TEST(NetMessage, ReceivedTextsAndKinds)
{
    struct Row
    {
        std::string packet;
        uint32_t kind;
        std::string text;
    };
    // The text runs from byte 4 to one before the end and stops at the first 0. The row of size 5
    // holds only its terminator "x", so its text is empty. Bytes 01 02 03 04 read as 0x04030201.
    const Row rows[] = {
        {std::string("\x03\0\0\0action|log\0", 15), 3, "action|log"},
        // The last byte is the sender's terminator whatever it holds.
        {std::string("\x03\0\0\0abcX", 8), 3, "abc"},
        // A 0 byte ends the text earlier.
        {std::string("\x05\0\0\0ab\0cd\0", 10), 5, "ab"},
        {std::string("\x03\0\0\0", 4), 3, ""},
        {std::string("\x03\0\0\0x", 5), 3, ""},
        {std::string("\x01\x02\x03\x04\0", 5), 0x04030201u, ""},
    };
    for (const Row& row : rows)
    {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(row.packet.data());
        EXPECT_EQ(GetMessageKind(data, row.packet.size()), row.kind);
        EXPECT_EQ(GetTextMessage(data, row.packet.size()), row.text);
    }

    // The capture starts after the table, so its count covers only the four short packets. The
    // count of four, over two calls per packet, means one line per packet.
    LogCapture log;
    for (size_t size = 0; size < 4; size++)
    {
        // Heap copies of exactly this size, so that ASan sees any read past them.
        std::vector<uint8_t> packet(size, 3);
        EXPECT_EQ(GetMessageKind(packet.data(), packet.size()), 0u);
        EXPECT_EQ(GetTextMessage(packet.data(), packet.size()), "");
    }
    EXPECT_EQ(log.Count("Bad packet length, ignoring message\n"), 4u);
}

TEST_F(ClientTest, SendTextPacketFramesKindTextAndZero)
{
    // A null peer must send nothing and not crash, even before any connection.
    SendTextPacket(NetMessageKind::ActionText, "action|enter_game\n", nullptr);  // no peer: nothing, no crash
    ASSERT_TRUE(ConnectToServer());
    SendTextPacket(NetMessageKind::ActionText, "action|input\n|text|hi", client().GetPeer());
    SendTextPacket(NetMessageKind::ControlText, "action|join_request\nname|START\n", client().GetPeer());
    ASSERT_TRUE(Drive("two texts", [&] { return server().GetReceived().size() == 2; }));
    const std::vector<ReceivedGamePacket>& received = server().GetReceived();
    // 26 bytes: ActionText framed as kind 2, the 21 text bytes, then a closing 0.
    EXPECT_EQ(Bytes(received[0].bytes), std::string("\x02\0\0\0action|input\n|text|hi\0", 26));
    // ControlText is kind 3: 4 + 31 text bytes + 1 = 36.
    EXPECT_EQ(Bytes(received[1].bytes), std::string("\x03\0\0\0action|join_request\nname|START\n\0", 36));
    for (const ReceivedGamePacket& packet : received)
    {
        EXPECT_TRUE(packet.reliable);
        EXPECT_EQ(packet.channel, 0);
    }
}

TEST_F(ClientTest, ShortPacketsFromTheServerAreHandledAndTheConnectionStays)
{
    ASSERT_TRUE(ConnectToServer());
    // Sizes 1 to 6 (ENet's range coder cannot send an empty packet; size 0 is covered by the table above).
    for (size_t size = 1; size <= 6; size++)
    {
        std::vector<uint8_t> packet = {3, 0, 0, 0, 'a', 'b'};
        packet.resize(size);
        ASSERT_TRUE(server().SendBytes(packet));
    }
    // The "end" text is the marker that the earlier packets have been handled.
    ASSERT_TRUE(server().SendText(5, "end"));
    bool ended = false;
    client().onSignalText.Connect([&](VariantList*) { ended = true; });
    ASSERT_TRUE(Drive("the last packet", [&] { return ended; }));
    // Sizes 1 to 3 give a bad length and kind 0. Size 4 has no text, size 5's "a" is its
    // terminator, and size 6 gives "a". That makes the counts 3, 3, 2 and 1.
    EXPECT_EQ(log.Count("Bad packet length, ignoring message\n"), 3u);
    EXPECT_EQ(log.Count("Got unknown packet type: 0\n"), 3u);
    // Sizes 4 and 5 hold no text, size 6 holds "a".
    EXPECT_EQ(log.Count("GameLogic: control text not handled yet: \n"), 2u);
    EXPECT_EQ(log.Count("GameLogic: control text not handled yet: a\n"), 1u);
    EXPECT_EQ(client().GetState(), ENetClientState::Connected);
}
