/*
 * Checks WorldRenderer without GL by recording what it asks to draw. SheetShelf stands in for the
 * sheet files: it hands TileSheetManager image-sized FakeSheets by name, null for any other name,
 * and logs each request; RecordingTarget stores each frame and text draw with its sheet name, plus
 * the covers it is given; FakeEnvironment supplies avatar, clock and detail from plain fields and
 * logs sound, music and sky calls. RendererTest builds the renderer on the first Frame, so a test
 * may change items, sheets and environment before it, and each Frame clears the recorded draws and
 * renders the 8 x 4 world of 32-pixel tiles into a 256 x 128 view from (0, 0). The tests then
 * compare order, sheets, frames, rectangles and colours.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/Server/ItemInfoManager.h"
#include "source/Server/World.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldDrawTarget.h"
#include "source/render/WorldRenderEnvironment.h"
#include "source/render/WorldRenderer.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "tests/support/LogCapture.h"
#include "vantor/media/SurfaceAnim.h"

namespace
{
// An image of a given size without a texture.
class FakeSheet : public SurfaceAnim
{
public:
    // Sets the base image size directly, so the renderer can work out a frame grid from the size
    // alone with no texture loaded; m_name is what the recorded calls report.
    FakeSheet(const std::string& name, int32_t width, int32_t height) : m_name(name)
    {
        m_imageWidth = width;
        m_imageHeight = height;
    }
    std::string m_name;
};

struct DrawCall
{
    std::string sheet;  // or "text:" + the text
    int32_t frameX;
    int32_t frameY;
    Rect dst;
    uint32_t color;
    bool mirrored;
};

class RecordingTarget : public WorldDrawTarget
{
public:
    void DrawFrame(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                   bool mirrored) override
    {
        // Every sheet the renderer receives here comes from SheetShelf, so the cast to FakeSheet
        // holds.
        m_calls.push_back({static_cast<FakeSheet*>(sheet)->m_name, frameX, frameY, dst, color, mirrored});
    }
    void DrawText(const std::string& text, float x, float y, float scale, uint32_t color, int32_t) override
    {
        // A text draw is stored as a zero-width rectangle at (x, y) whose height is the scale,
        // with frame (0, 0) and unmirrored; the last argument is not kept.
        m_calls.push_back({"text:" + text, 0, 0, Rect(x, y, x, y + scale), color, false});
    }
    // Keeps the latest covers and logs their count when a log is attached; answering false tells
    // the renderer the covers leave nothing to draw beneath, and in that case
    // NoSkyWhereTheCoversFillTheView expects neither sky nor EndUnderCover.
    bool BeginUnderCover(const std::vector<Rect>& covers) override
    {
        m_covers = covers;
        if (m_log)
            m_log->push_back("cover " + std::to_string(covers.size()));
        return !m_coversFillView;
    }
    void EndUnderCover() override
    {
        if (m_log)
            m_log->push_back("uncover");
    }
    size_t Count(const std::string& sheet) const
    {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const DrawCall& call : m_calls)
            n += call.sheet == sheet;
        return n;
    }
    std::vector<DrawCall> m_calls;
    std::vector<Rect> m_covers;
    // Tests point this at the environment's log so covers, sky and uncover land in one ordered
    // list.
    std::vector<std::string>* m_log = nullptr;
    bool m_coversFillView = false;  // what BeginUnderCover answers
};

class FakeEnvironment : public WorldRenderEnvironment
{
public:
    bool HasLocalAvatar() const override { return m_hasAvatar; }
    int32_t GetLocalUserId() const override { return m_userId; }
    Vector2 GetLocalAvatarPos() const override { return m_avatar; }
    uint32_t GetSystemMs() const override { return m_systemMs; }
    float GetGraphicDetail() const override { return m_detail; }
    float GetMusicVolumeSetting() const override { return m_musicVol; }
    void PlayPositionedSound(const std::string& file, const Vector2&) override { m_log.push_back("sound " + file); }
    void PlayLoopMusic(const std::string& file) override { m_log.push_back("music " + file); }
    void SetMusicVolume(float volume) override { m_log.push_back("volume " + std::to_string(volume)); }
    void StopMusic() override { m_log.push_back("stop"); }
    void DrawNetObjectShadows() override { m_log.push_back("net shadows"); }
    // Logs only when asked to, so tests that do not watch the sky keep their logs free of it.
    void DrawSky(const Vector2&, float) override
    {
        if (m_logSky)
            m_log.push_back("sky");
    }

    bool m_hasAvatar = false;
    int32_t m_userId = 0;
    Vector2 m_avatar;
    uint32_t m_systemMs = 0;
    // Detail 1 draws shadows unless a test lowers it; 0.5 is the saved music volume that loop
    // volumes are scaled by and that is restored when the renderer is destroyed.
    float m_detail = 1.0f;
    float m_musicVol = 0.5f;
    bool m_logSky = false;
    std::vector<std::string> m_log;
};

// The generated sheets that exist, by name; anything else is missing.
class SheetShelf
{
public:
    // Sizes fix each sheet's frame grid: the 256 x 256 tile sheets hold 8 x 8 frames of 32 pixels
    // and the 128 x 32 rail four; tiles_missing is left out so its item falls back to tileset_1.
    SheetShelf()
    {
        Add("game/tiles_page1.qvtex", 256, 256);
        Add("game/tiles_dirt.qvtex", 256, 256);
        Add("game/tiles_wall.qvtex", 256, 256);
        Add("game/tiles_rail.qvtex", 128, 32);
        Add("game/gems.qvtex", 160, 32);
        Add("game/tileset_1.qvtex", 128, 128);
        Add("game/crack.qvtex", 128, 32);
        Add("game/lock_outline.qvtex", 128, 128);
        Add("game/pickup_box.qvtex", 100, 20);
        Add("game/seed.qvtex", 128, 32);
        Add("game/tree_trunks.qvtex", 128, 32);
        Add("game/tree_greens.qvtex", 128, 32);
    }
    // Replaces any sheet of the same name, so a test can resize a sheet or supply one that was
    // missing.
    void Add(const std::string& name, int32_t w, int32_t h)
    {
        m_sheets[name] = std::make_unique<FakeSheet>(name, w, h);
    }
    SurfaceAnim* Load(const std::string& name)
    {
        // Every request is logged, misses included, so tests can check which names the manager
        // asked for and how often.
        m_loads.push_back(name);
        auto it = m_sheets.find(name);
        return it == m_sheets.end() ? nullptr : it->second.get();
    }
    std::map<std::string, std::unique_ptr<FakeSheet>> m_sheets;
    std::vector<std::string> m_loads;
};

class RendererTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // 8 x 4 tiles of 32 pixels: the 256 x 128 view the renderer is sized to, so every tile is
        // drawn.
        LoadEmpty(8, 4);
    }
    WorldRenderer& Renderer()
    {
        // Built on first use so a test can change items, sheets and environment first; Update
        // sizes the view to the whole world.
        if (!m_renderer)
        {
            m_renderer = std::make_unique<WorldRenderer>(m_world, m_sheets, m_target, m_environment);
            m_renderer->Update(256, 128, 1, 1);
        }
        return *m_renderer;
    }
    void Frame()
    {
        // Only the draw calls are cleared: covers, logs and the shelf's load list carry over from
        // frame to frame.
        m_target.m_calls.clear();
        Renderer().Render(0, 0);
    }
    // A drop of the item with the amount, fully faded in.
    void Drop(TestItem item, uint8_t amount, float x = 40, float y = 40)
    {
        WorldObject& object = m_world.GetObjects().Add(Id(item), x, y, amount, 0, 1);
        object.spawnTime = 0;
    }

    GameAppScope m_app;  // the gem values
    SheetShelf m_shelf;
    std::vector<std::string> m_console;
    TileSheetManager m_sheets{m_items, [this](const std::string& name) { return m_shelf.Load(name); },
                              [this](const std::string& line) { m_console.push_back(line); }};
    RecordingTarget m_target;
    FakeEnvironment m_environment;
    // Declared last so it is destroyed first, while the target, environment and sheet manager it
    // was given still exist; its destructor's music calls land in m_environment's log.
    std::unique_ptr<WorldRenderer> m_renderer;
};

TEST_F(RendererTest, ShadowsOnlyAboveDetailHalf)
{
    m_world.GetTileMap().SetTile(1, 1, Id(TestItem::Crate));
    // At exactly 0.5 no shadow is drawn and net object shadows are not asked for; just above it
    // both appear.
    m_environment.m_detail = 0.5f;
    Frame();
    size_t withoutShadows = m_target.m_calls.size();
    EXPECT_EQ(withoutShadows, 1u);
    EXPECT_TRUE(m_environment.m_log.empty());
    m_environment.m_detail = 0.51f;
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 2u);
    const DrawCall& shadow = m_target.m_calls[0];
    EXPECT_EQ(shadow.color, kColorShadow);
    // The shadow is the crate's rectangle moved 4 pixels right and down, (32, 32, 64, 64) to (36,
    // 36, 68, 68), and is drawn before the crate.
    EXPECT_EQ(shadow.dst, Rect(36, 36, 68, 68));
    const DrawCall& crate = m_target.m_calls[1];
    EXPECT_EQ(crate.sheet, "game/tiles_page1.qvtex");
    EXPECT_EQ(crate.frameX, 1);
    EXPECT_EQ(crate.frameY, 0);
    EXPECT_EQ(crate.dst, Rect(32, 32, 64, 64));
    EXPECT_EQ(m_environment.m_log, std::vector<std::string>({"net shadows"}));
}

// The sky is drawn under cover of the tiles that will hide it: layers drawn opaque, in the rectangles they are
// drawn to. A tinted translucent item, a tree and an empty tile cover nothing.
TEST_F(RendererTest, SkyUnderCoverOfOpaqueTileLayers)
{
    // Detail 0 keeps shadows out, so only the tile layers count.
    m_environment.m_detail = 0;
    m_environment.m_logSky = true;
    m_target.m_log = &m_environment.m_log;
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(1, 1, Id(TestItem::Crate));
    map.SetTile(3, 2, Id(TestItem::Wall));
    map.SetTile(5, 0, Id(TestItem::Rail));
    map.SetTile(6, 0, Id(TestItem::AppleSeed));
    // Alpha 0x80 makes the rail translucent, leaving two covers: the crate at (1, 1), (32, 32, 64,
    // 64), and the wall at (3, 2), (96, 64, 128, 96).
    m_items.GetItem(Id(TestItem::Rail)).color = 0xFFFFFF80;
    Frame();
    EXPECT_EQ(m_environment.m_log, std::vector<std::string>({"cover 2", "sky", "uncover"}));
    EXPECT_EQ(m_target.m_covers, std::vector<Rect>({Rect(32, 32, 64, 64), Rect(96, 64, 128, 96)}));
}

// Where the covers fill the view, nothing under them is drawn: no sky, and no end of a cover that never began.
TEST_F(RendererTest, NoSkyWhereTheCoversFillTheView)
{
    m_environment.m_detail = 0;
    m_environment.m_logSky = true;
    m_target.m_log = &m_environment.m_log;
    // BeginUnderCover now answers false.
    m_target.m_coversFillView = true;
    m_world.GetTileMap().SetTile(1, 1, Id(TestItem::Crate));
    Frame();
    EXPECT_EQ(m_environment.m_log, std::vector<std::string>({"cover 1"}));
    EXPECT_EQ(m_target.Count("game/tiles_page1.qvtex"), 1u) << "the tiles are drawn all the same";
}

// What an opaque foreground will cover is not drawn: the background behind it, and its shadow where the
// foregrounds of the tile and its right, lower and lower-right neighbours are all opaque. A translucent
// foreground hides nothing.
TEST_F(RendererTest, BackgroundsAndShadowsUnderOpaqueForegroundsAreLeftOut)
{
    WorldTileMap& map = m_world.GetTileMap();
    // Crates over walls in two rows, the lower one shorter.
    for (const auto& at : {std::make_pair(1, 1), std::make_pair(2, 1), std::make_pair(3, 1), std::make_pair(1, 2),
                           std::make_pair(2, 2)})
    {
        map.SetTile(at.first, at.second, Id(TestItem::Wall));
        map.SetTile(at.first, at.second, Id(TestItem::Crate));
    }
    map.SetTile(5, 1, Id(TestItem::Wall));
    map.SetTile(5, 1, Id(TestItem::Dirt));
    map.SetTile(6, 1, Id(TestItem::Dirt));
    // Alpha 0x80 makes the dirt translucent, so the wall at (5, 1) behind it is still drawn.
    m_items.GetItem(Id(TestItem::Dirt)).color = 0xFFFFFF80;
    Frame();
    // With detail 1 shadows are on. The crate at (1, 1) casts none, since (2, 1), (1, 2) and (2,
    // 2) are all opaque crates; every other crate lacks one of those neighbours. Only the wall
    // behind the dirt is drawn. The order is backgrounds, then shadows, then foregrounds, each
    // going down a column before moving right, and the translucent dirt still casts its shadows.
    const struct
    {
        const char* sheet;
        Rect dst;
        uint32_t color;
    } expected[] = {
        {"game/tiles_wall.qvtex", Rect(160, 32, 192, 64), 0xFFFFFFFF},  // behind the translucent dirt
        {"game/tiles_page1.qvtex", Rect(36, 68, 68, 100), kColorShadow},    // nothing opaque below
        {"game/tiles_page1.qvtex", Rect(68, 36, 100, 68), kColorShadow},    // nothing opaque below right
        {"game/tiles_page1.qvtex", Rect(68, 68, 100, 100), kColorShadow},
        {"game/tiles_page1.qvtex", Rect(100, 36, 132, 68), kColorShadow},   // nothing opaque to the right
        {"game/tiles_dirt.qvtex", Rect(164, 36, 196, 68), kColorShadow},
        {"game/tiles_dirt.qvtex", Rect(196, 36, 228, 68), kColorShadow},
        {"game/tiles_page1.qvtex", Rect(32, 32, 64, 64), 0xFFFFFFFF},
        {"game/tiles_page1.qvtex", Rect(32, 64, 64, 96), 0xFFFFFFFF},
        {"game/tiles_page1.qvtex", Rect(64, 32, 96, 64), 0xFFFFFFFF},
        {"game/tiles_page1.qvtex", Rect(64, 64, 96, 96), 0xFFFFFFFF},
        {"game/tiles_page1.qvtex", Rect(96, 32, 128, 64), 0xFFFFFFFF},
        {"game/tiles_dirt.qvtex", Rect(160, 32, 192, 64), 0xFFFFFF80},
        {"game/tiles_dirt.qvtex", Rect(192, 32, 224, 64), 0xFFFFFF80},
    };
    // The count is checked first so the loop below cannot index past expected.
    ASSERT_EQ(m_target.m_calls.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < m_target.m_calls.size(); i++)
    {
        EXPECT_EQ(m_target.m_calls[i].sheet, expected[i].sheet) << i;
        EXPECT_EQ(m_target.m_calls[i].dst, expected[i].dst) << i;
        EXPECT_EQ(m_target.m_calls[i].color, expected[i].color) << i;
    }
}

// A background whose frame is larger than its opaque foreground's shows around it: it is drawn, and both cover the
// sky.
TEST_F(RendererTest, ABackgroundLargerThanItsOpaqueForegroundIsDrawn)
{
    m_environment.m_detail = 0;
    m_shelf.Add("game/tiles_wall.qvtex", 512, 512);  // an 8 x 8 grid of 64-pixel frames
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(1, 1, Id(TestItem::Wall));
    map.SetTile(1, 1, Id(TestItem::Crate));
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 2u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tiles_wall.qvtex");
    // A 64-pixel frame at tile (1, 1) spans (32, 32) to (96, 96), past the crate's 32 pixels, so
    // the wall shows around it, is drawn first, and both go to the covers.
    EXPECT_EQ(m_target.m_calls[0].dst, Rect(32, 32, 96, 96));
    EXPECT_EQ(m_target.m_calls[1].sheet, "game/tiles_page1.qvtex");
    EXPECT_EQ(m_target.m_calls[1].dst, Rect(32, 32, 64, 64));
    EXPECT_EQ(m_target.m_covers, std::vector<Rect>({Rect(32, 32, 96, 96), Rect(32, 32, 64, 64)}));
}

// What a tile showed in the frame before is gone with it: an emptied foreground is not drawn again, and the
// background it covered shows.
TEST_F(RendererTest, ATileEmptiedSinceTheFrameBeforeShowsOnlyWhatIsLeft)
{
    m_environment.m_detail = 0;
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(1, 1, Id(TestItem::Wall));
    map.SetTile(1, 1, Id(TestItem::Crate));
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 1u) << "the wall lies under the crate";
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tiles_page1.qvtex");

    // Id 0 empties the foreground, so the next frame draws only the wall.
    map.SetTile(1, 1, 0);
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 1u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tiles_wall.qvtex");
    EXPECT_EQ(m_target.m_calls[0].dst, Rect(32, 32, 64, 64));
}

// Neighbouring tiles of one item show the frames of their own variants, the same frame twice in a row and then
// others again: a rail's left end, two middles, its right end, and a rail alone.
TEST_F(RendererTest, TilesOfOneItemShowTheirOwnFrames)
{
    m_environment.m_detail = 0;
    WorldTileMap& map = m_world.GetTileMap();
    for (int32_t x : {1, 2, 3, 4, 6})
        map.SetTile(x, 1, Id(TestItem::Rail));
    Frame();
    const struct
    {
        int32_t frameX;
        float left;
    } expected[] = {{0, 32}, {1, 64}, {1, 96}, {2, 128}, {3, 192}};
    ASSERT_EQ(m_target.m_calls.size(), 5u);
    for (size_t i = 0; i < 5; i++)
    {
        EXPECT_EQ(m_target.m_calls[i].sheet, "game/tiles_rail.qvtex") << i;
        EXPECT_EQ(m_target.m_calls[i].frameX, expected[i].frameX) << i;
        EXPECT_EQ(m_target.m_calls[i].frameY, 0) << i;
        EXPECT_EQ(m_target.m_calls[i].dst, Rect(expected[i].left, 32, expected[i].left + 32, 64)) << i;
    }
    // Untinted rails are opaque, so each covers its own tile.
    EXPECT_EQ(m_target.m_covers, std::vector<Rect>({Rect(32, 32, 64, 64), Rect(64, 32, 96, 64), Rect(96, 32, 128, 64),
                                                    Rect(128, 32, 160, 64), Rect(192, 32, 224, 64)}));
}

TEST_F(RendererTest, LayersInOrderWithCracksAndMirroring)
{
    m_environment.m_detail = 0;
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(3, 2, Id(TestItem::Wall));
    map.SetTile(1, 0, Id(TestItem::Dirt));
    KrellUpdatePacket sign = WorldPacket(WorldPacketType::TileEdit, 2, 0, Id(TestItem::Sign));
    sign.flags = 0x10;
    m_world.HandlePacket(sign);
    map.GetTile(1, 0)->Punch(2, m_world, WorldTestClock::Now());
    Frame();
    // Expected order: the background wall, the dirt, the crack over the punched dirt in the crack
    // colour, then the sign, mirrored.
    ASSERT_EQ(m_target.m_calls.size(), 4u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tiles_wall.qvtex");
    // Variant 12 on an 8-column sheet sits in row 12 / 8 = 1, column 12 % 8 = 4.
    EXPECT_EQ(m_target.m_calls[0].frameX, 4) << "variant 12 of an 8 x 8 sheet";
    EXPECT_EQ(m_target.m_calls[0].frameY, 1);
    EXPECT_EQ(m_target.m_calls[1].sheet, "game/tiles_dirt.qvtex");
    EXPECT_EQ(m_target.m_calls[2].sheet, "game/crack.qvtex");
    EXPECT_EQ(m_target.m_calls[2].frameX, 2) << "two of three hits";
    EXPECT_EQ(m_target.m_calls[2].color, kColorCrack);
    EXPECT_EQ(m_target.m_calls[3].sheet, "game/tiles_page1.qvtex");
    EXPECT_TRUE(m_target.m_calls[3].mirrored);
    EXPECT_FALSE(m_target.m_calls[1].mirrored);
}

TEST_F(RendererTest, DropsShowBoxesAndAmounts)
{
    m_environment.m_detail = 0;
    // An amount of 1 shows the item's icon and then the pickup box.
    Drop(TestItem::Crate, 1, 40, 40);
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 2u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tiles_page1.qvtex");
    EXPECT_EQ(m_target.m_calls[1].sheet, "game/pickup_box.qvtex");
    EXPECT_EQ(m_target.m_calls[1].frameX, 1);

    m_world.GetObjects().Clear();
    // An amount of 5 adds the number twice after icon and box: first in the shadow colour, then in
    // white over it.
    Drop(TestItem::Crate, 5, 40, 40);
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 4u);
    EXPECT_EQ(m_target.m_calls[2].sheet, "text:5");
    EXPECT_EQ(m_target.m_calls[2].color, kColorAmountShadow);
    EXPECT_EQ(m_target.m_calls[3].sheet, "text:5");
    EXPECT_EQ(m_target.m_calls[3].color, kColorWhite);

    m_world.GetObjects().Clear();
    Drop(TestItem::Gems, 5, 40, 40);
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 1u) << "gems: no box, no amount";
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/gems.qvtex");
    EXPECT_EQ(m_target.m_calls[0].frameX, 1) << "the gem column of 5";

    m_world.GetObjects().Clear();
    // The wall's icon is its lone auto-tile frame; the seed takes two draws from its own sheet,
    // the second in row 1, and each drop's box follows its icon.
    Drop(TestItem::Wall, 1, 40, 40);
    Drop(TestItem::AppleSeed, 1, 80, 40);
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 5u);
    EXPECT_EQ(m_target.m_calls[0].frameX, 4) << "an auto-tiled icon is frame (4, 1)";
    EXPECT_EQ(m_target.m_calls[0].frameY, 1);
    EXPECT_EQ(m_target.m_calls[1].frameX, 2);
    EXPECT_EQ(m_target.m_calls[2].sheet, "game/seed.qvtex");
    EXPECT_EQ(m_target.m_calls[3].sheet, "game/seed.qvtex");
    EXPECT_EQ(m_target.m_calls[3].frameY, 1);
    EXPECT_EQ(m_target.m_calls[4].frameX, 4);
}

TEST_F(RendererTest, MissingSheetFallsBackOnceWithItsWarning)
{
    m_environment.m_detail = 0;
    m_world.GetTileMap().SetTile(3, 1, Id(TestItem::Missing));
    // Two frames are rendered but the warning is written once; only the second frame's calls
    // remain to check, the fallback frame (0, 3).
    Frame();
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 1u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tileset_1.qvtex");
    EXPECT_EQ(m_target.m_calls[0].frameX, 0);
    EXPECT_EQ(m_target.m_calls[0].frameY, 3);
    EXPECT_EQ(m_console, std::vector<std::string>(
                             {"Can't load tilesheet game/tiles_missing.qvtex... using temp tilesheet for item 28"}));
}

// A reconnect brings the item table again, after the server's files arrived: the sheets are read afresh.
TEST_F(RendererTest, ANewItemTableReadsTheSheetsAfresh)
{
    m_environment.m_detail = 0;
    m_world.GetTileMap().SetTile(3, 1, Id(TestItem::Missing));
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 1u);
    ASSERT_EQ(m_target.m_calls[0].sheet, "game/tileset_1.qvtex");
    // The missing sheet now exists as one 32-pixel frame; reloading the item table makes the
    // manager read the sheets again, so frame (0, 0) of it is drawn.
    m_shelf.Add("game/tiles_missing.qvtex", 32, 32);
    const std::vector<uint8_t> blob = ItemDataWriter::Write(TestItemRecords());
    ASSERT_TRUE(m_items.Load(blob.data(), blob.size()));
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 1u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tiles_missing.qvtex");
    EXPECT_EQ(m_target.m_calls[0].frameX, 0);
    EXPECT_EQ(m_target.m_calls[0].frameY, 0);
    // No second warning is written.
    EXPECT_EQ(m_console.size(), 1u);
}

TEST_F(RendererTest, MissingFallbackIsNotReloadedEveryFrame)
{
    m_environment.m_detail = 0;
    // With the fallback gone too, neither tile can be drawn; over three frames each sheet name is
    // requested once and the fallback's failure logged once.
    m_shelf.m_sheets.erase("game/tileset_1.qvtex");
    m_world.GetTileMap().SetTile(3, 1, Id(TestItem::Missing));
    m_world.GetTileMap().SetTile(4, 1, Id(TestItem::Missing));
    LogCapture log;
    for (int i = 0; i < 3; i++)
        Frame();
    EXPECT_TRUE(m_target.m_calls.empty());
    // Each tried once, whatever the order.
    std::vector<std::string> loads = m_shelf.m_loads;
    std::sort(loads.begin(), loads.end());
    EXPECT_EQ(loads, std::vector<std::string>({"game/crack.qvtex", "game/tiles_missing.qvtex", "game/tileset_1.qvtex"}));
    EXPECT_EQ(log.Count("Can't load game/tileset_1.qvtex"), 1u);
}

TEST_F(RendererTest, UnsafeSheetNameIsRefused)
{
    m_environment.m_detail = 0;
    // No request containing .. reaches the shelf; the item is drawn from the fallback instead.
    m_items.GetItem(Id(TestItem::Missing)).textureFile = "../save.dat";
    m_world.GetTileMap().SetTile(3, 1, Id(TestItem::Missing));
    Frame();
    for (const std::string& load : m_shelf.m_loads)
        EXPECT_EQ(load.find(".."), std::string::npos) << load;
    ASSERT_EQ(m_target.m_calls.size(), 1u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tileset_1.qvtex");
}

TEST_F(RendererTest, UnknownItemAndRenderTypeAboveThree)
{
    m_environment.m_detail = 0;
    LogCapture log;
    // An id absent from the item data gives no sheet and logs the error.
    EXPECT_EQ(m_sheets.GetSheet(5000), nullptr);
    EXPECT_TRUE(log.Contains("Error, can't locate tile 5000 data"));
    // Render type 7 is beyond those the renderer draws, so the crate shows the fallback frame (0,
    // 3).
    m_items.GetItem(Id(TestItem::Crate)).renderType = 7;
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::Crate));
    Frame();
    ASSERT_EQ(m_target.m_calls.size(), 1u);
    EXPECT_EQ(m_target.m_calls[0].sheet, "game/tileset_1.qvtex");
    EXPECT_EQ(m_target.m_calls[0].frameY, 3);
}

TEST_F(RendererTest, AnIdTheItemDataDoesNotHoldShowsTheFallbackFrameAndIsLoggedOnce)
{
    m_environment.m_detail = 0;
    // Side by side: an opaque foreground would hide the background of its own tile.
    std::vector<ServerTile> tiles(8 * 4);
    tiles[0].foreground = 999;
    tiles[1].background = 998;
    LogCapture log;
    LoadTiles(8, 4, tiles);
    for (int i = 0; i < 3; i++)
    {
        Frame();
        ASSERT_EQ(m_target.m_calls.size(), 2u);
        for (const DrawCall& call : m_target.m_calls)
        {
            EXPECT_EQ(call.sheet, "game/tileset_1.qvtex");
            EXPECT_EQ(call.frameX, 0);
            EXPECT_EQ(call.frameY, 3);
        }
        EXPECT_EQ(m_target.m_calls[0].dst, Rect(32, 0, 64, 32)) << "the background";
        EXPECT_EQ(m_target.m_calls[1].dst, Rect(0, 0, 32, 32)) << "the foreground";
    }
    // Three frames, yet each unknown id is reported once, by its own message and not the
    // can't-locate one.
    EXPECT_EQ(log.Count("World names item 999, which the item data does not hold"), 1u) << log.Output();
    EXPECT_EQ(log.Count("World names item 998, which the item data does not hold"), 1u) << log.Output();
    EXPECT_EQ(log.Count("can't locate tile"), 0u) << log.Output();
}

TEST_F(RendererTest, AScaledTreeGrowsFromAFifthOfItsSize)
{
    m_environment.m_detail = 0;
    // Planted by a tile edit (which scales it by ripeness), 30 s old of the seed's 60.
    m_world.HandlePacket(WorldPacket(WorldPacketType::TileEdit, 1, 1, Id(TestItem::AppleSeed)));
    Tile& tree = *m_world.GetTileMap().GetTile(1, 1);
    ASSERT_TRUE(tree.IsTree());
    const struct
    {
        int32_t age;
        bool scaled;
        float side;
    } rows[] = {{0, true, 32 * 0.2f}, {30, true, 32 * 0.7f}, {60, true, 32 * 1.2f}, {30, false, 32}};
    for (const auto& row : rows)
    {
        tree.extra->SetAge(row.age, WorldTestClock::Now());
        tree.SetFlag(TileFlag::TreeScaled, row.scaled);
        Frame();
        // Each frame must show exactly two tree parts, from the trunk and greens sheets, each
        // sized and placed the same way.
        size_t parts = 0;
        for (const DrawCall& call : m_target.m_calls)
            if (call.sheet == "game/tree_trunks.qvtex" || call.sheet == "game/tree_greens.qvtex")
            {
                parts++;
                EXPECT_FLOAT_EQ(call.dst.right - call.dst.left, row.side) << row.age;
                EXPECT_FLOAT_EQ(call.dst.bottom - call.dst.top, row.side) << row.age;
                // Anchored at the bottom centre of the tile.
                EXPECT_FLOAT_EQ((call.dst.left + call.dst.right) / 2, 48) << row.age;
                EXPECT_FLOAT_EQ(call.dst.bottom, 64) << row.age;
            }
        EXPECT_EQ(parts, 2u) << row.age;
    }
}

TEST_F(RendererTest, OnlyTheNearerToggleLoopPlaysAtTheSavedVolume)
{
    m_environment.m_detail = 0;
    m_environment.m_hasAvatar = true;
    m_environment.m_avatar = Vector2(0, 0);
    // The bell is given type 6 and its own loop file so it competes with the lamp, which is nearer
    // the avatar at (0, 0).
    m_items.GetItem(Id(TestItem::Bell)).type = 6;
    m_items.GetItem(Id(TestItem::Bell)).extraFile = "audio/far_loop.wav";
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(0, 3, Id(TestItem::Bell));  // 96 away
    map.SetTile(1, 1, Id(TestItem::Lamp));  // 32 * sqrt(2) away
    // One punch each switches both on; a second punch below switches them off.
    map.GetTile(0, 3)->Punch(1, m_world, 1000);
    map.GetTile(1, 1)->Punch(1, m_world, 1000);
    Frame();
    Frame();
    // Volume falls off linearly over 250 pixels and is scaled by the saved 0.5: (1 - 45.254834 /
    // 250) * 0.5 is about 0.4095; music starts once and the volume is set on each of the two
    // frames.
    const float volume = (1.0f - 45.254834f / 250.0f) * 0.5f;
    EXPECT_EQ(m_environment.m_log,
              std::vector<std::string>({"music audio/lamp_loop.wav", "volume " + std::to_string(volume),
                                        "volume " + std::to_string(volume)}));
    // Switching both off stops the music once.
    m_environment.m_log.clear();
    map.GetTile(0, 3)->Punch(1, m_world, 1000);
    map.GetTile(1, 1)->Punch(1, m_world, 1000);
    Frame();
    Frame();
    EXPECT_EQ(m_environment.m_log, std::vector<std::string>({"stop"}));
    m_environment.m_log.clear();
    // Destroying the renderer stops the music and restores the saved volume.
    m_renderer.reset();
    EXPECT_EQ(m_environment.m_log, std::vector<std::string>({"stop", "volume " + std::to_string(0.5f)}));
}

TEST_F(RendererTest, UnsafeLoopSoundPlaysNothing)
{
    m_environment.m_detail = 0;
    m_environment.m_hasAvatar = true;
    // An absolute path as the loop file starts no music and sets no volume.
    m_items.GetItem(Id(TestItem::Lamp)).extraFile = "/etc/passwd";
    m_world.GetTileMap().SetTile(1, 1, Id(TestItem::Lamp));
    m_world.GetTileMap().GetTile(1, 1)->Punch(1, m_world, 1000);
    Frame();
    EXPECT_TRUE(m_environment.m_log.empty());
}

TEST_F(RendererTest, LockOutlinesByAccessAndMapEdge)
{
    m_environment.m_detail = 0;
    m_environment.m_systemMs = 450;  // dash row 2
    WorldTileMap& map = m_world.GetTileMap();
    KrellUpdatePacket lock = WorldPacket(WorldPacketType::LockArea, 1, 0, Id(TestItem::Lock));
    // User 7 sees this lock's outline green; no avatar, or user 8, sees it red.
    lock.netId = 7;
    lock.value = 0;
    m_world.HandlePacket(lock);
    ASSERT_TRUE(map.GetTile(1, 0)->IsLock());
    // The lock alone at the top edge: outlines right, below and left, none above.
    auto outlines = [&]() {
        std::vector<DrawCall> found;
        for (const DrawCall& call : m_target.m_calls)
            if (call.sheet == "game/lock_outline.qvtex")
                found.push_back(call);
        return found;
    };
    Frame();
    std::vector<DrawCall> drawn = outlines();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].frameX, 0);
    EXPECT_EQ(drawn[1].frameX, 1);
    EXPECT_EQ(drawn[2].frameX, 2);
    EXPECT_EQ(drawn[0].frameY, 2);
    EXPECT_EQ(drawn[0].color, kColorLockRed) << "no avatar";
    m_environment.m_hasAvatar = true;
    m_environment.m_userId = 7;
    Frame();
    EXPECT_EQ(outlines()[0].color, kColorLockGreen);
    m_environment.m_userId = 8;
    Frame();
    EXPECT_EQ(outlines()[0].color, kColorLockRed);

    // A tile naming a parent that is no lock, or off the map, draws red and does not crash.
    m_environment.m_userId = 7;
    // Tile (5, 2) names a plain tile as its lock parent and (5, 3) an index past the 32-tile map;
    // every outline after the lock's three must be red.
    map.GetTile(5, 2)->SetLockParent(map.GetTile(6, 2)->index);
    map.GetTile(5, 3)->SetLockParent(60000);
    Frame();
    drawn = outlines();
    ASSERT_EQ(drawn.size(), 3u + 3u + 3u);
    for (size_t i = 3; i < drawn.size(); i++)
        EXPECT_EQ(drawn[i].color, kColorLockRed) << i;
}
}  // namespace
