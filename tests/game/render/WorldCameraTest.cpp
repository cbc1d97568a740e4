/*
 * Tests WorldCamera's position and view rect from Update, which takes the view size, the x and y
 * zoom, the map's size in tiles and an avatar or null. Going by the 100 x 50 tile map's 3200 x
 * 1600, tiles are 32 wide.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "source/render/WorldCamera.h"

namespace
{
TEST(WorldCamera, NarrowMapSitsAgainstTheRightEdge)
{
    WorldCamera camera;
    camera.Update(1024, 768, 1, 1, 20, 100, nullptr);
    // A 20-tile map is 640 wide, so in a 1024 view x sits at 640 - 1024 = -384.
    EXPECT_EQ(camera.GetPosition().x, -384);
    EXPECT_EQ(camera.GetPosition().y, 0);
}

TEST(WorldCamera, FollowsTheAvatarAndClampsToTheMap)
{
    WorldCamera camera;
    struct Case
    {
        Vector2 avatar;
        Vector2 pos;
    };
    // A 100 x 50 tile map (3200 x 1600) in an 800 x 600 view.
    const Case cases[] = {
        {Vector2(1000, 800), Vector2(600, 500)},
        {Vector2(100, 100), Vector2(0, 0)},
        {Vector2(3190, 1590), Vector2(2400, 1000)},
    };
    // The first case is the avatar minus half the view, (1000 - 400, 800 - 300); the others clamp
    // to 0 and to 3200 - 800 = 2400, 1600 - 600 = 1000.
    for (const Case& c : cases)
    {
        camera.Update(800, 600, 1, 1, 100, 50, &c.avatar);
        EXPECT_EQ(camera.GetPosition().x, c.pos.x) << c.avatar.x;
        EXPECT_EQ(camera.GetPosition().y, c.pos.y) << c.avatar.y;
    }
    // Zoomed in 2x the view is 400 x 300.
    Vector2 avatar(1000, 800);
    camera.Update(800, 600, 2, 2, 100, 50, &avatar);
    // 1000 ± 200 and 800 ± 150.
    EXPECT_EQ(camera.GetViewRect(), Rect(800, 650, 1200, 950));
}

TEST(WorldCamera, ScreenAndWorldConvertBothWays)
{
    const float zooms[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
    for (float zoom : zooms)
    {
        WorldCamera camera;
        Vector2 avatar(700, 500);
        camera.Update(640, 480, zoom, zoom, 60, 40, &avatar);
        camera.SetOffset(10, 20);
        const Vector2 points[] = {Vector2(700, 500), Vector2(650.5f, 480), Vector2(760, 530)};
        for (const Vector2& p : points)
        {
            Vector2 screen = camera.WorldToScreen(p.x, p.y);
            // Screen points are whole numbers, so a round trip may be off by up to one screen
            // pixel, which is 1 / zoom in world units: 2 at zoom 0.5.
            EXPECT_EQ(screen.x, std::trunc(screen.x));
            Vector2 back = camera.ScreenToWorld(screen.x, screen.y);
            EXPECT_NEAR(back.x, p.x, 1.0f / zoom) << zoom;
            EXPECT_NEAR(back.y, p.y, 1.0f / zoom) << zoom;
        }
    }
}

TEST(WorldCamera, BadZoomIsIgnored)
{
    WorldCamera camera;
    Vector2 avatar(500, 500);
    camera.Update(800, 600, 2, 2, 100, 50, &avatar);
    const float bad[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float zoom : bad)
    {
        camera.Update(800, 600, zoom, zoom, 100, 50, &avatar);
        EXPECT_EQ(camera.GetZoom().x, 2.0f);
        // Zero, negative, NaN and infinite zoom keep the 2x view: 500 ± 200 and 500 ± 150.
        EXPECT_EQ(camera.GetViewRect(), Rect(300, 350, 700, 650)) << zoom;
    }
}
}  // namespace
