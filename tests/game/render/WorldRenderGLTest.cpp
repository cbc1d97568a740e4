// Draws a small world through the real renderer, the shared batcher and the generated sheets, and reads the
// frame markers back from the screen.
#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/GLWindow.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldDrawTarget.h"
#include "source/render/WorldRenderEnvironment.h"
#include "source/render/WorldRenderer.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "tools/common/ByteIO.h"
#include "tools/common/ImageFile.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
constexpr int kScreen = 128;
constexpr uint8_t kMarkerBlue = 0xA0;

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
        ASSERT_TRUE(m_gl.Open("world test", kScreen, kScreen, &error)) << error;
        ResetOrtho2DState();
        SetScreenSizeAndOrientation(kScreen, kScreen, 1);
        EnterOrtho2D();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        m_surfaces.clear();  // textures go while the context exists
        ResetOrtho2DState();
        m_gl.Close();
    }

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
        return (m_surfaces[name] = std::move(surface)).get();
    }

    void ReadPixel(int x, int y, uint8_t rgba[4])
    {
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, kScreen - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }

    // The marker at the centre of tile (x, y) as (column, row), or (-1, -1) when no marker is there.
    std::pair<int, int> MarkerAt(int x, int y)
    {
        uint8_t p[4];
        ReadPixel(x * 32 + 16, y * 32 + 16, p);
        if (p[2] != kMarkerBlue || p[0] % 32 != 16 || p[1] % 32 != 16)
            return {-1, -1};
        return {p[0] / 32, p[1] / 32};
    }

    TestGLWindow m_gl;
    std::map<std::string, std::unique_ptr<SurfaceAnim>> m_surfaces;
};

TEST_F(WorldRenderGL, MarkersShowTheChosenFrames)
{
    LoadEmpty(4, 4);
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(0, 0, Id(TestItem::Dirt));
    map.SetTile(1, 0, Id(TestItem::Dirt));
    KrellUpdatePacket sign = WorldPacket(WorldPacketType::TileEdit, 2, 1, Id(TestItem::Sign));
    sign.flags = 0x10;  // faces left: drawn mirrored
    m_world.HandlePacket(sign);
    map.SetTile(2, 2, Id(TestItem::Wall));
    map.SetTile(0, 3, Id(TestItem::Missing));

    TileSheetManager sheets(
        m_items, [this](const std::string& name) { return Load(name); }, nullptr);
    BatchedWorldDrawTarget target;
    QuietEnvironment environment;
    {
        LeakChecksPaused driver;
        WorldRenderer renderer(m_world, sheets, target, environment);
        renderer.Update(kScreen, kScreen, 1, 1);
        renderer.Render(0, 0);
        GetSharedBatcher().Flush();
    }

    EXPECT_EQ(MarkerAt(0, 0), std::make_pair(2, 0)) << "dirt joined on the right and at the map edges";
    EXPECT_EQ(MarkerAt(1, 0), std::make_pair(0, 1)) << "dirt joined on the left and above";
    EXPECT_EQ(MarkerAt(2, 1), std::make_pair(3, 0)) << "the sign's own frame";
    EXPECT_EQ(MarkerAt(2, 2), std::make_pair(4, 1)) << "a lone background";
    EXPECT_EQ(MarkerAt(0, 3), std::make_pair(0, 3)) << "the fallback's question mark";
    EXPECT_EQ(MarkerAt(1, 1), std::make_pair(-1, -1)) << "nothing";

    // The mirrored sign: its top-left pixel is the source's top-right one.
    RasterImage page;
    std::string error;
    ASSERT_TRUE(LoadImageFile(std::string(VANTOR_TOOLS_DIR) + "/asset_sources/world_tiles_page1.png", &page, &error))
        << error;
    bool allMirrored = true;
    for (int y = 0; y < 32; y += 5)
        for (int x = 0; x < 32; x += 3)
        {
            uint8_t drawn[4];
            ReadPixel(2 * 32 + x, 32 + y, drawn);
            const uint8_t* source = page.At(3 * 32 + 31 - x, y);
            if (drawn[0] != source[0] || drawn[1] != source[1] || drawn[2] != source[2])
                allMirrored = false;
        }
    EXPECT_TRUE(allMirrored);
}
}  // namespace
