/*
 * Drives InputTextRenderComponent without drawing: characters and pastes through the app's input
 * signal, keys through the window layer, the platform requests that show and hide the native
 * keyboard, and the hand-over of focus between fields on Enter, on touch, and when a field is
 * hidden, disabled or deleted. Each field is a bare entity under a root that carries the focus
 * update and input components; Frame advances the manual clock and runs one app frame. The fixture
 * records the floats the app sends on its native keyboard event, which the tests expect as 42 when
 * a keyboard opens and 41 when it closes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/gui/InputTextRenderComponent.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/WindowProc.h"

namespace
{

// The app with the update and input focus on its root, and fields made under the root.
class InputTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetScreenState();
        ResetPlatformState();
        root = app->GetEntityRoot();
        root->AttachComponent(new FocusUpdateComponent());
        root->AttachComponent(new FocusInputComponent());
        // Only the first item of each native keyboard event is kept, as a float.
        keyboardEvents.Connect(app->onNativeKeyboardEvent,
                               [this](VariantList* list) { events.push_back(list->Get(0).GetFloat()); });
    }
    void TearDown() override
    {
        root->DeleteAllChildren();
        ResetScreenState();
        ResetPlatformState();
    }

    InputTextRenderComponent* AddField(const std::string& name, uint32_t filtering = 0, uint32_t lengthMax = 10)
    {
        Entity* e = root->AddChild(new Entity(name));
        InputTextRenderComponent* field = new InputTextRenderComponent();
        field->GetVar("filtering")->Assign(filtering);
        field->GetVar("inputLengthMax")->Assign(lengthMax);
        e->AttachComponent(field);
        return field;
    }
    // Calls a component function with no argument list, the way ActivateKeyboard and CloseKeyboard
    // are invoked throughout.
    static void Call(EntityComponent* c, const char* function) { c->GetFunction(function)->operator()(nullptr); }
    static std::string Text(EntityComponent* c) { return c->GetVar("text")->GetString(); }
    static bool Focused(EntityComponent* c) { return c->GetVar("hasFocus")->GetUint32() == 1; }
    // One input message through the tree, top-most entity first.
    void Input(VariantList list) { app->onInput(&list); }
    // One frame: due messages, then the update signal.
    void Frame(double ms = 20)
    {
        AdvanceManualClock(ms);
        app->UpdateFrame();
    }
    // Copies the app's request queue and then clears it, so each call returns only the requests
    // made since the previous call.
    std::vector<PlatformMessage> TakeRequests()
    {
        std::vector<PlatformMessage> out(app->GetPlatformMessages().begin(), app->GetPlatformMessages().end());
        app->GetPlatformMessages().clear();
        return out;
    }

    TestAppScope app;
    Entity* root = nullptr;
    SignalReceiver keyboardEvents;
    std::vector<float> events;
};

}  // namespace

TEST_F(InputTextTest, TypingEditsByFilterAndLengthAndReportsEachChange)
{
    struct Case
    {
        uint32_t filtering;
        std::vector<uint32_t> keys;
        std::string text;
        std::vector<uint32_t> reported;
    };
    // Filtering 0 drops the space and '|' but keeps '-' and '.'. A limit of 10 stops the eleventh
    // key. Code 8 deletes: it is reported only when there was a character to remove. Filtering 1
    // drops the control codes 0x1F and 0x7F and any code above 255.
    const std::vector<Case> cases = {
        {0, {'a', 'b', ' ', 'd'}, "abd", {'a', 'b', 'd'}},
        {1, {'a', 'b', ' ', 'd'}, "ab d", {'a', 'b', ' ', 'd'}},
        {0,
         {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'x'},
         "1234567890",
         {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}},
        {0, {8, 'a', 8, 8}, "", {'a', 8}},
        {1, {'a', 0x1F, 0x7F, 256 + 'b', 500000, 'c'}, "ac", {'a', 'c'}},
        {0, {'-', '.', '_', '|'}, "-.", {'-', '.'}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        InputTextRenderComponent* field = AddField("field", c.filtering);
        std::vector<uint32_t> reported;
        // OnChar carries the field as item 0 and the accepted code as item 1; rejected keys never
        // emit it.
        field->GetFunction("OnChar")->Connect([&](VariantList* list) {
            EXPECT_EQ(list->Get(0).GetComponent(), field);
            reported.push_back(list->Get(1).GetUint32());
        });
        Call(field, "ActivateKeyboard");
        for (uint32_t key : c.keys)
        {
            Input(CharInput(key));
            Frame();
        }
        EXPECT_EQ(Text(field), c.text);
        EXPECT_EQ(reported, c.reported);
        // The keyboard is closed before the entity is deleted, so each case starts from an empty
        // root with no field focused.
        Call(field, "CloseKeyboard");
        root->DeleteAllChildren();
    }
}

TEST_F(InputTextTest, PastesAreFilteredThenCutAndKeepWhatWasTypedFirst)
{
    struct Case
    {
        uint32_t filtering;
        uint32_t lengthMax;
        std::string typed;
        std::string pasted;
        std::string text;
    };
    // Filtering 1 keeps '|' and drops the line breaks, while filtering 0 also drops '|'.
    // Characters typed in the same frame come before the paste. Control and high bytes are dropped
    // before the length cut, so "abcde" fits a limit of 5. Five typed plus ten pasted are cut to
    // 10.
    const std::vector<Case> cases = {
        {1, 10, "", "a\r\nb|c", "ab|c"},
        {0, 10, "", "a\r\nb|c", "abc"},
        {1, 10, "xy", "zz", "xyzz"},  // typed in the same frame as the paste
        {1, 5, "",
         "\x01\x02\n\t\x80\xFF"
         "abcdefg",
         "abcde"},  // dropped bytes do not use up the room
        {0, 10, "12345", "6789abcdef", "123456789a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        InputTextRenderComponent* field = AddField("field", c.filtering, c.lengthMax);
        Call(field, "ActivateKeyboard");
        for (char ch : c.typed)
            Input(CharInput(static_cast<uint8_t>(ch)));
        Input(PasteInput(c.pasted));
        Frame();
        EXPECT_EQ(Text(field), c.text);
        // Whatever the filtering, no character below 32 survives in the text.
        for (char ch : Text(field))
            EXPECT_GE(static_cast<uint8_t>(ch), 32);
        Call(field, "CloseKeyboard");
        root->DeleteAllChildren();
    }
}

TEST_F(InputTextTest, WindowLayerPastesTheClipboardAndNavigationKeysTypeNothing)
{
    FakeBackend backend;
    // The fake backend's time starts at the manual clock and advances 20 ms for each frame the key
    // helper runs.
    backend.nowMs = GetManualClock();
    backend.clipboard = "cl ip\n";
    InputTextRenderComponent* field = AddField("field", 1);
    Call(field, "ActivateKeyboard");
    auto key = [&](uint32_t vk, uint32_t mods) {
        HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, vk, mods));
        HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyUp, vk, mods));
        backend.nowMs += 20;
        app->UpdateFrame();
    };
    key(65, 0);  // a: the key itself types nothing, the layout's text event does
    PlatformEvent typed = FakeBackend::Simple(PlatformEventKind::TextInput);
    typed.text = "a";
    HandleWindowEvent(typed);
    key(46, 0);  // Delete
    key(45, 0);  // Insert
    key(36, 0);  // Home
    key(35, 0);  // End
    key(33, 0);  // Page Up
    // Ctrl with key 86 pastes the backend's clipboard "cl ip\n": filtering 1 keeps the space and
    // drops the newline, so the text becomes "a" plus "cl ip".
    key(86, ModifierCtrl);
    backend.nowMs += 20;
    app->UpdateFrame();
    EXPECT_EQ(Text(field), "acl ip");
}

TEST_F(InputTextTest, ShowAndHideRequestsCarryTheFieldsSettings)
{
    InputTextRenderComponent* field = AddField("field", 0, 12);
    field->GetVar("inputType")->Assign(uint32_t(3));
    field->GetVar("text")->Assign(std::string("abc"));
    TakeRequests();
    Call(field, "ActivateKeyboard");
    Call(field, "CloseKeyboard");
    Call(field, "CloseKeyboard");  // nothing more: no focus
    const std::vector<PlatformMessage> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    // The show request carries the field's length limit in parm1, its input type in parm2, and its
    // current text; the hide request carries no text.
    const PlatformMessage& show = requests[0];
    EXPECT_EQ(show.type, PlatformRequestType::ShowNativeKeyboard);
    EXPECT_EQ(show.parm1, 12);
    EXPECT_EQ(show.parm2, 3);
    EXPECT_EQ(show.x, -1000.0f);
    EXPECT_EQ(show.y, -1000.0f);
    EXPECT_EQ(show.sizeX, 217.0f);
    EXPECT_EQ(show.sizeY, 40.0f);
    EXPECT_EQ(show.value, 30.0f);
    EXPECT_EQ(show.text, "abc");
    EXPECT_EQ(requests[1].type, PlatformRequestType::HideNativeKeyboard);
    EXPECT_TRUE(requests[1].text.empty());
    // One keyboard opened and closed gives exactly one 42 followed by one 41.
    EXPECT_EQ(events, (std::vector<float>{42, 41}));
}

// A field that goes away with the keyboard open closes it; one detached first leaves no focus behind on its
// entity once that is deleted.
TEST_F(InputTextTest, DeletingTheFocusedFieldsEntityClosesTheKeyboard)
{
    InputTextRenderComponent* field = AddField("field");
    Call(field, "ActivateKeyboard");
    TakeRequests();
    // Detaching with deletion while focused sends exactly one hide request and clears the native
    // focus owner.
    root->DetachChild(field->GetParent(), true);
    const std::vector<PlatformMessage> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, PlatformRequestType::HideNativeKeyboard);
    EXPECT_EQ(events, (std::vector<float>{42, 41}));
    EXPECT_EQ(GetNativeInputFocusEntity(), nullptr);

    InputTextRenderComponent* detached = AddField("detached");
    Entity* entity = detached->GetParent();
    Call(detached, "ActivateKeyboard");
    // The component is detached without being deleted, so the test owns it and deletes it at the
    // end. Deleting its former entity must still clear the native focus that the component took.
    entity->DetachComponent(detached, false);
    root->DetachChild(entity, true);
    EXPECT_EQ(GetNativeInputFocusEntity(), nullptr);
    delete detached;
}

TEST_F(InputTextTest, TouchingASecondFieldHandsTheFocusOverThroughTheFrames)
{
    InputTextRenderComponent* first = AddField("first");
    InputTextRenderComponent* second = AddField("second");
    Call(first, "ActivateKeyboard");
    Frame();
    ASSERT_EQ(GetNativeInputFocusEntity(), first->GetParent());
    ASSERT_TRUE(IsNativeInputShown());

    // The touch arrives as the window layer's messages do: delivered at the start of a frame.
    bool shownAfterTouch = true;
    Entity* ownerAfterTouch = nullptr;
    // The touch list holds the position, the touched entity, finger 0 and 1; posting it with no
    // delay on the system clock runs it during the next frame.
    MessageManagerInstance()->CallStaticFunctionLater(
        [&](VariantList*) {
            VariantList touch(Variant(Vector2(1, 1)), Variant(second->GetParent()), Variant(uint32_t(0)),
                              Variant(uint32_t(1)));
            second->GetParent()->GetFunction("OnTouchStart")->operator()(&touch);
            // Right after the touch the keyboard is already marked hidden, but the first field
            // still owns the native focus until the update later in the same frame closes it.
            shownAfterTouch = IsNativeInputShown();
            ownerAfterTouch = GetNativeInputFocusEntity();
        },
        0, nullptr, TimingSystem::System);
    Frame();
    EXPECT_FALSE(shownAfterTouch);
    EXPECT_EQ(ownerAfterTouch, first->GetParent());
    // The touch slot names the second field's entity as its handler, even though that field is not
    // focused yet.
    EXPECT_EQ(app->GetTouchSlot(0)->GetHandler(), second->GetParent());
    // The same frame's update closed the first field.
    EXPECT_FALSE(Focused(first));
    EXPECT_EQ(GetNativeInputFocusEntity(), nullptr);
    EXPECT_FALSE(Focused(second));

    // The second field gains the focus, and the keyboard is shown again, only one frame later.
    Frame();
    EXPECT_TRUE(Focused(second));
    EXPECT_TRUE(IsNativeInputShown());
    EXPECT_EQ(GetNativeInputFocusEntity(), second->GetParent());
    EXPECT_FALSE(Focused(first));
}

TEST_F(InputTextTest, OneEnterClosesOrFocusesButNeverBoth)
{
    // The order of AddChild decides which field is on top, so both orders are run to show the
    // result does not depend on which field sees Enter first.
    for (bool focusedOnTop : {true, false})
    {
        SCOPED_TRACE(focusedOnTop ? "focused field on top" : "focused field below");
        events.clear();
        InputTextRenderComponent* chat = nullptr;
        InputTextRenderComponent* name = nullptr;
        if (focusedOnTop)
        {
            chat = AddField("chat");
            name = AddField("name");
        }
        else
        {
            name = AddField("name");
            chat = AddField("chat");
        }
        chat->GetVar("getFocusOnEnter")->Assign(uint32_t(1));
        name->GetVar("text")->Assign(std::string("kept"));
        Call(name, "ActivateKeyboard");

        // The first Enter only closes the focused field and keeps its text; the field with
        // getFocusOnEnter must not take the focus from the same message.
        Input(CharInput(13));
        Frame();
        EXPECT_FALSE(Focused(name));
        EXPECT_FALSE(Focused(chat));
        EXPECT_EQ(Text(name), "kept");
        EXPECT_EQ(events, (std::vector<float>{42, 41}));

        // With nothing focused, the second Enter focuses the chat field, which adds a single 42.
        Input(CharInput(13));
        Frame();
        EXPECT_TRUE(Focused(chat));
        EXPECT_FALSE(Focused(name));
        EXPECT_EQ(events, (std::vector<float>{42, 41, 42}));
        Call(chat, "CloseKeyboard");
        root->DeleteAllChildren();
        ResetScreenState();
    }
}

TEST_F(InputTextTest, HiddenOrDisabledFieldsLetGo)
{
    InputTextRenderComponent* field = AddField("field");
    Call(field, "ActivateKeyboard");
    // Hiding the entity drops the focus and the native focus owner at once, without waiting for a
    // frame.
    field->GetParent()->GetVar("visible")->Assign(uint32_t(0));
    EXPECT_FALSE(Focused(field));
    EXPECT_EQ(GetNativeInputFocusEntity(), nullptr);

    field->GetParent()->GetVar("visible")->Assign(uint32_t(1));
    Call(field, "ActivateKeyboard");
    field->GetVar("disabled")->Assign(uint32_t(1));
    EXPECT_FALSE(Focused(field));

    // A disabled field still takes the finger but not the focus.
    VariantList touch(Variant(Vector2(1, 1)), Variant(field->GetParent()), Variant(uint32_t(2)), Variant(uint32_t(1)));
    // Finger 2 is recorded in its own touch slot, with the disabled field's entity as the handler.
    field->GetParent()->GetFunction("OnTouchStart")->operator()(&touch);
    EXPECT_EQ(app->GetTouchSlot(2)->GetHandler(), field->GetParent());
    EXPECT_FALSE(Focused(field));
}

TEST_F(InputTextTest, APasswordNeverReachesTheLog)
{
    LogCapture capture;
    const std::string secret = "Zq7Pw9";
    // The entity name holds printf conversions; the log line expected below contains them
    // unchanged, so names reach the log as plain text.
    InputTextRenderComponent* password = AddField("password%s%n");
    password->GetVar("visualStyle")->Assign(uint32_t(1));
    InputTextRenderComponent* other = AddField("other");
    Call(password, "ActivateKeyboard");
    // Three characters are typed and the other three pasted, so both input paths carry parts of
    // the secret.
    for (char ch : secret.substr(0, 3))
        Input(CharInput(static_cast<uint8_t>(ch)));
    Input(PasteInput(secret.substr(3)));
    Frame();
    ASSERT_EQ(Text(password), secret);

    // The platform hid the keyboard; another field takes the input and the password field is told.
    SetNativeInputShown(false);
    Call(other, "ActivateKeyboard");
    // With the keyboard no longer shown, focusing another field logs the password field losing its
    // focus by name.
    EXPECT_TRUE(capture.HasLine("Item password%s%n losing focus, closing keyboard"));
    Call(password, "ActivateKeyboard");
    Frame();
    Frame();
    root->DeleteAllChildren();

    // The log file, the captured output and every console line are each searched for the whole
    // secret and for its typed prefix.
    const std::string log = ReadFileText(app.GetDirectory() + "log.txt");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(log.find("Zq7"), std::string::npos);
    EXPECT_EQ(capture.Output().find("Zq7"), std::string::npos);
    Console& console = app->GetConsole();
    for (uint32_t i = 0; i < console.GetLineCount(); i++)
        EXPECT_EQ(console.GetLine(i).find("Zq7"), std::string::npos);
}
