/*
 * Checks Button2DComponent on a 100 x 40 box: which touch sequences select it under each of four
 * click triggers, the repeat delay, the dim, shrink, flash and over-image looks, and how simulated
 * clicks and fake touches reach it. Touches are posted through the app, while selection arrives
 * later through OnButtonSelected, so tests run frames before counting clicks. An AudioManager
 * subclass records each sound played, so every click's sound can be counted. SetUp pauses the game
 * timer so frames advance the system clock only.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Services.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityHelpers.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/OverlayRenderComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"

namespace
{
// Records each file played and appends " (odd flags)" when looping, music or streaming is set or
// the base path is not added, so checking the exact name also checks the flags; it always returns
// handle 1.
class RecordingAudio : public AudioManager
{
public:
    uint32_t Play(const std::string& fileName, bool looping, bool isMusic, bool addBasePath,
                  bool forceStreaming) override
    {
        played.push_back(fileName + (looping || isMusic || !addBasePath || forceStreaming ? " (odd flags)" : ""));
        return 1;
    }
    std::vector<std::string> played;
};

using Trigger = Button2DComponent::ClickTrigger;

// The game timer is paused, so the preferred clock (delays, the 1 ms post) is the exact system clock.
class ButtonTest : public GuiAppTest
{
protected:
    // The recorder is installed before any button exists, so every click sound goes to it.
    void SetUp() override
    {
        GuiAppTest::SetUp();
        SetTestAudioManager(&audio);
        App()->GetGameTimer().SetPaused(true);
        Frame(0);
    }
    // The recorder is removed only after the base teardown, so sounds played while the app shuts
    // down still go to it.
    void TearDown() override
    {
        GuiAppTest::TearDown();
        SetTestAudioManager(nullptr);
    }
    // A 100 x 40 button at (100, 100) with the given trigger; counts its "OnButtonSelected" calls.
    Entity* MakeButton(Trigger trigger, const std::string& name = "button")
    {
        Entity* e = AddBox(Root(), name, 100, 100, 100, 40);
        e->AttachComponent(new TouchHandlerComponent());
        button = new Button2DComponent();
        button->GetVar("buttonStyle")->Assign(static_cast<uint32_t>(trigger));
        e->AttachComponent(button);
        // Entry 1 must be the button's entity, and inTouchPass must be false, which shows the
        // selection is delivered after PostTouch returns, not during it.
        e->GetFunction("OnButtonSelected")->Connect([this, e](VariantList* list) {
            selected++;
            EXPECT_EQ(list->Get(1).GetEntity(), e);
            EXPECT_FALSE(inTouchPass);
        });
        return e;
    }
    // inTouchPass spans only the PostTouch call, letting the selection handler tell whether it
    // runs synchronously.
    void Touch(MessageType type, float x, float y, uint32_t finger = 0)
    {
        inTouchPass = true;
        PostTouch(App(), type, x, y, finger);
        inTouchPass = false;
    }
    // Press and release at the button's centre (150, 120).
    void PressAndRelease()
    {
        Touch(MessageType::TouchStart, 150, 120);
        Touch(MessageType::TouchEnd, 150, 120);
    }
    TouchSlot* Slot(uint32_t finger) { return App()->GetTouchSlot(int32_t(finger)); }

    RecordingAudio audio;
    Button2DComponent* button = nullptr;
    int selected = 0;
    bool inTouchPass = false;
};

// Every scenario runs under all four triggers; expected[t] is both the click count and the
// click-sound count for trigger t.
TEST_F(ButtonTest, ClickTriggers)
{
    struct Scenario
    {
        const char* name;
        int expected[4];  // by trigger 0 to 3
    };
    const std::vector<Scenario> scenarios = {
        {"press and release inside", {1, 1, 1, 1}},
        {"slide on, release inside", {1, 0, 0, 0}},
        {"finger claimed by another entity", {0, 0, 0, 0}},
        {"disabled", {0, 0, 0, 0}},
        {"invisible", {0, 0, 0, 0}},
    };
    for (const Scenario& s : scenarios)
    {
        for (uint32_t trigger = 0; trigger < 4; trigger++)
        {
            SCOPED_TRACE(std::string(s.name) + ", trigger " + std::to_string(trigger));
            selected = 0;
            audio.played.clear();
            Entity* e = MakeButton(static_cast<Trigger>(trigger));
            Entity* scroll = nullptr;
            const std::string name = s.name;
            if (name == "finger claimed by another entity")
            {
                // Drawn on top, so it sees the touch first, and takes the finger.
                scroll = AddBox(Root(), "scroll", 0, 0, 1024, 768);
                // The overlay claims the finger named by entry 2 whenever entry 0 is 0, before the
                // button can.
                scroll->GetFunction("OnInput")->Connect([this, scroll](VariantList* list) {
                    if (list->Get(0).GetFloat() == 0)
                        Slot(list->Get(2).GetUint32())->MarkHandled(true, scroll);
                });
            }
            if (name == "disabled")
                button->GetVar("disabled")->Assign(uint32_t(1));
            if (name == "invisible")
                e->GetVar("visible")->Assign(uint32_t(0));
            // Starts outside at (20, 20) and slides onto the button; only trigger 0 counts this as
            // a click.
            if (name == "slide on, release inside")
            {
                Touch(MessageType::TouchStart, 20, 20);
                Touch(MessageType::TouchMove, 150, 120);
                Touch(MessageType::TouchEnd, 150, 120);
            }
            else
            {
                PressAndRelease();
            }
            // No click yet: selection needs frames to arrive.
            EXPECT_EQ(selected, 0);
            Frame(1);
            Frame(1);
            EXPECT_EQ(selected, s.expected[trigger]);
            EXPECT_EQ(audio.played.size(), size_t(s.expected[trigger]));
            if (!audio.played.empty())
            {
                EXPECT_EQ(audio.played[0], "audio/click.wav");
            }
            // Each iteration deletes its own button (and overlay) and lets 300 ms pass before the
            // next builds a new one.
            Root()->DetachChild(e, true);
            if (scroll)
                Root()->DetachChild(scroll, true);
            Frame(300);
        }
    }
}

// Frames advance 0, 100 then 200 ms, so the presses fall at 0, 100 and 300 ms; one is dropped by
// the delay, leaving two clicks and two sounds.
TEST_F(ButtonTest, RepeatDelay)
{
    MakeButton(Trigger::OnRelease);
    for (double at : {0.0, 100.0, 200.0})
    {
        Frame(at == 0.0 ? 0.0 : (at == 100.0 ? 100.0 : 200.0));
        PressAndRelease();
    }
    Frame(1);
    Frame(1);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(audio.played.size(), 2u);
}

// Default look: while the finger is over the button its alpha is halved, 0.8 to 0.4, and leaving
// restores it.
TEST_F(ButtonTest, DimLook)
{
    Entity* e = MakeButton(Trigger::OnRelease);
    e->GetVar("alpha")->Assign(0.8f);
    Touch(MessageType::TouchStart, 150, 120);
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 0.4f);
    Touch(MessageType::TouchMove, 500, 500);
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 0.8f);
    // Ending the touch off the button gives no click; the full press after it gives the one click
    // counted below.
    Touch(MessageType::TouchEnd, 500, 500);
    PressAndRelease();
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 0.8f);
    Frame(1);
    EXPECT_EQ(selected, 1);
}

TEST_F(ButtonTest, ShrinkLookKeepsTheTouchArea)
{
    Entity* e = MakeButton(Trigger::OnRelease);
    button->GetVar("visualStyle")->Assign(uint32_t(Button2DComponent::Look::Shrink));
    // As an image or a label does, the size follows the scale.
    e->GetVar("scale2d")->ChangeSignal().Connect([e](Variant* scale) {
        e->GetVar("size2d")->Assign(Vector2(100 * scale->GetVector2().x, 40 * scale->GetVector2().y));
    });
    Touch(MessageType::TouchStart, 150, 120);
    EXPECT_EQ(e->GetVar("scale2d")->GetVector2(), Vector2(0.9f, 0.9f));
    // Width 100 shrinks to 90 and height 40 to 36, so each side gains half the loss: left and
    // right 20 + 5, top 5 + 2, bottom 15 + 2, against the released padding checked at the end.
    const Rect padding = e->GetVar("touchPadding")->GetRect();
    EXPECT_FLOAT_EQ(padding.left, 25);
    EXPECT_FLOAT_EQ(padding.top, 7);
    EXPECT_FLOAT_EQ(padding.right, 25);
    EXPECT_FLOAT_EQ(padding.bottom, 17);
    Touch(MessageType::TouchEnd, 150, 120);
    EXPECT_EQ(e->GetVar("scale2d")->GetVector2(), Vector2(1, 1));
    EXPECT_EQ(e->GetVar("touchPadding")->GetRect(), Rect(20, 5, 20, 15));
}

// In the flash look the button stays invisible until clicked, shows at full alpha, and goes back
// to 0 once repeatDelayMS has passed: still 1 at 499 ms, 0 at 500.
TEST_F(ButtonTest, FlashLook)
{
    Entity* e = MakeButton(Trigger::OnRelease);
    button->GetVar("repeatDelayMS")->Assign(uint32_t(500));
    button->GetVar("visualStyle")->Assign(uint32_t(Button2DComponent::Look::Flash));
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 0.0f);
    PressAndRelease();
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 1.0f);
    Frame(499);
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 1.0f);
    Frame(1);
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 0.0f);
    EXPECT_EQ(selected, 1);
}

// On press: the click comes at once, the finger is claimed, a fake release ends the over state, and the
// real release does not click again.
TEST_F(ButtonTest, OnPressEndsTheTouchItself)
{
    Entity* e = MakeButton(Trigger::OnPress);
    Touch(MessageType::TouchStart, 150, 120);
    EXPECT_EQ(e->GetVar("touchOver")->GetUint32(), 0u);
    EXPECT_EQ(Slot(0)->GetHandler(), e);
    // Alpha stays 1: the fake release leaves no dimmed look behind.
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 1.0f);
    Touch(MessageType::TouchEnd, 150, 120);
    Frame(1);
    Frame(1);
    EXPECT_EQ(selected, 1);
}

// A button pressed while it still fades in keeps the alpha the fade gave it.
TEST_F(ButtonTest, PressDuringFadeIn)
{
    // The fade runs 200 ms on the system clock and the press lands halfway through it.
    Entity* e = MakeButton(Trigger::OnRelease);
    FadeEntityIn(e, false, 200, 0, 1.0f, TimingSystem::System);
    Frame(100);
    Touch(MessageType::TouchStart, 150, 120);
    // 150 ms more carries the fade past its end before the release.
    Frame(50);
    Frame(100);
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 1.0f);
    Touch(MessageType::TouchEnd, 150, 120);
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 1.0f);
    Frame(1);
    EXPECT_EQ(selected, 1);
}

// fileName is handed to the overlay at once; overFileName replaces it while a finger is over the
// button, and moving off switches back.
TEST_F(ButtonTest, OverImage)
{
    Entity* e = MakeButton(Trigger::OnRelease);
    auto* overlay = new OverlayRenderComponent();
    e->AttachComponent(overlay);
    button->GetVar("fileName")->Assign("interface/up.qvtex");
    button->GetVar("overFileName")->Assign("interface/down.qvtex");
    EXPECT_EQ(overlay->GetVar("fileName")->GetString(), "interface/up.qvtex");
    Touch(MessageType::TouchStart, 150, 120);
    EXPECT_EQ(overlay->GetVar("fileName")->GetString(), "interface/down.qvtex");
    Touch(MessageType::TouchMove, 500, 500);
    EXPECT_EQ(overlay->GetVar("fileName")->GetString(), "interface/up.qvtex");
}

// The click waits as one pending system-timed message; deleting the entity first must drop it, so
// nothing is selected and nothing stays pending.
TEST_F(ButtonTest, EntityDeletedBeforeTheClickArrives)
{
    Entity* e = MakeButton(Trigger::OnRelease);
    PressAndRelease();
    EXPECT_EQ(MessageManagerInstance()->GetPendingCount(TimingSystem::System), 1u);
    Root()->DetachChild(e, true);
    Frame(1);
    Frame(1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(MessageManagerInstance()->GetPendingCount(TimingSystem::System), 0u);
}

TEST_F(ButtonTest, SimulatedClicksAndFakeTouches)
{
    Entity* e = MakeButton(Trigger::OnRelease);
    // Delay 0 presses on touch slot 11 at the entity's position (100, 100) and clicks on the next
    // frame.
    SimulateClick(e, 0);
    EXPECT_TRUE(Slot(11)->IsDown());
    EXPECT_EQ(Slot(11)->GetPosition(), Vector2(100, 100));
    Frame(1);
    EXPECT_EQ(selected, 1);

    // Later: only the entity's own "OnInput", when the delay is over.
    Frame(300);
    SimulateClick(e, 50);
    // With delay 50 nothing happens after 49 ms; the click needs the 50th ms and one more frame.
    Frame(49);
    EXPECT_EQ(selected, 1);
    Frame(1);
    Frame(1);
    EXPECT_EQ(selected, 2);

    // At once, the fake touch reaches the entity's descendants too.
    Entity* child = AddBox(e, "child", 100, 100, 10, 10);
    child->AttachComponent(new TouchHandlerComponent());
    TouchRecorder rec(child);
    // The fake touch at (105, 105) lies inside the child, which gets touch start and over start
    // for finger 11.
    SendFakeTouch(e, 0, 105, 105, 0);
    EXPECT_EQ(rec.Joined(), "OnTouchStart(11,1) OnOverStart(11,1)");
    // The second fake touch, sent with 20 as its last argument, still has not reached the child
    // after a 20 ms frame.
    SendFakeTouch(e, 1, 105, 105, 20);
    Frame(20);
    EXPECT_EQ(rec.Joined(), "OnTouchStart(11,1) OnOverStart(11,1)");
}

}  // namespace
