// A client's packets through the local server's session, as its loop hands them over: the logon, texts and
// menu actions, dialog replies, avatar states, tile edits, door uses and pick-ups, each meeting the state the
// ones before left (the world entered, the inventory, the wardrobe). The input is a sequence of records
// (FuzzRecords.h, which also mutates them): flags, then one packet as the game server receives it. Flag 1 marks the
// packet reliable; flag 2 has a client connect before it. Every input starts a fresh session with the local
// server's item table; its game server has no client, so what the session answers goes nowhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzRecords.h"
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
    for (const FuzzRecord& record : ReadFuzzRecords(data, size))
    {
        if (record.head & kConnectFlag)
            session.Connected(Server());
        ReceivedGamePacket packet;
        packet.reliable = (record.head & kReliableFlag) != 0;
        packet.bytes = record.bytes;
        ByteReader kind(packet.bytes.data(), packet.bytes.size());
        packet.kind = kind.ReadU32();
        session.Receive(Server(), packet);
        session.Update(Server());
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateFuzzRecords(data, size, maxSize, seed);
}
