#include <GL/gl.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/gui/ScrollBarRenderComponent.h"
#include "vantor/gui/ScrollComponent.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/platform/ScreenScaling.h"

TEST(ScrollBarLayout, LengthShowsTheVisiblePartWithinTheScreen)
{
    const Vector2 caps(16, 8);
    // 100 of 400 pixels visible: a bar a quarter long, moved by the progress along the rest.
    ScrollBarPieces bar =
        LayOutVerticalScrollBar(Vector2(100, 50), Vector2(200, 100), Rect(0, -300, 0, 0), 0.5f, caps, false, 1024);
    ASSERT_TRUE(bar.visible);
    EXPECT_EQ(bar.firstCap, Vector2(300, 87.5f));
    EXPECT_EQ(bar.secondCap, Vector2(300, 104.5f));
    EXPECT_EQ(bar.fill, Rect(300, 95.5f, 316, 104.5f));

    // Very long content still gets two caps' length.
    bar = LayOutVerticalScrollBar(Vector2(0, 0), Vector2(200, 100), Rect(0, -100000, 0, 0), 1, caps, false, 1024);
    ASSERT_TRUE(bar.visible);
    EXPECT_EQ(bar.secondCap.y - bar.firstCap.y, 8.0f);
    EXPECT_EQ(bar.firstCap.y, 84.0f);

    // At or past the right screen edge it is pulled in by 8 (of 1024) plus a cap's width.
    ResetScreenState();
    SetScreenSizeAndOrientation(1024, 768, 1);
    bar = LayOutVerticalScrollBar(Vector2(824, 0), Vector2(200, 100), Rect(0, -300, 0, 0), 0, caps, false, 1024);
    EXPECT_EQ(bar.firstCap.x, 1000.0f);

    // No overflow, no height, or (without a scroll component) less than a pixel of overflow: no bar.
    EXPECT_FALSE(
        LayOutVerticalScrollBar(Vector2(0, 0), Vector2(200, 100), Rect(0, 0, 0, 0), 0, caps, false, 1024).visible);
    EXPECT_FALSE(
        LayOutVerticalScrollBar(Vector2(0, 0), Vector2(200, 0), Rect(0, -300, 0, 0), 0, caps, false, 1024).visible);
    EXPECT_FALSE(
        LayOutVerticalScrollBar(Vector2(0, 0), Vector2(200, 100), Rect(0, -100, 0, 0), 0, caps, true, 1024).visible);
    EXPECT_TRUE(
        LayOutVerticalScrollBar(Vector2(0, 0), Vector2(200, 100), Rect(0, -101, 0, 0), 0, caps, true, 1024).visible);

    // Across: the same along x, under the area.
    const Vector2 wideCaps(8, 16);
    bar = LayOutHorizontalScrollBar(Vector2(100, 50), Vector2(200, 100), Rect(-600, 0, 0, 0), 1, wideCaps, false, 768);
    ASSERT_TRUE(bar.visible);
    EXPECT_EQ(bar.firstCap, Vector2(250, 150));
    EXPECT_EQ(bar.secondCap, Vector2(292, 150));
    EXPECT_FALSE(LayOutHorizontalScrollBar(Vector2(0, 0), Vector2(0, 100), Rect(-600, 0, 0, 0), 1, wideCaps, false, 768)
                     .visible);
    ResetScreenState();
}

TEST(ScrollBarRenderComponent, MissingImageIsLoggedOnceAndDrawsNothing)
{
    TestAppScope app;
    LogCapture capture;
    Entity* area = app->GetEntityRoot()->AddChild(new Entity("area"));
    area->AttachComponent(new ScrollBarRenderComponent());
    for (int i = 0; i < 3; i++)
        area->GetFunction("OnRender")->operator()(nullptr);
    EXPECT_EQ(capture.Count("ScrollBarRenderComponent: Can't load scroll bar pieces"), 1u);
    EXPECT_EQ(area->GetVar("alpha")->GetFloat(), 0.3f);
    EXPECT_EQ(area->GetVar("color")->GetUint32(), 0x82BCE0FFu);

    // A finger over the area brightens the bar within 100 ms; leaving dims it over a second.
    area->GetFunction("OnOverStart")->operator()(nullptr);
    for (int i = 0; i < 10; i++)
    {
        AdvanceManualClock(20);
        app->UpdateFrame();
        area->GetFunction("OnUpdate")->operator()(nullptr);
    }
    EXPECT_NEAR(area->GetVar("alpha")->GetFloat(), 0.6f, 1e-4);
    area->GetFunction("OnOverEnd")->operator()(nullptr);
    for (int i = 0; i < 60; i++)
    {
        AdvanceManualClock(20);
        app->UpdateFrame();
        area->GetFunction("OnUpdate")->operator()(nullptr);
    }
    EXPECT_NEAR(area->GetVar("alpha")->GetFloat(), 0.3f, 1e-4);
}

namespace
{

// An area at (100, 100) of 200 x 100 whose content is 400 high, with a 16 x 16 white caps image.
class ScrollBarDrawTest : public WidgetGLTest
{
protected:
    void SetUp() override
    {
        WidgetGLTest::SetUp();
        std::filesystem::create_directories(m_dir.Path("interface"));
        m_dir.Write("interface/scroll_bar_caps.qvtex", MakeSolidQVTex(16, 16, 0xFFFFFFFF));
        m_dir.Write("interface/other_caps.qvtex", MakeSolidQVTex(16, 16, 0xFFFFFFFF));
        area = BaseAppInstance()->GetEntityRoot()->AddChild(new Entity("area"));
        area->GetVar("pos2d")->Assign(Vector2(100, 100));
        area->GetVar("size2d")->Assign(Vector2(200, 100));
        area->GetVar("alpha")->Assign(1.0f);
        bar = new ScrollBarRenderComponent();
        area->AttachComponent(bar);
        area->GetVar("boundsRect")->Assign(Rect(0, -300, 0, 0));
    }
    void TearDown() override
    {
        BaseAppInstance()->GetEntityRoot()->DeleteAllChildren();
        WidgetGLTest::TearDown();
    }
    void Draw()
    {
        ClearScreen();
        VariantList list{Variant(Vector2(0, 0))};
        area->GetFunction("OnRender")->operator()(&list);
        GetSharedBatcher().Flush();
    }

    Entity* area = nullptr;
    ScrollBarRenderComponent* bar = nullptr;
};

const uint32_t kBarColor = 0xE0BC82FF;  // the colour word 0x82BCE0FF: red 224, green 188, blue 130

}  // namespace

TEST_F(ScrollBarDrawTest, DrawsCapsAndFillInItsColourRightOfTheArea)
{
    Draw();
    EXPECT_TRUE(NearColor(ReadPixel(308, 101), kBarColor));  // top cap
    EXPECT_TRUE(NearColor(ReadPixel(308, 112), kBarColor));  // fill
    EXPECT_TRUE(NearColor(ReadPixel(308, 123), kBarColor));  // bottom cap
    EXPECT_TRUE(NearColor(ReadPixel(308, 127), 0x000000FF));
    EXPECT_TRUE(NearColor(ReadPixel(298, 112), 0x000000FF));

    area->GetVar("alpha")->Assign(0.07f);
    Draw();
    EXPECT_TRUE(NearColor(ReadPixel(308, 112), 0x000000FF));
}

TEST_F(ScrollBarDrawTest, SwitchesAClipOffForTheBarAndBackOn)
{
    glScissor(0, 0, 50, 50);
    glEnable(GL_SCISSOR_TEST);
    Draw();
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 50);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(NearColor(ReadPixel(308, 112), kBarColor));
}

TEST_F(ScrollBarDrawTest, ChangingTheImageKeepsTheOldOneCached)
{
    bar->GetVar("fileName")->Assign(std::string("interface/other_caps.qvtex"));
    ResourceManager* cache = GetResourceManager();
    EXPECT_NE(cache->FindResource("interface/scroll_bar_caps.qvtex"), nullptr);
    EXPECT_NE(cache->FindResource("interface/other_caps.qvtex"), nullptr);
    Draw();
    EXPECT_TRUE(NearColor(ReadPixel(308, 112), kBarColor));
}

// A bar showing a scroll component's position goes over to the entity's own variables when that component
// is deleted (under ASan a read of its freed variables stops the test).
TEST_F(ScrollBarDrawTest, ShowsTheEntitysOwnPositionOnceItsScrollComponentIsDeleted)
{
    Entity* scrolled = BaseAppInstance()->GetEntityRoot()->AddChild(new Entity("scrolled"));
    scrolled->GetVar("pos2d")->Assign(Vector2(100, 100));
    scrolled->GetVar("size2d")->Assign(Vector2(200, 100));
    scrolled->GetVar("alpha")->Assign(1.0f);
    scrolled->GetVar("boundsRect")->Assign(Rect(0, -300, 0, 0));
    scrolled->GetVar("progress2d")->Assign(Vector2(0, 0));
    auto* scroll = new ScrollComponent();
    scrolled->AttachComponent(scroll);
    scroll->GetVar("boundsRect")->Assign(Rect(0, -300, 0, 0));
    scrolled->AttachComponent(new ScrollBarRenderComponent());
    VariantList end{Variant(Vector2(0, 1))};
    scroll->GetFunction("SetProgress")->operator()(&end);
    BaseAppInstance()->GetEntityRoot()->DetachChild(area, true);
    area = scrolled;

    Draw();  // a 25-pixel bar at the bottom of the area: 175 to 200
    EXPECT_TRUE(NearColor(ReadPixel(308, 190), kBarColor));
    EXPECT_TRUE(NearColor(ReadPixel(308, 112), 0x000000FF));

    ASSERT_TRUE(scrolled->DeleteComponentByName("Scroll"));
    Draw();  // the entity's own position: at the top
    EXPECT_TRUE(NearColor(ReadPixel(308, 112), kBarColor));
    EXPECT_TRUE(NearColor(ReadPixel(308, 190), 0x000000FF));
}
