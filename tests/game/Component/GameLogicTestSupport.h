#pragma once

#include <string>
#include <vector>

#include "source/Component/GameLogicComponent.h"
#include "source/net/UpdatePacket.h"
#include "tests/game/net/ClientTestFixture.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/platform/ScreenScaling.h"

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
    // Avatars live in a world: without one, the four-tile world below is loaded first.
    void Spawn(const std::string& description)
    {
        if (!logic().HasWorld())
            LoadWorld();
        Call(RemoteCall("OnSpawn").String(1, description));
    }
    // A world of four empty tiles.
    void LoadWorld()
    {
        Handle(ReceivedRecord(UpdatePacketType::WorldData, -1, 0,
                              WorldBlobWriter::Write("TEST", 2, 2, std::vector<ServerTile>(4), {}, 0)));
    }
    // An item table as the server sends it, loaded.
    bool LoadItems(const std::vector<ItemDataRecord>& records)
    {
        const std::vector<uint8_t> items = ItemDataWriter::Write(records);
        return app()->GetItemInfoManager().Load(items.data(), items.size());
    }
    // The local server's item table on a 1024 x 768 screen, and the tiles of a width x height world with dirt
    // along its bottom row, for the test to add to and load.
    std::vector<ServerTile> UseLocalItemsAndDirtFloor(int32_t width, int32_t height)
    {
        SetScreenSizeAndOrientation(1024, 768, 3);
        EXPECT_TRUE(LoadItems(LocalItems(false)));
        std::vector<ServerTile> tiles(static_cast<size_t>(width * height));
        for (int32_t x = 0; x < width; x++)
            tiles[static_cast<size_t>(x + (height - 1) * width)].foreground = uint16_t(TestItem::Dirt);
        return tiles;
    }
    bool ConsoleHas(const std::string& part) const
    {
        for (const std::string& line : console->lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};
