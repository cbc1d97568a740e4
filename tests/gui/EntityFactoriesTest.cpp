/*
 * Exercises the widget factories inside a running test app: text inputs and boxes, the slider with
 * its labels and knob, check boxes, the light bar under a row of buttons, the screen fade overlay,
 * and keys bound to buttons. Before each test the fixture sets a 1024 x 768 screen, adds focus
 * handling to the root, loads a 20-pixel font 0 and runs one frame at 0 ms. After that, each frame
 * advances the manual clock by 20 ms. Images the factories load are written as solid-colour
 * textures into the app's directory. Clicks are counted through a connection to each entity's
 * OnButtonSelected function.
 */
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityHelpers.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/gui/SliderComponent.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/WindowProc.h"

namespace
{

// The app on the manual clock with a 1024 x 768 screen, the focus components on the root and a 20-pixel font.
class EntityFactoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetScreenState();
        SetScreenSizeAndOrientation(1024, 768, 3);
        EnsureEntityFocus(Root(), false, 0, 0);
        LoadWidgetTestFont(0, 20);
        Frame(0);
    }
    void TearDown() override
    {
        // Children are deleted while the app still exists; ResetScreenState follows so the next
        // test starts from the default screen.
        Root()->DeleteAllChildren();
        ResetScreenState();
    }
    Entity* Root() { return app->GetEntityRoot(); }
    void Frame(double ms = 20)
    {
        AdvanceManualClock(ms);
        app->UpdateFrame();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
            Frame();
    }
    // A one-colour image in the app's directory.
    void WriteImage(const std::string& name, int w, int h)
    {
        // The parent directory is created first, because names such as interface/checkbox.qvtex
        // sit in a subfolder that the stream itself would not create.
        std::filesystem::create_directories(std::filesystem::path(app.GetDirectory() + name).parent_path());
        const std::vector<uint8_t> bytes = MakeSolidQVTex(w, h, 0xFFFFFFFF);
        std::ofstream(app.GetDirectory() + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Counts the entity's "OnButtonSelected" calls.
    int* CountClicks(Entity* e)
    {
        // Counters live in a deque because emplace_back on a deque keeps references to earlier
        // elements valid, so each lambda's pointer stays good for the whole test.
        int* count = &clicks.emplace_back(0);
        e->GetFunction("OnButtonSelected")->Connect([count](VariantList*) { ++*count; });
        return count;
    }

    TestAppScope app;
    std::deque<int> clicks;
};

}  // namespace

TEST_F(EntityFactoriesTest, TextFieldsAndBoxesTakeTheirSizeAndScale)
{
    Entity* field = AddTextInput(Root(), "name", 10, 20, "abc", 0, 0);
    EXPECT_EQ(GetEntitySize(field), Vector2(200, 26));
    EXPECT_EQ(GetEntityPosition(field), Vector2(10, 20));
    EXPECT_NE(field->FindComponentByName("TouchHandler"), nullptr);
    EXPECT_EQ(field->FindComponentByName("InputTextRender")->GetVar("text")->GetString(), "abc");

    // 4 pixels a character at scale 0.5: 25 fit in 100, so 34 characters take two lines.
    Entity* box = AddTextBox(Root(), "box", 0, 0, 100, 50, "aaaa bbbb cccc dddd eeee ffff gggg", 0.5f, 0);
    EXPECT_EQ(box->FindComponentByName("TextBoxRender")->GetVar("totalLines")->GetUint32(), 2u);
}

TEST_F(EntityFactoriesTest, SliderControlLaysOutTrackLabelsAndKnob)
{
    WriteImage("interface/slider_button.qvtex", 48, 48);
    // Images of entities are named from the working directory, as the program's is its own directory.
    SliderComponent* slider = AddSliderControl(
        Root(), 100, 200, 300, app.GetDirectory() + "interface/slider_button.qvtex", "Off", "Half", "Full");
    ASSERT_NE(slider, nullptr);
    // The slider component sits on an entity named SliderEnt; x 112 and width 276 leave 12 pixels
    // between each end of the track and the 300-wide span that starts at x 100.
    Entity* sliderEntity = slider->GetParent();
    EXPECT_EQ(sliderEntity->GetName(), "SliderEnt");
    EXPECT_EQ(GetEntityPosition(sliderEntity), Vector2(112, 200));
    EXPECT_EQ(GetEntitySize(sliderEntity), Vector2(276, 0));
    Entity* knob = slider->GetVar("sliderButton")->GetEntity();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetName(), "sliderButton");
    // The knob uses alignment 1, buttonStyle 1, visualStyle 0 and no click sound.
    EXPECT_EQ(GetEntityAlignment(knob), 1u);
    EntityComponent* button = knob->FindComponentByName("Button2D");
    EXPECT_EQ(button->GetVar("buttonStyle")->GetUint32(), 1u);
    EXPECT_EQ(button->GetVar("visualStyle")->GetUint32(), 0u);
    EXPECT_EQ(button->GetVar("onClickAudioFile")->GetString(), "");
    // The three labels, all named txt, are added directly under the root rather than under the
    // slider entity.
    int labels = 0;
    for (Entity* child : Root()->GetChildren())
        labels += child->GetName() == "txt" ? 1 : 0;
    EXPECT_EQ(labels, 3);
    // Progress 0.5 puts the knob at half the 276-pixel track, x 138.
    slider->GetVar("progress")->Assign(0.5f);
    EXPECT_EQ(GetEntityPosition(knob).x, 138.0f);
}

TEST_F(EntityFactoriesTest, CheckBoxTogglesOnClickWithItsLabel)
{
    WriteImage("interface/checkbox.qvtex", 64, 32);
    // The label entity is named after the box with _text appended, pipe included.
    Entity* box = AddCheckbox(Root(), "input_checkbox|gift", "Gift", 10, 10, false, 0, 1.0f);
    ASSERT_NE(box->FindEntityByName("input_checkbox|gift_text"), nullptr);
    EXPECT_FALSE(IsCheckboxChecked(box));
    EntityComponent* overlay = box->FindComponentByName("OverlayRender");
    // After a click and five frames the box reads checked and the overlay shows frame 1; unchecked
    // shows frame 0.
    SimulateClick(box, 0);
    Frames(5);
    EXPECT_TRUE(IsCheckboxChecked(box));
    EXPECT_EQ(overlay->GetVar("frameX")->GetUint32(), 1u);
    // Twenty frames, 400 ms, pass before the second click, which unchecks the box.
    Frames(20);
    SimulateClick(box, 0);
    Frames(5);
    EXPECT_FALSE(IsCheckboxChecked(box));
    EXPECT_EQ(overlay->GetVar("frameX")->GetUint32(), 0u);
}

TEST_F(EntityFactoriesTest, LightBarSitsUnderTheChosenButtonAndSlides)
{
    // Each button is an 80 x 30 entity at y 50 with touch handling and a Button2D, named with the
    // sound_ prefix and its index.
    auto button = [&](const std::string& name, float x) {
        Entity* e = Root()->AddChild(new Entity(name));
        e->GetVar("pos2d")->Assign(Vector2(x, 50));
        e->GetVar("size2d")->Assign(Vector2(80, 30));
        e->AttachComponent(new TouchHandlerComponent());
        e->AttachComponent(new Button2DComponent());
        return e;
    };
    Entity* first = button("sound_0", 100);
    button("sound_1", 200);
    // Index 1 picks sound_1 at x 200: the bar is 4 wider on each side and 2 taller above and
    // below, 88 x 34 at (196, 48), and it is placed first among the root's children.
    Entity* bar = AddLightBar(Root(), "sound_", 1, 0xFFFFFFFF);
    EXPECT_EQ(bar->GetName(), "sound_lightbar");
    EXPECT_EQ(Root()->GetChildren().front(), bar);
    EXPECT_EQ(GetEntityPosition(bar), Vector2(196, 48));
    EXPECT_EQ(GetEntitySize(bar), Vector2(88, 34));
    // Making the bar also sets the buttons' buttonStyle to 1.
    EXPECT_EQ(first->FindComponentByName("Button2D")->GetVar("buttonStyle")->GetUint32(), 1u);

    // Calling OnButtonSelected on sound_0, with that button as both arguments, acts as a click;
    // after 20 frames the bar has slid to (96, 48), the same 4 and 2 outside that button.
    VariantList clicked{Variant(first), Variant(first)};
    first->GetFunction("OnButtonSelected")->operator()(&clicked);
    Frames(20);
    EXPECT_EQ(GetEntityPosition(bar), Vector2(96, 48));

    Entity empty("empty");
    // With no matching buttons the bar stays at the origin with a size of 30 x 10.
    Entity* lone = AddLightBar(&empty, "volume_", 0, 0xFFFFFFFF);
    EXPECT_EQ(GetEntityPosition(lone), Vector2(0, 0));
    EXPECT_EQ(GetEntitySize(lone), Vector2(30, 10));
}

TEST_F(EntityFactoriesTest, ScreenFadeReusesItsOverlayUntilItIsDeleted)
{
    // The overlay covers the whole 1024 x 768 screen.
    Entity* first = AddScreenFade(Root(), 0, 1, 100, false);
    EXPECT_EQ(first->GetName(), "black_overlay");
    EXPECT_EQ(first->GetVar("color")->GetUint32(), 0x000000FFu);
    EXPECT_EQ(GetEntitySize(first), Vector2(1024, 768));
    // A second fade while black_overlay exists returns that same entity; asking for deletion
    // renames it ic_delete, so the next call finds no overlay and makes a new one.
    EXPECT_EQ(AddScreenFade(Root(), 0.5f, 0.2f, 100, true), first);
    EXPECT_EQ(first->GetName(), "ic_delete");
    Entity* next = AddScreenFade(Root(), 0, 1, 100, false);
    EXPECT_NE(next, first);
    // Ten frames are 200 ms, past the 100 ms fade; by then the renamed overlay is gone and only
    // the new one answers to black_overlay.
    Frames(10);
    EXPECT_EQ(Root()->FindEntityByName("ic_delete"), nullptr);
    EXPECT_EQ(Root()->FindEntityByName("black_overlay"), next);
}

TEST_F(EntityFactoriesTest, EnterClicksABoundButtonOnceWhereverItSits)
{
    FakeBackend backend;
    // The backend's clock starts at the manual clock's reading and is advanced directly in the
    // loop below.
    backend.nowMs = GetManualClock();
    auto makeButton = [](Entity* parent) {
        Entity* e = new Entity("ok");
        if (parent)
            parent->AddChild(e);
        e->GetVar("pos2d")->Assign(Vector2(100, 100));
        e->GetVar("size2d")->Assign(Vector2(50, 20));
        e->AttachComponent(new TouchHandlerComponent());
        e->AttachComponent(new Button2DComponent());
        BindKeyToButton(e, 13);
        return e;
    };
    // One button sits two levels down under the root and one sits in an entity outside the app's
    // tree; a single press and release of key 13 must click each exactly once.
    Entity* deep = makeButton(Root()->AddChild(new Entity("a"))->AddChild(new Entity("b")));
    Entity outside("outside");
    Entity* loose = makeButton(&outside);
    int* deepClicks = CountClicks(deep);
    int* looseClicks = CountClicks(loose);

    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, 13, 0));
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyUp, 13, 0));
    for (int i = 0; i < 10; i++)
    {
        backend.nowMs += 20;
        app->UpdateFrame();
    }
    EXPECT_EQ(*deepClicks, 1);
    EXPECT_EQ(*looseClicks, 1);
}

// Typed characters click a bound button by its key code, or by the low byte of the key in "keys"; with neither
// set every key clicks. Only "disabled" 1 stops it.
TEST_F(EntityFactoriesTest, TypedHotKeysClickTheirButton)
{
    FakeBackend backend;
    backend.nowMs = GetManualClock();
    struct Case
    {
        uint32_t keycode;
        std::string keys;
        uint32_t disabled;
        std::string typed;
        int clicks;
    };
    // Keycode 0 with keys yn clicks on y or n but not on z, and keycode 0 with no keys clicks on
    // z. Keycode 13 with no keys ignores z, but adding keys q makes q click. Disabled 1 blocks y,
    // while disabled 2 does not.
    const std::vector<Case> cases = {
        {0, "yn", 0, "y", 1}, {0, "yn", 0, "n", 1}, {0, "yn", 0, "z", 0},  {0, "", 0, "z", 1},
        {13, "", 0, "z", 0},  {13, "q", 0, "q", 1}, {0, "yn", 1, "y", 0}, {0, "yn", 2, "y", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("keycode " + std::to_string(c.keycode) + " keys '" + c.keys + "' disabled " +
                     std::to_string(c.disabled) + " typed " + c.typed);
        Entity* e = Root()->AddChild(new Entity("hotkey"));
        e->GetVar("pos2d")->Assign(Vector2(100, 100));
        e->GetVar("size2d")->Assign(Vector2(50, 20));
        e->AttachComponent(new TouchHandlerComponent());
        e->AttachComponent(new Button2DComponent());
        // BindKeyToButton returns the key component, whose keys and disabled variables are then
        // set for each case.
        EntityComponent* key = BindKeyToButton(e, c.keycode);
        key->GetVar("keys")->Assign(c.keys);
        key->GetVar("disabled")->Assign(c.disabled);
        int* clicks = CountClicks(e);

        // A TextInput event carries the typed characters in its text.
        PlatformEvent typed = FakeBackend::Simple(PlatformEventKind::TextInput);
        typed.text = c.typed;
        HandleWindowEvent(typed);
        for (int i = 0; i < 5; i++)
        {
            backend.nowMs += 20;
            app->UpdateFrame();
        }
        EXPECT_EQ(*clicks, c.clicks);
        // The button is detached and deleted, so the next case starts with only its own bound
        // button.
        Root()->DetachChild(e, true);
    }
}

// The check box is touched up to 5 pixels outside its 64 x 64 picture on every side, no further.
TEST_F(EntityFactoriesTest, CheckBoxTouchAreaReachesFivePixelsOut)
{
    WriteImage("interface/checkbox.qvtex", 64, 32);
    Entity* box = AddCheckbox(Root(), "check", "Check", 100, 100, false, 0, 1.0f);
    ASSERT_EQ(GetEntitySize(box), Vector2(64, 64));
    struct Case
    {
        float x, y;
        bool toggles;
    };
    // At x 100 and 64 wide the box spans 100 to 164; 95 and 169 lie 5 outside and toggle, while 94
    // and 170 lie 6 outside and do not. The same holds vertically.
    const std::vector<Case> cases = {
        {95, 130, true},  {94, 130, false}, {169, 130, true}, {170, 130, false},
        {130, 95, true},  {130, 94, false}, {130, 169, true}, {130, 170, false},
    };
    bool checked = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        PostTouch(app.Get(), MessageType::TouchStart, c.x, c.y, 0);
        PostTouch(app.Get(), MessageType::TouchEnd, c.x, c.y, 0);
        Frames(20);
        // The expected state is carried across cases, since each toggle flips the state left by
        // the one before.
        if (c.toggles)
            checked = !checked;
        EXPECT_EQ(IsCheckboxChecked(box), checked);
        // Touches must never move the box.
        EXPECT_EQ(GetEntityPosition(box), Vector2(100, 100));
    }
}
