/*
 * Stress tests for component lifetimes across the GUI framework, run with a GL context. A table
 * builds one of each component kind with the setup it needs to be active, and Drive exercises a
 * panel with touches, update frames, a render, a console line and a raw key. The tests move
 * components between entities with DetachComponent(…, false), delete the old parent, and check
 * that clicks and filter counts follow the component. A last test calls every named function of
 * every component and helper-built widget with a null list.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiGLTest.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Console.h"
#include "vantor/core/Services.h"
#include "vantor/gui/ArcadeInputComponent.h"
#include "vantor/gui/BlinkComponent.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/CustomInputComponent.h"
#include "vantor/gui/EmitVirtualKeyComponentAdvanced.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/FilterInputComponent.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/gui/InputTextRenderComponent.h"
#include "vantor/gui/InterpolateComponent.h"
#include "vantor/gui/LogDisplayComponent.h"
#include "vantor/gui/OverlayRenderComponent.h"
#include "vantor/gui/RectRenderComponent.h"
#include "vantor/gui/RenderScissorComponent.h"
#include "vantor/gui/ScrollBarRenderComponent.h"
#include "vantor/gui/ScrollComponent.h"
#include "vantor/gui/SelectButtonWithCustomInputComponent.h"
#include "vantor/gui/SliderComponent.h"
#include "vantor/gui/TextBoxRenderComponent.h"
#include "vantor/gui/TextRenderComponent.h"
#include "vantor/gui/TouchDragComponent.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/gui/UnderlineRenderComponent.h"

// Components outlive odd uses of their interface: functions called without a list, and a detach without
// deletion followed by the death of the old parent and an attach elsewhere. Faults here show as crashes or,
// under ASan, as reads of freed memory.
namespace
{

// Gives every pixel 0xFFFFFFFF whatever the coordinates.
uint32_t White(int, int) { return 0xFFFFFFFF; }

// Every component of the framework's GUI, each made ready to run: its own settings, then a step after it is
// attached (an animation has to be started).
struct ComponentKind
{
    // Label for SCOPED_TRACE and the entity name in the null-list test.
    const char* name;
    // Builds a new, unattached component each time it is called.
    std::function<EntityComponent*()> make;
    // Optional step run after each attach, null when none is needed; the component's parent is
    // already set when it runs.
    std::function<void(EntityComponent*)> afterAttach;
};

// image is the file the overlay loads. Each call builds fresh lambdas, so the shared first flags
// start over with each list.
std::vector<ComponentKind> EveryComponentKind(const std::string& image)
{
    // Text components get content so they have something to lay out and draw.
    auto text = [](EntityComponent* c) { c->GetVar("text")->Assign(std::string("Some text")); };
    return {
        {"TouchHandler", [] { return new TouchHandlerComponent(); }, nullptr},
        {"TouchHandlerArcade", [] { return new TouchHandlerArcadeComponent(); }, nullptr},
        {"Button2D", [] { return new Button2DComponent(); }, nullptr},
        {"OverlayRender", [] { return new OverlayRenderComponent(); },
         [image](EntityComponent* c) { c->GetVar("fileName")->Assign(image); }},
        {"RectRender", [] { return new RectRenderComponent(); }, nullptr},
        {"UnderlineRender", [] { return new UnderlineRenderComponent(); }, nullptr},
        {"TextRender", [] { return new TextRenderComponent(); }, text},
        {"TextBoxRender", [] { return new TextBoxRenderComponent(); }, text},
        {"InputTextRender", [] { return new InputTextRenderComponent(); },
         [](EntityComponent* c) { c->GetFunction("ActivateKeyboard")->operator()(nullptr); }},
        {"Scroll", [] { return new ScrollComponent(); },
         [](EntityComponent* c) { c->GetVar("boundsRect")->Assign(Rect(0, -300, 0, 0)); }},
        {"ScrollBarRender", [] { return new ScrollBarRenderComponent(); }, nullptr},
        {"TouchDrag", [] { return new TouchDragComponent(); }, nullptr},
        {"Slider", [] { return new SliderComponent(); }, nullptr},
        {"LogDisplay",
         [] {
             auto* log = new LogDisplayComponent();
             log->GetVar("enableScrolling")->Assign(uint32_t(1));
             return log;
         },
         nullptr},
        {"RenderScissor", [] { return new RenderScissorComponent(); }, nullptr},
        {"FilterInput", [] { return new FilterInputComponent(); }, nullptr},
        {"FocusUpdate", [] { return new FocusUpdateComponent(); }, nullptr},
        {"FocusRender", [] { return new FocusRenderComponent(); }, nullptr},
        {"FocusInput", [] { return new FocusInputComponent(); },
         [](EntityComponent* c) { c->GetFunction("LinkRawMessages")->operator()(nullptr); }},
        {"CustomInput", [] { return new CustomInputComponent(); }, nullptr},
        {"SelectButtonWithCustomInput", [] { return new SelectButtonWithCustomInputComponent(); }, nullptr},
        {"EmitVirtualKey", [] { return new EmitVirtualKeyComponentAdvanced(); }, nullptr},
        {"Blink", [] { return new BlinkComponent(); }, nullptr},
        {"ArcadeInput", [] { return new ArcadeInputComponent(); },
         // The first entity it is attached to receives its output ("A" gives key 800).
         [first = std::make_shared<bool>(true)](EntityComponent* c) {
             // Only the first attach sets the output entity, so after a move it still names the
             // old parent, which later dies; the binding is added again on every attach.
             if (*first)
             {
                 VariantList output{Variant(c->GetParent())};
                 c->GetFunction("SetOutputEntity")->operator()(&output);
             }
             *first = false;
             // Entries are name, input key and output key, with no raw flag or mask.
             VariantList binding{Variant(std::string("a")), Variant(uint32_t('A')), Variant(uint32_t(800))};
             c->GetFunction("AddKeyBinding")->operator()(&binding);
         }},
        // Set up once: attached elsewhere it goes on with the variable of that name there.
        {"Interpolate", [] { return new InterpolateComponent(); },
         [first = std::make_shared<bool>(true)](EntityComponent* c) {
             if (!*first)
                 return;
             *first = false;
             // Animates alpha toward 0.5 over 100 ms, with PingPong sending it back and forth.
             c->GetVar("var_name")->Assign(std::string("alpha"));
             c->GetVar("target")->Assign(0.5f);
             c->GetVar("on_finish")->Assign(uint32_t(InterpolateComponent::FinishAction::PingPong));
             c->GetVar("duration_ms")->Assign(uint32_t(100));
         }},
    };
}

class ComponentLifetimeTest : public GuiGLTest
{
protected:
    // The image is written once per test and its name is passed to the kinds and widgets that load
    // it.
    void SetUp() override
    {
        GuiGLTest::SetUp();
        image = WriteImage("white.qvtex", 32, 32, White);
    }
    // A 200 x 50 box at (100, 100) with alpha 1, so Drive's touches at (150, 120) and (180, 140)
    // land inside it.
    Entity* Panel(const std::string& name)
    {
        Entity* e = AddBox(Root(), name, 100, 100, 200, 50);
        e->GetVar("alpha")->Assign(1.0f);
        return e;
    }
    // A finger down, moved and lifted on the panel, frames of update, a render, a line on the app's console and
// the key "A" pressed and released.
    void Drive()
    {
        PostTouch(App(), MessageType::TouchStart, 150, 120, 0);
        PostTouch(App(), MessageType::TouchMove, 180, 140, 0);
        PostTouch(App(), MessageType::TouchEnd, 180, 140, 0);
        // Three 50 ms frames let posted messages, delayed clicks and animations run.
        for (int i = 0; i < 3; i++)
            Frame(50);
        Render();
        App()->GetConsole().AddLine("a line");
        for (uint32_t pressed : {1u, 0u})
            MessageManagerInstance()->PostGUIWithParms(MessageType::RawKey, float('A'), float(pressed), 0, 0, 0,
                                                       TimingSystem::System);
        Frame(20);
    }

    std::string image;
};

// For each kind: drive it on its first parent, detach it without deletion, drive while it has no
// parent, delete the old parent, then attach it to a new panel, drive, and remove that panel with
// it.
TEST_F(ComponentLifetimeTest, ADetachedComponentIsDeafToItsOldParentAndWorksWhereAttachedAgain)
{
    for (const ComponentKind& kind : EveryComponentKind(image))
    {
        SCOPED_TRACE(kind.name);
        Entity* old = Panel("old");
        old->AttachComponent(new TouchHandlerComponent());
        EntityComponent* c = old->AttachComponent(kind.make());
        if (kind.afterAttach)
            kind.afterAttach(c);
        Drive();

        // false keeps the component alive; true back shows it was found on old.
        ASSERT_TRUE(old->DetachComponent(c, false));
        EXPECT_EQ(c->GetParent(), nullptr);
        Drive();
        // old is deleted while c is detached; nothing from this deletion may reach c.
        Root()->DetachChild(old, true);
        Drive();

        Entity* fresh = Panel("fresh");
        fresh->AttachComponent(new TouchHandlerComponent());
        fresh->AttachComponent(c);
        EXPECT_EQ(c->GetParent(), fresh);
        // afterAttach runs again, so kinds that set up on every attach do so on the new parent.
        if (kind.afterAttach)
            kind.afterAttach(c);
        Drive();
        Root()->DetachChild(fresh, true);
        Drive();
    }
}

// A button taken off one entity and put on another clicks for the new one only.
TEST_F(ComponentLifetimeTest, AButtonMovedToAnotherEntityClicksOnlyThere)
{
    Entity* old = Panel("old");
    Entity* fresh = AddBox(Root(), "fresh", 100, 300, 200, 50);
    int oldClicks = 0, freshClicks = 0;
    old->GetFunction("OnButtonSelected")->Connect([&oldClicks](VariantList*) { oldClicks++; });
    fresh->GetFunction("OnButtonSelected")->Connect([&freshClicks](VariantList*) { freshClicks++; });
    old->AttachComponent(new TouchHandlerComponent());
    fresh->AttachComponent(new TouchHandlerComponent());
    auto* button = new Button2DComponent();
    button->GetVar("buttonStyle")->Assign(uint32_t(Button2DComponent::ClickTrigger::OnRelease));
    old->AttachComponent(button);

    // Detached before any touch, so the first click must reach neither entity.
    old->DetachComponent(button, false);
    // Press and release at one point, then twenty 20 ms frames so any delayed click arrives.
    auto click = [this](float x, float y) {
        PostTouch(App(), MessageType::TouchStart, x, y, 0);
        PostTouch(App(), MessageType::TouchEnd, x, y, 0);
        for (int i = 0; i < 20; i++)
            Frame(20);
    };
    click(150, 120);
    EXPECT_EQ(oldClicks, 0);

    fresh->AttachComponent(button);
    // The press on fresh counts once; the later press on old's area must count for neither.
    click(150, 320);
    click(150, 120);
    EXPECT_EQ(freshClicks, 1);
    EXPECT_EQ(oldClicks, 0);
}

// The filter count of the tree calls moves with a filtering component attached elsewhere, and its deletion
// never reaches back to a parent that is gone.
TEST_F(ComponentLifetimeTest, FilterCountFollowsTheComponent)
{
    for (bool oldDiesFirst : {false, true})
    {
        SCOPED_TRACE(oldDiesFirst ? "old parent deleted while detached" : "old parent kept");
        Entity* old = Panel("old");
        Entity* fresh = Panel("fresh");
        auto* scissor = new RenderScissorComponent();
        old->AttachComponent(scissor);
        // Attaching a filtering component raises the count; detaching without deletion leaves old
        // at 1 until the component is attached elsewhere, when old drops to 0.
        EXPECT_EQ(old->GetFilterCount(), 1);
        old->DetachComponent(scissor, false);
        EXPECT_EQ(old->GetFilterCount(), 1);
        if (oldDiesFirst)
            Root()->DetachChild(old, true);
        fresh->AttachComponent(scissor);
        EXPECT_EQ(fresh->GetFilterCount(), 1);
        if (!oldDiesFirst)
            EXPECT_EQ(old->GetFilterCount(), 0);
        // Detaching with deletion brings fresh back to 0.
        ASSERT_TRUE(fresh->DetachComponent(scissor, true));
        EXPECT_EQ(fresh->GetFilterCount(), 0);
        // Clears both panels before the next pass.
        Root()->DeleteAllChildren();
    }
}

// A GUI with one of every component, whose every function is then called without a list, as the app's
// update signal calls "OnUpdate" and as screens call functions they pass nothing to.
TEST_F(ComponentLifetimeTest, EveryFunctionAcceptsANullList)
{
    // The interface folder and checkbox image are written before the helper-built widgets are
    // added.
    std::filesystem::create_directories(m_app->GetDirectory() + "interface");
    WriteImage("interface/checkbox.qvtex", 64, 32, White);
    for (const ComponentKind& kind : EveryComponentKind(image))
    {
        Entity* e = AddBox(Root(), kind.name, 100, 100, 200, 50);
        // The TouchHandler kind supplies its own handler, so no second one is added.
        if (std::string(kind.name) != "TouchHandler")
            e->AttachComponent(new TouchHandlerComponent());
        EntityComponent* c = e->AttachComponent(kind.make());
        if (kind.afterAttach)
            kind.afterAttach(c);
    }
    AddImageButton(Root(), "image", image, 10, 10);
    BindKeyToButton(AddTextButton(Root(), "text", 10, 100, "Text", true), 13);
    AddTextBox(Root(), "box", 10, 150, 200, 50, "Words in a box", 1.0f, 5);
    AddTextInput(Root(), "field", 10, 220, "abc", 0, 0);
    AddSliderControl(Root(), 300, 300, 200, image, "a", "b", "c");
    AddCheckbox(Root(), "check", "Check", 10, 400, true, 0, 1.0f);
    AddScreenFade(Root(), 0, 1, 1000, false);

    // Names a component may register; each is looked up on every entity and component, and only
    // the ones found are called.
    const std::vector<std::string> functions = {
        "OnUpdate", "OnRender", "OnInput", "OnInputRaw", "OnTouchStart", "OnOverStart", "OnOverMove",
        "OnOverEnd", "OnTouchEnd", "PerformClick", "OnPinchMod", "OnArcadeInput", "FilterOnInput",
        "PostOnInput", "FilterOnRender", "PostOnRender", "OnButtonSelected", "OnSizeChanged", "SetupAnim",
        "SetProgress", "ActivateKeyboard", "CloseKeyboard", "OnChar", "LinkMoveMessages", "LinkRawMessages",
        "AddKeyBinding", "RemoveKeyBindingsStartingWith", "SetOutputEntity", "OnTouchDragUpdate",
        "OnActivated", "OnReleased", "AddLine", "OnLosingNativeGUIFocus"};
    std::vector<Entity*> entities;
    Root()->CollectDescendants(entities);
    size_t called = 0;
    for (Entity* e : entities)
    {
        // The entity's own store and each component's store are searched, since a function can
        // live on either.
        std::vector<VariantDB*> stores = {e->GetVariantDB()};
        for (EntityComponent* c : e->GetComponents())
            stores.push_back(c->GetVariantDB());
        for (VariantDB* store : stores)
            for (const std::string& name : functions)
                if (FunctionSignal* f = store->FindFunction(name))
                {
                    SCOPED_TRACE(e->GetName() + " " + name);
                    (*f)(nullptr);
                    called++;
                }
    }
    // More than 100 calls shows the lookups found the functions instead of passing with nothing
    // called.
    EXPECT_GT(called, 100u);
    BaseApp* app = App();
    // The app-level signals get a null list too.
    for (FunctionSignal* signal : {&app->onRawKeyboard, &app->onTrackball, &app->onSuspend, &app->onResume})
        (*signal)(nullptr);
    // A final Drive checks the GUI still runs after all those calls.
    Drive();
}

}  // namespace
