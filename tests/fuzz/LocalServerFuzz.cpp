// A client's packets through the local server's session, as its loop hands them over: the logon, texts and
// menu actions, dialog replies, avatar states, tile edits, door uses and pick-ups, each meeting the state the
// ones before left (the world entered, the inventory, the wardrobe). The input is a sequence of records
//   u8 flags, u16 length (little-endian), then length bytes: one packet as the game server receives it
// (a record cut short ends the session). Flag 1 marks the packet reliable; flag 2 has a client connect before it.
// Every input starts a fresh session with the local server's item table; its game server has no client, so
// what the session answers goes nowhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/server/GameTestServer.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalSession.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"

namespace
{
constexpr uint8_t kReliableFlag = 1;
constexpr uint8_t kConnectFlag = 2;

void Quiet(const char*) {}

GameTestServer& Server()
{
    static GameTestServer server("127.0.0.1");
    return server;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetDebugOutputSink(&Quiet);
    if (!Server().IsListening())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const std::vector<ItemDataRecord> items = LocalItems(false);
    LocalItemOffer offer;
    offer.blob = ItemDataWriter::Write(items);
    LocalSession session(items, offer, [](const std::string&) {});
    ByteReader reader(data, size);
    while (true)
    {
        const uint8_t flags = reader.ReadU8();
        const uint16_t length = reader.ReadU16();
        const uint8_t* bytes = reader.Take(length);
        if (reader.Failed())
            break;
        if (flags & kConnectFlag)
            session.Connected(Server());
        ReceivedGamePacket packet;
        packet.reliable = (flags & kReliableFlag) != 0;
        packet.bytes.assign(bytes, bytes + length);
        ByteReader kind(bytes, length);
        packet.kind = kind.ReadU32();
        session.Receive(Server(), packet);
    }
    return 0;
}
