/*
 * Checks the on-screen touch controls once the player is in the world and the opening slides have
 * run. The arrows follow the item bar's top edge, minus the drag handle's height, but clamp at the
 * spot they take when only the bar shows. A touch on the right arrow must reach the app's arcade
 * input as a press and then a release of the right key. Sliding the HUD out fades the controls to
 * alpha 0 and disables their key emitters, and sliding it back in restores both.
 */
#include <string>
#include <utility>
#include <vector>

#include "source/gui/HudLayout.h"
#include "source/gui/HudSlides.h"
#include "source/gui/TouchControls.h"
#include "tests/game/hud/HudTestSupport.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityHelpers.h"

class TouchControlsTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        EnterWorld();
        // Forty frames let the bar's first slide finish, so ItemsParent sits at its rest position
        // before any test reads it.
        Frames(40);
    }
    float Y(const char* name) { return GetEntityPosition(Find(name)).y; }
};

TEST_F(TouchControlsTest, FollowTheBarButNeverBelowTheBarOnlyPosition)
{
    const HudLayout& layout = GetHudLayout();
    const float h = layout.dragHandleHeight;
    // 768 is the test screen's height, so this is the bar's y when only the bar itself is on
    // screen.
    const float barOnly = 768 - layout.barSize.y;
    Entity* items = Find("ItemsParent");
    ASSERT_NE(Find("TouchControlsBG"), nullptr);
    EXPECT_FLOAT_EQ(GetEntityPosition(items).y, barOnly);
    EXPECT_FLOAT_EQ(Y("TouchLeft"), barOnly - h);
    // The action buttons sit a further MapYFrom768(15) above the arrows, so they move with them.
    EXPECT_FLOAT_EQ(Y("JumpButton"), barOnly - h - MapYFrom768(15));

    // Moving the bar up to 400 drags the controls with it: they stay a handle's height above its
    // top.
    SetEntityPosition(items, Vector2(0, 400));
    EXPECT_FLOAT_EQ(Y("TouchRight"), 400 - h);
    EXPECT_FLOAT_EQ(Y("PunchButton"), 400 - h - MapYFrom768(15));

    // At 800 the bar is below the screen. The controls stop at the bar-only height instead of
    // following it off screen.
    SetEntityPosition(items, Vector2(0, 800));
    EXPECT_FLOAT_EQ(Y("TouchLeft"), barOnly - h);
    EXPECT_FLOAT_EQ(Y("JumpWideButton"), barOnly - h - MapYFrom768(15));
}

TEST_F(TouchControlsTest, RightArrowPressesAndReleasesTheRightKey)
{
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    // Each arcade event is stored as a key and state pair, in the order they arrive.
    App()->onArcadeInput.Connect([&keys](VariantList* list) {
        keys.emplace_back(list->Get(0).GetUint32(), list->Get(1).GetUint32());
    });
    Entity* right = Find("TouchRight");
    ASSERT_NE(right, nullptr);
    // The test has no image files: give the arrow a size to be touched in.
    SetEntitySize(right, Vector2(60, 60));
    SetEntityScale(right, Vector2(1, 1));
    const Vector2 pos = GetEntityPosition(right);
    // The two fake touches land at the centre of the 60 by 60 box. The expected list requires
    // state 1 for the first and 0 for the second.
    SendFakeTouch(right, 0, pos.x + 30, pos.y + 30, 0);
    SendFakeTouch(right, 1, pos.x + 30, pos.y + 30, 0);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{VirtualKey::Right, 1}, {VirtualKey::Right, 0}};
    EXPECT_EQ(keys, expected);
}

TEST_F(TouchControlsTest, SlidingTheHudOutHidesAndDisablesThem)
{
    Entity* bg = Find("TouchControlsBG");
    Entity* jump = Find("JumpButton");
    EXPECT_FLOAT_EQ(bg->GetVar("alpha")->GetFloat(), 0.5f);
    SlideHudOut();
    Frames(40);
    EXPECT_FLOAT_EQ(bg->GetVar("alpha")->GetFloat(), 0.0f);
    EXPECT_FLOAT_EQ(jump->GetVar("alpha")->GetFloat(), 0.0f);
    EXPECT_EQ(jump->FindComponentByName("EmitVirtualKey")->GetVar("disabled")->GetUint32(), 1u);
    SlideHudIn();
    Frames(40);
    EXPECT_FLOAT_EQ(bg->GetVar("alpha")->GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(jump->GetVar("alpha")->GetFloat(), 0.5f);
    EXPECT_EQ(jump->FindComponentByName("EmitVirtualKey")->GetVar("disabled")->GetUint32(), 0u);
}
