/*
 * Tests the manager that animates picked-up items as icons flying across the screen, driving it
 * frame by frame through a controlled clock, camera and object table. The fixture hands the
 * manager lambdas that read the fixture's own state, so each test steers it by changing `m_now`,
 * `m_objects` or `m_camera`. Tests then check positions, scale, fade, lifetime and drawing. Local
 * pickups fly to a screen-fixed target, and remote pickups fly towards the box of a network object
 * looked up by id.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/Component/EffectManager.h"
#include "source/render/ItemIcon.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldCamera.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "tests/game/render/SceneRecorder.h"

namespace
{
class EffectTest : public WorldFixture
{
protected:
    // The camera must be updated before the surroundings are handed over. The lambdas capture
    // `this`, so the manager reads the fixture's clock and object map live, and each test moves
    // time by adding to `m_now`.
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_shelf.Add("game/tiles_page1.qvtex", 256, 256);
        m_shelf.Add("game/gems.qvtex", 160, 32);
        // Zoom 2 at the origin of a big map: screen = 2 x world.
        m_camera.Update(1024, 768, 2, 2, 1000, 1000, nullptr);
        EffectSurroundings s;
        s.now = [this] { return m_now; };
        s.frameStep = [] { return 1.0f; };
        s.screenSize = [] { return Vector2(1024, 768); };
        s.camera = [this]() -> const WorldCamera* { return &m_camera; };
        // Erasing an entry from `m_objects` is how a test makes an avatar disappear. The lambda
        // then returns false and leaves `box` untouched.
        s.findNetObject = [this](int32_t netId, Rect& box) {
            auto it = m_objects.find(netId);
            if (it == m_objects.end())
                return false;
            box = it->second;
            return true;
        };
        s.toolBarScale = [] { return 1.0f; };
        s.gemsArrived = [this] { m_gemsArrived++; };
        s.items = &m_items;
        s.painter = &m_painter;
        m_effects = std::make_unique<EffectManager>(s);
    }
    // Frames of 20 ms until the effect list is empty or the time is up; the number of frames it took.
    int RunUntilDone(int maxFrames, std::vector<Vector2>* path = nullptr)
    {
        // `path` gets the first effect's position after each update that leaves it alive, so the
        // step that empties the list is never recorded. A return of -1 means the list was still
        // non-empty after `maxFrames`.
        for (int frame = 1; frame <= maxFrames; frame++)
        {
            m_now += 20;
            m_effects->Update();
            if (m_effects->GetEffects().empty())
                return frame;
            if (path)
                path->push_back(m_effects->GetEffects()[0].pos);
            for (const PickupEffect& effect : m_effects->GetEffects())
            {
                EXPECT_TRUE(std::isfinite(effect.pos.x) && std::isfinite(effect.pos.y));
                EXPECT_TRUE(std::isfinite(effect.speed.x) && std::isfinite(effect.speed.y));
            }
        }
        return -1;
    }
    static float Distance(const Vector2& a, const Vector2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    GameAppScope m_app;  // the gem values
    ImageShelf m_shelf;
    SceneRecorder m_scene;
    // These initialisers use `m_shelf`, `m_scene` and `m_sheets`, so those members must stay
    // declared above them.
    TileSheetManager m_sheets{m_items, [this](const std::string& name) { return m_shelf.Load(name); },
                              [](const std::string&) {}};
    ItemIconPainter m_painter{m_items, m_sheets, [this](const std::string& name) { return m_shelf.Load(name); },
                              m_scene};
    WorldCamera m_camera;
    uint32_t m_now = 50000;
    std::map<int32_t, Rect> m_objects;
    int m_gemsArrived = 0;
    // This is declared last, so it is destroyed first, before the painter and the state its
    // lambdas capture.
    std::unique_ptr<EffectManager> m_effects;
};

TEST_F(EffectTest, LocalPickupsFlyToTheGemCounterOrTheBar)
{
    struct Case
    {
        TestItem item;
        Vector2 target;
        float scale;
        int gemsArrived;
    };
    // The local targets are given in screen pixels: (972.8, 153.6) is 0.95 x 1024 by 0.2 x 768,
    // and (512, 768) is the bottom centre.
    const Case cases[] = {
        {TestItem::Gems, Vector2(972.8f, 153.6f), 1.0f, 1},  // upper right
        {TestItem::Crate, Vector2(512, 768), 1.0f, 0},       // bottom centre
        {TestItem::AppleSeed, Vector2(512, 768), 2.0f, 0},   // seeds start at the zoom, others at half of it
    };
    for (const Case& c : cases)
    {
        m_gemsArrived = 0;
        m_effects->AddLocalPickup(Id(c.item), 10, 150, 200);
        ASSERT_EQ(m_effects->GetEffects().size(), 1u);
        const PickupEffect start = m_effects->GetEffects()[0];
        // At zoom 2, world (150, 200) starts at screen (300, 400).
        EXPECT_EQ(start.pos, Vector2(300, 400));
        EXPECT_EQ(start.target, c.target);
        EXPECT_FLOAT_EQ(start.scale, c.scale);
        EXPECT_EQ(start.alpha, 1.0f);

        std::vector<Vector2> path;
        const int frames = RunUntilDone(200, &path);
        ASSERT_GT(frames, 0) << "ends within 2500 ms";
        // The effect is added at 50000 ms. Frame 125 reaches 52500, which is exactly 2500 ms, and
        // the effect survives it. Frame 126 reaches 2520 ms and removes it, so 126 is the latest
        // possible end.
        EXPECT_LE(frames, 126);
        ASSERT_FALSE(path.empty());
        // An end before frame 125 can only come from arriving, so only then are the final position
        // and the gem callback checked.
        if (frames < 125)
        {
            // Arrived: the step that ended it came within 10 of the target, at most 10 from the last point.
            EXPECT_LT(Distance(path.back(), c.target), 20.0f) << int(c.item);
            EXPECT_EQ(m_gemsArrived, c.gemsArrived) << int(c.item);
        }
        // Three quarters of the way along the recorded path, the icon must be nearer the target
        // than where it started.
        EXPECT_LT(Distance(path[path.size() * 3 / 4], c.target), Distance(start.pos, c.target))
            << "heading for its target";
    }
}

TEST_F(EffectTest, LocalPickupsFadeAsTheyApproach)
{
    m_effects->AddLocalPickup(Id(TestItem::Crate), 1, 150, 200);
    for (int frame = 0; frame < 300 && !m_effects->GetEffects().empty(); frame++)
    {
        m_now += 20;
        m_effects->Update();
        for (const PickupEffect& effect : m_effects->GetEffects())
            EXPECT_LE(effect.alpha, Distance(effect.pos, effect.target) / (1024.0f / 7) + 1e-4f);
    }
}

TEST_F(EffectTest, AnEffectEndsAt2500Ms)
{
    // The object is far away, so only the time limit can end this effect. The checks fix the
    // boundary: it is alive at exactly 2500 ms and gone at 2501.
    m_effects->AddRemotePickup(Id(TestItem::Crate), 1, 100, 100, 7);
    m_objects[7] = Rect(5000, 5000, 5020, 5050);  // too far to reach in time
    m_now += 2500;
    m_effects->Update();
    EXPECT_EQ(m_effects->GetEffects().size(), 1u);
    m_now += 1;
    m_effects->Update();
    EXPECT_TRUE(m_effects->GetEffects().empty());
}

TEST_F(EffectTest, RemotePickupsShrinkIntoTheirAvatarAndEndWhenItLeaves)
{
    m_objects[7] = Rect(300, 300, 320, 350);
    m_effects->AddRemotePickup(Id(TestItem::Crate), 1, 250, 250, 7);
    EXPECT_FLOAT_EQ(m_effects->GetEffects()[0].scale, 0.5f);
    // 124 frames is 2480 ms, short of the 2500 ms limit, so a non-negative result means the effect
    // ended by reaching the avatar.
    const int frames = RunUntilDone(124);
    EXPECT_GT(frames, 0) << "it reached the avatar and shrank away";

    m_effects->AddRemotePickup(Id(TestItem::AppleSeed), 1, 250, 250, 7);
    EXPECT_FLOAT_EQ(m_effects->GetEffects()[0].scale, 1.0f);
    // A single update after the object leaves is enough to drop its effect.
    m_objects.erase(7);
    m_effects->Update();
    EXPECT_TRUE(m_effects->GetEffects().empty()) << "its avatar left";
}

TEST_F(EffectTest, ZeroDistancesStayFinite)
{
    // Both pickups start with a zero distance to their targets, so a direction computed from that
    // distance must not divide by zero into a NaN speed.
    m_objects[7] = Rect(-10, 0, 10, 50);
    m_effects->AddRemotePickup(Id(TestItem::Crate), 1, 0, 0, 7);
    // Dropped right where the bar is: world (256, 384) is the screen's bottom centre at zoom 2.
    m_effects->AddLocalPickup(Id(TestItem::Crate), 1, 256, 384);
    for (const PickupEffect& effect : m_effects->GetEffects())
        EXPECT_TRUE(std::isfinite(effect.speed.x) && std::isfinite(effect.speed.y));
    // 130 frames pass the 126-frame limit, so the list must be empty even if neither effect counts
    // as arrived.
    RunUntilDone(130);
    EXPECT_TRUE(m_effects->GetEffects().empty());
}

TEST_F(EffectTest, DrawnAsIconsWithoutAmounts)
{
    m_effects->AddLocalPickup(Id(TestItem::Crate), 5, 150, 200);
    m_objects[7] = Rect(300, 300, 320, 350);
    m_effects->AddRemotePickup(Id(TestItem::Crate), 5, 100, 120, 7);
    // Only one draw call per effect is recorded, so the amount of 5 adds no text. Both are drawn
    // at full alpha because no time has passed.
    m_effects->Render();
    ASSERT_EQ(m_scene.m_calls.size(), 2u);
    EXPECT_EQ(m_scene.m_calls[0].dst, Rect(300, 400, 332, 432)) << "half the zoom of 2: scale 1";
    EXPECT_EQ(m_scene.m_calls[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(m_scene.m_calls[1].dst, Rect(200, 240, 232, 272)) << "in the world: through the camera";
    EXPECT_EQ(m_scene.m_calls[1].color, 0xFFFFFFFFu);
}
}  // namespace
