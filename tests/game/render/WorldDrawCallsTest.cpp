// How many draw calls the game's world frame takes, and that leaving draws out does not change its picture. A
// started game app on the manual clock shows a world whose tiles fill the view at zoom 1, with drops (some in
// stacks), 30 avatars with name tags, five of them talking and others harvesting, burning and dead. Its render step
// is captured as it reaches GL (StraightforwardFrame) and drawn again quad by quad: equal pictures.

#include <GL/gl.h>

#include <iostream>
#include <string>
#include <vector>

#include "source/Avatar/NetAvatar.h"
#include "source/Component/TextManager.h"
#include "source/Component/GameWorld.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "source/render/Background.h"
#include "tests/game/render/GameSceneTest.h"
#include "tests/game/render/StraightforwardFrame.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/BaseApp.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"

namespace
{
constexpr uint32_t kWorldWidth = 64;
constexpr uint32_t kWorldHeight = 48;
constexpr int32_t kAvatars = 30;
constexpr int32_t kTalking = 5;
// Rows of tiles cleared at the top of the map to let the sky show.
constexpr int32_t kOpenRows = 10;

uint16_t Id(TestItem item) { return static_cast<uint16_t>(item); }

// Every tile a wall behind a block of one of three sheets; drops, every fifth one a stack.
std::vector<uint8_t> WorldBlob()
{
    std::vector<ServerTile> tiles(kWorldWidth * kWorldHeight);
    const uint16_t blocks[3] = {Id(TestItem::Dirt), Id(TestItem::Rail), Id(TestItem::Crate)};
    for (uint32_t i = 0; i < tiles.size(); i++)
    {
        const uint32_t x = i % kWorldWidth, y = i / kWorldWidth;
        tiles[i].background = Id(TestItem::Wall);
        tiles[i].foreground = blocks[(x / 3 + y / 2) % 3];
    }
    std::vector<ServerObject> objects(40);
    for (uint32_t i = 0; i < objects.size(); i++)
    {
        objects[i].itemId = i % 2 ? Id(TestItem::Crate) : Id(TestItem::Wall);
        objects[i].x = float(40 + (i % 10) * 96);
        objects[i].y = float(40 + (i / 10) * 170);
        objects[i].amount = uint8_t(i % 5 == 0 ? 5 : 1);
        objects[i].id = i + 1;
    }
    return WorldBlobWriter::Write("CALLS", kWorldWidth, kWorldHeight, tiles, objects, uint32_t(objects.size()));
}

class WorldDrawCallsTest : public GameSceneTest
{
protected:
    // The world with its avatars, settled; talking and the burst of particles only when asked.
    void EnterScene(bool talk, bool burst)
    {
        ASSERT_NO_FATAL_FAILURE(EnterWorldOf(WorldBlob(), 0.5f));
        for (int32_t netId = 1; netId <= kAvatars; netId++)
        {
            const int32_t i = netId - 1;
            Call("OnSpawn", VariantList(Variant(SpawnText(netId, float(60 + (i % 10) * 96), float(100 + (i / 10) * 220),
                                                          "`wPlayer " + std::to_string(netId) + "``"))));
            NetAvatar* avatar = Avatar(netId);
            ASSERT_NE(avatar, nullptr);
            const uint32_t skin =
                0xFF | uint32_t(120 + netId % 30 * 4) << 8 | uint32_t(90 + netId % 30 * 3) << 16 | 70u << 24;
            VariantList clothing(Variant(Vector3(0, 0, 0)), Variant(Vector3(0, 0, 0)), Variant(skin), Variant(0u));
            (*avatar->GetComponent().GetFunction("OnSetClothing"))(&clothing);
        }
        if (talk)
            for (int32_t netId = 2; netId < 2 + kTalking; netId++)
                Call("OnTalkBubble", VariantList(Variant(uint32_t(netId)),
                                                 Variant(std::string("Hello there, nice world you have")), Variant(0u),
                                                 Variant(0u)));
        if (burst)
        {
            World& tiles = Logic().GetWorld()->GetWorld();
            for (int32_t i = 0; i < 40; i++)
                if (Tile* tile = tiles.GetTileMap().GetTile(2 + (i % 10) * 3, 3 + (i / 10) * 5))
                    Avatar(1 + i % kAvatars)->Harvest(*tile);
            for (int32_t netId = 11; netId < 14; netId++)
                Avatar(netId)->Burn();
            VariantList none;
            for (int32_t netId = 21; netId < 24; netId++)
                (*Avatar(netId)->GetComponent().GetFunction("OnKilled"))(&none);
        }
        // Bubbles fade in; poses move and throw their particles.
        Frames(400);
    }

    // Clears the top rows of the map: the camera, held at the top by the local avatar, shows the sky over them.
    void OpenSky()
    {
        WorldTileMap& map = Logic().GetWorld()->GetWorld().GetTileMap();
        for (int32_t y = 0; y < kOpenRows; y++)
            for (int32_t x = 0; x < int32_t(kWorldWidth); x++)
                if (Tile* tile = map.GetTile(x, y))
                    tile->foreground = tile->background = 0;
    }

    // Fills the cleared rows again as they were: the view is all tiles once more.
    void CloseSky()
    {
        WorldTileMap& map = Logic().GetWorld()->GetWorld().GetTileMap();
        const uint16_t blocks[3] = {Id(TestItem::Dirt), Id(TestItem::Rail), Id(TestItem::Crate)};
        for (int32_t y = 0; y < kOpenRows; y++)
            for (int32_t x = 0; x < int32_t(kWorldWidth); x++)
                if (Tile* tile = map.GetTile(x, y))
                {
                    tile->background = Id(TestItem::Wall);
                    tile->foreground = blocks[(x / 3 + y / 2) % 3];
                }
    }

    // Frames of 16 ms of game time, each with the world's render step.
    void DrawnFrames(double ms)
    {
        for (double done = 0; done < ms; done += 16)
        {
            Frame(16);
            RenderWorld();
        }
    }

    // How many of the sky's five images in the app's cache hold a texture.
    static int SkyImagesWithTexture()
    {
        int count = 0;
        for (const char* name : {kSunImage, kHillImages[0], kHillImages[1], kHillImages[2], kCloudImage})
            if (SurfaceAnim* image = GetResourceManager()->FindSurfaceAnim(name))
                count += image->HasTexture() ? 1 : 0;
        return count;
    }

    // The game logic's render step alone (world, bubbles, effects), as the frame-picture test draws it.
    void RenderWorld()
    {
        LeaveOrtho2D();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        VariantList at(Variant(Vector2(0, 0)));
        (*Logic().GetParent()->GetFunction("OnRender"))(&at);
        GetSharedBatcher().Flush();
    }

    // One frame captured; then the same quads drawn one by one must give its picture, to the pixel.
    void CaptureFrame(const std::string& name, StraightforwardFrame& capture)
    {
        capture.Start();
        RenderWorld();
        capture.Stop();
        glFinish();
        const ScreenPicture game = ScreenPicture::Read(kWidth, kHeight);
        std::string error;
        EXPECT_TRUE(game.SavePng(TestPicturePath(name), &error)) << error;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        capture.DrawStraightforwardly();
        glFinish();
        const ScreenPicture straight = ScreenPicture::Read(kWidth, kHeight);
        EXPECT_TRUE(straight.SavePng(TestPicturePath(name + "_straightforward"), &error)) << error;
        int32_t differing = 0;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                differing += game.At(x, y) != straight.At(x, y);
        EXPECT_EQ(differing, 0) << "see " << TestPicturePath(name) << " and "
                                << TestPicturePath(name + "_straightforward");
    }
};

// Tiles fill the view: the sky and the mask over it are not drawn at all, and the frame takes at most 14 draw calls.
TEST_F(WorldDrawCallsTest, SkyHiddenByTilesCostsNoDrawCall)
{
    EnterScene(true, true);
    if (HasFatalFailure())
        return;
    StraightforwardFrame capture;
    CaptureFrame("calls_sky_hidden", capture);
    std::cout << "30-avatar frame, sky hidden: " << capture.DrawCallCount() << " draw calls, " << capture.QuadCount()
              << " quads" << std::endl;
    EXPECT_EQ(capture.MaskDrawCount(), 0);
    EXPECT_LE(capture.DrawCallCount(), 14);
    EXPECT_GT(capture.QuadCount(), 1000);
}

// With the top of the map open the sky shows: the mask is drawn, then the sky under it.
TEST_F(WorldDrawCallsTest, SkyInViewIsDrawnUnderItsMask)
{
    EnterScene(true, true);
    if (HasFatalFailure())
        return;
    StraightforwardFrame hidden;
    CaptureFrame("calls_sky_hidden_first", hidden);
    OpenSky();
    StraightforwardFrame open;
    CaptureFrame("calls_sky_open", open);
    std::cout << "30-avatar frame, sky in view: " << open.DrawCallCount() << " draw calls and " << open.MaskDrawCount()
              << " mask (hidden: " << hidden.DrawCallCount() << ")" << std::endl;
    EXPECT_EQ(open.MaskDrawCount(), 1);
    // The fill, then the sun, the clouds and the hills in their own textures.
    EXPECT_GE(open.DrawCallCount(), hidden.DrawCallCount() + 3);
    EXPECT_LE(open.DrawCallCount(), hidden.DrawCallCount() + 10);
}

// A world's sky that tiles hide for half a second gives its images' textures back; the frame that shows it again
// uploads them and draws the sky under its mask, the same picture as its quads drawn one by one.
TEST_F(WorldDrawCallsTest, SkyHiddenHalfASecondGivesItsTexturesBackUntilItShowsAgain)
{
    EnterScene(false, false);
    if (HasFatalFailure())
        return;
    OpenSky();
    DrawnFrames(100);
    EXPECT_EQ(SkyImagesWithTexture(), 5) << "the sky in view";
    CloseSky();
    DrawnFrames(300);
    EXPECT_EQ(SkyImagesWithTexture(), 5) << "hidden 0.3 s";
    DrawnFrames(300);
    EXPECT_EQ(SkyImagesWithTexture(), 0) << "hidden 0.6 s";
    OpenSky();
    StraightforwardFrame shown;
    CaptureFrame("calls_sky_shown_again", shown);
    EXPECT_EQ(shown.MaskDrawCount(), 1);
    EXPECT_EQ(SkyImagesWithTexture(), 5) << "the sky in view again";
}

// A speech bubble's fill is drawn from the atlas page its text comes from: five bubbles add fewer draw calls
// than two for each to the same frame.
TEST_F(WorldDrawCallsTest, BubblesShareTheRunsOfTheirText)
{
    EnterScene(true, false);
    if (HasFatalFailure())
        return;
    StraightforwardFrame talking;
    CaptureFrame("calls_talking", talking);
    Logic().GetTextManager().Clear();
    StraightforwardFrame quiet;
    CaptureFrame("calls_quiet", quiet);
    std::cout << "five bubbles: " << talking.DrawCallCount() << " draw calls, without them " << quiet.DrawCallCount()
              << std::endl;
    // Each bubble: its frame, its fill and a line of text.
    EXPECT_GT(talking.QuadCount(), quiet.QuadCount() + kTalking * 10);
    EXPECT_LT(talking.DrawCallCount() - quiet.DrawCallCount(), 2 * kTalking);
}

// The bubbles are drawn after the world from the page and with the blending of the avatars' names: they join the
// world's runs and add no draw call.
TEST_F(WorldDrawCallsTest, BubblesAddNoDrawCallToTheWorlds)
{
    EnterScene(true, false);
    if (HasFatalFailure())
        return;
    StraightforwardFrame talking;
    CaptureFrame("calls_talking_joined", talking);
    Logic().GetTextManager().Clear();
    StraightforwardFrame quiet;
    CaptureFrame("calls_quiet_joined", quiet);
    EXPECT_GT(talking.QuadCount(), quiet.QuadCount() + kTalking * 10);
    EXPECT_EQ(talking.DrawCallCount(), quiet.DrawCallCount());
}

}  // namespace
