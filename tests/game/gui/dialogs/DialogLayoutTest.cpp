// The server dialog's layout with the game's fonts: buttons one under another are drawn in boxes that never
// overlap, at every window size; and a dialog open while the window changes size is built again for the new
// size, keeping what the player typed and ticked.

#include <functional>
#include <string>
#include <vector>

#include "source/gui/GenericDialog.h"
#include "tests/game/gui/ScreenLayoutTestSupport.h"
#include "tests/game/gui/dialogs/DialogTestSupport.h"
#include "vantor/core/MessageManager.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"

namespace
{
const char* const kGiftDialog = "add_label|big|The travelling shop|left\n"
                                "add_button|buy|Buy now|x\n"
                                "add_player_picker|give|Give to...\n"
                                "add_button|keep|Keep it|x\n"
                                "add_checkbox|wrap|Wrap it|0\n"
                                "add_text_input|note|Card:||12\n"
                                "end_dialog|shop|Cancel|OK\n";

Entity* Content(Entity* dialog) { return dialog ? dialog->FindEntityByName("scroll_child") : nullptr; }

bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class DialogLayoutTable : public DialogTest, public ::testing::WithParamInterface<WindowSize>
{};

// A finger down and up at the middle of the entity's drawn box, as the window layer posts a click.
void ClickOn(Entity* entity, const std::function<void()>& frames)
{
    ASSERT_NE(entity, nullptr);
    const Rect r = ScreenLayoutFixture::ScreenRect(entity);
    const Vector2 at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    MessageManagerInstance()->PostGUIWithParm(MessageType::TouchStart, at.x, at.y, 0, 0, TimingSystem::System);
    frames();
    MessageManagerInstance()->PostGUIWithParm(MessageType::TouchEnd, at.x, at.y, 0, 0, TimingSystem::System);
    frames();
}
}  // namespace

TEST_P(DialogLayoutTable, ButtonBoxesStepDownWithoutOverlapping)
{
    const WindowSize size = GetParam();
    SetScreenSizeAndOrientation(size.width, size.height, 3);
    Entity* content = Content(Open(kGiftDialog));
    ASSERT_NE(content, nullptr);
    Frames(1200);
    std::vector<Entity*> boxes;
    for (Entity* child : content->GetChildren())
        if (child->GetName().compare(0, 6, "BGRect") == 0)
            boxes.push_back(child);
    ASSERT_EQ(boxes.size(), 5u);
    for (Entity* box : boxes)
    {
        // Each box holds its button's text.
        Entity* button = content->FindEntityByName(box->GetName().substr(6));
        ASSERT_NE(button, nullptr) << box->GetName();
        const Rect b = ScreenLayoutFixture::ScreenRect(box), t = ScreenLayoutFixture::ScreenRect(button);
        EXPECT_TRUE(b.left <= t.left && t.right <= b.right && b.top <= t.top && t.bottom <= b.bottom)
            << button->GetName() << " " << ScreenLayoutFixture::Describe(t) << " in "
            << ScreenLayoutFixture::Describe(b);
        for (Entity* other : boxes)
            if (other != box)
                EXPECT_FALSE(Overlap(b, ScreenLayoutFixture::ScreenRect(other)))
                    << box->GetName() << " overlaps " << other->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DialogLayoutTable,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1024, 768}, WindowSize{1280, 1024},
                                           WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return SizeName(info.param); });

TEST_F(DialogTest, AResizedDialogIsBuiltForTheNewSizeAndKeepsWhatWasTypedAndTicked)
{
    ASSERT_TRUE(ConnectToServer());
    // In a world the title screen is long gone; here it would lie over the dialog and take the click.
    Find("MainMenu")->MarkForDeletion();
    Frames(20);
    Entity* dialog = Open(kGiftDialog);
    ASSERT_NE(dialog, nullptr);
    Frames(1200);
    TypeInto(Content(dialog)->FindEntityByName("input_string|note"), "Happy day");
    SetCheckboxChecked(Content(dialog)->FindEntityByName("input_checkbox|wrap"), true);
    AddEmbedData(dialog, "tilex|5");

    SetScreenSizeAndOrientation(800, 600, 3);
    Frames(100);
    Entity* fresh = Find("GenericDialog");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, dialog);
    // 800 wide less the margin of 100 of 1024 on each side; the old window is gone.
    EXPECT_LE(ScreenLayoutFixture::ScreenRect(fresh).right, 800 - 78.125f + 0.5f);
    EXPECT_EQ(Find("GenericDialogReplaced"), nullptr);
    for (const std::string& line : ScreenLayoutFixture::ControlsOutside(fresh, Rect(0, 0, 800, 600)))
        ADD_FAILURE() << line;

    // OK, clicked where it is drawn now, sends what was typed and ticked before the resize.
    ClickOn(Content(fresh)->FindEntityByName("button_ok"), [this] { Frames(20); });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActionTexts(),
              (std::vector<std::string>{"action|dialog_return\ndialog_name|shop\ntilex|5\nwrap|1\nnote|Happy day\n"}));
}

TEST_F(DialogTest, ADialogSetAsideForThePickerStaysAsideThroughAResizeAndComesBackInside)
{
    Find("MainMenu")->MarkForDeletion();
    Frames(20);
    Entity* dialog = Open(kGiftDialog);
    Frames(1200);
    ClickOn(Content(dialog)->FindEntityByName("player_picker_give"), [this] { Frames(20); });
    Frames(500);
    ASSERT_NE(Find("PlayerPick"), nullptr);

    SetScreenSizeAndOrientation(800, 600, 3);
    Frames(100);
    Entity* fresh = Find("GenericDialog");
    ASSERT_NE(fresh, nullptr);
    EXPECT_GE(ScreenLayoutFixture::ScreenRect(fresh).left, 800.0f) << "one screen to the right";
    EXPECT_TRUE(IsDisabled(Content(fresh)->FindEntityByName("button_ok")));

    ClickOn(Find("PlayerPick")->FindEntityByName("cancel"), [this] { Frames(20); });
    Frames(700);
    EXPECT_FALSE(IsDisabled(Content(fresh)->FindEntityByName("button_ok")));
    for (const std::string& line : ScreenLayoutFixture::ControlsOutside(fresh, Rect(0, 0, 800, 600)))
        ADD_FAILURE() << line;
}
