/*
 * Checks the layout helpers that fit fonts to a number of screen lines, and that scale entities
 * for screen density, a target size or a screen other than 1024 x 768. It also checks the
 * measuring of an entity tree's bounds and the setting of scroll bounds from a scroll area's
 * content. Each test starts on a 1024 x 768 screen, and Screen resets the state before applying a
 * new size, so a test can switch resolution midway. Sized builds trees of positioned children, and
 * ScrollSetup builds a container, scroll area and content row for UpdateScrollBounds. Invalid
 * inputs are expected to leave values unchanged and to log one line each.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/ScrollComponent.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{

class EntityLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { Screen(1024, 768); }
    void TearDown() override { ResetScreenState(); }
    static void Screen(int32_t w, int32_t h)
    {
        ResetScreenState();
        // A screen wider than high gets orientation 3, otherwise 1.
        SetScreenSizeAndOrientation(w, h, w > h ? 3 : 1);
    }
    static Entity* Sized(Entity* parent, const std::string& name, Vector2 pos, Vector2 size)
    {
        Entity* e = parent->AddChild(new Entity(name));
        e->GetVar("pos2d")->Assign(pos);
        e->GetVar("size2d")->Assign(size);
        return e;
    }

    TestAppScope app;
};

}  // namespace

TEST_F(EntityLayoutTest, FontAndScaleForScreenLines)
{
    LoadWidgetTestFont(0, 40);
    LoadWidgetTestFont(1, 48);
    EXPECT_FLOAT_EQ(FitFontScaleToScreenLines(0, 1.0f, 20), 0.96f);
    EXPECT_FLOAT_EQ(FitFontScaleToScreenLines(0, 1.0f, 10), 1.0f);
    EXPECT_FLOAT_EQ(FitFontScaleToScreenLines(0, 0.5f, 40), 0.48f);

    uint32_t font = 9;
    float scale = 0;
    ChooseFontForScreenLines(font, scale, 30);  // 768 / 30 / 40 = 0.64
    EXPECT_EQ(font, 0u);
    EXPECT_FLOAT_EQ(scale, 0.64f);
    LoadWidgetTestFont(0, 30);
    ChooseFontForScreenLines(font, scale, 10);  // 2.56 for font 0: font 1 instead
    EXPECT_EQ(font, 1u);
    // Font 1 at 48 pixels needs 76.8 / 48 = 1.6.
    EXPECT_FLOAT_EQ(scale, 1.6f);
}

TEST_F(EntityLayoutTest, NoLinesOrNoLineHeightChangeNothing)
{
    LogCapture capture;
    uint32_t font = 9;
    float scale = 0;
    ChooseFontForScreenLines(font, scale, 10);  // no font loaded: line height 0
    EXPECT_EQ(font, 0u);
    EXPECT_EQ(scale, 1.0f);
    // With no line height the given scale comes back unchanged.
    EXPECT_EQ(FitFontScaleToScreenLines(0, 0.7f, 10), 0.7f);
    LoadWidgetTestFont(0, 40);
    ChooseFontForScreenLines(font, scale, 0);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(FitFontScaleToScreenLines(0, 0.7f, 0), 0.7f);
    // Each helper logs once for the missing line height and once for zero lines.
    EXPECT_EQ(capture.Count("ChooseFontForScreenLines:"), 2u);
    EXPECT_EQ(capture.Count("FitFontScaleToScreenLines:"), 2u);

    Entity e("e");
    e.GetVar("scale2d")->Assign(Vector2(1.5f, 2));
    // A reference of 0, or of below 0, leaves the scale alone and logs.
    ScaleEntityForScreenDensity(&e, 0, 1);
    ScaleEntityForScreenDensity(&e, -160, 1);
    EXPECT_EQ(e.GetVar("scale2d")->GetVector2(), Vector2(1.5f, 2));
    EXPECT_EQ(capture.Count("ScaleEntityForScreenDensity:"), 2u);
}

// The scale moves toward scale x (screen density / reference) by the given amount; 1024 x 768 counts 132
// pixels per inch, 640 x 960 326 and 480 x 320 163.
TEST_F(EntityLayoutTest, ScaleForScreenDensity)
{
    struct Case
    {
        int32_t width, height, referencePpi;
        float amount;
        Vector2 scale, expected;
    };
    // The first case turns (1, 2) into (1.1, 2.2) by 132 / 120, and moving half way gives (1.05,
    // 2.1); 0.25 of the way from (1, 2) to (2, 4) gives (1.25, 2.5).
    const std::vector<Case> cases = {
        {1024, 768, 120, 0.5f, Vector2(1, 2), Vector2(1.05f, 2.1f)},
        {1024, 768, 132, 1.0f, Vector2(1, 2), Vector2(1, 2)},
        {640, 960, 163, 1.0f, Vector2(1, 2), Vector2(2, 4)},
        {640, 960, 163, 0.25f, Vector2(1, 2), Vector2(1.25f, 2.5f)},
        {480, 320, 326, 1.0f, Vector2(2, 1), Vector2(1, 0.5f)},
        {480, 320, 326, 0.0f, Vector2(2, 1), Vector2(2, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " against " +
                     std::to_string(c.referencePpi) + " by " + std::to_string(c.amount));
        Screen(c.width, c.height);
        Entity e("e");
        e.GetVar("scale2d")->Assign(c.scale);
        ScaleEntityForScreenDensity(&e, c.referencePpi, c.amount);
        EXPECT_FLOAT_EQ(e.GetVar("scale2d")->GetVector2().x, c.expected.x);
        EXPECT_FLOAT_EQ(e.GetVar("scale2d")->GetVector2().y, c.expected.y);
    }
}

TEST_F(EntityLayoutTest, ScaleToSizeByAspectRule)
{
    struct Case
    {
        Vector2 size;
        bool keepAspect, fitInside;
        Vector2 scale;
        Vector2 box = Vector2(400, 400);
    };
    // Target 400 x 400 unless given, from a scale of (1, 2).
    const std::vector<Case> cases = {
        {Vector2(200, 100), true, true, Vector2(2, 4)},   // wide, fit inside: height follows the width
        {Vector2(200, 100), true, false, Vector2(4, 8)},  // wide, not inside: width follows the height
        {Vector2(100, 200), true, true, Vector2(2, 4)},   // tall, fit inside: width follows the height
        {Vector2(100, 200), true, false, Vector2(4, 8)},  // tall, not inside: height follows the width
        {Vector2(200, 100), false, true, Vector2(2, 8)},  // stretched
        {Vector2(200, 0), true, true, Vector2(1, 2)},     // no size: nothing
        // A box far higher than wide: the width holds whatever the aspect.
        {Vector2(100, 100), true, true, Vector2(1.32f, 2.64f), Vector2(132, 500)},
        {Vector2(100, 200), true, true, Vector2(0.5f, 1), Vector2(50, 500)},
        // A box far wider than high: the height holds.
        {Vector2(200, 100), true, true, Vector2(1, 2), Vector2(1000, 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + (c.keepAspect ? " keep" : "") +
                     (c.fitInside ? " inside" : ""));
        Entity e("image");
        e.GetVar("size2d")->Assign(c.size);
        e.GetVar("scale2d")->Assign(Vector2(1, 2));
        // The factor is box over size on each axis, with the smaller one kept by fitInside and the
        // larger one otherwise, multiplied into the current scale. For example, 200 x 100 in 400 x
        // 400 gives 2 and 4, so fitting inside turns (1, 2) into (2, 4), while not keeping aspect
        // gives (2, 8). A zero dimension skips the change.
        ScaleEntityToSize(&e, c.box.x, c.box.y, c.keepAspect, c.fitInside);
        EXPECT_EQ(e.GetVar("scale2d")->GetVector2(), c.scale);
    }
}

TEST_F(EntityLayoutTest, LayoutsMadeForOtherScreens)
{
    Entity e("e");
    e.GetVar("size2d")->Assign(Vector2(10, 10));
    e.GetVar("scale2d")->Assign(Vector2(1, 1));
    Screen(512, 768);
    // The entity is 512 of 1024 wide and 768 of 768 high: without aspect the scale becomes (0.5,
    // 1), and keeping aspect then applies the smaller 0.5 to both axes of that scale, giving
    // (0.25, 0.5).
    RescaleEntityFrom1024x768(&e, false);
    EXPECT_EQ(e.GetVar("scale2d")->GetVector2(), Vector2(0.5f, 1));
    RescaleEntityFrom1024x768(&e, true);
    EXPECT_EQ(e.GetVar("scale2d")->GetVector2(), Vector2(0.25f, 0.5f));
    Entity empty("empty");
    empty.GetVar("scale2d")->Assign(Vector2(1, 1));
    // An entity with no size keeps its scale.
    RescaleEntityFrom1024x768(&empty, false);
    EXPECT_EQ(empty.GetVar("scale2d")->GetVector2(), Vector2(1, 1));

    Entity u("u");
    u.GetVar("pos2d")->Assign(Vector2(100, 50));
    u.GetVar("scale2d")->Assign(Vector2(1, 1));
    Screen(1024, 768);
    // On the 1024 x 768 screen nothing changes and false is returned.
    EXPECT_FALSE(UpscaleEntityForScreen(&u, true, true, false, false));
    Screen(960, 640);
    EXPECT_TRUE(UpscaleEntityForScreen(&u, true, true, false, false));
    // At 960 x 640 both position and scale double.
    EXPECT_EQ(u.GetVar("pos2d")->GetVector2(), Vector2(200, 100));
    EXPECT_EQ(u.GetVar("scale2d")->GetVector2(), Vector2(2, 2));
    Screen(400, 320);
    EXPECT_TRUE(UpscaleEntityForScreen(&u, false, true, false, true));
    // At 400 x 320, with the first flag false, both axes of the scale become 400 / 480.
    EXPECT_FLOAT_EQ(u.GetVar("scale2d")->GetVector2().x, 400.0f / 480.0f);
    EXPECT_FLOAT_EQ(u.GetVar("scale2d")->GetVector2().y, 400.0f / 480.0f);
}

TEST_F(EntityLayoutTest, TreeBoundsTakeTheFirstChildOfAnEmptyEntity)
{
    Entity list("list");
    Sized(&list, "a", Vector2(10, 20), Vector2(30, 40));
    Entity* b = Sized(&list, "b", Vector2(50, 0), Vector2(10, 10));
    Sized(b, "inner", Vector2(100, 100), Vector2(5, 5));  // relative to b, not moved again
    Vector2 offset(-1, -1);
    // The list has no size, so its bounds are the union of its descendants: a spans 10 to 40 by 20
    // to 60, b spans 50 to 60 by 0 to 10, and inner spans 100 to 105 both ways, giving (10, 0,
    // 105, 105). The offset receives the first child's position, (10, 20).
    EXPECT_EQ(GetEntityTreeBounds(&list, &offset, true), Rect(10, 0, 105, 105));
    EXPECT_EQ(offset, Vector2(10, 20));

    // A sized entity: its own rectangle less the alignment offset, or at 0 with ignorePosition.
    Entity box("box");
    box.GetVar("pos2d")->Assign(Vector2(105, 105));
    box.GetVar("size2d")->Assign(Vector2(100, 100));
    box.GetVar("alignment")->Assign(uint32_t(1));
    // Alignment 1 takes half the 100 x 100 size off (105, 105), so the rect starts at 55.
    EXPECT_EQ(GetEntityTreeBounds(&box, nullptr, false), Rect(55, 55, 155, 155));
    EXPECT_EQ(GetEntityTreeBounds(&box, nullptr, true), Rect(0, 0, 100, 100));
}

namespace
{
// A container with a 200 x 100 scroll area whose content holds one child.
struct ScrollSetup
{
    // The scroll area is named scroll and its content scroll_child; renaming either makes
    // UpdateScrollBounds log an error instead of setting bounds.
    ScrollSetup(Vector2 childPos, Vector2 childSize)
    {
        scroll = container.AddChild(new Entity("scroll"));
        scroll->GetVar("size2d")->Assign(Vector2(200, 100));
        component = new ScrollComponent();
        scroll->AttachComponent(component);
        Entity* content = scroll->AddChild(new Entity("scroll_child"));
        Entity* child = content->AddChild(new Entity("row"));
        child->GetVar("pos2d")->Assign(childPos);
        child->GetVar("size2d")->Assign(childSize);
    }
    Rect Update()
    {
        // The container is passed as the first element of the variant list, and the result is read
        // back from the component's boundsRect.
        VariantList list{Variant(&container)};
        UpdateScrollBounds(&list);
        return component->GetVar("boundsRect")->GetRect();
    }
    Entity container{"menu"};
    Entity* scroll;
    ScrollComponent* component;
};
}  // namespace

TEST_F(EntityLayoutTest, ScrollBoundsReachTheContentsEnd)
{
    // Content 300 wide in the 200-wide area gives a left bound of -100; content 400 high in the
    // 100-high area gives a top of -300.
    EXPECT_EQ(ScrollSetup(Vector2(0, 0), Vector2(300, 50)).Update(), Rect(-100, 50, 0, 0));
    EXPECT_EQ(ScrollSetup(Vector2(0, 0), Vector2(100, 400)).Update(), Rect(0, -300, 0, 0));
    // Content that starts 30 below the top still scrolls until its bottom edge shows.
    EXPECT_EQ(ScrollSetup(Vector2(0, 30), Vector2(100, 200)).Update(), Rect(0, -130, 0, 0));

    LogCapture capture;
    Entity lonely("menu");
    VariantList list{Variant(&lonely)};
    UpdateScrollBounds(&list);
    EXPECT_TRUE(capture.HasLine(
        "ERROR: This is sort of hardcoded to need the entity sent in to have an entity named scroll.."));
    // With the content renamed, the preset boundsRect is left as it was and an error is logged.
    ScrollSetup noContent(Vector2(0, 0), Vector2(300, 50));
    noContent.scroll->FindEntityByName("scroll_child")->SetName("other");
    noContent.component->GetVar("boundsRect")->Assign(Rect(1, 2, 3, 4));
    EXPECT_EQ(noContent.Update(), Rect(1, 2, 3, 4));
    EXPECT_TRUE(capture.HasLine("ERROR: huh"));
}
