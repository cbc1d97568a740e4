#pragma once

#include <string>
#include <vector>

#include "source/Component/GameLogicComponent.h"
#include "source/net/UpdatePacket.h"
#include "tests/game/net/ClientTestFixture.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/WorldBlobWriter.h"

// A received update record as the connection hands it to the game logic.
inline KrellUpdatePacket ReceivedRecord(UpdatePacketType type, int32_t netId = -1, int32_t itemOrDelay = -1,
                                        const std::vector<uint8_t>& extra = {})
{
    KrellUpdatePacket record;
    record.packetType = static_cast<uint8_t>(type);
    record.netId = netId;
    record.itemOrDelay = itemOrDelay;
    record.tileX = -1;
    record.tileY = -1;
    if (!extra.empty())
    {
        record.flags = FlagBit(UpdatePacketFlag::ExtraData);
        record.extraDataLength = static_cast<uint32_t>(extra.size());
        record.extraData = extra;
    }
    return record;
}

inline KrellUpdatePacket RemoteCallRecord(const ServerVariantList& call, int32_t delayMs = -1, int32_t netId = -1)
{
    return ReceivedRecord(UpdatePacketType::RemoteCall, netId, delayMs, call.Bytes());
}

// The game logic of a started app, fed directly (no server traffic needed).
class GameLogicTest : public ClientTest
{
protected:
    GameLogicComponent& logic() { return *GameLogicInstance(); }
    void Handle(const KrellUpdatePacket& record) { logic().HandleUpdatePacket(record); }
    void Call(const ServerVariantList& call, int32_t delayMs = -1, int32_t netId = -1)
    {
        Handle(RemoteCallRecord(call, delayMs, netId));
    }
    void Spawn(const std::string& description) { Call(RemoteCall("OnSpawn").String(1, description)); }
    // A world of four empty tiles.
    void LoadWorld()
    {
        Handle(ReceivedRecord(UpdatePacketType::WorldData, -1, 0,
                              WorldBlobWriter::Write("TEST", 2, 2, std::vector<ServerTile>(4), {}, 0)));
    }
    bool ConsoleHas(const std::string& part) const
    {
        for (const std::string& line : console->lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};
