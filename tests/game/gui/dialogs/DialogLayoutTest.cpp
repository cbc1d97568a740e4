// The server dialog's layout with the game's fonts: buttons one under another are drawn in boxes that never
// overlap, at every window size; and a dialog open while the window changes size is built again for the new
// size, keeping what the player typed and ticked.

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
    const Rect ok = ScreenLayoutFixture::ScreenRect(Content(fresh)->FindEntityByName("button_ok"));
    const Vector2 at((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    MessageManagerInstance()->PostGUIWithParm(MessageType::TouchStart, at.x, at.y, 0, 0, TimingSystem::System);
    Frames(20);
    MessageManagerInstance()->PostGUIWithParm(MessageType::TouchEnd, at.x, at.y, 0, 0, TimingSystem::System);
    Frames(20);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActionTexts(),
              (std::vector<std::string>{"action|dialog_return\ndialog_name|shop\ntilex|5\nwrap|1\nnote|Happy day\n"}));
}
