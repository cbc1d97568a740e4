// Playing against the local server program (bin/localserver) as scripts/play starts it: in the game's program
// folder, here with port 80 taken by another program, so the item files reach the game's cache folder without a
// content host. The game runs in this process; each case logs on as a player would, enters the world START and
// tries one of the things the local world offers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/GameWorld.h"
#include "source/Component/TextManager.h"
#include "source/Server/PlayerItems.h"
#include "source/Server/World.h"
#include "source/gui/MenuBlocks.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/endtoend/LocalServerRun.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/FileText.h"
#include "tests/support/GLWindow.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/LoopbackAddress.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestItems.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Services.h"
#include "vantor/core/Signals.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// What the player typed as their name on the logon screen; the server keeps its letters and digits.
const char* const kTypedName = "Quill 7!";
const char* const kShownName = "Quill7";
const int32_t kPlayerNetId = 1;
// Tiles of the first world: the house's lock, door and sign (on the house's row), and the ground's first row.
const int32_t kLockX = 4, kDoorX = 6, kSignX = 8, kHouseRow = 13, kGroundRow = 14;
// The ripe apple tree beside the house, on the same row, and the lamp at the house's right end.
const int32_t kTreeX = 14;
const int32_t kLampX = 10;
// The block whose sheet the server does not have, far right on the house's row.
const int32_t kMissingX = 36;
// The garden's door.
const int32_t kGardenDoorX = 2, kGardenDoorRow = 7;
// Frames of 25 ms that see a screen's slide or a dialog's fade through.
const int kSettleFrames = 40;

class LocalPlay;

// The texts shown by the entity and everything below it, one a line.
std::string TextsBelow(Entity* entity)
{
    std::string texts;
    if (!entity)
        return texts;
    for (EntityComponent* component : entity->GetComponents())
        if (Variant* text = component->GetVariantDB()->FindVariable("text"))
            if (text->GetKind() == Variant::Kind::String)
                texts += text->GetString() + "\n";
    for (Entity* child : entity->GetChildren())
        texts += TextsBelow(child);
    return texts;
}

struct PlayCase
{
    const char* name;
    std::function<void(LocalPlay&)> play;
};

// A case shows under its name in test output.
void PrintTo(const PlayCase& playCase, std::ostream* out) { *out << playCase.name; }

class LocalPlay : public ::testing::TestWithParam<PlayCase>
{
public:
    void SetUp() override
    {
        PauseLeakChecks(true);
        std::string error;
        ASSERT_TRUE(gl.Open("local play", 1024, 768, &error)) << error;
        scope = std::make_unique<GameAppScope>();
        // After the app's scope, so that this clock is the one the app reads.
        clock = std::make_unique<ManualClock>();
        dir = scope->dir();
        // The game's fonts and images, so that its screens are laid out as the player sees them.
        ASSERT_TRUE(StartOnWindow(*scope->app(), dir, 1024, 768));
        address = NextLoopbackAddress();
        port80 = std::make_unique<PortHolder>(address, 80);
        server = std::make_unique<LocalServerRun>(dir, address);
        servicePort = server->WaitForPort();
        ASSERT_GT(servicePort, 0) << ReadFileText(dir + "server.log");

        App* app = scope->app();
        app->GetSaveVar("name")->Assign(std::string(kTypedName));
        app->SetServiceAddress(address, uint16_t(servicePort));
        app->UpdateFrame();
        // The title leaves as it does when the player goes online: it is not left under the screens that follow.
        Entity* title = Find("MainMenu");
        ASSERT_NE(title, nullptr);
        SlideOutMenu(title);
        StartConnection();
        WatchConsole();
        ASSERT_TRUE(Run("the world select screen", [this] { return Find("WorldSelectMenu") != nullptr; }));
        ASSERT_TRUE(EnterWorld("start", "START"));
    }

    void TearDown() override
    {
        server.reset();
        consoleWatch.DisconnectAllSignals();
        clock.reset();
        scope.reset();  // its textures go while the context exists
        ResetOrtho2DState();
        ResetScreenState();
        ResetPlatformState();
        gl.Close();
        PauseLeakChecks(false);
    }

    // Runs the game's frames until done or the time is up.
    ::testing::AssertionResult Run(const std::string& what, const std::function<bool()>& done)
    {
        if (RunGameUntil(*scope->app(), *clock, done))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no " << what << "; the server's log:\n"
                                             << ReadFileText(dir + "server.log") << "\nthe game's log:\n"
                                             << log.Output();
    }

    Entity* Find(const std::string& name) { return scope->app()->GetEntityRoot()->FindEntityByName(name); }
    GameLogicComponent& Logic() { return *GameLogicInstance(); }
    World* CurrentWorld() { return Logic().GetWorld() ? &Logic().GetWorld()->GetWorld() : nullptr; }
    bool InWorld(const std::string& name)
    {
        return CurrentWorld() && CurrentWorld()->GetName() == name && Logic().GetLocalAvatar() != nullptr;
    }

    // The player's mouse and keyboard, each event handed to the window procedure as the main loop does.
    PlayerInput Player()
    {
        return PlayerInput([this] {
            scope->app()->UpdateFrame();
            clock->Advance(25.0);
        });
    }
    // Waits out the slide or fade that brings a screen in, so its controls are clicked where they come to rest.
    void Settle() { Player().Frames(kSettleFrames); }
    // A click at the middle of the button that must reach it.
    void Press(Entity* button, const std::string& what)
    {
        Settle();
        EXPECT_TRUE(Player().Press(button, what));
    }
    // Clicks into the field, erases what it holds with Backspace and types the text (which the field may filter).
    void TypeInto(Entity* field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        Settle();
        PlayerInput player = Player();
        ASSERT_TRUE(player.Click(field, field->GetName()));
        EntityComponent* input = field->FindComponentByName("InputTextRender");
        for (size_t i = input->GetVar("text")->GetString().size(); i > 0; i--)
            player.Key(WinKey::Backspace);
        player.Type(text);
    }
    static bool IsDisabled(Entity* button)
    {
        EntityComponent* component = button ? button->FindComponentByName("Button2D") : nullptr;
        return component && component->GetVar("disabled")->GetUint32() == 1;
    }

    // Types the name on the world select screen and presses Enter World.
    ::testing::AssertionResult EnterWorld(const std::string& typed, const std::string& entered)
    {
        Entity* menu = Find("WorldSelectMenu");
        if (!menu)
            return ::testing::AssertionFailure() << "no world select screen";
        TypeInto(menu->FindEntityByName("name_input_box"), typed);
        Press(menu->FindEntityByName("Start"), "Enter World");
        return Run("the world " + entered + " with the player in it", [this, entered] { return InWorld(entered); });
    }

    // The game's own update packets, as its touches and its avatar send them.
    void Send(UpdatePacketType type, int32_t tileX, int32_t tileY, int32_t item)
    {
        KrellUpdatePacket packet;
        packet.packetType = static_cast<uint8_t>(type);
        packet.tileX = tileX;
        packet.tileY = tileY;
        packet.itemOrDelay = item;
        SendUpdatePacket(NetMessageKind::UpdatePacket, packet, nullptr, ENetClientInstance()->GetPeer(), true);
    }

    // Keeps the lines the console window is given from now on.
    void WatchConsole()
    {
        Entity* console = Find("ConsoleLog");
        EntityComponent* display = console ? console->FindComponentByName("LogDisplay") : nullptr;
        ASSERT_NE(display, nullptr);
        consoleWatch.Connect(*display->GetFunction("AddLine"),
                             [this](VariantList* list) { consoleLines.push_back(list->Get(0).GetString()); });
    }
    bool ConsoleHas(const std::string& part) { return !ConsoleLine(part).empty(); }
    // The last console line holding part; empty when none does.
    std::string ConsoleLine(const std::string& part)
    {
        for (auto line = consoleLines.rbegin(); line != consoleLines.rend(); ++line)
            if (line->find(part) != std::string::npos)
                return *line;
        return std::string();
    }
    size_t ConsoleCount(const std::string& part)
    {
        size_t count = 0;
        for (const std::string& line : consoleLines)
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    // Back on the world select screen, as the pause menu's Exit World goes there.
    ::testing::AssertionResult ExitWorld()
    {
        SendTextPacket(NetMessageKind::ControlText, "action|quit_to_exit", ENetClientInstance()->GetPeer());
        return Run("the world select screen", [this] { return Find("WorldSelectMenu") != nullptr; });
    }

    std::string ServerLog() { return ReadFileText(dir + "server.log"); }

    TestGLWindow gl;
    std::unique_ptr<GameAppScope> scope;
    std::unique_ptr<ManualClock> clock;
    SignalReceiver consoleWatch;
    std::vector<std::string> consoleLines;
    LogCapture log;
    std::string dir;
    std::string address;
    std::unique_ptr<PortHolder> port80;
    std::unique_ptr<LocalServerRun> server;
    int servicePort = 0;
};

const PlayCase kCases[] = {
    {"ItemFilesReachTheCacheWithoutPort80",
     [](LocalPlay& t) {
         EXPECT_NE(t.ServerLog().find("content host not on port 80: "), std::string::npos) << t.ServerLog();
         EXPECT_TRUE(t.log.HasLine("We'll need to update 0 files."));
         const std::vector<LocalItemFile> files = LocalItemFiles();
         ASSERT_EQ(files.size(), 8u) << "the generated sheets and sounds are in the content folder";
         for (const LocalItemFile& file : files)
             EXPECT_EQ(ReadFileText(t.dir + "cache/" + file.name), file.bytes) << file.name;
         // The item data names the files by hash, so the world's sheets are drawn from the cache.
         const ItemInfo& dirt = t.scope->app()->GetItemInfoManager().GetItem(int32_t(TestItem::Dirt));
         EXPECT_NE(dirt.textureHash, 0u);
         EXPECT_EQ(t.scope->app()->GetCachedOrBasePath("game/tiles_dirt.qvtex"), "cache/game/tiles_dirt.qvtex");
     }},
    {"PickUpCountsTheGemsAndAddsTheItem",
     [](LocalPlay& t) {
         World& world = *t.CurrentWorld();
         // Object 1: 5 gems; object 2: 3 crates.
         t.Send(UpdatePacketType::ObjectPickup, -1, -1, 1);
         t.Send(UpdatePacketType::ObjectPickup, -1, -1, 2);
         ASSERT_TRUE(
             t.Run("both objects taken", [&] { return !world.GetObjects().Find(1) && !world.GetObjects().Find(2); }));
         EXPECT_EQ(t.Logic().GetGems(), uint32_t(kLocalStartingGems + 5));
         EXPECT_EQ(t.Logic().GetPlayerItems().GetAmount(int32_t(TestItem::Crate)), 3);
         // The server counted them too: forgotten here, entering the game again brings them back.
         t.Logic().GetPlayerItems().RemoveItem(int32_t(TestItem::Crate), 3);
         VariantList noGems{Variant(int32_t(0))};
         (*t.Logic().GetFunction("OnSetBux"))(&noGems);
         ASSERT_EQ(t.Logic().GetGems(), 0u);
         SendTextPacket(NetMessageKind::ActionText, "action|enter_game\n", ENetClientInstance()->GetPeer());
         ASSERT_TRUE(t.Run("the world select screen", [&] { return t.Find("WorldSelectMenu") != nullptr; }));
         EXPECT_EQ(t.Logic().GetGems(), uint32_t(kLocalStartingGems + 5));
         EXPECT_EQ(t.Logic().GetPlayerItems().GetAmount(int32_t(TestItem::Crate)), 3);
     }},
    {"ChatShowsATalkBubbleOverThePlayer",
     [](LocalPlay& t) {
         SendTextPacket(NetMessageKind::ActionText, "action|input\n|text|hello there", ENetClientInstance()->GetPeer());
         const auto bubbles = [&] { return t.Logic().GetTextManager().GetBubbles(); };
         ASSERT_TRUE(t.Run("a talk bubble", [&] { return !bubbles().empty(); }));
         EXPECT_EQ(bubbles()[0].talkNetId, kPlayerNetId);
         ASSERT_EQ(bubbles()[0].lines.size(), 1u);
         EXPECT_EQ(bubbles()[0].lines[0].text, "hello there");
         EXPECT_TRUE(t.ConsoleHas(std::string("<`w") + kShownName + "``> hello there"));
     }},
    {"ThePlayerSpawnsUnderTheLogonNameAndIsWelcomed",
     [](LocalPlay& t) {
         EXPECT_EQ(t.Logic().GetLocalAvatar()->GetName(), kShownName);
         // The welcome follows the spawn, in the same frame or a later one.
         t.Run("the welcome", [&] { return t.ConsoleHas("Welcome to `wSTART``") && t.ConsoleHas("`w/dialog``"); });
         EXPECT_TRUE(t.ConsoleHas("Welcome to `wSTART``"));
         EXPECT_TRUE(t.ConsoleHas("`w/dialog``"));
     }},
    {"WrenchOnTheSignEditsWhatItSays",
     [](LocalPlay& t) {
         t.Send(UpdatePacketType::TileEdit, kSignX, kHouseRow, int32_t(SpecialItemId::Wrench));
         ASSERT_TRUE(t.Run("the sign's dialog", [&] { return t.Find("GenericDialog") != nullptr; }));
         Entity* content = t.Find("GenericDialog")->FindEntityByName("scroll_child");
         Entity* field = content->FindEntityByName("input_string|sign_text");
         ASSERT_NE(field, nullptr);
         EXPECT_EQ(field->FindComponentByName("InputTextRender")->GetVar("text")->GetString(),
                   "Welcome to the local world.");
         t.TypeInto(field, "Gone fishing");
         t.Press(content->FindEntityByName("button_ok"), "OK");
         const Tile& sign = *t.CurrentWorld()->GetTileMap().GetTile(kSignX, kHouseRow);
         ASSERT_TRUE(
             t.Run("the new text on the sign", [&] { return sign.extra && sign.extra->text == "Gone fishing"; }));
         EXPECT_TRUE(sign.IsSign());
     }},
    {"WrenchOnTheLockTellsWhoseItIs",
     [](LocalPlay& t) {
         // The wrench is a tool: used in the open air it places nothing there.
         t.Send(UpdatePacketType::TileEdit, kLockX, kHouseRow - 5, int32_t(SpecialItemId::Wrench));
         t.Send(UpdatePacketType::TileEdit, kLockX, kHouseRow, int32_t(SpecialItemId::Wrench));
         ASSERT_TRUE(t.Run("the lock's dialog", [&] { return t.Find("GenericDialog") != nullptr; }));
         Entity* content = t.Find("GenericDialog")->FindEntityByName("scroll_child");
         EXPECT_EQ(content->GetVar("returnName")->GetString(), "lock_info");
         // The owner by the name the player logged on with, and nobody by a number.
         const std::string text = TextsBelow(content);
         EXPECT_NE(text.find(std::string("This lock is yours, `w") + kShownName + "``"), std::string::npos) << text;
         EXPECT_NE(text.find("Nobody else may build or break inside its outline."), std::string::npos) << text;
         EXPECT_EQ(text.find("user "), std::string::npos) << text;
         EXPECT_NE(content->FindEntityByName("tileIcon"), nullptr);
         EXPECT_EQ(t.CurrentWorld()->GetTileMap().GetTile(kLockX, kHouseRow)->foreground, uint16_t(TestItem::Lock));
         EXPECT_EQ(t.CurrentWorld()->GetTileMap().GetTile(kLockX, kHouseRow - 5)->foreground, 0);
     }},
    {"TheDoorLeadsToTheGardenAndBack",
     [](LocalPlay& t) {
         t.Logic().SendTileUse(kDoorX, kHouseRow);
         ASSERT_TRUE(t.Run("the garden", [&] { return t.InWorld("GARDEN"); }));
         // The player stands in the garden's door, which leads back to START.
         EXPECT_EQ(t.Logic().GetLocalAvatar()->GetPos(), Vector2(kGardenDoorX * 32 + 6, kGardenDoorRow * 32 + 2));
         const Tile& door = *t.CurrentWorld()->GetTileMap().GetTile(kGardenDoorX, kGardenDoorRow);
         ASSERT_TRUE(door.IsDoor());
         EXPECT_EQ(door.extra->text, "START");
         // The welcome tells of what the garden has: its door, and no sign. It may come in a later frame than the
         // world, as the server's messages are handed on a budget a frame.
         t.Run("the garden's welcome", [&] { return t.ConsoleHas("Welcome to `wGARDEN``"); });
         const std::string welcome = t.ConsoleLine("Welcome to `wGARDEN``");
         EXPECT_NE(welcome.find("the door leads to `wSTART``."), std::string::npos) << welcome;
         EXPECT_EQ(welcome.find("sign"), std::string::npos) << welcome;
         EXPECT_NE(t.ConsoleLine("Welcome to `wSTART``").find("the wrench edits the sign"), std::string::npos);
         t.Logic().SendTileUse(kGardenDoorX, kGardenDoorRow);
         ASSERT_TRUE(t.Run("START again", [&] { return t.InWorld("START"); }));
         EXPECT_EQ(t.Logic().GetLocalAvatar()->GetPos(), Vector2(kDoorX * 32 + 6, kHouseRow * 32 + 2));
     }},
    {"RespawnLaysThePlayerDownAndBringsItBackWhereItArrived",
     [](LocalPlay& t) {
         NetAvatar& avatar = *t.Logic().GetLocalAvatar();
         // The player arrived on the left, outside the house, and walked into it: a respawn brings it back outside,
         // where it lands on the ground as on arriving.
         t.Settle();
         const Vector2 arrival = avatar.GetPos();
         ASSERT_EQ(arrival.x, 96.0f);
         avatar.SetPos(Vector2(kDoorX * 32 + 6, kHouseRow * 32 + 2));
         t.Settle();
         t.Press(t.Find("MENU"), "MENU");
         ASSERT_TRUE(t.Run("the pause menu", [&] { return t.Find("PauseMenu") != nullptr; }));
         t.Press(t.Find("PauseMenu")->FindEntityByName("Respawn"), "Respawn");
         ASSERT_TRUE(t.Run("the player dead", [&] {
             return avatar.GetFreezeState() == 2 && avatar.GetRenderer().GetPose() == AvatarPose::Dead;
         }));
         const Vector2 diedAt = avatar.GetPos();
         ASSERT_TRUE(t.Run("the player alive again", [&] {
             return avatar.GetFreezeState() == 0 && avatar.GetRenderer().GetPose() != AvatarPose::Dead;
         }));
         EXPECT_NE(diedAt, arrival);
         EXPECT_TRUE(t.Run("the player on the ground where it arrived", [&] { return avatar.GetPos() == arrival; }));
         // The client's states told the server of both.
         EXPECT_TRUE(t.Run("the states with the death and the respawn at the server", [&] {
             const std::string log = t.ServerLog();
             return log.find(", killed") != std::string::npos &&
                    log.find(", reliable, respawned") != std::string::npos;
         }));
         const std::string log = t.ServerLog();
         EXPECT_NE(log.find("menu action: action|respawn\\n\navatar killed; it respawns in 1500 ms\n"),
                   std::string::npos)
             << log;
         EXPECT_NE(log.find("avatar respawned where the world is entered, 96, 320\n"), std::string::npos) << log;
     }},
    {"TheDoorsTextNamesThePunchButtonThatTakesThePlayerThrough",
     [](LocalPlay& t) {
         t.Send(UpdatePacketType::TileEdit, kDoorX, kHouseRow, int32_t(SpecialItemId::Wrench));
         ASSERT_TRUE(t.Run("the door's dialog", [&] { return t.Find("GenericDialog") != nullptr; }));
         Entity* content = t.Find("GenericDialog")->FindEntityByName("scroll_child");
         const std::string text = TextsBelow(content);
         EXPECT_NE(text.find("press the punch button (the fist at the bottom right of the screen, X on a gamepad)"),
                   std::string::npos)
             << text;
         EXPECT_EQ(text.find("action key"), std::string::npos) << text;
         t.Press(content->FindEntityByName("button_ok"), "OK");
         ASSERT_TRUE(t.Run("the dialog gone", [&] { return t.Find("GenericDialog") == nullptr; }));
         // The player stands in the door and does what it says.
         t.Logic().GetLocalAvatar()->SetPos(Vector2(kDoorX * 32 + 6, kHouseRow * 32 + 2));
         t.Settle();
         EXPECT_TRUE(t.Player().Click(t.Find("PunchButton"), "the punch button"));
         EXPECT_TRUE(t.Run("the garden", [&] { return t.InWorld("GARDEN"); }));
     }},
    {"ALampSwitchedOnStaysOnAfterTheGardenAndBack",
     [](LocalPlay& t) {
         const auto lampOn = [&t] {
             const Tile* lamp = t.CurrentWorld() ? t.CurrentWorld()->GetTileMap().GetTile(kLampX, kHouseRow) : nullptr;
             return lamp && lamp->foreground == uint16_t(TestItem::Lamp) && lamp->HasFlag(TileFlag::Triggered);
         };
         ASSERT_FALSE(lampOn());
         t.Send(UpdatePacketType::TileEdit, kLampX, kHouseRow, int32_t(SpecialItemId::Fist));
         ASSERT_TRUE(t.Run("the lamp on", lampOn));
         t.Logic().SendTileUse(kDoorX, kHouseRow);
         ASSERT_TRUE(t.Run("the garden", [&] { return t.InWorld("GARDEN"); }));
         t.Logic().SendTileUse(kGardenDoorX, kGardenDoorRow);
         ASSERT_TRUE(t.Run("START again", [&] { return t.InWorld("START"); }));
         EXPECT_TRUE(lampOn()) << "the world START came back with the lamp off";
         // Switched off and on again it stays: a punch switches it, and never breaks it (three punches in all
         // break a block of the same hits).
         t.Send(UpdatePacketType::TileEdit, kLampX, kHouseRow, int32_t(SpecialItemId::Fist));
         t.Send(UpdatePacketType::TileEdit, kLampX, kHouseRow, int32_t(SpecialItemId::Fist));
         ASSERT_TRUE(t.Run("the lamp hit twice more",
                           [&] { return t.CurrentWorld()->GetTileMap().GetTile(kLampX, kHouseRow)->hits == 2; }));
         EXPECT_TRUE(lampOn());
         ASSERT_TRUE(t.ExitWorld());
         ASSERT_TRUE(t.EnterWorld("start", "START"));
         EXPECT_TRUE(lampOn());
     }},
    {"TheWorldListShowsNoPlayersInTheWorldsNobodyIsIn",
     [](LocalPlay& t) {
         ASSERT_TRUE(t.ExitWorld());
         t.Settle();
         Entity* menu = t.Find("WorldSelectMenu");
         // The player left START: nobody is in any world, so no world shows a count.
         for (const char* world : {"START", "GARDEN", "SANDBOX"})
             EXPECT_EQ(TextsBelow(menu->FindEntityByName(std::string("button|") + world)), std::string(world) + "\n")
                 << world;
         EXPECT_EQ(menu->FindEntityByName("button|DIALOG"), nullptr);
     }},
    {"AMissingSheetIsToldOnceAcrossTwoVisits",
     [](LocalPlay& t) {
         const std::string warning = "Can't load tilesheet game/tiles_missing.qvtex... using temp tilesheet for item " +
                                     std::to_string(int32_t(TestItem::Missing));
         // The block is drawn with the player beside it, the camera following.
         const auto drawBesideTheMissingBlock = [&t] {
             t.Logic().GetLocalAvatar()->SetPos(Vector2((kMissingX - 2) * 32 + 6, kHouseRow * 32 + 2));
             t.Settle();
             t.scope->app()->RenderFrame();
             t.Settle();
         };
         drawBesideTheMissingBlock();
         ASSERT_TRUE(t.Run("the missing sheet told", [&] { return t.ConsoleHas(warning); }));
         ASSERT_TRUE(t.ExitWorld());
         ASSERT_TRUE(t.EnterWorld("start", "START"));
         drawBesideTheMissingBlock();
         EXPECT_EQ(t.ConsoleCount(warning), 1u);
         EXPECT_EQ(t.ConsoleCount("Can't load tilesheet"), 1u);
     }},
    {"AWorldThatCannotBeEnteredIsRefused",
     [](LocalPlay& t) {
         SendTextPacket(NetMessageKind::ControlText, "action|quit_to_exit", ENetClientInstance()->GetPeer());
         ASSERT_TRUE(t.Run("the world select screen", [&] { return t.Find("WorldSelectMenu") != nullptr; }));
         Entity* menu = t.Find("WorldSelectMenu");
         Entity* start = menu->FindEntityByName("Start");
         // The field keeps letters and digits and takes up to 32 of them; the server's names are at most 24.
         t.TypeInto(menu->FindEntityByName("name_input_box"), "abcdefghijklmnopqrstuvwxyz");
         t.Press(start, "Enter World");
         ASSERT_TRUE(LocalPlay::IsDisabled(start));
         ASSERT_TRUE(t.Run("Enter World usable again", [&] { return !LocalPlay::IsDisabled(start); }));
         EXPECT_EQ(t.CurrentWorld(), nullptr);
         EXPECT_TRUE(t.ConsoleHas("world names are letters and digits"));
         EXPECT_TRUE(t.EnterWorld("garden", "GARDEN"));
     }},
    {"TheDialogWorldOpensTheShopInsideIt",
     [](LocalPlay& t) {
         SendTextPacket(NetMessageKind::ControlText, "action|quit_to_exit", ENetClientInstance()->GetPeer());
         ASSERT_TRUE(t.Run("the world select screen", [&] { return t.Find("WorldSelectMenu") != nullptr; }));
         ASSERT_TRUE(t.EnterWorld("DIALOG", "DIALOG"));
         ASSERT_TRUE(t.Run("the shop dialog", [&] { return t.Find("GenericDialog") != nullptr; }));
         Entity* content = t.Find("GenericDialog")->FindEntityByName("scroll_child");
         t.TypeInto(content->FindEntityByName("input_string|amount"), "3");
         t.Press(content->FindEntityByName("button_ok"), "OK");
         const std::string reply =
             "dialog reply: action|dialog_return\\ndialog_name|shop\\ntilex|5|\\namount|3\\ngift|0\\n";
         EXPECT_TRUE(t.Run("the reply at the server", [&] { return t.ServerLog().find(reply) != std::string::npos; }));
     }},
    {"BrokenBlocksDropNowAndThen",
     [](LocalPlay& t) {
         World& world = *t.CurrentWorld();
         const uint32_t last = world.GetObjects().GetLastObjectId();
         // Three blocks of dirt, three punches each: the third block broken drops a dirt seed.
         for (int32_t x = 0; x < 3; x++)
             for (int punch = 0; punch < 3; punch++)
                 t.Send(UpdatePacketType::TileEdit, x, kGroundRow, int32_t(SpecialItemId::Fist));
         ASSERT_TRUE(t.Run("the drop", [&] { return world.GetObjects().Find(last + 1) != nullptr; }));
         const WorldObject& drop = *world.GetObjects().Find(last + 1);
         EXPECT_EQ(drop.itemId, kLocalDirtSeed);
         EXPECT_EQ(drop.pos, Vector2(2 * 32 + 8, kGroundRow * 32 + 8));
         for (int32_t x = 0; x < 3; x++)
             EXPECT_EQ(world.GetTileMap().GetTile(x, kGroundRow)->foreground, 0) << x;
         EXPECT_EQ(world.GetObjects().Find(last + 2), nullptr) << "the first two breaks dropped nothing";
     }},
    {"ARipeTreeGivesItsFruitAndItsSeed",
     [](LocalPlay& t) {
         World& world = *t.CurrentWorld();
         const uint32_t last = world.GetObjects().GetLastObjectId();
         t.Send(UpdatePacketType::TileEdit, kTreeX, kHouseRow, int32_t(SpecialItemId::Fist));
         ASSERT_TRUE(t.Run("the harvest", [&] { return world.GetObjects().Find(last + 2) != nullptr; }));
         EXPECT_EQ(world.GetTileMap().GetTile(kTreeX, kHouseRow)->foreground, 0);
         const WorldObject& fruit = *world.GetObjects().Find(last + 1);
         EXPECT_EQ(fruit.itemId, uint16_t(TestItem::AppleFruit));
         EXPECT_EQ(fruit.amount, 3);
         EXPECT_EQ(world.GetObjects().Find(last + 2)->itemId, uint16_t(TestItem::AppleSeed));
     }},
    {"ARestartKeepsItsPortsAndThePlayerComesBack",
     [](LocalPlay& t) {
         const std::string ports = ReadFileText(t.dir + "port");
         t.log.Clear();
         EXPECT_EQ(t.server->Stop(), 0);
         ASSERT_TRUE(t.Run("the lost connection",
                           [&] { return t.log.HasLine("Disconnected?! Will attempt to reconnect..."); }));
         // Started again in the same folder, as scripts/play does when its server died.
         t.server = std::make_unique<LocalServerRun>(t.dir, t.address);
         ASSERT_TRUE(t.server->WaitForLog("listening: ", 2));
         EXPECT_EQ(ReadFileText(t.dir + "port"), ports);
         ASSERT_TRUE(
             t.Run("the logon after the restart", [&] { return t.log.HasLine("Welcome to the local server."); }));
         ASSERT_TRUE(t.Run("the world select screen", [&] { return t.Find("WorldSelectMenu") != nullptr; }));
         EXPECT_TRUE(t.EnterWorld("start", "START"));
     }},
};

TEST_P(LocalPlay, Plays) { GetParam().play(*this); }

INSTANTIATE_TEST_SUITE_P(LocalServer, LocalPlay, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });
}  // namespace
