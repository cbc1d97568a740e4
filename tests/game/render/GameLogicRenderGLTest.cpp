// The running game draws the world it entered: the game logic's render step goes through the world renderer,
// with the item sheets taken from the download cache and the shipped sheets from the program directory.
#include <GL/gl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "source/Component/GameLogicComponent.h"
#include "source/net/UpdatePacket.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "tests/support/GLWindow.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/SheetArt.h"
#include "tools/common/ByteIO.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
constexpr int kScreen = 128;

class GameLogicRenderGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PauseLeakChecks(true);
        std::string error;
        ASSERT_TRUE(m_window.Open("game world test", kScreen, kScreen, &error)) << error;
        m_scope = std::make_unique<GameAppScope>();
        // GameLogicInstance is checked only after the app has run one frame.
        m_scope->app()->UpdateFrame();
        ASSERT_NE(GameLogicInstance(), nullptr);
        // The 2D state is cleared, the screen size set to the window, and only then is ortho
        // entered, so drawing uses the 128 x 128 screen.
        ResetOrtho2DState();
        SetScreenSizeAndOrientation(kScreen, kScreen, 1);
        EnterOrtho2D();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        m_scope.reset();  // its textures go while the context exists
        ResetOrtho2DState();
        m_window.Close();
        PauseLeakChecks(false);
    }

    // The served sheet as a first logon leaves it in the cache.
    void PutInCache(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        // The served copy from the tools directory is written into the scope's own cache/game
        // folder.
        ASSERT_TRUE(ReadFileBytes(std::string(VANTOR_TOOLS_DIR) + "/localserver_content/game/" + name, &bytes, &error))
            << error;
        ASSERT_TRUE(WriteFileBytes(m_scope->dir() + "cache/game/" + name, bytes, &error)) << error;
    }

    // The frame of the sheet's source art shown at tile (x, y) of a world drawn at zoom 1 from the top-left.
    static std::pair<int, int> FrameAt(const ScreenPicture& screen, const char* sheet, int x, int y)
    {
        return FrameOnScreen(
            LoadSheetArt(sheet), [&screen](int px, int py) { return screen.At(px, py); }, x * 32.0f, y * 32.0f, 1.0f);
    }

    TestGLWindow m_window;
    std::unique_ptr<GameAppScope> m_scope;
};

TEST_F(GameLogicRenderGL, RenderStepDrawsTheEnteredWorld)
{
    App* app = m_scope->app();
    symlink((std::string(VANTOR_BIN_DIR) + "/game").c_str(), (m_scope->dir() + "game").c_str());
    PutInCache("tiles_dirt.qvtex");
    PutInCache("tiles_wall.qvtex");
    const std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
    ASSERT_TRUE(app->GetItemInfoManager().Load(items.data(), items.size()));

    // Sixteen tiles, row by row in a 4-wide world: index 1 is (1, 0), 10 is (2, 2), 12 is (0, 3),
    // and 15, at (3, 3), stays empty.
    std::vector<ServerTile> tiles(16);
    tiles[0].foreground = Id(TestItem::Dirt);
    tiles[1].foreground = Id(TestItem::Dirt);
    tiles[10].background = Id(TestItem::Wall);
    tiles[12].foreground = Id(TestItem::Missing);
    KrellUpdatePacket record;
    record.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
    record.extraData = WorldBlobWriter::Write("DRAWN", 4, 4, tiles, {}, 0);
    record.extraDataLength = static_cast<uint32_t>(record.extraData.size());
    GameLogicComponent& logic = *GameLogicInstance();
    logic.HandleUpdatePacket(record);
    ASSERT_TRUE(logic.HasWorld());
    // ZoomCamera takes a change, not a level: from a zoom of 2 it gets -1, so the zoom always ends
    // at 1.
    logic.ZoomCamera(1.0f - logic.GetZoom(), true);
    ASSERT_FLOAT_EQ(logic.GetZoom(), 1.0f);

    Entity* entity = logic.GetParent();
    VariantList none;
    (*entity->GetFunction("OnUpdate"))(&none);
    (*entity->GetFunction("OnRender"))(&none);

    const ScreenPicture screen = ScreenPicture::Read(kScreen, kScreen);
    EXPECT_EQ(FrameAt(screen, "tiles_dirt", 0, 0), std::make_pair(2, 0))
        << "dirt joined on the right and at the map edges";
    EXPECT_EQ(FrameAt(screen, "tiles_dirt", 1, 0), std::make_pair(0, 1)) << "dirt joined on the left and above";
    EXPECT_EQ(FrameAt(screen, "tiles_wall", 2, 2), std::make_pair(4, 1)) << "a lone background";
    EXPECT_EQ(FrameAt(screen, "tileset_1", 0, 3), std::make_pair(0, 3)) << "the fallback's question mark";
    // The empty tile at (3, 3) may show a frame of none of the sheets.
    for (const char* sheet : {"tiles_dirt", "tiles_wall", "tileset_1"})
        EXPECT_EQ(FrameAt(screen, sheet, 3, 3), std::make_pair(-1, -1)) << "nothing";
}
}  // namespace
