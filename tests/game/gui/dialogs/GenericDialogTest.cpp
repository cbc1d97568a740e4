/*
 * Tests for the server-requested generic dialog, driven through DialogTest's Open, which hands a
 * description text to OnDialogRequest. Most tests open a dialog and advance the hand-moved clock
 * 1100 ms so the opening bounce ends. They then act through clicks, typing, Escape or taps. Reply
 * tests call Settle before reading ActionTexts, so that every text sent so far has reached the
 * test server. The tests cover window size and placement, keyboard focus, item order and colours,
 * exact reply texts, cancelling, ignored requests, the world select menu and the player picker.
 */
#include <functional>
#include <string>
#include <vector>

#include "source/gui/DialogReply.h"
#include "source/gui/GenericDialog.h"
#include "source/gui/HudLayout.h"
#include "source/gui/PlayerPicker.h"
#include "tests/game/gui/dialogs/DialogTestSupport.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"

namespace
{
// The reply for this description shows the embedded "tilex|5" value coming back as "tilex|5|" with
// a trailing bar.
const char* const kShop = "embed_data|tilex|5\n"
                          "add_text_input|amount|Amount:||2\n"
                          "add_checkbox|gift|Gift wrap|0\n"
                          "end_dialog|shop|Cancel|OK\n";

// Dialog items live under "scroll_child". A null dialog gives null here rather than a crash.
Entity* Content(Entity* dialog) { return dialog ? dialog->FindEntityByName("scroll_child") : nullptr; }

// On the 1024 x 768 screen, only disable_resize keeps the full window. Without it the window
// shrinks to its content and stays centred.
TEST_F(DialogTest, WindowKeepsItsFullSizeOnlyWithDisableResize)
{
    Entity* full = Open("disable_resize\nadd_label|small|Hi|left\n");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetParent(), Find("WorldSpecificGUI"));
    // It opens from a collapsed height and bounces to its size within a second.
    EXPECT_EQ(GetEntitySize(full).y, 21.0f);
    Frames(1100);
    // The full window leaves 100 on each side: 1024 - 200 = 824 and 768 - 200 = 568.
    EXPECT_EQ(GetEntitySize(full), Vector2(824, 568));
    EXPECT_EQ(GetEntityPosition(full), Vector2(100, 100));
    CloseGenericDialog(nullptr, true);
    // Waiting out the collapse lets the closing window go, so the next Open finds the new dialog
    // by name.
    Frames(600);
    ASSERT_EQ(Find("GenericDialogClosing"), nullptr);

    Entity* shrunk = Open("add_label|small|Hi|left\n");
    ASSERT_NE(shrunk, nullptr);
    Frames(1100);
    const Vector2 size = GetEntitySize(shrunk);
    EXPECT_LT(size.x, 824.0f);
    EXPECT_LT(size.y, 568.0f);
    const Vector2 at = GetEntityPosition(shrunk);
    // The middle of the shrunk window is the middle of the screen: (512, 384).
    EXPECT_FLOAT_EQ(at.x + size.x / 2, 512.0f);
    EXPECT_FLOAT_EQ(at.y + size.y / 2, 384.0f);
    CloseGenericDialog(nullptr, true);
    Frames(600);

    // Buttons start right of the column's left edge; shrunk to them, the area still has nothing to scroll sideways.
    Entity* shop = Open("add_label|big|Shop|left\nadd_textbox|Pick what you want.|left\nend_dialog|shop|Cancel|OK\n");
    ASSERT_NE(shop, nullptr);
    Frames(1100);
    EntityComponent* scroll = shop->FindEntityByName("scroll")->FindComponentByName("Scroll");
    ASSERT_NE(scroll, nullptr);
    // A left bound of 0 means nothing lies left of the view, so there is nothing to scroll
    // sideways.
    EXPECT_EQ(scroll->GetVar("boundsRect")->GetRect().left, 0.0f);
}

TEST_F(DialogTest, TouchPlatformLeavesTheLowerHalfToTheKeyboardOnlyForATextInput)
{
    OverridePlatformId(PlatformId::Android);
    struct Row
    {
        const char* m_description;
        float m_height;
    };
    // M is 28 on a touch platform: H / 2 - M = 356, H - 2M = 712.
    for (const Row& row : {Row{"disable_resize\nadd_text_input|n|Name:|x|5\n", 356},
                           Row{"disable_resize\nadd_label|small|add_text_input|left\n", 712}})
    {
        Entity* dialog = Open(row.m_description);
        ASSERT_NE(dialog, nullptr) << row.m_description;
        Frames(1100);
        // The width is 1024 - 2 x 28 = 968. The second row shows that a label whose text merely
        // names an input still gets the full height.
        EXPECT_EQ(GetEntitySize(dialog), Vector2(968, row.m_height)) << row.m_description;
        EXPECT_EQ(GetEntityPosition(dialog), Vector2(28, 28)) << row.m_description;
        CloseGenericDialog(nullptr, true);
        Frames(600);
    }
    // Shrunk to its content, the window with a text input keeps its top at M.
    Entity* dialog = Open("add_text_input|n|Name:|x|5\n");
    Frames(1100);
    EXPECT_EQ(GetEntityPosition(dialog).y, 28.0f);
}

// Only the first field gets focus. OK alone is bound to the Return key; Cancel has no key
// component.
TEST_F(DialogTest, FirstTextFieldOwnsTheKeyboardAndEnterClicksOk)
{
    Entity* dialog = Open("add_text_input|a||x|5\nadd_text_input|b||y|5\nend_dialog|d|Cancel|OK\n");
    ASSERT_NE(dialog, nullptr);
    EntityComponent* first = dialog->FindEntityByName("input_string|a")->FindComponentByName("InputTextRender");
    EntityComponent* second = dialog->FindEntityByName("input_string|b")->FindComponentByName("InputTextRender");
    EXPECT_EQ(first->GetVar("hasFocus")->GetUint32(), 1u);
    EXPECT_NE(second->GetVar("hasFocus")->GetUint32(), 1u);
    // The trailing 5 of the line becomes the field's maximum length.
    EXPECT_EQ(first->GetVar("inputLengthMax")->GetUint32(), 5u);
    EXPECT_EQ(first->GetVar("filtering")->GetUint32(), 1u);
    EntityComponent* enter = dialog->FindEntityByName("button_ok")->FindComponentByName("SelectButtonWithCustomInput");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->GetVar("keycode")->GetUint32(), WinKey::Return);
    EXPECT_EQ(dialog->FindEntityByName("button_cancel")->FindComponentByName("SelectButtonWithCustomInput"), nullptr);
}

TEST_F(DialogTest, ItemsGoDownTheColumnWithTheirNamesAndColours)
{
    Entity* dialog = Open("add_label|big|Title|center\nadd_textbox|Text|center\nadd_button|buy|Buy|x\n"
                          "add_player_picker|target|Give\nend_dialog|d|No|Yes\n");
    ASSERT_NE(dialog, nullptr);
    Entity* content = Content(dialog);
    // The test takes the item column as 60 narrower than the 824 full window, so centred items sit
    // at x = 382.
    const float itemWidth = 824 - 60;
    Entity* label = content->FindEntityByName("label");
    Entity* textbox = content->FindEntityByName("textbox");
    // Centred items hang from the column's middle, inside it.
    EXPECT_EQ(GetEntityPosition(label).x, itemWidth / 2);
    EXPECT_EQ(GetEntityPosition(textbox).x, itemWidth / 2);
    EXPECT_EQ(GetEntityAlignment(textbox), 5u);
    std::vector<float> ys;
    // Buttons are named "_button_" plus their name and pickers "player_picker_" plus theirs.
    // Cancel closes the column, and OK shares its row.
    for (const char* name : {"label", "textbox", "_button_buy", "player_picker_target", "button_cancel"})
    {
        Entity* e = content->FindEntityByName(name);
        ASSERT_NE(e, nullptr) << name;
        ys.push_back(GetEntityPosition(e).y);
    }
    for (size_t i = 1; i < ys.size(); i++)
        EXPECT_GT(ys[i], ys[i - 1]);
    EXPECT_EQ(GetEntityPosition(content->FindEntityByName("button_ok")).y, ys.back());
    struct Box
    {
        const char* m_name;
        uint32_t m_color;
    };
    // Each button's background box is named "BGRect" plus the button entity's name. OK and the buy
    // button share one colour, and Cancel has another.
    for (const Box& box : {Box{"BGRectbutton_ok", 0xCCB887FF}, Box{"BGRectbutton_cancel", 0x04CCFDFF},
                           Box{"BGRect_button_buy", 0xCCB887FF}})
    {
        Entity* e = content->FindEntityByName(box.m_name);
        ASSERT_NE(e, nullptr) << box.m_name;
        EXPECT_EQ(e->GetVar("color")->GetUint32(), box.m_color) << box.m_name;
    }
}

// One reply case: the test name, the description opened, an optional step run on the content
// before the click, the entity clicked, and the exact text the server must receive.
struct ReplyCase
{
    const char* m_label;
    std::string m_description;
    // What the player does before the click.
    std::function<void(Entity* content)> m_fill;
    const char* m_click;
    std::string m_reply;
};

class DialogReplyTable : public DialogTest, public ::testing::WithParamInterface<ReplyCase>
{};

TEST_P(DialogReplyTable, ServerGetsTheExactText)
{
    const ReplyCase& c = GetParam();
    ASSERT_TRUE(ConnectToServer());
    Entity* dialog = Open(c.m_description);
    ASSERT_NE(dialog, nullptr);
    Frames(1100);
    Entity* content = Content(dialog);
    if (c.m_fill)
        c.m_fill(content);
    // Press clicks at the middle of where the entity is drawn, so a covered or misplaced button
    // fails here.
    Press(content->FindEntityByName(c.m_click));
    ASSERT_TRUE(Settle());
    const std::vector<std::string> texts = ActionTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.m_reply);
    // Kind 2, the text, one 0 byte.
    const std::vector<ReceivedGamePacket> packets = server().ReceivedOfKind(2);
    ASSERT_FALSE(packets.empty());
    // For a reply of n characters the packet holds 4 + n + 1 bytes.
    EXPECT_EQ(packets[0].bytes.size(), 4 + c.m_reply.size() + 1);
    EXPECT_EQ(packets[0].bytes.back(), 0);
    // The reply itself must not be written to the log.
    EXPECT_FALSE(log.Contains(c.m_reply));
}

// Embedded data lines end in '|'. A button's line comes after all embedded data, even data
// declared after the button. A typed '|' is not escaped. Without end_dialog the name is empty. A
// bare embed_data adds an empty line.
INSTANTIATE_TEST_SUITE_P(
    Replies, DialogReplyTable,
    ::testing::Values(
        ReplyCase{"TheShopExample", kShop,
                  [](Entity* content) {
                      TypeInto(content->FindEntityByName("input_string|amount"), "3");
                      SetCheckboxChecked(content->FindEntityByName("input_checkbox|gift"), true);
                  },
                  "button_ok", "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|3\ngift|1\n"},
        ReplyCase{"AButtonAddsItsLineOnceAfterTheData",
                  "embed_data|tilex|5\nadd_button|buy|Buy|x\nadd_checkbox|gift|Gift|0\nembed_data|tiley|7\n"
                  "end_dialog|shop||OK\n",
                  nullptr, "_button_buy",
                  "action|dialog_return\ndialog_name|shop\ntilex|5|\ntiley|7|\nbuttonClicked|buy\ngift|0\n"},
        ReplyCase{"ABarTypedGoesOutUnchanged", "add_text_input|f||x|10\nend_dialog|d||OK\n",
                  [](Entity* content) { TypeInto(content->FindEntityByName("input_string|f"), "a|b"); },
                  "button_ok", "action|dialog_return\ndialog_name|d\nf|a|b\n"},
        ReplyCase{"NoEndGivesAnEmptyName", "add_button|go|Go|x\n", nullptr, "_button_go",
                  "action|dialog_return\ndialog_name|\nbuttonClicked|go\n"},
        ReplyCase{"EmbedDataAloneGivesALineFeed", "embed_data\nend_dialog|d||OK\n", nullptr, "button_ok",
                  "action|dialog_return\ndialog_name|d\n\n"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.m_label); });

// Cancel logs "Canceled", renames the window for its collapse and disables OK at once. In the
// second half, a click at OK's old place 100 ms after the first press must add no second reply or
// "OK" log line.
TEST_F(DialogTest, CancelSendsNothingAndTwoQuickOksSendOnce)
{
    ASSERT_TRUE(ConnectToServer());
    Entity* dialog = Open(kShop);
    Frames(1100);
    Press(Content(dialog)->FindEntityByName("button_cancel"));
    EXPECT_TRUE(log.HasLine("Canceled"));
    EXPECT_EQ(dialog->GetName(), "GenericDialogClosing");
    EXPECT_TRUE(IsDisabled(Content(dialog)->FindEntityByName("button_ok")));
    Frames(600);
    EXPECT_EQ(Find("GenericDialogClosing"), nullptr);

    dialog = Open(kShop);
    Frames(1100);
    Entity* ok = Content(dialog)->FindEntityByName("button_ok");
    Press(ok);
    // Where OK was, as the dialog collapses.
    const Vector2 at = PlayerInput::Middle(ok);
    Frames(100);
    m_input.ClickAt(at);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActionTexts().size(), 1u);
    EXPECT_EQ(log.Count("\nOK\n"), 1u);
}

TEST_F(DialogTest, CheckboxClickOnlyToggles)
{
    Entity* dialog = Open(kShop);
    Entity* box = Content(dialog)->FindEntityByName("input_checkbox|gift");
    ASSERT_NE(box, nullptr);
    Frames(1100);
    Press(box);
    EXPECT_TRUE(IsCheckboxChecked(box));
    // A click on the box toggles it but does not close the dialog.
    EXPECT_EQ(dialog->GetName(), "GenericDialog");
    // The box's label shares the name's start but is no check box: it gives no line.
    ASSERT_NE(Content(dialog)->FindEntityByName("input_checkbox|gift_text"), nullptr);
    // The reply is built directly from the content here; the untouched field still gives an empty
    // "amount|" line.
    EXPECT_EQ(MakeDialogReplyText(Content(dialog)),
              "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|\ngift|1\n");
}

// A request while a dialog is open is dropped, so the second Open still finds dialog "a". Closing
// slides the HUD back at once, and a request during the collapse opens a new dialog.
TEST_F(DialogTest, RequestIsIgnoredWhileOpenButNotWhileClosing)
{
    Open("end_dialog|a||OK\n");
    Entity* second = Open("end_dialog|b||OK\n");
    EXPECT_TRUE(log.HasLine("Ignoring dialog request"));
    // The second Open returned the first dialog, since Find looks the dialog up by name.
    EXPECT_EQ(Content(second)->GetVar("returnName")->GetString(), "a");
    EXPECT_TRUE(GetHudLayout().slidOut);
    CloseGenericDialog(nullptr, false);
    EXPECT_FALSE(GetHudLayout().slidOut);
    Frames(100);
    Entity* third = Open("end_dialog|c||OK\n");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Content(third)->GetVar("returnName")->GetString(), "c");
    EXPECT_TRUE(GetHudLayout().slidOut);
}

// Also where no HUD is (over the world select screen), and whatever buttons the dialog has.
TEST_F(DialogTest, EscapeClosesADialogOnce)
{
    // Dialogs come once the title screen is gone.
    Find("MainMenu")->MarkForDeletion();
    // Lets the marked title screen be deleted before any dialog opens.
    Frames(10);
    for (const char* description : {"add_label|small|Nothing to press|left\n", "end_dialog|d|Cancel|OK\n"})
    {
        SCOPED_TRACE(description);
        Entity* dialog = Open(description);
        // One description has no buttons and the other has both; Escape must close either.
        m_input.Escape();
        EXPECT_EQ(dialog->GetName(), "GenericDialogClosing");
        // A second Escape during the collapse asks nothing of the program.
        m_input.Escape();
        // Checks that the second Escape posted no request to quit the program.
        for (const PlatformMessage& m : app()->GetPlatformMessages())
            EXPECT_NE(m.type, PlatformRequestType::ExitProgram);
        Frames(600);
        EXPECT_EQ(Find("GenericDialogClosing"), nullptr);
    }
}

// The dialog hangs under a "DialogParent" inside the menu and disables both of its buttons. After
// Cancel, Back is enabled again, and Start is enabled only if it was enabled before the dialog
// opened.
TEST_F(DialogTest, OverTheWorldSelectMenuItsButtonsComeBackButAPendingStartDoesNot)
{
    for (bool pending : {false, true})
    {
        Entity* menu = Find("GUI")->AddChild(new Entity("WorldSelectMenu"));
        Entity* start = AddTextButton(menu, "Start", 10, 10, "Start", false);
        Entity* back = AddTextButton(menu, "Back", 10, 50, "Back", false);
        if (pending)
            DisableEntityButtons(start, true);
        Entity* dialog = Open("end_dialog|d|Cancel|OK\n");
        ASSERT_NE(dialog, nullptr);
        Entity* parent = dialog->GetParent();
        ASSERT_EQ(parent->GetName(), "DialogParent");
        EXPECT_EQ(parent->GetParent(), menu);
        EXPECT_TRUE(IsDisabled(start));
        EXPECT_TRUE(IsDisabled(back));
        // What the fade of the world select screen makes.
        Entity* fader = parent->AddChild(new Entity("WorldFader"));
        fader->GetVar("alpha")->Assign(0.7f);

        Frames(1100);
        Press(Content(dialog)->FindEntityByName("button_cancel"));
        // Taken on the game clock, which the timed fade steps follow.
        const uint32_t closed = GameTick();
        EXPECT_EQ(IsDisabled(start), pending);
        EXPECT_FALSE(IsDisabled(back));
        // The fader holds for 500 ms, fades out over 400 ms, and goes with its parent at 900 ms.
        RunUntilGameTick(closed + 490);
        EXPECT_FLOAT_EQ(fader->GetVar("alpha")->GetFloat(), 0.7f);
        RunUntilGameTick(closed + 880);
        ASSERT_NE(Find("DialogParent"), nullptr);
        EXPECT_LT(Find("WorldFader")->GetVar("alpha")->GetFloat(), 0.1f);
        // The parent goes at 900 ms; the extra frames let the deletion take effect before the
        // lookups.
        RunUntilGameTick(closed + 900);
        Frames(10);
        EXPECT_EQ(Find("DialogParent"), nullptr);
        EXPECT_EQ(Find("WorldFader"), nullptr);
        // Removes this round's menu so the next round builds its own without a second one beside
        // it.
        menu->MarkForDeletion();
        Frames(10);
    }
}

// One picker between embedded data and a named end.
const char* const kPicker = "embed_data|tilex|5\nadd_player_picker|target|Give to...\nend_dialog|shop|Cancel|OK\n";

// The picker logs its variable, opens "PlayerPick" beside the dialog, disables OK and slides the
// dialog one screen (1024) to the right within 500 ms. The first tap answers it and closes the
// dialog.
TEST_F(DialogTest, ATappedPlayerAnswersThePicker)
{
    ASSERT_TRUE(ConnectToServer());
    Entity* dialog = Open(kPicker);
    Frames(1100);
    const float x = GetEntityPosition(dialog).x;
    Press(Content(dialog)->FindEntityByName("player_picker_target"));
    EXPECT_TRUE(log.HasLine("You clicked player picker, which will be put in var target"));
    Entity* picker = Find("PlayerPick");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetParent(), dialog->GetParent());
    EXPECT_EQ(picker->GetVar("varName")->GetString(), "target");
    EXPECT_TRUE(IsDisabled(Content(dialog)->FindEntityByName("button_ok")));
    Frames(500);
    EXPECT_FLOAT_EQ(GetEntityPosition(dialog).x, x + 1024);

    // The first value, 12, becomes the reply's "target|12".
    VariantList tap{Variant(int32_t(12)), Variant(uint32_t(0))};
    logic().onNetObjectTapped(&tap);
    // A second tap while the picker slides away sends nothing more.
    logic().onNetObjectTapped(&tap);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActionTexts(), std::vector<std::string>{"action|dialog_return\ndialog_name|shop\ntilex|5|\ntarget|12\n"});
    EXPECT_EQ(dialog->GetName(), "GenericDialogClosing");
    Frames(600);
    EXPECT_EQ(Find("BeingDeleted"), nullptr);
    // Once gone, the picker hears no taps.
    EXPECT_TRUE(logic().onNetObjectTapped.Empty());
}

// After Cancel, OK stays disabled until the dialog is back home 400 game ms later. Nothing is sent
// until OK is pressed, and then the reply holds only the embedded data.
TEST_F(DialogTest, PickerCancelBringsTheDialogBackUsableAndSendsNothing)
{
    ASSERT_TRUE(ConnectToServer());
    Entity* dialog = Open(kPicker);
    Frames(1100);
    const Vector2 home = GetEntityPosition(dialog);
    Press(Content(dialog)->FindEntityByName("player_picker_target"));
    Frames(500);
    Entity* cancel = Find("PlayerPick")->FindEntityByName("cancel");
    ASSERT_NE(cancel, nullptr);
    Press(cancel);
    const uint32_t pressed = GameTick();
    EXPECT_TRUE(log.HasLine("Submenu canceled, showing generic menu again"));
    RunUntilGameTick(pressed + 390);
    EXPECT_TRUE(IsDisabled(Content(dialog)->FindEntityByName("button_ok")));
    RunUntilGameTick(pressed + 400);
    Frames(20);
    EXPECT_NEAR(GetEntityPosition(dialog).x, home.x, 0.01f);
    Entity* ok = Content(dialog)->FindEntityByName("button_ok");
    EXPECT_FALSE(IsDisabled(ok));
    Frames(600);
    EXPECT_EQ(Find("PlayerPick"), nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ActionTexts().empty());
    Press(ok);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActionTexts(), std::vector<std::string>{"action|dialog_return\ndialog_name|shop\ntilex|5|\n"});
}

// Closing the dialog also removes its open picker and the picker's tap listener.
TEST_F(DialogTest, ClosingTheDialogByNameTakesItsPicker)
{
    Entity* dialog = Open(kPicker);
    Frames(1100);
    Press(Content(dialog)->FindEntityByName("player_picker_target"));
    ASSERT_NE(Find("PlayerPick"), nullptr);
    // The route of the HUD's Back key and of KillGameMenu.
    CloseGenericDialog(nullptr, true);
    Frames(10);
    EXPECT_EQ(Find("PlayerPick"), nullptr);
    EXPECT_TRUE(logic().onNetObjectTapped.Empty());
}

// With no dialog open, the close call must not slide the HUD in.
TEST_F(DialogTest, ClosingByNameFindsNothingWithoutADialog)
{
    CloseGenericDialog(nullptr, true);
    EXPECT_FALSE(log.Contains("SlideHudIn"));
}
}  // namespace
