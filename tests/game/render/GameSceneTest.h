#pragma once

// A started game app entering a world as a logon and the server's packets bring it: the item sheets in the
// download cache, the item data loaded, a graphic detail set, the world entered from the given blob. Avatars come
// from spawn texts as the server sends them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/Avatar/NetAvatar.h"
#include "source/Server/NetObjectManager.h"
#include "source/net/UpdatePacket.h"
#include "tests/game/gui/ScreenPicturesTest.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/TestItems.h"

// The server's spawn text of an avatar at (x, y) named name; netId 1 is the local player.
inline std::string SpawnText(int32_t netId, float x, float y, const std::string& name)
{
    return "spawn|avatar\nnetID|" + std::to_string(netId) + "\nuserID|" + std::to_string(netId) +
           "\ncolrect|0|0|20|30\nposXY|" + std::to_string(int(x)) + "|" + std::to_string(int(y)) + "\nname|" + name +
           "\ncountry|us\n" + (netId == 1 ? "type|local\n" : "");
}

class GameSceneTest : public ScreenPicturesTest
{
protected:
    GameLogicComponent& Logic() { return *GameLogicInstance(); }

    void Call(const std::string& function, VariantList list) { (*Logic().GetFunction(function))(&list); }

    NetAvatar* Avatar(int32_t netId) { return static_cast<NetAvatar*>(Logic().GetNetObjects().Get(netId)); }

    // Call through ASSERT_NO_FATAL_FAILURE.
    void EnterWorldOf(const std::vector<uint8_t>& worldBlob, float graphicDetail)
    {
        // The item sheets as a logon leaves them in the download cache.
        const std::string content = std::string(VANTOR_TOOLS_DIR) + "/localserver_content/game/";
        std::error_code error;
        std::filesystem::create_directories(Dir() + "cache/game", error);
        for (const auto& entry : std::filesystem::directory_iterator(content, error))
            std::filesystem::copy_file(entry.path(), Dir() + "cache/game/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << error.message();
        const std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
        ASSERT_TRUE(App()->GetItemInfoManager().Load(items.data(), items.size()));
        App()->GetSaveVar("graphic_detail")->Assign(graphicDetail);
        App()->SetGraphicDetail(graphicDetail);
        EnterWorld();

        KrellUpdatePacket world;
        world.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
        world.extraData = worldBlob;
        world.extraDataLength = static_cast<uint32_t>(world.extraData.size());
        Logic().HandleUpdatePacket(world);
        ASSERT_TRUE(Logic().HasWorld());
    }
};
