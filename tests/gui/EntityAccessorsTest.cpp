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

uint32_t Disabled(EntityComponent* c) { return c->GetVar("disabled")->GetUint32(); }

}  // namespace

TEST(EntityAccessors, TextAndFontGoToTheFirstTextComponent)
{
    Entity label("label");
    EntityComponent* field = Add(&label, "InputTextRender");
    EntityComponent* text = Add(&label, "TextRender");
    EXPECT_EQ(SetEntityText(&label, "hello"), text);
    EXPECT_EQ(text->GetVar("text")->GetString(), "hello");
    EXPECT_TRUE(field->GetVariantDB()->FindVariable("text") == nullptr);

    // A log display takes font and shadow, never the text.
    Entity log("log");
    EntityComponent* display = Add(&log, "LogDisplay");
    EXPECT_EQ(SetEntityText(&log, "x"), nullptr);
    EXPECT_EQ(SetEntityFont(&log, 2, 0.5f), display);
    EXPECT_EQ(display->GetVar("fontScale")->GetFloat(), 0.5f);
    EXPECT_EQ(display->GetVar("font")->GetUint32(), 2u);
    EXPECT_EQ(SetEntityShadowColor(&log, 0x000000FF), display);

    // Labels and fields scale the entity; a scale of 0 leaves the scale alone.
    EXPECT_EQ(SetEntityFont(&label, 1, 2.0f), text);
    EXPECT_EQ(label.GetVar("scale2d")->GetVector2(), Vector2(2, 2));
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

    DisableEntityButtons(menu, false);
    EXPECT_EQ(Disabled(menuDrag), 1u);
    EXPECT_TRUE(okButton->GetVariantDB()->FindVariable("disabled") == nullptr);
    DisableEntityButtons(menu, true);
    EXPECT_EQ(Disabled(okButton), 1u);
    EXPECT_TRUE(okKey->GetVariantDB()->FindVariable("disabled") == nullptr);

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
