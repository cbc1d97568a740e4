/*
 * Checks the entity accessor helpers against bare entities and components. It covers which
 * attached component receives text, font and shadow settings, and how button-type components are
 * disabled and re-enabled directly, by name or after a delay. It also covers how entity variables
 * such as position, alignment, touch padding and the checked flag are read and written, and how
 * the drawn rectangle is built from an entity and its ancestors. Components are plain
 * EntityComponents told apart only by their names, and null entities are expected to give null,
 * false or zero.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/EntityAccessors.h"

namespace
{

// A stand-in component known only by its name, as the helpers find components.
EntityComponent* Add(Entity* e, const std::string& name)
{
    EntityComponent* c = new EntityComponent();
    c->SetName(name);
    e->AttachComponent(c);
    return c;
}

// Reads "disabled" as a uint32, so the tests use it only where the flag is expected to exist;
// where it should be absent they check with FindVariable instead.
uint32_t Disabled(EntityComponent* c) { return c->GetVar("disabled")->GetUint32(); }

}  // namespace

TEST(EntityAccessors, TextAndFontGoToTheFirstTextComponent)
{
    Entity label("label");
    // InputTextRender is attached before TextRender, yet the text lands on TextRender and the
    // field gets no text variable, so the input field is passed over here.
    EntityComponent* field = Add(&label, "InputTextRender");
    EntityComponent* text = Add(&label, "TextRender");
    EXPECT_EQ(SetEntityText(&label, "hello"), text);
    EXPECT_EQ(text->GetVar("text")->GetString(), "hello");
    EXPECT_TRUE(field->GetVariantDB()->FindVariable("text") == nullptr);

    // A log display takes font and shadow, never the text.
    Entity log("log");
    EntityComponent* display = Add(&log, "LogDisplay");
    EXPECT_EQ(SetEntityText(&log, "x"), nullptr);
    // On a log display the font call returns the display and writes both the font index and
    // fontScale onto that component.
    EXPECT_EQ(SetEntityFont(&log, 2, 0.5f), display);
    EXPECT_EQ(display->GetVar("fontScale")->GetFloat(), 0.5f);
    EXPECT_EQ(display->GetVar("font")->GetUint32(), 2u);
    EXPECT_EQ(SetEntityShadowColor(&log, 0x000000FF), display);

    // Labels and fields scale the entity; a scale of 0 leaves the scale alone.
    EXPECT_EQ(SetEntityFont(&label, 1, 2.0f), text);
    EXPECT_EQ(label.GetVar("scale2d")->GetVector2(), Vector2(2, 2));
    // Font 0 with scale 0: the font index is still written, but scale2d keeps (2, 2).
    SetEntityFont(&label, 0, 0);
    EXPECT_EQ(label.GetVar("scale2d")->GetVector2(), Vector2(2, 2));
    EXPECT_EQ(text->GetVar("font")->GetUint32(), 0u);

    EXPECT_EQ(SetEntityText(nullptr, "x"), nullptr);
    EXPECT_EQ(SetEntityFont(nullptr, 0, 1), nullptr);
}

TEST(EntityAccessors, ButtonsDisabledAndEnabledAtOnceOrLater)
{
    TestAppScope app;
    Entity* menu = app->GetEntityRoot()->AddChild(new Entity("menu"));
    EntityComponent* menuDrag = Add(menu, "TouchDrag");
    Entity* ok = menu->AddChild(new Entity("ok"));
    EntityComponent* okKey = Add(ok, "EmitVirtualKey");
    EntityComponent* okButton = Add(ok, "Button2D");

    // With false only the menu's own TouchDrag is disabled and the child's Button2D gets no
    // disabled variable, so the flag decides whether children are reached.
    DisableEntityButtons(menu, false);
    EXPECT_EQ(Disabled(menuDrag), 1u);
    EXPECT_TRUE(okButton->GetVariantDB()->FindVariable("disabled") == nullptr);
    // Going down the tree disables the child's Button2D, while its EmitVirtualKey is left without
    // a disabled variable.
    DisableEntityButtons(menu, true);
    EXPECT_EQ(Disabled(okButton), 1u);
    EXPECT_TRUE(okKey->GetVariantDB()->FindVariable("disabled") == nullptr);

    // Enabling after 300 ms on the system timer leaves the button disabled at once; 20 frames of
    // 20 ms move the manual clock 400 ms, past the delay, after which both the child's button and
    // the menu's drag read 0.
    EnableEntityButtons(menu, true, 300, TimingSystem::System);
    EXPECT_EQ(Disabled(okButton), 1u);
    for (int i = 0; i < 20; i++)
    {
        AdvanceManualClock(20);
        app->UpdateFrame();
    }
    EXPECT_EQ(Disabled(okButton), 0u);
    EXPECT_EQ(Disabled(menuDrag), 0u);

    // The name first, then the tree.
    EXPECT_EQ(DisableButtonByName("ok", app->GetEntityRoot()), ok);
    EXPECT_EQ(Disabled(okButton), 1u);
    EXPECT_EQ(DisableButtonByName("missing", app->GetEntityRoot()), nullptr);

    // The flag is written to every component down the tree, EmitVirtualKey included: false writes
    // 0, even over the button disabled by name, and true writes 1.
    SetEntityComponentsDisabled(menu, false);
    EXPECT_EQ(Disabled(okKey), 0u);
    EXPECT_EQ(Disabled(okButton), 0u);
    SetEntityComponentsDisabled(menu, true);
    EXPECT_EQ(Disabled(okKey), 1u);
    EXPECT_EQ(Disabled(menuDrag), 1u);
}

TEST(EntityAccessors, EntityVariables)
{
    Entity e("e");
    // Reading the size of an entity that never had one gives (0, 0) and leaves size2d holding a
    // Vector2.
    EXPECT_EQ(GetEntitySize(&e), Vector2(0, 0));
    EXPECT_EQ(e.GetVar("size2d")->GetKind(), Variant::Kind::Vector2);
    SetEntityPosition(&e, Vector2(3, 4));
    EXPECT_EQ(GetEntityPosition(&e), Vector2(3, 4));
    EXPECT_EQ(GetEntityAlignment(&e), 0u);
    SetEntityAlignment(&e, 5);
    EXPECT_EQ(GetEntityAlignment(&e), 5u);
    SetEntityTouchPadding(&e, 1, 2, 3, 4);
    EXPECT_EQ(e.GetVar("touchPadding")->GetRect(), Rect(1, 2, 3, 4));
    ClearEntityTouchPadding(&e);
    EXPECT_EQ(e.GetVar("touchPadding")->GetRect(), Rect(0, 0, 0, 0));
    EXPECT_FALSE(IsCheckboxChecked(&e));
    e.GetVar("checked")->Assign(uint32_t(1));
    EXPECT_TRUE(IsCheckboxChecked(&e));
    EXPECT_FALSE(IsCheckboxChecked(nullptr));
    EXPECT_EQ(GetEntityScale(nullptr), Vector2(0, 0));
}

// Where an entity is drawn: its position and each ancestor's, each less its alignment offset, and its size. A
// scale is already in the size its image gives it.
TEST(EntityAccessors, DrawnRectAddsAncestorsLessTheirAlignment)
{
    // Each case varies only the two alignments and the child's scale; the expected rect is left,
    // top, right, bottom.
    struct Case
    {
        const char* what;
        Alignment parentAlignment;
        Alignment childAlignment;
        Vector2 childScale;
        Rect drawn;
    };
    // The parent 200 x 100 at (300, 400); the child 40 x 20 at (10, 30) in it.
    const Case cases[] = {
        {"both top-left", Alignment::TopLeft, Alignment::TopLeft, Vector2(1, 1), Rect(310, 430, 350, 450)},
        {"a centred child", Alignment::TopLeft, Alignment::Center, Vector2(1, 1), Rect(290, 420, 330, 440)},
        {"in a centred parent", Alignment::Center, Alignment::TopLeft, Vector2(1, 1), Rect(210, 380, 250, 400)},
        {"bottom-right in bottom-centre", Alignment::BottomCenter, Alignment::BottomRight, Vector2(1, 1),
         Rect(170, 310, 210, 330)},
        {"a scaled child", Alignment::TopLeft, Alignment::TopCenter, Vector2(3, 3), Rect(290, 430, 330, 450)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Entity parent("parent");
        SetEntityPosition(&parent, Vector2(300, 400));
        SetEntitySize(&parent, Vector2(200, 100));
        SetEntityAlignment(&parent, uint32_t(c.parentAlignment));
        Entity* child = parent.AddChild(new Entity("child"));
        SetEntityPosition(child, Vector2(10, 30));
        SetEntitySize(child, Vector2(40, 20));
        SetEntityAlignment(child, uint32_t(c.childAlignment));
        SetEntityScale(child, c.childScale);
        // Bottom-right in bottom-centre: the parent moves by (100, 100) to (200, 300) and the
        // child by its full (40, 20) from (10, 30) to (-30, 10), so the top-left is (170, 310).
        // The scaled TopCenter child keeps width 40 and an offset of 20, giving 290 to 330.
        const Rect drawn = GetEntityDrawnRect(child);
        EXPECT_EQ(drawn.left, c.drawn.left);
        EXPECT_EQ(drawn.top, c.drawn.top);
        EXPECT_EQ(drawn.right, c.drawn.right);
        EXPECT_EQ(drawn.bottom, c.drawn.bottom);
    }
    // A null entity gives an empty rect, checked here by its right edge.
    EXPECT_EQ(GetEntityDrawnRect(nullptr).right, 0);
}
