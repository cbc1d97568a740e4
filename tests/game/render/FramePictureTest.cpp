// The picture the game draws does not depend on how its quads are grouped into draw calls. A started game app
// (the game's fonts, images and settings, on the manual clock) draws a frame as the program does: the title
// screen, and a world with open sky over hills and clouds, tiles of several sheets with shadows, a tree, a lock
// area, drops with amounts, avatars with name tags in poses that turn their arms (one punching, one dead, one
// over another), a speech bubble and particles. Every draw call of that frame is captured as it reaches GL
// (StraightforwardFrame); the same quads are then drawn again the straightforward way, one draw call per quad
// in the order the game asked for them, the immediate draws where they came, nothing masked. Both pictures must
// be the same to the last bit. They are compared within one run on one GL, so the test holds for any Mesa.

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "source/Avatar/AvatarRenderEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameWorld.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "source/render/ParticleSystem.h"
#include "tests/game/render/GameSceneTest.h"
#include "tests/game/render/StraightforwardFrame.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/BaseApp.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"

namespace
{
constexpr uint32_t kWorldWidth = 48;
constexpr uint32_t kWorldHeight = 32;
// Rows above this one are open sky.
constexpr uint32_t kGroundRow = 12;

uint16_t Id(TestItem item) { return static_cast<uint16_t>(item); }

// A colour word: alpha in the low byte, then red, green and blue.
uint32_t Skin(uint32_t r, uint32_t g, uint32_t b) { return b << 24 | g << 16 | r << 8 | 0xFF; }

// Ground of three block sheets over a wall background, with holes to the sky and to the wall, a planted tree
// with fruit, a lock with its area, and drops (some in stacks) lying on the ground.
std::vector<uint8_t> WorldBlob()
{
    std::vector<ServerTile> tiles(kWorldWidth * kWorldHeight);
    const uint16_t blocks[3] = {Id(TestItem::Dirt), Id(TestItem::Rail), Id(TestItem::Crate)};
    for (uint32_t y = kGroundRow; y < kWorldHeight; y++)
        for (uint32_t x = 0; x < kWorldWidth; x++)
        {
            ServerTile& tile = tiles[y * kWorldWidth + x];
            if ((x * 7 + y * 3) % 11 == 0)
                continue;  // a hole to the sky
            tile.background = Id(TestItem::Wall);
            if ((x + y * 5) % 7 != 0)  // else the wall shows
                tile.foreground = blocks[(x / 3 + y / 2) % 3];
        }
    // A surface row with gaps, so blocks stand against the sky.
    for (uint32_t x = 0; x < kWorldWidth; x += 3)
        tiles[(kGroundRow - 1) * kWorldWidth + x].foreground = Id(TestItem::Dirt);
    ServerTile& tree = tiles[(kGroundRow - 1) * kWorldWidth + 10];
    tree.foreground = Id(TestItem::AppleSeed);
    tree.flags = 0x1;
    tree.kind = ServerExtraKind::Tree;
    tree.treeAge = 1000000;
    tree.fruit = 3;
    ServerTile& lock = tiles[(kGroundRow - 1) * kWorldWidth + 16];
    lock.foreground = Id(TestItem::Lock);
    lock.flags = 0x1;
    lock.kind = ServerExtraKind::Lock;
    lock.value = 99;
    const uint16_t lockIndex = uint16_t((kGroundRow - 1) * kWorldWidth + 16);
    for (uint32_t x = 14; x < 19; x++)
        if (x != 16)
            tiles[(kGroundRow - 1) * kWorldWidth + x].lockParent = lockIndex;
    std::vector<ServerObject> objects;
    for (uint32_t i = 0; i < 12; i++)
    {
        ServerObject object;
        object.itemId = i % 3 == 0 ? Id(TestItem::Crate) : i % 3 == 1 ? Id(TestItem::Wall) : Id(TestItem::AppleSeed);
        object.x = float(40 + i * 37);
        object.y = float((kGroundRow - 1) * 32 + 8 + (i % 2) * 6);
        object.amount = uint8_t(i % 4 == 0 ? 7 : 1);
        object.id = i + 1;
        objects.push_back(object);
    }
    return WorldBlobWriter::Write("PICTURE", kWorldWidth, kWorldHeight, tiles, objects, uint32_t(objects.size()));
}

class FramePictureTest : public GameSceneTest
{
protected:
    // The world with everything in it, as the server's packets and calls bring it, settled for a moment.
    void EnterScene(float zoom, float graphicDetail)
    {
        ASSERT_NO_FATAL_FAILURE(EnterWorldOf(WorldBlob(), graphicDetail));
        Logic().ZoomCamera(zoom - Logic().GetZoom(), true);

        const float standing = float(kGroundRow - 1) * 32 - 30;
        const struct
        {
            float x, y;
            const char* name;
            uint32_t skin;
        } avatars[] = {{200, standing, "`wPainter``", Skin(214, 160, 118)},
                       {260, standing, "`4Puncher``", Skin(96, 62, 40)},
                       {330, standing - 40, "Fallen", Skin(180, 120, 90)},
                       {338, standing - 44, "`2Over``", Skin(120, 90, 200)},
                       {420, standing, "Burning", Skin(240, 200, 160)}};
        int32_t netId = 1;
        for (const auto& a : avatars)
        {
            Call("OnSpawn", VariantList(Variant(SpawnText(netId, a.x, a.y, a.name))));
            NetAvatar* avatar = Avatar(netId);
            ASSERT_NE(avatar, nullptr);
            VariantList clothing(Variant(Vector3(0, 0, 0)), Variant(Vector3(0, 0, 0)), Variant(a.skin), Variant(0u));
            (*avatar->GetComponent().GetFunction("OnSetClothing"))(&clothing);
            netId++;
        }
        Call("OnTalkBubble", VariantList(Variant(uint32_t(2)), Variant(std::string("Lovely `4weather`` up here")),
                                         Variant(0u), Variant(0u)));
        World& tiles = Logic().GetWorld()->GetWorld();
        Tile* target = tiles.GetTileMap().GetTile(9, int32_t(kGroundRow));
        ASSERT_NE(target, nullptr);
        Avatar(2)->Punch(*target);
        VariantList none;
        (*Avatar(3)->GetComponent().GetFunction("OnKilled"))(&none);
        Avatar(5)->Burn();
        for (int32_t i = 0; i < 6; i++)
            if (Tile* tile = tiles.GetTileMap().GetTile(4 + i * 3, int32_t(kGroundRow) + 1))
                Avatar(1)->Harvest(*tile);
        // The bubble fades in; poses move and throw particles.
        Frames(240);
    }

    // The game logic's render step alone (world, bubbles, effects), without the screens over it.
    void RenderWorld()
    {
        LeaveOrtho2D();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        VariantList at(Variant(Vector2(0, 0)));
        (*Logic().GetParent()->GetFunction("OnRender"))(&at);
        GetSharedBatcher().Flush();
    }

    // One frame drawn as the program does, captured, then drawn again the straightforward way: equal pictures.
    // Gives the fingerprint of the program's picture.
    uint64_t ExpectSamePictureDrawnStraightforwardly(const std::string& name, const std::function<void()>& render,
                                                     StraightforwardFrame& capture)
    {
        capture.Start();
        render();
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

        int32_t differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                if (game.At(x, y) != straight.At(x, y) && differing++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(differing, 0) << "pixels differ, the first at (" << firstX << ", " << firstY << "); see "
                                << TestPicturePath(name) << " and " << TestPicturePath(name + "_straightforward");
        return game.Fingerprint();
    }
};

struct SceneCase
{
    const char* name;
    float zoom;
    float graphicDetail;
    // The picture itself, to the pixel. Where an image lies in its atlas page decides how nearest sampling rounds
    // at texel edges wherever a quad is drawn scaled (every tile at a fractional zoom), so this also catches a
    // change of placement, which the comparison with the same textures cannot see.
    uint64_t fingerprint;
};

class FramePictureScenes : public FramePictureTest, public ::testing::WithParamInterface<SceneCase>
{};

TEST_P(FramePictureScenes, WorldFrameIsTheOneDrawnQuadByQuad)
{
    EnterScene(GetParam().zoom, GetParam().graphicDetail);
    if (HasFatalFailure())
        return;
    StraightforwardFrame capture;
    const uint64_t fingerprint = ExpectSamePictureDrawnStraightforwardly(
        std::string("frame_") + GetParam().name, [this] { RenderWorld(); }, capture);
    EXPECT_EQ(fingerprint, GetParam().fingerprint)
        << std::hex << "0x" << fingerprint << ": the world picture changed; see "
        << TestPicturePath(std::string("frame_") + GetParam().name);
    // The capture saw the whole scene, drawn with far fewer draw calls than quads.
    EXPECT_GT(capture.QuadCount(), 400);
    EXPECT_LT(capture.DrawCallCount() * 6, capture.QuadCount())
        << capture.DrawCallCount() << " draw calls for " << capture.QuadCount() << " quads";
}

// Zoom 2 is the desktop default; at 0.7 neighbouring tiles overlap by a pixel; detail 1 adds shadows over the
// tiles and translucent clouds, 0.3 leaves the sky to sun and hills.
INSTANTIATE_TEST_SUITE_P(Table, FramePictureScenes,
                         ::testing::Values(SceneCase{"zoom2_detail1", 2.0f, 1.0f, 0xea433478841fe719ull},
                                           SceneCase{"zoom1_detail1", 1.0f, 1.0f, 0x9c98f949fab17323ull},
                                           SceneCase{"zoom07_detail03", 0.7f, 0.3f, 0xd034fb566b5c15b0ull}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

// No avatar of the scene wears anything: the clothing sheets are loaded (their frame grids are known) but cost
// the GL driver no texture, while the sheets drawn from are uploaded.
TEST_F(FramePictureTest, SheetsNoAvatarDrawsFromHoldNoTexture)
{
    EnterScene(1.0f, 1.0f);
    if (HasFatalFailure())
        return;
    RenderWorld();
    auto sheet = [](const char* name) {
        return GetResourceManager()->GetSurfaceResource(name, Surface::TextureNearestClamp);
    };
    for (const char* unworn : {kAvatarShirtSheet, kAvatarPantsSheet, kAvatarHairSheet, kAvatarHandItemSheet})
    {
        SurfaceAnim* image = sheet(unworn);
        ASSERT_NE(image, nullptr) << unworn;
        EXPECT_GT(image->GetFramesAcross(), 1) << unworn;
        EXPECT_FALSE(image->HasTexture()) << unworn;
    }
    for (const char* drawn : {kAvatarBodySheet, kAvatarArmImage})
    {
        SurfaceAnim* image = sheet(drawn);
        ASSERT_NE(image, nullptr) << drawn;
        EXPECT_TRUE(image->HasTexture()) << drawn;
    }
}

// Backgrounds behind opaque foregrounds and shadows falling wholly on them are left out of the frame. Sampled
// linearly, the tile sheets show the same texels at zoom 1 but no layer counts as opaque, so every layer is drawn:
// the same picture, from more quads. (Drops and fruit, drawn scaled from the same sheets, would look different:
// they go.)
TEST_F(FramePictureTest, LayersUnderOpaqueTilesAreLeftOutUnseen)
{
    EnterScene(1.0f, 1.0f);
    if (HasFatalFailure())
        return;
    World& world = Logic().GetWorld()->GetWorld();
    world.GetObjects().Clear();
    Tile* tree = world.GetTileMap().GetTile(10, int32_t(kGroundRow) - 1);
    ASSERT_TRUE(tree && tree->extra);
    tree->extra->fruit = 0;
    auto frame = [this](int32_t& quads) {
        StraightforwardFrame capture;
        capture.Start();
        RenderWorld();
        capture.Stop();
        glFinish();
        quads = capture.QuadCount();
        return ScreenPicture::Read(kWidth, kHeight);
    };
    int32_t leftOut = 0, everything = 0;
    const ScreenPicture game = frame(leftOut);
    for (TestItem item : {TestItem::Dirt, TestItem::Rail, TestItem::Crate, TestItem::Wall})
    {
        const ItemInfo* info = App()->GetItemInfoManager().GetItemSafe(Id(item));
        ASSERT_NE(info, nullptr);
        SurfaceAnim* sheet = GetResourceManager()->GetSurfaceResource(
            App()->GetCachedOrBasePath("game/" + info->textureFile), Surface::TextureNearestClamp, false);
        ASSERT_NE(sheet, nullptr) << info->textureFile;
        sheet->SetLinearFiltering(true);
    }
    const ScreenPicture drawn = frame(everything);
    std::string error;
    EXPECT_TRUE(game.SavePng(TestPicturePath("frame_hidden_left_out"), &error)) << error;
    EXPECT_TRUE(drawn.SavePng(TestPicturePath("frame_hidden_drawn"), &error)) << error;
    int32_t differing = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            differing += game.At(x, y) != drawn.At(x, y);
    EXPECT_EQ(differing, 0) << "see " << TestPicturePath("frame_hidden_left_out") << " and "
                            << TestPicturePath("frame_hidden_drawn");
    EXPECT_GT(everything, leftOut + 100) << "hidden layers were drawn";
}

TEST_F(FramePictureTest, TitleScreenIsTheOneDrawnQuadByQuad)
{
    Frames(600);
    StraightforwardFrame capture;
    ExpectSamePictureDrawnStraightforwardly(
        "frame_title", [this] { Render(); }, capture);
    EXPECT_GT(capture.QuadCount(), 50);
}

}  // namespace
