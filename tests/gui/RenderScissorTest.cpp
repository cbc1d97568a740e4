/*
 * Checks that an entity carrying a RenderScissorComponent sets the GL scissor box to its window
 * rectangle while its subtree renders, and turns scissoring off afterwards. AddPanel builds the
 * panels. Callbacks on the OnRender of later entities take snapshots of the live scissor state
 * with CurrentScissor, and Render walks the tree once. Expected boxes are in GL's bottom-up window
 * coordinates, so a panel at y 50 that is 200 high on the 768-high window gets y = 768 - 250 =
 * 518. Further cases cover nesting, clamping to the window, flushing of queued quads and the
 * entity's filter count.
 */
#include <GL/gl.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/RenderScissorComponent.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/Surface.h"

namespace
{

using Box = std::array<int, 5>;  // x, y, width, height, enabled

// Reads back what GL holds at the moment of the call, so a snapshot shows the live state rather
// than anything a component stored.
Box CurrentScissor()
{
    GLint b[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, b);
    return Box{b[0], b[1], b[2], b[3], glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE ? 1 : 0};
}

// pos2d is relative to the parent: the alignment and nested tests expect the parent's offset to be
// added to it.
Entity* AddPanel(Entity* parent, const std::string& name, Vector2 pos, Vector2 size)
{
    Entity* panel = parent->AddChild(new Entity(name));
    panel->GetVar("pos2d")->Assign(pos);
    panel->GetVar("size2d")->Assign(size);
    panel->AttachComponent(new RenderScissorComponent());
    return panel;
}

// Records the scissor state each time the entity's "OnRender" runs.
void RecordScissor(Entity* e, std::vector<Box>& out)
{
    // The lambda keeps a reference to out, so the vector must outlive every render of e; each test
    // keeps its vector until the test ends.
    e->GetFunction("OnRender")->Connect([&out](VariantList*) { out.push_back(CurrentScissor()); });
}

void Render(Entity& root)
{
    VariantList list;
    // Slot 0 of the list carries the pos2d summed down the tree. The snapshots come out in walk
    // order, which is why the child's entry precedes the later sibling's.
    root.CallFunctionRecursivelyWithUpdatedVar("OnRender", &list, "pos2d", 0, Entity::kOpAddAligned);
}

class RenderScissorTest : public WidgetGLTest
{};

}  // namespace

TEST_F(RenderScissorTest, PanelClipsToItsWindowBoxAndSwitchesOffAfterwards)
{
    Entity root("root");
    Entity* panel = AddPanel(&root, "panel", Vector2(100, 50), Vector2(300, 200));
    Entity* child = panel->AddChild(new Entity("child"));
    Entity* after = root.AddChild(new Entity("after"));
    std::vector<Box> seen;
    RecordScissor(child, seen);
    RecordScissor(after, seen);
    Render(root);
    ASSERT_EQ(seen.size(), 2u);
    // Panel at (100, 50), 300 x 200: y = 768 - (50 + 200) = 518.
    EXPECT_EQ(seen[0], (Box{100, 518, 300, 200, 1}));
    // Only the enabled flag is compared; the box GL keeps after the panel is done is not checked.
    EXPECT_EQ(seen[1][4], 0);
}

TEST_F(RenderScissorTest, AlignmentDoesNotMoveTheBox)
{
    Entity root("root");
    root.GetVar("pos2d")->Assign(Vector2(10, 20));
    Entity* panel = AddPanel(&root, "panel", Vector2(100, 50), Vector2(300, 200));
    panel->GetVar("alignment")->Assign(uint32_t(1));
    std::vector<Box> seen;
    RecordScissor(panel, seen);
    Render(root);
    ASSERT_EQ(seen.size(), 1u);
    // Root (10, 20) plus panel (100, 50) gives (110, 70), so y = 768 - 270 = 498; alignment 1
    // leaves the box unchanged.
    EXPECT_EQ(seen[0], (Box{110, 498, 300, 200, 1}));
}

TEST_F(RenderScissorTest, InnerPanelReplacesAndGivesBackTheOuterBox)
{
    Entity root("root");
    Entity* outer = AddPanel(&root, "outer", Vector2(100, 50), Vector2(300, 200));
    Entity* inner = AddPanel(outer, "inner", Vector2(10, 20), Vector2(500, 40));
    Entity* innerChild = inner->AddChild(new Entity("innerChild"));
    Entity* outerLater = outer->AddChild(new Entity("outerLater"));
    Entity* after = root.AddChild(new Entity("after"));
    std::vector<Box> seen;
    RecordScissor(innerChild, seen);
    RecordScissor(outerLater, seen);
    RecordScissor(after, seen);
    Render(root);
    ASSERT_EQ(seen.size(), 3u);
    // Not intersected with the outer box: the inner one reaches past its right edge.
    EXPECT_EQ(seen[0], (Box{110, 658, 500, 40, 1}));
    // Once the inner panel is done, the outer panel's box is in force again for its later child.
    EXPECT_EQ(seen[1], (Box{100, 518, 300, 200, 1}));
    EXPECT_EQ(seen[2][4], 0);
}

// Only the part of the box inside the 1024 x 768 window reaches GL, whatever the panel's place or size; a box
// of negative size (a panel sized from the screen minus margins on a tiny window) clips everything.
TEST_F(RenderScissorTest, BoxIsCutToTheWindowWithoutGLError)
{
    struct Case
    {
        const char* name;
        Vector2 pos, size;
        Box expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked: at x 900 the 300 width is cut to 1024 - 900 = 124. A negative size counts as 0 x 0,
    // which puts y at 768 - (50 + 0) = 718. A NaN x gives x 0 and width 0.
    const std::vector<Case> cases = {
        {"far right", Vector2(3e9f, 50), Vector2(300, 200), Box{1024, 518, 0, 200, 1}},
        {"across the whole width", Vector2(-3e9f, 50), Vector2(6e9f, 200), Box{0, 518, 1024, 200, 1}},
        {"across the whole height", Vector2(100, -3e9f), Vector2(300, 1e10f), Box{100, 0, 300, 768, 1}},
        {"past the right edge", Vector2(900, 50), Vector2(300, 200), Box{900, 518, 124, 200, 1}},
        {"not a number", Vector2(nan, 50), Vector2(300, 200), Box{0, 518, 0, 200, 1}},
        {"negative size", Vector2(100, 50), Vector2(-30, -20), Box{100, 718, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Entity root("root");
        Entity* panel = AddPanel(&root, "panel", c.pos, c.size);
        std::vector<Box> seen;
        RecordScissor(panel, seen);
        // Drains errors left by earlier GL calls, so the check after Render sees only what
        // rendering raised.
        while (glGetError() != GL_NO_ERROR)
        {}
        Render(root);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.expected);
    }
}

TEST_F(RenderScissorTest, QuadsQueuedBeforeThePanelAreNotClipped)
{
    Surface white;
    const std::vector<uint8_t> tex = MakeSolidQVTex(4, 4, 0xFFFFFFFF);
    ASSERT_TRUE(white.LoadFromMemory(tex.data(), static_cast<int32_t>(tex.size())));
    const Rect screen(0, 0, kWidth, kHeight), source(0, 0, 4, 4);

    Entity root("root");
    root.GetFunction("OnRender")->Connect([&](VariantList*) {
        GetSharedBatcher().AddQuad(&white, screen, source, ColorWordOf(255, 0, 0, 255));
    });
    Entity* panel = AddPanel(&root, "panel", Vector2(100, 50), Vector2(300, 200));
    Entity* child = panel->AddChild(new Entity("child"));
    child->GetFunction("OnRender")->Connect([&](VariantList*) {
        GetSharedBatcher().AddQuad(&white, screen, source, ColorWordOf(0, 255, 0, 255));
    });
    // Nobody but the panel flushes until the end of the frame.
    Render(root);
    // Draws whatever is still queued. The pixel checks show the red quad unclipped and the green
    // one limited to the panel, so the panel must flush at both ends of its scissor.
    GetSharedBatcher().Flush();

    // ReadPixel uses the same top-down coordinates as pos2d. (101, 51) and (398, 248) lie just
    // inside the panel's 100..400 by 50..250 area; (400, 150) and (200, 250) lie just past its
    // right and bottom edges.
    EXPECT_TRUE(NearColor(ReadPixel(50, 40), 0xFF0000FF));
    EXPECT_TRUE(NearColor(ReadPixel(600, 400), 0xFF0000FF));
    EXPECT_TRUE(NearColor(ReadPixel(101, 51), 0x00FF00FF));
    EXPECT_TRUE(NearColor(ReadPixel(398, 248), 0x00FF00FF));
    EXPECT_TRUE(NearColor(ReadPixel(400, 150), 0xFF0000FF));
    EXPECT_TRUE(NearColor(ReadPixel(200, 250), 0xFF0000FF));
}

TEST_F(RenderScissorTest, AttachAndDetachKeepTheFilterCount)
{
    Entity panel("panel");
    panel.IncrementFilterCount();
    panel.AttachComponent(new RenderScissorComponent());
    // The component adds one to the count already raised by hand, and deleting it by name takes
    // back only its own one.
    EXPECT_EQ(panel.GetFilterCount(), 2);
    EXPECT_TRUE(panel.DeleteComponentByName("RenderScissor"));
    EXPECT_EQ(panel.GetFilterCount(), 1);
}
