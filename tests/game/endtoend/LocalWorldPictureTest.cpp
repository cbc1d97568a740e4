// A picture of the local world as a newcomer first sees it: the program's own start-up and main loop on the SDL
// backend (under the test run's X display) in a fresh program folder, the local server program beside it in
// that folder as scripts/play starts it, and port 80 taken by another program, so the server cannot serve the
// item files and puts them into the program's cache instead. The player goes the road from the title screen
// into the world START; the frame then shows the world's real tiles and the player's clothes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/render/WorldCamera.h"
#include "tests/game/endtoend/LocalServerRun.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/support/FileText.h"
#include "tests/support/GLWindow.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/SheetArt.h"
#include "tests/support/server/LoopbackAddress.h"
#include "tools/common/LocalClothing.h"
#include "tools/common/LocalPageFrames.h"
#include "vantor/core/Entity.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The green of the shirt the player arrives in, as the avatar art draws it.
const uint32_t kShirtGreen = 60u << 24 | 170u << 16 | 80u << 8 | 0xFF;
const uint16_t kShirt = 42;
// Tiles of START: ground whose row above is open, and the house's door.
const int32_t kGroundRow = 14, kOpenGroundX = 9, kDoorX = 6, kHouseRow = 13;

TestServers::Options NoServersOfItsOwn()
{
    TestServers::Options options;
    options.game = false;
    options.addressService = false;
    return options;
}

class LocalWorldPicture : public SdlProgramTest
{
protected:
    LocalWorldPicture() : SdlProgramTest(NoServersOfItsOwn()) {}

    void SetUp() override
    {
        SdlProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        address = NextLoopbackAddress();
        port80 = std::make_unique<PortHolder>(address, 80);
        server = std::make_unique<LocalServerRun>(m_dir, address);
        servicePort = server->WaitForPort();
        ASSERT_GT(servicePort, 0) << ReadFileText(m_dir + "server.log");
    }

    void TearDown() override
    {
        SdlProgramTest::TearDown();
        server.reset();
    }

    std::string address;
    std::unique_ptr<PortHolder> port80;
    std::unique_ptr<LocalServerRun> server;
    int servicePort = 0;
};
}  // namespace

TEST_F(LocalWorldPicture, WithoutPort80TheWorldShowsItsTilesAndThePlayersClothes)
{
    LeakChecksPaused driver;
    ASSERT_TRUE(StartUp("service=" + address + ":" + std::to_string(servicePort)));
    ASSERT_TRUE(RunIteration());
    App* app = AppInstance();
    // Sun and hills, no clouds: nothing random in the sky.
    app->GetSaveVar("graphic_detail")->Assign(0.3f);
    app->SetGraphicDetail(0.3f);

    ASSERT_TRUE(Press("MainMenu", "Online"));
    ASSERT_TRUE(Run("the logon screen", [&] { return app->GetEntityRoot()->FindEntityByName("OnlineMenu"); }));
    ASSERT_TRUE(Press("OnlineMenu", "Start"));
    ASSERT_TRUE(Run("the world select screen",
                    [&] { return app->GetEntityRoot()->FindEntityByName("WorldSelectMenu") != nullptr; }));
    ASSERT_TRUE(Press("WorldSelectMenu", "Start"));  // "START", the world the field starts with

    GameLogicComponent& logic = *GameLogicInstance();
    ASSERT_TRUE(Run("the player dressed and standing in START at the settled zoom", [&] {
        NetAvatar* player = logic.GetLocalAvatar();
        return player && logic.GetZoom() == 2.0f && player->IsOnGround() && player->GetData().clothing[1] == kShirt;
    }));
    const std::string serverLog = ReadFileText(m_dir + "server.log");
    EXPECT_NE(serverLog.find("content host not on port 80: "), std::string::npos) << serverLog;
    EXPECT_TRUE(log.HasLine("We'll need to update 0 files."));

    app->RenderFrame();
    const int width = GetScreenWidth(), height = GetScreenHeight();
    const ScreenPicture shot = ScreenPicture::Read(width, height);
    std::string error;
    EXPECT_TRUE(shot.SavePng(TestPicturePath("local_world_fallback"), &error)) << error;
    SCOPED_TRACE("the frame is in " + TestPicturePath("local_world_fallback"));

    const WorldCamera* camera = logic.GetWorldCamera();
    ASSERT_NE(camera, nullptr);
    const auto read = [&shot](int x, int y) { return shot.At(x, y); };
    const auto frameAt = [&](const RasterImage& sheet, int32_t x, int32_t y, int missRatio) {
        const Vector2 at = camera->WorldToScreen(x * 32.0f, y * 32.0f);
        return FrameOnScreen(sheet, read, at.x, at.y, logic.GetZoom(), false, 32, missRatio);
    };
    // Open ground shows the dirt sheet's frame for a block with air above it, the door its own picture (its
    // bottom rows under the lock's outline, which runs along the house's floor).
    EXPECT_EQ(frameAt(LoadSheetArt("tiles_dirt"), kOpenGroundX, kGroundRow, 50), std::make_pair(1, 0));
    EXPECT_EQ(frameAt(LoadSheetArt("tiles_page1"), kDoorX, kHouseRow, 10),
              std::make_pair(int(kPageDoor.x), int(kPageDoor.y)));

    // The shirt covers the torso: 10 units above the feet, in the middle of the avatar.
    const Rect box = logic.GetLocalAvatar()->GetRect();
    const Vector2 torso = camera->WorldToScreen(std::floor((box.left + box.right) / 2), std::floor(box.bottom) - 10);
    EXPECT_TRUE(NearPixel(shot.At(int(torso.x), int(torso.y)), kShirtGreen, 6))
        << "the torso at (" << torso.x << ", " << torso.y << ") is " << std::hex << shot.At(int(torso.x), int(torso.y));
}
