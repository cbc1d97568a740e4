// A picture of a world as the game shows it: the program's own start-up and main loop on the SDL backend (under
// the test run's X display) logs on to this test's game server, which sends a world of 12 x 8 tiles, narrower
// and shorter than the view at the default zoom of 2, two avatars in their own skin colours and a speech
// bubble. Once the zoom has settled and the bubble has faded in, the frame is read back, saved as a PNG in the
// build folder, and its colours checked at places computed from the camera.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/TextManager.h"
#include "source/Server/NetObjectManager.h"
#include "source/net/ENetClient.h"
#include "source/render/WorldCamera.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/support/GLWindow.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/SheetArt.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/TestServers.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "tools/common/LocalPageFrames.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const uint8_t kWorldDataType = 4;

const uint32_t kWorldWidth = 12;
const uint32_t kWorldHeight = 8;
const uint32_t kGroundRow = 6;
const int32_t kCrateColumn = 9;

const int32_t kLocalNetId = 1;
const int32_t kOtherNetId = 2;
// Avatars are 20 x 30 and stand on the ground row.
const float kAvatarWidth = 20;
const float kAvatarHeight = 30;
const float kStandingY = kGroundRow * 32.0f - kAvatarHeight;
const float kLocalX = 64;
const float kOtherX = 224;

struct Rgb
{
    int r, g, b;
};

// Colour words carry alpha in their low byte, then red, green and blue.
uint32_t SkinWord(const Rgb& c) { return uint32_t(c.b) << 24 | uint32_t(c.g) << 16 | uint32_t(c.r) << 8 | 0xFF; }

const Rgb kLocalSkin{214, 160, 118};
const Rgb kOtherSkin{96, 62, 40};
const Rgb kSky{96, 215, 242};
// The generated sky art: the sun's core and the nearest hills.
const Rgb kSunCore{255, 220, 40};
const Rgb kNearHills{46, 128, 40};
const Rgb kBubbleFill{39, 125, 159};

std::vector<uint8_t> WorldBlob()
{
    std::vector<ServerTile> tiles(kWorldWidth * kWorldHeight);
    for (uint32_t y = kGroundRow; y < kWorldHeight; y++)
        for (uint32_t x = 0; x < kWorldWidth; x++)
            tiles[y * kWorldWidth + x].foreground = static_cast<uint16_t>(TestItem::Dirt);
    tiles[(kGroundRow - 1) * kWorldWidth + kCrateColumn].foreground = static_cast<uint16_t>(TestItem::Crate);
    return WorldBlobWriter::Write("PICTURE", kWorldWidth, kWorldHeight, tiles, {}, 0);
}

std::string SpawnText(int32_t netId, float x, const std::string& name, bool local)
{
    std::string text = "spawn|avatar\nnetID|" + std::to_string(netId) + "\nuserID|" + std::to_string(netId) +
                       "\ncolrect|0|0|" + std::to_string(int(kAvatarWidth)) + "|" + std::to_string(int(kAvatarHeight)) +
                       "\nposXY|" + std::to_string(int(x)) + "|" + std::to_string(int(kStandingY)) + "\nname|" + name +
                       "\n";
    if (local)
        text += "type|local\n";
    return text;
}

// Each channel of the picture's pixel within 6 of the expected colour.
::testing::AssertionResult Near(const ScreenPicture& shot, int x, int y, const Rgb& want, const char* what)
{
    const uint32_t got = shot.At(x, y);
    if (got == 0)
        return ::testing::AssertionFailure() << what << ": (" << x << ", " << y << ") lies off the screen";
    const int r = int(got >> 24), g = int(got >> 16 & 0xFF), b = int(got >> 8 & 0xFF);
    if (std::abs(r - want.r) <= 6 && std::abs(g - want.g) <= 6 && std::abs(b - want.b) <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " at (" << x << ", " << y << ") is (" << r << ", " << g << ", "
                                         << b << "), expected (" << want.r << ", " << want.g << ", " << want.b << ")";
}

class WorldScreenshot : public SdlProgramTest
{
};
}  // namespace

TEST_F(WorldScreenshot, SkyHillsAvatarsBubbleAndTilesShowWhereTheCameraPutsThem)
{
    LeakChecksPaused driver;
    const std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
    ASSERT_TRUE(StartWithCachedItemSheets());
    App* app = AppInstance();
    GameTestServer& game = servers.Game();
    // Sun and hills, no clouds: nothing random in the sky.
    app->GetSaveVar("graphic_detail")->Assign(0.3f);
    app->SetGraphicDetail(0.3f);

    // The player's road: "Play Online", then "Connect"; logon, item data, enter game, inventory.
    ASSERT_TRUE(Press("MainMenu", "Online"));
    ASSERT_TRUE(Run("the logon screen", [&] { return app->GetEntityRoot()->FindEntityByName("OnlineMenu"); }));
    ASSERT_TRUE(Press("OnlineMenu", "Start"));
    ASSERT_TRUE(Run("the connection", [&] { return ENetClientInstance()->connected && game.HasPeer(); }));
    ASSERT_TRUE(ServeLogon(items, {0, 1, 18, 0, 1, 0}));

    // The world, the two avatars in their skin colours, and what the second one says.
    ServerUpdateRecord world;
    world.packetType = kWorldDataType;
    ASSERT_TRUE(game.SendUpdate(world, WorldBlob()));
    ASSERT_TRUE(game.SendRemoteCall(RemoteCall("OnSpawn").String(1, SpawnText(kLocalNetId, kLocalX, "Painter", true))));
    ASSERT_TRUE(game.SendRemoteCall(RemoteCall("OnSpawn").String(1, SpawnText(kOtherNetId, kOtherX, "Sitter", false))));
    GameLogicComponent& logic = *GameLogicInstance();
    ASSERT_TRUE(Run("both avatars", [&] { return logic.HasSpawned(kLocalNetId) && logic.HasSpawned(kOtherNetId); }));
    for (const auto& [netId, skin] : {std::make_pair(kLocalNetId, kLocalSkin), std::make_pair(kOtherNetId, kOtherSkin)})
        ASSERT_TRUE(game.SendRemoteCall(
            RemoteCall("OnSetClothing").Vector3(1, 0, 0, 0).Vector3(2, 0, 0, 0).Uint32(3, SkinWord(skin)).Uint32(4, 0),
            -1, netId));
    ASSERT_TRUE(game.SendRemoteCall(RemoteCall("OnTalkBubble")
                                        .Uint32(1, kOtherNetId)
                                        .String(2, "Lovely weather up here")
                                        .Uint32(3, 0)
                                        .Uint32(4, 0)));

    const auto avatar = [&](int32_t netId) { return static_cast<NetAvatar*>(logic.GetNetObjects().Get(netId)); };
    const auto now = [&] { return app->GetTickMs(TimingSystem::System); };
    ASSERT_TRUE(Run("the settled zoom, the skins, the avatar on the ground and the bubble faded in", [&] {
        const std::vector<Bubble>& bubbles = logic.GetTextManager().GetBubbles();
        return logic.GetZoom() == 2.0f && avatar(kLocalNetId) && avatar(kOtherNetId) &&
               avatar(kLocalNetId)->GetData().skinColor == SkinWord(kLocalSkin) &&
               avatar(kOtherNetId)->GetData().skinColor == SkinWord(kOtherSkin) && avatar(kLocalNetId)->IsOnGround() &&
               bubbles.size() == 1 && now() - bubbles[0].firstStart >= 400;
    }));

    // The frame the main loop would show next.
    app->RenderFrame();
    const int width = GetScreenWidth(), height = GetScreenHeight();
    const ScreenPicture shot = ScreenPicture::Read(width, height);
    std::string error;
    EXPECT_TRUE(shot.SavePng(TestPicturePath("world"), &error)) << error;
    SCOPED_TRACE("the frame is in " + TestPicturePath("world"));

    const WorldCamera* camera = logic.GetWorldCamera();
    ASSERT_NE(camera, nullptr);
    const auto screen = [&](float x, float y) { return camera->WorldToScreen(x, y); };
    // The map is narrower and shorter than the view: it lies against the right and bottom edges, the sky left
    // of and above it.
    EXPECT_EQ(screen(kWorldWidth * 32.0f, kWorldHeight * 32.0f), Vector2(float(width), float(height)));
    ASSERT_GT(screen(0, 0).x, 32);
    ASSERT_GT(screen(0, 0).y, 32);

    // The sun: a sixth of the screen wide from (0.7, 0.1) of it. The console window covers the top fifth of the
    // screen, the sky above the sun with it, so the sky is read beside the sun, at the height of its centre.
    const float sun = width / 6.0f;
    const int sunLeft = int(0.7f * width), sunX = int(0.7f * width + sun / 2), sunY = int(0.1f * height + sun / 2);
    EXPECT_TRUE(Near(shot, sunLeft - 16, sunY, kSky, "the sky beside the sun"));
    EXPECT_TRUE(Near(shot, sunX, sunY, kSunCore, "the sun's centre"));
    // The touch controls cover the screen's bottom-left corner: the near hills are read where they show
    // through the map's empty tiles at its bottom-left, just above the ground, left of the local avatar.
    const Vector2 hills = screen(48, kGroundRow * 32.0f - 4);
    EXPECT_TRUE(Near(shot, int(hills.x), int(hills.y), kNearHills, "the near hills behind the map's bottom-left"));

    // Each torso centre, in the avatar's skin colour: the body frame stands on the bottom centre of the avatar,
    // its opaque white torso centred 10 units above the feet.
    for (const auto& [netId, skin] :
         {std::make_pair(kLocalNetId, kLocalSkin), std::make_pair(kOtherNetId, kOtherSkin)})
    {
        const Rect box = avatar(netId)->GetRect();
        const Vector2 torso = screen(std::floor((box.left + box.right) / 2), std::floor(box.bottom) - 10);
        EXPECT_TRUE(Near(shot, int(torso.x), int(torso.y), skin,
                              netId == kLocalNetId ? "the local avatar's torso" : "the other avatar's torso"));
    }

    // The bubble sits over the other avatar's head; its fill shows left of the text, inside the frame.
    const Bubble& bubble = logic.GetTextManager().GetBubbles()[0];
    const Rect other = avatar(kOtherNetId)->GetRect();
    const Vector2 head = screen((other.left + other.right) / 2, other.top);
    EXPECT_NEAR((bubble.rect.left + bubble.rect.right) / 2.0f, head.x, 2.0f);
    EXPECT_LT(bubble.rect.bottom, head.y);
    EXPECT_TRUE(
        Near(shot, bubble.rect.left - 2, (bubble.rect.top + bubble.rect.bottom) / 2, kBubbleFill, "the bubble's fill"));

    // The crate's tile shows the crate's picture of the item sheet, each of its pixels two screen pixels wide.
    const Vector2 crate = screen(kCrateColumn * 32.0f, (kGroundRow - 1) * 32.0f);
    EXPECT_EQ(FrameOnScreen(
                  LoadSheetArt("tiles_page1"), [&shot](int x, int y) { return shot.At(x, y); }, crate.x, crate.y,
                  logic.GetZoom()),
              std::make_pair(int(kPageCrate.x), int(kPageCrate.y)));
}
