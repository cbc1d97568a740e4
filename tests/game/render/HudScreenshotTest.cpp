// The HUD in a world after the window is resized at run time, as a player sees it: the program's own start-up and
// main loop on the SDL backend (under the test run's X display), clicked through the title and logon screens
// with mouse events at the buttons' drawn places, logs on to this test's game server and enters a world. The
// window is then resized as a window manager does it, to 800 x 600 or 1280 x 1024; once the HUD has settled
// the frame is read back and saved as a PNG in the build folder. Every control of the HUD lies inside the
// window, and MENU, CHAT and the fist in quick slot 0 show their own art at their drawn places.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/ENetClient.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/game/gui/ScreenLayoutTestSupport.h"
#include "tests/support/GLWindow.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/SheetArt.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "tools/common/LocalPageFrames.h"
#include "vantor/core/Entity.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const uint8_t kWorldDataType = 4;
const int32_t kLocalNetId = 1;

// The HUD art's light symbols (MENU's bars, CHAT's dots).
constexpr uint32_t kHudLight = (244u << 24) | (244u << 16) | (236u << 8) | 0xFF;

// The middle pixel of the fist's frame, read from the item sheet's own art.
uint32_t FistMiddle() { return SheetPixel(LoadSheetArt("tiles_page1"), kPageFist.x, kPageFist.y, 16, 16); }

std::vector<uint8_t> WorldBlob()
{
    const uint32_t width = 40, height = 30, ground = 20;
    std::vector<ServerTile> tiles(width * height);
    for (uint32_t y = ground; y < height; y++)
        for (uint32_t x = 0; x < width; x++)
            tiles[y * width + x].foreground = static_cast<uint16_t>(TestItem::Dirt);
    return WorldBlobWriter::Write("HUDVIEW", width, height, tiles, {}, 0);
}

class HudScreenshot : public SdlProgramTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    static Entity* Find(const std::string& name) { return AppInstance()->GetEntityRoot()->FindEntityByName(name); }

    // A left click at the middle of the entity's drawn box, as the window reports a mouse button.
    static bool ClickOn(Entity* entity)
    {
        if (!entity)
            return false;
        const Rect r = ScreenLayoutFixture::ScreenRect(entity);
        for (uint32_t type : {uint32_t(SDL_MOUSEBUTTONDOWN), uint32_t(SDL_MOUSEBUTTONUP)})
        {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = int((r.left + r.right) / 2);
            event.button.y = int((r.top + r.bottom) / 2);
            if (SDL_PushEvent(&event) != 1)
                return false;
        }
        return true;
    }

    // Steps of the clock in which the slides and fades of the screens take few frames.
    static constexpr double kLongStepMs = 100.0;

    // The HUD at rest: its buttons faded in, the tool bar and the console handle not moving.
    static bool HudSettled()
    {
        Entity* menu = Find("MENU");
        Entity* items = Find("ItemsParent");
        Entity* grab = Find("ConsoleGrab");
        return menu && items && grab && menu->GetVar("alpha")->GetFloat() >= 1.0f &&
               !items->FindComponentByName("ic_pos2d") && !grab->FindComponentByName("ic_pos2d");
    }

    // Whether the menu is in place and its buttons may be clicked.
    static bool SlidIn(const std::string& menu)
    {
        Entity* e = Find(menu);
        return e && e->GetVar("pos2d")->GetVector2() == Vector2(0, 0);
    }
};

std::string SizeCaseName(const ::testing::TestParamInfo<WindowSize>& info) { return SizeName(info.param); }
}  // namespace

TEST_P(HudScreenshot, AfterAResizeEveryHudControlShowsInsideTheWindow)
{
    LeakChecksPaused driver;
    const WindowSize size = GetParam();
    const std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
    ASSERT_TRUE(StartWithCachedItemSheets());
    App* app = AppInstance();
    GameTestServer& game = servers.Game();

    // Play Online has slid in on its box: in the window, and its move over.
    ASSERT_TRUE(Run("the title screen", [] {
        Entity* online = Find("Online");
        return SlidIn("MainMenu") && online && ScreenLayoutFixture::ScreenRect(online).left >= 0 &&
               !online->FindComponentByName("ic_pos2d");
    }, kLongStepMs));
    ASSERT_TRUE(ClickOn(Find("Online")));
    ASSERT_TRUE(Run("the logon screen", [] { return SlidIn("OnlineMenu"); }, kLongStepMs));
    ASSERT_TRUE(ClickOn(Find("OnlineMenu")->FindEntityByName("Start")));
    ASSERT_TRUE(Run("the connection", [&] { return ENetClientInstance()->connected && game.HasPeer(); }));
    ASSERT_TRUE(ServeLogon(items, {0, 1, 18, 0, 1, 0}));
    ServerUpdateRecord world;
    world.packetType = kWorldDataType;
    ASSERT_TRUE(game.SendUpdate(world, WorldBlob()));
    ASSERT_TRUE(game.SendRemoteCall(RemoteCall("OnSpawn").String(
        1, "spawn|avatar\nnetID|1\nuserID|1\ncolrect|0|0|20|30\nposXY|320|610\nname|Viewer\ntype|local\n")));
    GameLogicComponent& logic = *GameLogicInstance();
    ASSERT_TRUE(Run("the avatar", [&] { return logic.HasSpawned(kLocalNetId); }));
    // The tool bar slides up and the buttons fade in over 1200 ms.
    ASSERT_TRUE(Run("the HUD at rest", [] { return HudSettled(); }, kLongStepMs));

    // As a window manager resizes the window: the window changes, the program hears of it.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, size.width, size.height);
    ASSERT_TRUE(Run("the new screen size", [&] { return GetScreenWidth() == size.width; }));
    ASSERT_TRUE(Run("the HUD at rest again", [] { return HudSettled(); }, kLongStepMs));
    ASSERT_EQ(GetScreenHeight(), size.height);

    app->RenderFrame();
    const ScreenPicture shot = ScreenPicture::Read(size.width, size.height);
    const std::string path = TestPicturePath("hud_" + SizeName(size));
    std::string error;
    EXPECT_TRUE(shot.SavePng(path, &error)) << error;
    SCOPED_TRACE("the frame is in " + path);

    const Rect screen(0, 0, float(size.width), float(size.height));
    for (const char* root : {"GameMenu", "ConsoleLogParent"})
    {
        ASSERT_NE(Find(root), nullptr) << root;
        // The inventory waits under the tool bar until the player pulls it up.
        for (const std::string& line :
             ScreenLayoutFixture::ControlsOutside(Find(root), screen, {"InventoryBGMenu", "InventoryButtonBGMenu"}))
            ADD_FAILURE() << line;
    }
    // Points in the art's own pixels (MENU 128 x 64, CHAT 128 x 128), each well inside its shape.
    struct Look
    {
        const char* what;
        const char* entity;
        float fx, fy;
        uint32_t color;
    };
    for (const Look& look : {Look{"the top bar of MENU", "MENU", 64.0f / 128, 19.5f / 64, kHudLight},
                             Look{"the middle dot of CHAT", "CHAT", 64.0f / 128, 57.0f / 128, kHudLight},
                             Look{"the fist in quick slot 0", "Tool0", 0.5f, 0.5f, FistMiddle()}})
    {
        Entity* e = Find(look.entity);
        ASSERT_NE(e, nullptr) << look.entity;
        const Rect r = ScreenLayoutFixture::ScreenRect(e);
        const int x = int(r.left + look.fx * r.Width()), y = int(r.top + look.fy * r.Height());
        EXPECT_TRUE(NearColor(shot.At(x, y), look.color, 6))
            << look.what << " at (" << x << ", " << y << ") is " << std::hex << shot.At(x, y);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudScreenshot, ::testing::Values(WindowSize{800, 600}, WindowSize{1280, 1024}),
                         SizeCaseName);
