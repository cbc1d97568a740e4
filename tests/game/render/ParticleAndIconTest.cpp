/*
 * Tests the particle system and the item icon painter by recording their draw calls in a
 * SceneRecorder rather than drawing through GL. Sheets come from an ImageShelf that knows each
 * image only by its registered size, and each case checks the recorded image, frame, destination
 * rectangle, colour and text against worked numbers. The particle cases cover a full slot table,
 * lifetimes, frames and alpha over a particle's life, size and rising motion. The icon cases use a
 * WorldFixture's item data for frame and box choice, box, amount and worn-mark layering,
 * two-colour seeds and gem columns by amount.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/render/ItemIcon.h"
#include "source/render/ParticleSystem.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldCamera.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "tests/game/render/SceneRecorder.h"

namespace
{
class ParticleTest : public ::testing::Test
{
protected:
    // At the 32 x 32 grid set in Frame, this 512 x 32 sheet holds 16 frames in one row.
    ParticleTest() { m_shelf.Add("game/particles.qvtex", 512, 32); }
    void Frame()
    {
        // Cleared first, so after Frame the recorder holds only this render's calls.
        m_scene.m_calls.clear();
        SurfaceAnim* sheet = m_shelf.Load("game/particles.qvtex");
        sheet->SetupFrameGridBySize(32, 32);
        m_particles.Render(m_camera, m_scene, sheet);
    }

    ImageShelf m_shelf;
    SceneRecorder m_scene;
    WorldCamera m_camera;  // zoom 1 at the origin: screen = world
    ParticleSystem m_particles;
};

TEST_F(ParticleTest, AFullSystemIgnoresFurtherEmitsAndReusesTheFirstFreeSlot)
{
    for (int i = 0; i < kParticleSlots; i++)
        m_particles.Emit(i % 2 == 0 ? ParticleKind::Dust : ParticleKind::Spirit, float(i), 0, 0, 1);
    EXPECT_EQ(m_particles.CountInUse(), 256);
    m_particles.Emit(ParticleKind::Spark, 999, 999, 0, 1);
    EXPECT_EQ(m_particles.CountInUse(), 256);
    for (const Particle& p : m_particles.GetSlots())
        EXPECT_NE(p.kind, ParticleKind::Spark);

    // The dust (even slots) lives half a second, the spirits 7.5 s: the first free slot is slot 0.
    m_particles.Update(0.5f);
    // Half a second ends only the dust in the even slots, leaving 128 spirits.
    EXPECT_EQ(m_particles.CountInUse(), 128);
    m_particles.Emit(ParticleKind::Spark, 999, 999, 0, 1);
    // The new spark takes the lowest free index, 0; slot 2, also free, stays empty.
    EXPECT_EQ(m_particles.GetSlots()[0].kind, ParticleKind::Spark);
    EXPECT_EQ(m_particles.GetSlots()[2].kind, ParticleKind::Free);
}

TEST_F(ParticleTest, FramesAndAlphasOverTheirLives)
{
    struct Case
    {
        ParticleKind kind;
        float dt;
        int32_t frame;
        uint32_t alpha;
        bool rotated;
    };
    // Dust steps through frames 0 to 8 at full alpha; a spark keeps frame 10 while its alpha falls
    // from 204 to 50; a spirit alternates frames 11 and 12, fades slowly from 188 to 165 and is
    // drawn unrotated.
    const Case cases[] = {
        {ParticleKind::Dust, 0.0f, 0, 255, true},     {ParticleKind::Dust, 0.1f, 2, 255, true},
        {ParticleKind::Dust, 0.25f, 4, 255, true},    {ParticleKind::Dust, 0.45f, 8, 255, true},
        {ParticleKind::Spark, 0.1f, 10, 204, true},   {ParticleKind::Spark, 0.4f, 10, 50, true},
        {ParticleKind::Spirit, 0.1f, 11, 188, false}, {ParticleKind::Spirit, 0.3f, 12, 183, false},
        {ParticleKind::Spirit, 0.6f, 11, 175, false}, {ParticleKind::Spirit, 1.0f, 12, 165, false},
    };
    for (const Case& c : cases)
    {
        // Copying in a new system empties every slot, so each case renders exactly one particle.
        ParticleSystem fresh;
        m_particles = fresh;
        m_particles.Emit(c.kind, 100, 50, 0, 2);
        m_particles.Update(c.dt);
        Frame();
        ASSERT_EQ(m_scene.m_calls.size(), 1u) << int(c.kind) << " after " << c.dt;
        const SceneCall& call = m_scene.m_calls[0];
        EXPECT_EQ(call.frameX, c.frame) << int(c.kind) << " after " << c.dt;
        // White in the three high bytes, the expected alpha in the low byte.
        EXPECT_EQ(call.color, 0xFFFFFF00u | c.alpha) << int(c.kind) << " after " << c.dt;
        EXPECT_EQ(call.what, c.rotated ? "rotated" : "frame");
    }
}

TEST_F(ParticleTest, SizesMotionAndEndOfLife)
{
    m_particles.Emit(ParticleKind::Dust, 100, 50, 0, 2);
    Frame();
    ASSERT_EQ(m_scene.m_calls.size(), 1u);
    // Size 2 makes a 64-unit square on (100, 50): 100 - 32 = 68 and 50 - 32 = 18 to 132 and 82.
    EXPECT_EQ(m_scene.m_calls[0].dst, Rect(68, 18, 132, 82)) << "size 2: a 64-unit square on its centre";

    // The spirit rises 20 units a second and lasts 7.5 s.
    ParticleSystem spirits;
    spirits.Emit(ParticleKind::Spirit, 100, 500, 0, 0);
    spirits.Update(1.0f);
    // y falls as a particle rises: 500 - 20 x 1 s = 480.
    EXPECT_FLOAT_EQ(spirits.GetSlots()[0].pos.y, 480.0f);
    for (int i = 0; i < 6; i++)
        spirits.Update(1.0f);
    EXPECT_EQ(spirits.CountInUse(), 1);
    spirits.Update(0.5f);
    EXPECT_EQ(spirits.CountInUse(), 0);

    m_particles.Update(0.5f);
    EXPECT_EQ(m_particles.CountInUse(), 0);
}

class ItemIconTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_shelf.Add("game/tiles_page1.qvtex", 256, 256);
        m_shelf.Add("game/gems.qvtex", 160, 32);
        m_shelf.Add("game/seed.qvtex", 128, 32);
        m_shelf.Add("game/gui_itembox.qvtex", 120, 80);
    }
    std::vector<SceneCall> Draw(TestItem item, float scale, int32_t boxFrame, int32_t amount, uint32_t flags)
    {
        m_scene.m_calls.clear();
        m_painter.DrawItemIcon(Id(item), 100, 200, scale, 0xFFFFFFFF, boxFrame, amount, flags);
        return m_scene.m_calls;
    }

    GameAppScope m_app;  // the gem values
    ImageShelf m_shelf;
    SceneRecorder m_scene;
    // Sheets load from the shelf; the second callback ignores the names it gets.
    TileSheetManager m_sheets{m_items, [this](const std::string& name) { return m_shelf.Load(name); },
                              [](const std::string&) {}};
    ItemIconPainter m_painter{m_items, m_sheets, [this](const std::string& name) { return m_shelf.Load(name); },
                              m_scene};
};

TEST_F(ItemIconTest, FramesByRenderTypeAndBoxesByItemType)
{
    ItemInfo* crate = m_items.GetItemSafe(Id(TestItem::Crate));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(GetItemIconFrame(*crate).x, 1);
    EXPECT_EQ(GetItemIconFrame(*m_items.GetItemSafe(Id(TestItem::Dirt))).x, 4);
    EXPECT_EQ(GetItemIconFrame(*m_items.GetItemSafe(Id(TestItem::Dirt))).y, 1);
    EXPECT_EQ(GetItemIconFrame(*m_items.GetItemSafe(Id(TestItem::Rail))).x, 3);
    struct Case
    {
        TestItem item;
        int32_t box;
        int32_t pickupBox;
    };
    for (const Case& c : {Case{TestItem::Crate, 0, 1}, Case{TestItem::Wall, 1, 2}, Case{TestItem::AppleSeed, 3, 4}})
    {
        EXPECT_EQ(GetItemBoxFrame(*m_items.GetItemSafe(Id(c.item))), c.box);
        EXPECT_EQ(GetPickupBoxFrame(*m_items.GetItemSafe(Id(c.item))), c.pickupBox);
    }
    ItemInfo clothing;
    clothing.type = static_cast<int32_t>(ItemType::Clothing);
    // An ItemInfo with only its type set stands for clothing.
    EXPECT_EQ(GetItemBoxFrame(clothing), 5);
    EXPECT_EQ(GetPickupBoxFrame(clothing), 3);
}

TEST_F(ItemIconTest, BoxAmountAndWornMark)
{
    // The 40-unit box is centred on the 32-unit icon: 4 units up and left, times the scale.
    std::vector<SceneCall> calls = Draw(TestItem::Crate, 2, 3, 7, 0);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].image, "game/gui_itembox.qvtex");
    EXPECT_EQ(calls[0].frameX, 0);
    EXPECT_EQ(calls[0].frameY, 1);
    // At scale 2 the 40-unit box spans 80 and starts 8 up and left: (92, 192) to (172, 272). A 120
    // x 80 sheet of 40-unit boxes has 3 columns, so box frame 3 is (0, 1).
    EXPECT_EQ(calls[0].dst, Rect(92, 192, 172, 272));
    EXPECT_EQ(calls[1].image, "game/tiles_page1.qvtex");
    EXPECT_EQ(calls[1].frameX, 1);
    EXPECT_EQ(calls[1].dst, Rect(100, 200, 164, 264));
    EXPECT_EQ(calls[2].text, "7");
    // A black shadow at alpha 0x96 is drawn first, two units right of the white text at 164, the
    // icon's right edge.
    EXPECT_EQ(calls[2].color, 0x00000096u);
    EXPECT_EQ(calls[2].dst.left, 166.0f) << "the shadow two units right and down";
    EXPECT_EQ(calls[3].text, "7");
    EXPECT_EQ(calls[3].color, 0xFFFFFFFFu);
    EXPECT_EQ(calls[3].dst.left, 164.0f);
    EXPECT_EQ(calls[3].alignment, static_cast<int32_t>(Alignment::BottomRight));
    EXPECT_FLOAT_EQ(calls[3].scale, 1.0f);

    // Flags 2: never an amount.
    calls = Draw(TestItem::Crate, 1, kNoItemBox, 7, kItemIconNoAmount);
    // kNoItemBox drops the box and the no-amount flag drops the 7, leaving the icon alone.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].image, "game/tiles_page1.qvtex");

    // Worn: the fist's frame (2, 2) over the icon.
    calls = Draw(TestItem::Crate, 1, kNoItemBox, 0, kItemIconWorn);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].frameX, 2);
    EXPECT_EQ(calls[1].frameY, 2);
    // The worn mark covers the same 32-unit square as the icon at scale 1.
    EXPECT_EQ(calls[1].dst, Rect(100, 200, 132, 232));

    // A maximum amount of 0: neither amount nor worn mark.
    m_items.GetItemSafe(Id(TestItem::Crate))->maxAmount = 0;
    calls = Draw(TestItem::Crate, 1, kNoItemBox, 7, kItemIconWorn);
    ASSERT_EQ(calls.size(), 1u);
}

TEST_F(ItemIconTest, SeedsInTwoColoursAndGemsByAmount)
{
    std::vector<SceneCall> calls = Draw(TestItem::AppleSeed, 2, kNoItemBox, 0, 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].image, "game/seed.qvtex");
    // The seed is a 32-unit square centred in the 64-unit icon area at scale 2: 100 + 16 = 116 to
    // 148.
    EXPECT_EQ(calls[0].dst, Rect(116, 216, 148, 248));
    EXPECT_EQ(calls[0].color, 0xFF3060FFu);
    EXPECT_EQ(calls[1].frameY, 1);
    // In integers, 0x40 x 6 / 10 = 384 / 10 = 38.
    EXPECT_EQ(calls[1].color, 0xFFFF8000u | (0x40 * 6 / 10)) << "the second colour at 0.6 of its alpha";

    calls = Draw(TestItem::Gems, 1, kNoItemBox, 10, kItemIconNoAmount);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].image, "game/gems.qvtex");
    // An amount of 10 selects column 2 of the gem sheet.
    EXPECT_EQ(calls[0].frameX, 2) << "the column of 10 gems";
}
}  // namespace
