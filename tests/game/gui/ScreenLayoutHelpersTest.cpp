// Laying a screen out again while it moves: a slide or drop under way ends at the new place, one still waiting
// for its delay starts from as far off the new place as it was off the old one, a bob goes on around the new
// place, and a screen's layout runs again at every change of the screen size until the screen goes.

#include <algorithm>

#include "source/gui/ScreenLayout.h"
#include "tests/game/gui/MenuTestSupport.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityUtils.h"

namespace
{
int g_layouts = 0;
void CountLayout(Entity*) { g_layouts++; }
}  // namespace

TEST_F(MenuTest, AMoveUnderWayEndsAtTheNewPlace)
{
    Entity* e = Root()->AddChild(new Entity("mover"));
    SetEntityPosition(e, Vector2(100, 100));
    MoveEntityInFromOffset(e, -500, 0, 400, Variant::Interpolation::Linear, 0);
    Frames(200);
    PlaceEntity(e, Vector2(300, 50));
    Frames(400);
    EXPECT_EQ(GetEntityPosition(e), Vector2(300, 50));
}

TEST_F(MenuTest, ADelayedMoveStartsAsFarOffTheNewPlace)
{
    Entity* e = Root()->AddChild(new Entity("waiting"));
    SetEntityPosition(e, Vector2(100, 100));
    MoveEntityInFromOffset(e, -500, 0, 400, Variant::Interpolation::Linear, 300);
    PlaceEntity(e, Vector2(300, 50));
    EXPECT_EQ(GetEntityPosition(e), Vector2(-200, 50));
    Frames(800);
    EXPECT_EQ(GetEntityPosition(e), Vector2(300, 50));
}

TEST_F(MenuTest, ABobGoesOnAroundTheNewPlace)
{
    Entity* e = Root()->AddChild(new Entity("bobber"));
    SetEntityPosition(e, Vector2(100, 100));
    StartEntityBob(e, 4, 0, 500);
    Frames(130);
    PlaceEntity(e, Vector2(300, 50));
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; i++)
    {
        Frame(20);
        const Vector2 at = GetEntityPosition(e);
        EXPECT_EQ(at.x, 300);
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
    }
    // Between the place and 4 below it, and moving.
    EXPECT_GE(lowest, 50);
    EXPECT_LE(highest, 54);
    EXPECT_GT(highest - lowest, 2);
}

TEST_F(MenuTest, AScreensLayoutRunsAtEveryScreenSizeChangeWhileItExists)
{
    g_layouts = 0;
    Entity* screen = Gui()->AddChild(new Entity("screen"));
    LayOutScreen(screen, &CountLayout);
    EXPECT_EQ(g_layouts, 1);
    SetScreenSizeAndOrientation(800, 600, 3);
    SetScreenSizeAndOrientation(1280, 1024, 3);
    EXPECT_EQ(g_layouts, 3);
    screen->MarkForDeletion();
    Frame(1);
    SetScreenSizeAndOrientation(1024, 768, 3);
    EXPECT_EQ(g_layouts, 3);
}
