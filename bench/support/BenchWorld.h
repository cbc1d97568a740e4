#pragma once

// The world the benchmarks put the program in: 160 x 120 tiles, each with a background and a foreground over
// three sheets of all three render types, 100 drops with boxes, and avatars laid out over the view (ten to a
// row, 96 apart), all given to the game logic as the server's packets and calls reach it.

#include <cstdint>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/ConsoleWindow.h"
#include "source/Server/ItemInfoManager.h"
#include "source/net/UpdatePacket.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"

namespace BenchWorld
{
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;

// Drops numbered 1 to 100, the first `withAmounts` of them holding 5.
inline std::vector<uint8_t> Blob(const char* name, uint32_t width, uint32_t height, uint32_t withAmounts)
{
    std::vector<ServerTile> tiles(width * height);
    const uint16_t foregrounds[3] = {static_cast<uint16_t>(TestItem::Dirt), static_cast<uint16_t>(TestItem::Rail),
                                     static_cast<uint16_t>(TestItem::Crate)};
    for (uint32_t i = 0; i < tiles.size(); i++)
    {
        const uint32_t x = i % width, y = i / width;
        tiles[i].background = static_cast<uint16_t>(TestItem::Wall);
        tiles[i].foreground = foregrounds[((x / 3) + (y / 2)) % 3];
    }
    std::vector<ServerObject> objects(100);
    for (uint32_t i = 0; i < objects.size(); i++)
    {
        objects[i].itemId = static_cast<uint16_t>(i % 2 ? TestItem::Crate : TestItem::Wall);
        objects[i].x = float(40 + (i % 10) * 96);
        objects[i].y = float(40 + (i / 10) * 70);
        objects[i].amount = i < withAmounts ? 5 : 1;
        objects[i].id = i + 1;
    }
    return WorldBlobWriter::Write(name, width, height, tiles, objects, 100);
}

// The spawn text of avatar netId (1 is the local player).
inline std::string SpawnText(int32_t netId, float x, float y, const std::string& name)
{
    return "spawn|avatar\nnetID|" + std::to_string(netId) + "\nuserID|" + std::to_string(netId) +
           "\ncolrect|0|0|20|30\nposXY|" + std::to_string(int(x)) + "|" + std::to_string(int(y)) + "\nname|" +
           name + "\ncountry|us\n" + (netId == 1 ? "type|local\n" : "");
}

// Into the world from the title screen as a player gets there: the menu goes (its images stay cached), the
// console window comes as connecting brings it (the buttons of the world's HUD sit beside it), the item data and
// the world arrive, then the avatars.
inline bool Enter(App& app, GameLogicComponent& logic, int32_t avatars)
{
    if (Entity* menu = app.GetEntityRoot()->FindEntityByName("MainMenu"))
        menu->MarkForDeletion();
    CreateConsoleLog();
    const std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
    if (!app.GetItemInfoManager().Load(items.data(), items.size()))
        return false;
    KrellUpdatePacket world;
    world.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
    world.extraData = Blob("BENCH", kWidth, kHeight, 0);
    world.extraDataLength = static_cast<uint32_t>(world.extraData.size());
    logic.HandleUpdatePacket(world);
    if (!logic.HasWorld())
        return false;
    for (int32_t netId = 1; netId <= avatars; netId++)
    {
        const int32_t i = netId - 1;
        VariantList spawn(Variant(SpawnText(netId, float(60 + (i % 10) * 96), float(100 + (i / 10) * 220),
                                            "Player " + std::to_string(netId))));
        (*logic.GetFunction("OnSpawn"))(&spawn);
    }
    return true;
}
}  // namespace BenchWorld
