// Draws a small world through the real renderer, the shared batcher and the generated sheets, and finds on the
// screen which frame of its sheet's source art each tile shows.
#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/GLWindow.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/SheetArt.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldDrawTarget.h"
#include "source/render/WorldRenderEnvironment.h"
#include "source/render/WorldRenderer.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "tools/common/ByteIO.h"
#include "tools/common/ImageFile.h"
#include "tools/common/LocalPageFrames.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// Four 32-pixel tiles across and down: the 4 x 4 world below fills the 128-pixel window exactly,
// so every tile is on screen.
constexpr int kScreen = 128;

// Answers each environment query with a fixed value and ignores sound and music, so the picture
// depends only on the map and the sheets: no avatar, a clock held at 0 and graphic detail 0.
class QuietEnvironment : public WorldRenderEnvironment
{
public:
    bool HasLocalAvatar() const override { return false; }
    int32_t GetLocalUserId() const override { return 0; }
    Vector2 GetLocalAvatarPos() const override { return Vector2(); }
    uint32_t GetSystemMs() const override { return 0; }
    float GetGraphicDetail() const override { return 0.0f; }
    float GetMusicVolumeSetting() const override { return 1.0f; }
    void PlayPositionedSound(const std::string&, const Vector2&) override {}
    void PlayLoopMusic(const std::string&) override {}
    void SetMusicVolume(float) override {}
    void StopMusic() override {}
};

// The generated sheets: shipped ones in the program directory, served ones in the local server's content.
std::string SheetPath(const std::string& name)
{
    // The sheet next to the test binary is preferred; opening it for reading is only a probe,
    // closed at once, and a sheet that cannot be opened there is looked for in the local server's
    // content with no check that it exists.
    std::string shipped = std::string(VANTOR_BIN_DIR) + "/" + name;
    if (FILE* f = std::fopen(shipped.c_str(), "rb"))
    {
        std::fclose(f);
        return shipped;
    }
    return std::string(VANTOR_TOOLS_DIR) + "/localserver_content/" + name;
}

class WorldRenderGL : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        std::string error;
        // A failed open ends SetUp through the assertion; the window must exist before any GL or
        // ortho state is set.
        ASSERT_TRUE(m_gl.Open("world test", kScreen, kScreen, &error)) << error;
        ResetOrtho2DState();
        SetScreenSizeAndOrientation(kScreen, kScreen, 1);
        EnterOrtho2D();
        // Opaque black clear, so a tile where nothing is drawn matches no frame of any sheet.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        m_surfaces.clear();  // textures go while the context exists
        ResetOrtho2DState();
        m_gl.Close();
    }

    // Reads and decodes a sheet once per name and keeps it for the test's life; a file that cannot
    // be read or decoded gives null and is not remembered, so a later request tries the disk
    // again.
    SurfaceAnim* Load(const std::string& name)
    {
        auto found = m_surfaces.find(name);
        if (found != m_surfaces.end())
            return found->second.get();
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadFileBytes(SheetPath(name), &bytes, &error))
            return nullptr;
        auto surface = std::make_unique<SurfaceAnim>();
        if (!surface->LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size())))
            return nullptr;
        // The map owns the surface; the raw pointer handed back stays valid until TearDown clears
        // the map.
        return (m_surfaces[name] = std::move(surface)).get();
    }

    // The frame of the sheet's source art shown at tile (x, y); (-1, -1) when none is.
    static std::pair<int, int> FrameAt(const ScreenPicture& screen, const RasterImage& sheet, int x, int y,
                                       bool mirrored = false)
    {
        // Tile (x, y) is looked for at pixel (32x, 32y) at scale 1, which holds because the camera
        // renders from (0, 0): tile (2, 1) is sought at (64, 32).
        return FrameOnScreen(
            sheet, [&screen](int px, int py) { return screen.At(px, py); }, x * 32.0f, y * 32.0f, 1.0f, mirrored);
    }

    TestGLWindow m_gl;
    std::map<std::string, std::unique_ptr<SurfaceAnim>> m_surfaces;
};

TEST_F(WorldRenderGL, TilesShowTheChosenFramesOfTheirSourceArt)
{
    LoadEmpty(4, 4);
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(0, 0, Id(TestItem::Dirt));
    map.SetTile(1, 0, Id(TestItem::Dirt));
    // The sign goes in through a tile-edit packet rather than SetTile, so the flags set on the
    // packet reach the tile.
    KrellUpdatePacket sign = WorldPacket(WorldPacketType::TileEdit, 2, 1, Id(TestItem::Sign));
    sign.flags = 0x10;  // faces left: drawn mirrored
    m_world.HandlePacket(sign);
    map.SetTile(2, 2, Id(TestItem::Wall));
    // This item has no sheet of its own, so it is drawn from the fallback sheet checked below.
    map.SetTile(0, 3, Id(TestItem::Missing));

    TileSheetManager sheets(
        m_items, [this](const std::string& name) { return Load(name); }, nullptr);
    BatchedWorldDrawTarget target;
    QuietEnvironment environment;
    {
        // The renderer lives only inside this block, with the leak checks paused, and is gone
        // before the screen is read.
        LeakChecksPaused driver;
        WorldRenderer renderer(m_world, sheets, target, environment);
        renderer.Update(kScreen, kScreen, 1, 1);
        renderer.Render(0, 0);
        // Flushing the shared batcher sends whatever it still holds to GL before the pixels are
        // read back.
        GetSharedBatcher().Flush();
    }

    const ScreenPicture screen = ScreenPicture::Read(kScreen, kScreen);
    const RasterImage dirt = LoadSheetArt("tiles_dirt");
    const RasterImage wall = LoadSheetArt("tiles_wall");
    const RasterImage page = LoadSheetArt("tiles_page1");
    const RasterImage fallback = LoadSheetArt("tileset_1");
    ASSERT_TRUE(dirt.IsValid() && wall.IsValid() && page.IsValid() && fallback.IsValid());
    EXPECT_EQ(FrameAt(screen, dirt, 0, 0), std::make_pair(2, 0)) << "dirt joined on the right and at the map edges";
    EXPECT_EQ(FrameAt(screen, dirt, 1, 0), std::make_pair(0, 1)) << "dirt joined on the left and above";
    EXPECT_EQ(FrameAt(screen, page, 2, 1, true), std::make_pair(int(kPageSign.x), int(kPageSign.y)))
        << "the sign's own frame, mirrored";
    // Matching both orientations shows the sign is drawn mirrored, not merely found either way.
    EXPECT_EQ(FrameAt(screen, page, 2, 1), std::make_pair(-1, -1)) << "the sign is not drawn unmirrored";
    EXPECT_EQ(FrameAt(screen, wall, 2, 2), std::make_pair(4, 1)) << "a lone background";
    EXPECT_EQ(FrameAt(screen, fallback, 0, 3), std::make_pair(0, 3)) << "the fallback's question mark";
    // Tile (1, 1) was never set, so it stays black and no frame of any of the four sheets may be
    // found there.
    for (const RasterImage* sheet : {&dirt, &wall, &page, &fallback})
        EXPECT_EQ(FrameAt(screen, *sheet, 1, 1), std::make_pair(-1, -1)) << "nothing";
}
}  // namespace
