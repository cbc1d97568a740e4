// The world select screen against this test's game server: what "Enter World" sends, what "Back" ends.

#include <gtest/gtest.h>

#include "source/gui/WorldSelectMenu.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/server/ServerPackets.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/platform/ScreenScaling.h"

// Logs on, types a world name, presses Enter World and checks the join text and the saved last
// world, then presses Back and waits for the server to see the disconnect.
TEST_F(OnlineFlowTest, WorldSelectSendsTheRawNameThenBackLogsOff)
{
    ASSERT_TRUE(LogOn());
    // The window the player clicks in.
    SetScreenSizeAndOrientation(1024, 768, 3);
    Entity* gui = app()->GetEntityRoot()->FindEntityByName("GUI");
    Entity* menu = CreateWorldSelectMenu(gui, "default|START\n");
    ASSERT_NE(menu, nullptr);
    EntityComponent* input = menu->FindEntityByName("name_input_box")->FindComponentByName("InputTextRender");
    input->GetVar("text")->Assign(std::string("my world!"));

    // The player's clicks, once the screen has slid in.
    PlayerInput player([this] {
        clock.Advance(25);
        Step();
    });
    player.Frames(25);
    EXPECT_TRUE(player.Press(menu->FindEntityByName("Start"), "Enter World"));
    ASSERT_TRUE(Drive("the join", [this] { return !game().ReceivedOfKind(kServerControlText).empty(); }));
    const ReceivedGamePacket join = game().ReceivedOfKind(kServerControlText).front();
    EXPECT_EQ(join.Text(), "action|join_request\nname|my world!\n");
    EXPECT_EQ(app()->GetSaveVar("lastworld")->GetString(), "myworld");

    const int disconnects = game().GetDisconnectCount();
    EXPECT_TRUE(player.Press(menu->FindEntityByName("Back"), "Back"));
    // The online menu is already there on return from the press; the disconnect only arrives while
    // Drive steps frames.
    EXPECT_NE(gui->FindEntityByName("OnlineMenu"), nullptr);
    ASSERT_TRUE(Drive("the disconnect", [&] { return game().GetDisconnectCount() > disconnects; }));
    EXPECT_EQ(gui->FindEntityByName("WorldSelectMenu"), nullptr);
    ResetScreenState();
}
