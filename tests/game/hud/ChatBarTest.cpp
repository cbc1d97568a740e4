/*
 * Checks the in-world chat bar: which typed keys open it, how Enter, the CHAT button and Back
 * close it, and its placeholder on a phone. Against a connected test server, it also checks what
 * Enter sends. ChatBarTest uses a HUD fixture with no server; ChatSendTest adds the server and
 * reads the kind 2 texts it received. Each test starts in a world after a few frames. Keys go
 * through the fixture's Type, which turns each code into a key press or typed text.
 */
#include <string>
#include <vector>

#include "source/gui/ChatBar.h"
#include "source/gui/GameMenu.h"
#include "tests/game/hud/HudTestSupport.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityUtils.h"

namespace
{
// The carriage-return character code, which the fixture's Type sends as the Return key.
const uint32_t kEnter = 13;

// Counts every ExitProgram request in the app's platform message list.
int CountExitRequests(App* app)
{
    int count = 0;
    for (const PlatformMessage& m : app->GetPlatformMessages())
        if (m.type == PlatformRequestType::ExitProgram)
            count++;
    return count;
}
}  // namespace

class ChatBarTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Entering a world builds the HUD, including the CHAT button and the place the bar opens
        // in.
        EnterWorld();
        Frames(3);
    }

    // Back to no bar and no focused field.
    void Reset()
    {
        // Closes the focused field's keyboard before the bar, so no field keeps the focus into the
        // next case.
        if (Entity* owner = GetNativeInputFocusEntity())
            (*Input(owner)->GetFunction("CloseKeyboard"))(nullptr);
        CloseChatInput();
        Frames(3);
    }
};

struct TypedCase
{
    // Name shown in the trace of a failing case.
    const char* label;
    // Character code handed to Type.
    uint32_t ch;
    const char* blocker;  // an entity that exists while the key is typed, or null
    // Whether the bar must exist after the key.
    bool opens;
    // Expected bar text when it opens; a letter that opens the bar becomes its first character.
    const char* text;
};

TEST_F(ChatBarTest, TypedCharactersOpenTheBarOnlyForTextAndEnter)
{
    // Of the letters tried, a, w, s and d leave the bar shut while b and A open it. Enter opens it
    // empty unless a GenericDialog or a closing bar (ConsoleInputBGDelete) exists. Control codes
    // and F5 do not open it.
    const TypedCase cases[] = {
        {"a", 'a', nullptr, false, ""},
        {"w", 'w', nullptr, false, ""},
        {"s", 's', nullptr, false, ""},
        {"d", 'd', nullptr, false, ""},
        {"b", 'b', nullptr, true, "b"},
        {"A", 'A', nullptr, true, "A"},
        {"Enter", kEnter, nullptr, true, ""},
        {"Enter under a dialog", kEnter, "GenericDialog", false, ""},
        {"Enter while a bar closes", kEnter, "ConsoleInputBGDelete", false, ""},
        {"backspace", 8, nullptr, false, ""},
        {"escape code 27", 27, nullptr, false, ""},
        {"delete code 127", 127, nullptr, false, ""},
        {"Escape", VirtualKey::Back, nullptr, false, ""},
        {"F5", VirtualKey::F1 + 4, nullptr, false, ""},
    };
    ASSERT_EQ(Find("ConsoleInputBG"), nullptr) << "a world starts without the bar";
    for (const TypedCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The blocker lives under the root only for this case and is marked for deletion after it.
        Entity* blocker = c.blocker ? Root()->AddChild(new Entity(c.blocker)) : nullptr;
        Type(c.ch);
        Frame(20);
        EXPECT_EQ(Find("ConsoleInputBG") != nullptr, c.opens);
        if (c.opens)
        {
            EXPECT_EQ(ChatText(), c.text);
            EXPECT_EQ(GetNativeInputFocusEntity(), Find("ConsoleInputBox"));
        }
        if (blocker)
            blocker->MarkForDeletion();
        // Each case ends with no bar and no focused field, so the next case starts as the world
        // did.
        Reset();
    }
}

TEST_F(ChatBarTest, EnterTwiceOnAnEmptyBarClosesItWithoutText)
{
    Type(kEnter);
    Frame(20);
    ASSERT_NE(Find("ConsoleInputBG"), nullptr);
    EXPECT_EQ(ChatText(), "");
    // A second Enter on an empty bar closes it and leaves no field focused.
    Type(kEnter);
    Frames(3);
    EXPECT_EQ(Find("ConsoleInputBG"), nullptr);
    EXPECT_EQ(GetNativeInputFocusEntity(), nullptr);
}

TEST_F(ChatBarTest, ChatButtonOpensAndClosesTheBar)
{
    Press(Find("CHAT"));
    EXPECT_NE(Find("ConsoleInputBG"), nullptr);
    // Past the button's repeat delay.
    Frames(15);
    // A second press closes the bar again.
    Press(Find("CHAT"));
    Frames(2);
    EXPECT_EQ(Find("ConsoleInputBG"), nullptr);
    EXPECT_TRUE(m_log.Contains("Clicked CHAT entity at"));
}

TEST_F(ChatBarTest, PhonePlatformShowsTapPlaceholder)
{
    EXPECT_EQ(ChatPlaceholderText(), "(Type to chat)");
    OverridePlatformId(PlatformId::IPhone);
    Press(Find("CHAT"));
    EntityComponent* input = Input(Find("ConsoleInputBox"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetVar("placeHolderText")->GetString(), "(Tap to chat)");
}

TEST_F(ChatBarTest, BackClosesTheFieldThenCancelsTheDialogThenExits)
{
    Type('b');
    Frame(20);
    ASSERT_EQ(GetNativeInputFocusEntity(), Find("ConsoleInputBox"));

    // First Back: only the focused field closes, and no exit is requested.
    Type(VirtualKey::Back);
    EXPECT_EQ(GetNativeInputFocusEntity(), nullptr);
    EXPECT_EQ(CountExitRequests(App()), 0);

    // Second stage: with a GenericDialog holding a scroll_child, Back renames the dialog to
    // GenericDialogClosing instead of exiting.
    Entity* dialog = Root()->AddChild(new Entity("GenericDialog"));
    dialog->AddChild(new Entity("scroll_child"));
    Type(VirtualKey::Back);
    EXPECT_EQ(dialog->GetName(), "GenericDialogClosing");
    EXPECT_EQ(CountExitRequests(App()), 0);
    dialog->MarkForDeletion();
    Frame(1);

    // With neither a focused field nor a dialog left, Back requests exactly one program exit.
    Type(VirtualKey::Back);
    EXPECT_EQ(CountExitRequests(App()), 1);
}

class ChatSendTest : public HudServerTest
{
protected:
    void SetUp() override
    {
        HudServerTest::SetUp();
        EnterWorld();
        Frames(3);
    }
    // Kind 2 texts that begin with "action|input"; rfind from position 0 matches only a prefix.
    std::vector<std::string> ChatPackets()
    {
        std::vector<std::string> out;
        for (const std::string& text : ActionTexts())
            if (text.rfind("action|input", 0) == 0)
                out.push_back(text);
        return out;
    }
    // Lets the network run for a while, so a packet sent by mistake would have arrived.
    void Settle() { Drive("a quiet spell", [] { return false; }, QuietLimits()); }
    // Thirty drive steps with a condition that never holds, so Settle runs until the step limit.
    static DriveLimits QuietLimits()
    {
        DriveLimits limits;
        limits.maxSteps = 30;
        return limits;
    }
};

TEST_F(ChatSendTest, EnterSendsExactlyTheChatPacketAndDoesNotReopen)
{
    TypeText("hello");
    Frame(20);
    ASSERT_EQ(ChatText(), "hello");
    Type(kEnter);
    ASSERT_TRUE(Drive("the chat packet", [this] { return !ChatPackets().empty(); }));
    Settle();
    std::vector<ReceivedGamePacket> packets;
    for (const ReceivedGamePacket& p : Server().ReceivedOfKind(2))
        if (p.Text().rfind("action|input", 0) == 0)
            packets.push_back(p);
    ASSERT_EQ(packets.size(), 1u);
    const std::string body = "action|input\n|text|hello";
    // The expected packet is four bytes of kind with 2 in the first byte, then the text, then one
    // zero byte.
    std::vector<uint8_t> expected = {2, 0, 0, 0};
    expected.insert(expected.end(), body.begin(), body.end());
    expected.push_back(0);
    EXPECT_EQ(packets[0].bytes, expected);
    // The Enter that sends the line also closes the bar.
    EXPECT_EQ(Find("ConsoleInputBG"), nullptr) << "the sending Enter must not open the bar again";
}

TEST_F(ChatSendTest, EmptyEnterAndLostFocusSendNothing)
{
    // The first Enter opens an empty bar and the second closes it without sending; the typed h
    // then opens it again and starts the text.
    Type(kEnter);
    Type(kEnter);
    TypeText("hi");
    Frame(20);
    ASSERT_EQ(ChatText(), "hi");
    // Another field takes the keyboard: the chat line stays and is not sent.
    Entity* other = AddTextInput(Root(), "OtherField", 10, 600, "", 0, 0);
    OpenTextInputKeyboard(other);
    Frame(20);
    Settle();
    EXPECT_TRUE(ChatPackets().empty());
    EXPECT_EQ(ChatText(), "hi");
}

TEST_F(ChatSendTest, DisconnectedLineIsClearedNotSent)
{
    // On a phone the bar stays open after Enter, so the cleared text can be read afterwards.
    OverridePlatformId(PlatformId::IPhone);
    Client().Disconnect();
    // Waits until the client reports it is disconnected before typing.
    ASSERT_TRUE(Drive("the disconnect", [this] { return !Client().connected; }));
    TypeText("hello");
    Type(kEnter);
    Settle();
    EXPECT_TRUE(ChatPackets().empty());
    ASSERT_NE(Find("ConsoleInputBG"), nullptr) << "the bar stays open on a phone";
    EXPECT_EQ(ChatText(), "");
}

TEST_F(ChatSendTest, PhoneKeepsTheBarOpenAfterSending)
{
    OverridePlatformId(PlatformId::IPhone);
    TypeText("yo");
    Type(kEnter);
    ASSERT_TRUE(Drive("the chat packet", [this] { return !ChatPackets().empty(); }));
    // The packet carries the typed line after "|text|".
    EXPECT_EQ(ChatPackets().front(), "action|input\n|text|yo");
    EXPECT_NE(Find("ConsoleInputBG"), nullptr);
    EXPECT_EQ(ChatText(), "");
}
