// The road from the title screen into a world and on, driven as a player drives it: the real program on its own
// Xvfb display, the pointer and keyboard moved through XTEST by xdotool, this test's servers on a loopback
// address. Where to click comes from the same screens built here with the program's own fonts; every step
// waits, bounded, for a pixel of the screen (read from Xvfb's framebuffer file) or for a packet at the server.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/ScriptedRoad.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/game/endtoend/RoadLayout.h"
#include "tests/game/endtoend/XvfbDisplay.h"
#include "tests/support/FileText.h"
#include "tests/support/SheetArt.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTime.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestServers.h"
#include "tools/common/LocalPageFrames.h"
#include "vantor/core/VariantDB.h"


namespace
{
const uint32_t kResetFlag = 0x4;
const char* const kJoinText = "action|join_request\nname|my world!\n";

const ScreenRgb kTitleBox{165, 227, 251};
const ScreenRgb kStandardBox{135, 184, 204};
// The HUD art: the light of MENU's bars and CHAT's dots, and the rim both share.
const ScreenRgb kHudLight{244, 244, 236};
const ScreenRgb kHudRim{135, 184, 204};
// The middle of an item's picture on the item sheet, as its source art has it.
ScreenRgb PictureMiddle(LocalPageFrame frame)
{
    const uint32_t pixel = SheetPixel(LoadSheetArt("tiles_page1"), frame.x, frame.y, 16, 16);
    return ScreenRgb{int(pixel >> 24), int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF)};
}
const ScreenRgb kSwatchColour{120, 92, 80};
// The console's letters ("`o"); scaled, their edges blend with the panel behind them.
const ScreenRgb kConsoleLetters{252, 230, 186};
// The bottom rim of an item box as its art draws it (frame 0: (150, 160, 180), shaded darker towards the bottom).
const ScreenRgb kItemBoxRim{116, 124, 139};
// How much redder than blue a pixel of a focused field's caret is at least, while it shows (against about 70 less
// for the fields' blue box).
const int kCaretWarmth = 30;

bool IsConsoleLetter(const ScreenRgb& p)
{
    return std::abs(p.r - kConsoleLetters.r) <= 40 && std::abs(p.g - kConsoleLetters.g) <= 40 &&
           std::abs(p.b - kConsoleLetters.b) <= 40;
}

uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

std::vector<uint8_t> TextPacket(uint32_t kind, const std::string& text)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, kind);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

class PlayerRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_TRUE(m_servers.IsReady());
        m_dir = m_temp.Dir();
        BuildRoadLayout(m_layout);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_display.Start(m_dir + "fb", kRoadScreenWidth, kRoadScreenHeight));
        // The program's connection times out unless the servers answer while xdotool runs.
        m_display.WhileWaiting([this] {
            m_servers.Pump();
            m_road.Answer();
        });
        PrepareFolder();
        m_servers.AddressService().AddReply(
            AddressServiceReply(AddressServiceBody(m_servers.GetAddress(), uint32_t(m_servers.Game().GetPort()))));
    }

    void TearDown() override { StopChild(m_program); }

    // The program's own copy beside its data, and the item sheet in its cache as an earlier run left it.
    void PrepareFolder()
    {
        CopyProgramInto(m_dir);
        mkdir((m_dir + "cache").c_str(), 0755);
        mkdir((m_dir + "cache/game").c_str(), 0755);
        const std::string sheet =
            ReadFileText(std::string(VANTOR_TOOLS_DIR) + "/localserver_content/game/tiles_page1.qvtex");
        ASSERT_FALSE(sheet.empty());
        ASSERT_TRUE(WriteFileText(m_dir + "cache/game/tiles_page1.qvtex", sheet));
    }

    void StartProgram()
    {
        m_program = StartProgramIn(m_dir, {"service=" + m_servers.ServiceOption()}, m_display.Name());
    }

    bool Click(const Spot& at) { return m_display.Click(at.x, at.y); }
    // Clicks into the field and types only once it shows the keyboard's focus: keys that come before the focus
    // (a busy program may take the click and the keys in one frame) go nowhere.
    ::testing::AssertionResult ClickAndType(const Spot& field, const FieldRow& row, int backspaces,
                                            const std::string& text)
    {
        if (!Click(field))
            return ::testing::AssertionFailure() << "no click";
        if (::testing::AssertionResult focus = WaitForFocus(row); !focus)
            return focus;
        if ((backspaces > 0 && !m_display.Keys(std::vector<std::string>(size_t(backspaces), "BackSpace"))) ||
            !m_display.Type(text))
            return ::testing::AssertionFailure() << "no keys";
        return ::testing::AssertionSuccess();
    }

    // Pumps the servers (with the answers of the scripted exchange) until done, within the test time limit.
    ::testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done)
    {
        const auto limit = TestTimeLimit(std::chrono::minutes(2));
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until)
        {
            m_servers.Pump();
            m_road.Answer();
            if (done())
                return ::testing::AssertionSuccess();
            int status = 0;
            if (m_program > 0 && !m_endExpected && waitpid(m_program, &status, WNOHANG) == m_program)
            {
                m_program = -1;
                return ::testing::AssertionFailure() << "the program ended while waiting for " << what;
            }
            usleep(10 * 1000);
        }
        return ::testing::AssertionFailure() << "no " << what << " within " << limit.count() << " ms";
    }

    // A focused field's caret shows on the row through the field: the caret's warm colour (209, 181, 137), fading
    // in and out, stands apart from the field's box and letters, which are blue and white.
    ::testing::AssertionResult WaitForFocus(const FieldRow& row)
    {
        const auto caret = [&] {
            for (const ScreenRgb& p : m_display.ReadArea(row.left, row.y, row.right - row.left, 1))
                if (p.r - p.b >= kCaretWarmth)
                    return true;
            return false;
        };
        if (WaitFor("the field's focus", caret))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no caret along the row at y " << row.y << " from x " << row.left
                                             << " to " << row.right << ":" << Row(Spot{row.left, row.y}, 0,
                                                                                   row.right - row.left);
    }

    // True three times in a row, 100 ms apart: a screen at rest, not one sliding or fading past.
    ::testing::AssertionResult WaitSteady(const std::string& what, const std::function<bool()>& holds)
    {
        int seen = 0;
        auto next = std::chrono::steady_clock::now();
        return WaitFor(what, [&] {
            if (std::chrono::steady_clock::now() < next)
                return false;
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            seen = holds() ? seen + 1 : 0;
            return seen >= 3;
        });
    }

    // The pixels of a row from dx0 to dx1 around a spot, for a failure's message.
    std::string Row(const Spot& at, int dx0, int dx1)
    {
        std::string row;
        for (int dx = dx0; dx <= dx1; dx += 4)
        {
            const ScreenRgb p = m_display.ReadPixel(at.x + dx, at.y);
            row += " (" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
        }
        return row;
    }

    // A box's fill shows in the 40 pixels right of its left end (or, with shown false, is missing there).
    ::testing::AssertionResult WaitForScreen(const std::string& what, const Spot& at, const ScreenRgb& colour,
                                             bool shown = true)
    {
        const auto found = [&] {
            for (int dx = 0; dx < 40; dx += 2)
                if (NearRgb(m_display.ReadPixel(at.x + dx, at.y), colour))
                    return true;
            return false;
        };
        if (WaitSteady(what, [&] { return found() == shown; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << ": along the row at (" << at.x << ", " << at.y
                                             << "):" << Row(at, -16, 48);
    }

    // One pixel at its colour, within 6 a channel.
    ::testing::AssertionResult WaitForPixel(const std::string& what, const Spot& at, const ScreenRgb& colour)
    {
        if (WaitSteady(what, [&] { return NearRgb(m_display.ReadPixel(at.x, at.y), colour); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << ": the row at (" << at.x << ", " << at.y
                                             << "):" << Row(at, -12, 12);
    }

    // The line reads whole in the console's bottom row (in a window at window): letters show at each of its
    // letters' places, and none after its end.
    ::testing::AssertionResult ReadsWhole(const ConsoleRow& row, const std::string& line, const Spot& window)
    {
        const int width = row.right - row.left;
        const std::vector<ScreenRgb> area =
            m_display.ReadArea(window.x + row.left, window.y + row.top, width, row.bottom - row.top);
        if (area.empty() || row.letterEdges.size() != line.size() + 1)
            return ::testing::AssertionFailure() << "the console's bottom row is not on the screen";
        std::vector<bool> inked(size_t(width), false);
        for (size_t i = 0; i < area.size(); i++)
            inked[i % size_t(width)] = inked[i % size_t(width)] || IsConsoleLetter(area[i]);
        const auto anyInked = [&](int from, int to) {
            for (int x = std::max(from, row.left); x < std::min(to, row.right); x++)
                if (inked[size_t(x - row.left)])
                    return true;
            return false;
        };
        // What shows: each letter of the line where it shows, "_" where it does not.
        std::string read;
        bool whole = true;
        for (size_t i = 0; i < line.size(); i++)
        {
            const bool shows = line[i] == ' ' || anyInked(row.letterEdges[i], row.letterEdges[i + 1]);
            read += shows ? line[i] : '_';
            whole = whole && shows;
        }
        const bool more = anyInked(row.letterEdges.back() + 2, row.right);
        if (whole && !more)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the console's bottom line reads \"" << read << "\""
                                             << (more ? " and more after it" : "");
    }

    // The left button goes down at from, the pointer moves to to in steps, and the button comes up there.
    bool Drag(const Spot& from, const Spot& to)
    {
        std::vector<std::string> args{"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"};
        const int steps = 20;
        for (int i = 1; i <= steps; i++)
        {
            const int x = from.x + (to.x - from.x) * i / steps;
            const int y = from.y + (to.y - from.y) * i / steps;
            for (const std::string& arg : {std::string("sleep"), std::string("0.03"), std::string("mousemove"),
                                           std::to_string(x), std::to_string(y)})
                args.push_back(arg);
        }
        for (const char* arg : {"sleep", "0.1", "mouseup", "1"})
            args.push_back(arg);
        return m_display.Xdotool(args);
    }

    // Received packets of a kind whose text starts with start.
    std::vector<ReceivedGamePacket> ReceivedStarting(uint32_t kind, const std::string& start)
    {
        std::vector<ReceivedGamePacket> found;
        for (const ReceivedGamePacket& packet : m_servers.Game().ReceivedOfKind(kind))
            if (packet.Text().rfind(start, 0) == 0)
                found.push_back(packet);
        return found;
    }

    // Title screen, logon as Tester, world select, "my world!" (refused once when refuseFirstJoin), the world
    // and the first avatar state.
    void EnterWorld(bool refuseFirstJoin)
    {
        StartProgram();
        RoadIntoWorld(refuseFirstJoin);
    }
    void RoadIntoWorld(bool refuseFirstJoin)
    {
        m_road.refuseFirstJoin = refuseFirstJoin;

        // 1. The title screen; "Play Online".
        ASSERT_TRUE(WaitForScreen("the title screen", m_layout.titleBox, kTitleBox));
        ASSERT_TRUE(Click(m_layout.playOnline));

        // 2. The logon screen: the name, then "Connect".
        ASSERT_TRUE(WaitForScreen("the logon screen", m_layout.connectBox, kStandardBox));
        ASSERT_TRUE(ClickAndType(m_layout.nameField, m_layout.nameFieldRow, 12, "Tester"));
        ASSERT_TRUE(Click(m_layout.connect));
        ASSERT_TRUE(WaitFor("the address request", [&] { return !m_servers.AddressService().GetRequests().empty(); }));
        EXPECT_EQ(m_servers.AddressService().GetRequests()[0], ExpectedAddressRequest(m_servers.GetAddress()));
        ASSERT_TRUE(WaitFor("the logon text", [&] { return !m_road.Logon().empty(); }));
        EXPECT_NE(m_road.Logon().find("requestedName|Tester\n"), std::string::npos) << m_road.Logon();

        // 3. The world list opens world select; a refused join brings "Enter World" back for a second one.
        ASSERT_TRUE(WaitForScreen("the world select screen", m_layout.enterWorldBox, kStandardBox));
        ASSERT_TRUE(ClickAndType(m_layout.worldField, m_layout.worldFieldRow, 35, "my world!"));
        ASSERT_TRUE(Click(m_layout.enterWorld));
        ASSERT_TRUE(WaitFor("the first join", [&] { return m_road.Joins().size() == 1; }));
        EXPECT_EQ(m_road.Joins()[0], kJoinText);
        if (refuseFirstJoin)
        {
            // Start comes back after the refusal; clicks before that find it disabled.
            auto next = std::chrono::steady_clock::now();
            ASSERT_TRUE(WaitFor("the second join", [&] {
                if (m_road.Joins().size() < 2 && std::chrono::steady_clock::now() >= next)
                {
                    next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                    Click(m_layout.enterWorld);
                }
                return m_road.Joins().size() >= 2;
            }));
            EXPECT_EQ(m_road.Joins()[1], kJoinText);
        }

        // 4. The world arrives: the avatar's first state comes reliable with its reset flag, and world select goes.
        ASSERT_TRUE(WaitFor("the first avatar state", [&] { return !m_road.FirstAvatarState().bytes.empty(); }));
        EXPECT_TRUE(m_road.FirstAvatarState().reliable);
        EXPECT_EQ(Little32(m_road.FirstAvatarState().bytes, 16) & kResetFlag, kResetFlag);
        ASSERT_TRUE(WaitForScreen("the world select screen gone", m_layout.enterWorldBox, kStandardBox, false));
    }

    // The program's exit status once it ended (-1 when it did not within the wait).
    int WaitForEnd()
    {
        int status = -1;
        m_endExpected = true;
        const bool ended = WaitFor("the end of the program", [&] {
            int raw = 0;
            if (waitpid(m_program, &raw, WNOHANG) != m_program)
                return false;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            m_program = -1;
            return true;
        });
        EXPECT_TRUE(ended);
        return status;
    }

    void ExpectSaved(const std::string& name, const std::string& lastWorld)
    {
        VariantDB saved;
        ASSERT_TRUE(saved.Load(m_dir + "save.dat", nullptr, false));
        ASSERT_NE(saved.FindVariable("name"), nullptr);
        EXPECT_EQ(saved.FindVariable("name")->GetString(), name);
        ASSERT_NE(saved.FindVariable("lastworld"), nullptr);
        EXPECT_EQ(saved.FindVariable("lastworld")->GetString(), lastWorld);
    }

    TempDir m_temp;
    std::string m_dir;
    TestServers m_servers{TestServers::Options()};
    RoadLayout m_layout;
    XvfbDisplay m_display;
    pid_t m_program = -1;
    ScriptedRoad m_road{m_servers};
    // Set once the program is told to end, so its exit is what the wait looks for.
    bool m_endExpected = false;
};
}  // namespace

TEST_F(PlayerRoad, FromTheTitleScreenIntoAWorldThroughItsHudDialogAndMenusAndOutWithAltQ)
{
    EnterWorld(true);
    ASSERT_FALSE(HasFatalFailure());
    GameTestServer& game = m_servers.Game();

    // The HUD: MENU and CHAT beside the console, the fist in quick slot 0; the screen is kept as a picture.
    ASSERT_TRUE(WaitForPixel("MENU's bar", m_layout.menuBar, kHudLight));
    EXPECT_TRUE(WaitForPixel("MENU's rim", m_layout.menuRim, kHudRim));
    EXPECT_TRUE(WaitForPixel("CHAT's dot", m_layout.chatDot, kHudLight));
    EXPECT_TRUE(WaitForPixel("CHAT's rim", m_layout.chatRim, kHudRim));
    EXPECT_TRUE(WaitForPixel("the fist in quick slot 0", m_layout.quickSlot0, PictureMiddle(kPageFist)));
    EXPECT_TRUE(m_display.SaveScreen(std::string(VANTOR_TOOLS_DIR) + "/road_pictures/hud_in_world.png"));

    // Chat: typing opens the bar, Enter sends the line.
    ASSERT_TRUE(m_display.Type("hello"));
    ASSERT_TRUE(m_display.Keys({"Return"}));
    ASSERT_TRUE(WaitFor("the chat line", [&] { return !ReceivedStarting(kServerActionText, "action|input").empty(); }));
    EXPECT_EQ(ReceivedStarting(kServerActionText, "action|input")[0].bytes,
              TextPacket(kServerActionText, "action|input\n|text|hello"));

    // Quick slot 0 swaps the fist for the wrench.
    ASSERT_TRUE(Click(m_layout.quickSlot0));
    EXPECT_TRUE(WaitForPixel("the wrench in quick slot 0", m_layout.quickSlot0, PictureMiddle(kPageWrench)));

    // The server's dialog: a number, the box ticked, OK.
    ASSERT_TRUE(game.SendRemoteCall(RemoteCall("OnDialogRequest").String(1, kRoadShopDialog)));
    ASSERT_TRUE(WaitForScreen("the dialog", m_layout.okBox, kStandardBox));
    ASSERT_TRUE(ClickAndType(m_layout.amountField, m_layout.amountFieldRow, 0, "3"));
    ASSERT_TRUE(Click(m_layout.giftBox));
    ASSERT_TRUE(Click(m_layout.ok));
    ASSERT_TRUE(WaitFor("the dialog reply",
                        [&] { return !ReceivedStarting(kServerActionText, "action|dialog_return").empty(); }));
    EXPECT_EQ(ReceivedStarting(kServerActionText, "action|dialog_return")[0].Text(),
              "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|3\ngift|1\n");
    ASSERT_TRUE(WaitForScreen("the dialog gone", m_layout.okBox, kStandardBox, false));

    // MENU, "Options", a swatch and "Back": the skin goes to the server.
    ASSERT_TRUE(WaitForPixel("MENU back after the dialog", m_layout.menuBar, kHudLight));
    ASSERT_TRUE(Click(m_layout.menuButton));
    ASSERT_TRUE(WaitForScreen("the pause menu", m_layout.pauseBorder, kStandardBox));
    ASSERT_TRUE(Click(m_layout.pauseOptions));
    ASSERT_TRUE(WaitForPixel("the options menu", m_layout.swatch, kSwatchColour));
    ASSERT_TRUE(Click(m_layout.swatch));
    ASSERT_TRUE(Click(m_layout.optionsBack));
    ASSERT_TRUE(WaitFor("the skin", [&] { return !ReceivedStarting(kServerActionText, "action|setSkin").empty(); }));
    // 0x505C78FF, the swatch's colour word.
    EXPECT_EQ(ReceivedStarting(kServerActionText, "action|setSkin")[0].Text(), "action|setSkin\ncolor|1348237567\n");

    // MENU and "Exit World": the server hears it, and world select comes back.
    ASSERT_TRUE(WaitForPixel("MENU back after the options", m_layout.menuBar, kHudLight));
    ASSERT_TRUE(Click(m_layout.menuButton));
    ASSERT_TRUE(WaitForScreen("the pause menu again", m_layout.pauseBorder, kStandardBox));
    ASSERT_TRUE(Click(m_layout.exitWorld));
    ASSERT_TRUE(WaitFor("the exit text", [&] { return !ReceivedStarting(kServerControlText, "action|quit").empty(); }));
    EXPECT_EQ(ReceivedStarting(kServerControlText, "action|quit")[0].bytes,
              TextPacket(kServerControlText, "action|quit_to_exit"));
    ASSERT_TRUE(WaitForScreen("the world select screen again", m_layout.enterWorldBox, kStandardBox));
    EXPECT_EQ(ReceivedStarting(kServerActionText, "action|input").size(), 1u);
    EXPECT_EQ(ReceivedStarting(kServerActionText, "action|setSkin").size(), 1u);

    // 5. Alt+Q ends the program; the server sees it go; the save file holds the name and the world.
    const int disconnects = game.GetDisconnectCount();
    ASSERT_TRUE(m_display.Keys({"alt+q"}));
    EXPECT_EQ(WaitForEnd(), 0);
    ASSERT_TRUE(WaitFor("the disconnect", [&] { return game.GetDisconnectCount() > disconnects; }));
    // Leaving the world stored the world's own name over the typed one.
    ExpectSaved("Tester", "MYWORLD");
}

TEST_F(PlayerRoad, EscapeInAWorldWithNothingOpenEndsTheProgram)
{
    EnterWorld(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForPixel("MENU's bar", m_layout.menuBar, kHudLight));
    const int disconnects = m_servers.Game().GetDisconnectCount();
    ASSERT_TRUE(m_display.Keys({"Escape"}));
    EXPECT_EQ(WaitForEnd(), 0);
    EXPECT_TRUE(WaitFor("the disconnect", [&] { return m_servers.Game().GetDisconnectCount() > disconnects; }));
    // "Enter World" stored the typed name, filtered.
    ExpectSaved("Tester", "myworld");
}

// The window of a world made 800 x 600: the console's lines wrap to the narrower console, its last line reads whole;
// the tool bar's quick slots show whole, and after its grip pulled up and then down to the window's bottom edge the
// bar rests closed and quick slot 0 answers a click. Then what is typed into the server's dialog across a resize
// reaches its field and no chat line.
TEST_F(PlayerRoad, AWorldResizedTo800x600ShowsTheConsoleLineWholeAndKeepsTheQuickSlotsInView)
{
    EnterWorld(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForPixel("MENU's bar", m_layout.menuBar, kHudLight));

    // A long line from the server, at 1024 x 768 (the window fills the screen).
    ASSERT_TRUE(m_servers.Game().SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, kRoadConsoleLine)));
    ::testing::AssertionResult read = ::testing::AssertionFailure();
    ASSERT_TRUE(WaitSteady("the line at 1024 x 768", [&] {
        return bool(read = ReadsWhole(m_layout.consoleRow1024, kRoadConsoleLastLine1024, Spot{0, 0}));
    })) << read.message();

    ASSERT_TRUE(m_display.ResizeWindow("Quillmoor", 800, 600));
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(WaitFor("the window at 800 x 600", [&] {
        return m_display.WindowGeometry("Quillmoor", x, y, width, height) && width == 800 && height == 600;
    }));
    const Spot window{x, y};
    const auto onScreen = [&](const Spot& inWindow) { return Spot{x + inWindow.x, y + inWindow.y}; };
    EXPECT_TRUE(WaitSteady("the line at 800 x 600", [&] {
        return bool(read = ReadsWhole(m_layout.consoleRow800, kRoadConsoleLastLine800, window));
    })) << read.message();

    // The quick slots: the fist in slot 0, and the bottom rim of empty slot 1's box on the window.
    ASSERT_TRUE(WaitForPixel("the fist in quick slot 0 at 800 x 600", onScreen(m_layout.quickSlot0_800),
                             PictureMiddle(kPageFist)));
    const Spot rim = onScreen(m_layout.quickSlot1Bottom800);
    std::string column;
    const auto rimShows = [&] {
        bool found = false;
        column.clear();
        for (const ScreenRgb& p : m_display.ReadArea(rim.x, rim.y - 8, 1, 8))
        {
            column += " (" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
            found = found || NearRgb(p, kItemBoxRim);
        }
        return found;
    };
    EXPECT_TRUE(WaitSteady("the bottom rim of quick slot 1's box", rimShows))
        << "the 8 pixels above (" << rim.x << ", " << rim.y << "):" << column;

    // The grip pulled up opens the inventory; pulled down to the window's bottom edge and let go, the bar closes.
    ASSERT_TRUE(Drag(onScreen(m_layout.gripClosed800), onScreen(Spot{m_layout.gripClosed800.x, 1})));
    ASSERT_TRUE(WaitForPixel("quick slot 0 with the inventory open", onScreen(m_layout.quickSlot0Open800),
                             PictureMiddle(kPageFist)));
    ASSERT_TRUE(Drag(onScreen(m_layout.gripOpen800), onScreen(Spot{m_layout.gripOpen800.x, 599})));
    ASSERT_TRUE(WaitForPixel("quick slot 0 back in its closed place", onScreen(m_layout.quickSlot0_800),
                             PictureMiddle(kPageFist)));
    ASSERT_TRUE(Click(onScreen(m_layout.quickSlot0_800)));
    EXPECT_TRUE(
        WaitForPixel("the wrench in quick slot 0", onScreen(m_layout.quickSlot0_800), PictureMiddle(kPageWrench)));

    // Back at 1024 x 768, the server's dialog: its Amount has the keyboard without a click. 1, the window made
    // 800 x 600 (the dialog is built again for it), 2 and Enter: the reply carries 12, and no chat line went out.
    ASSERT_TRUE(m_display.ResizeWindow("Quillmoor", 1024, 768));
    ASSERT_TRUE(WaitFor("the window at 1024 x 768", [&] {
        return m_display.WindowGeometry("Quillmoor", x, y, width, height) && width == 1024 && height == 768;
    }));
    ASSERT_TRUE(m_servers.Game().SendRemoteCall(RemoteCall("OnDialogRequest").String(1, kRoadShopDialog)));
    ASSERT_TRUE(WaitForScreen("the dialog", onScreen(m_layout.okBox), kStandardBox));
    ASSERT_TRUE(m_display.Type("1"));
    ASSERT_TRUE(m_display.ResizeWindow("Quillmoor", 800, 600));
    ASSERT_TRUE(WaitFor("the window at 800 x 600 again", [&] {
        return m_display.WindowGeometry("Quillmoor", x, y, width, height) && width == 800 && height == 600;
    }));
    ASSERT_TRUE(m_display.Type("2"));
    ASSERT_TRUE(m_display.Keys({"Return"}));
    ASSERT_TRUE(WaitFor("the dialog reply",
                        [&] { return !ReceivedStarting(kServerActionText, "action|dialog_return").empty(); }));
    EXPECT_EQ(ReceivedStarting(kServerActionText, "action|dialog_return")[0].Text(),
              "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|12\ngift|0\n");
    // A chat line typed now comes after anything the dialog's Enter could have sent: it is the only one.
    ASSERT_TRUE(m_display.Type("hi"));
    ASSERT_TRUE(m_display.Keys({"Return"}));
    ASSERT_TRUE(WaitFor("the chat line", [&] { return !ReceivedStarting(kServerActionText, "action|input").empty(); }));
    const std::vector<ReceivedGamePacket> lines = ReceivedStarting(kServerActionText, "action|input");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text(), "action|input\n|text|hi");
}

TEST_F(PlayerRoad, ThePopUpClosesWithItsCancelAndEscapeClosesTheMenusOfAWorld)
{
    StartProgram();
    const auto running = [&] { return waitpid(m_program, nullptr, WNOHANG) == 0; };

    // About, a row's picture: the pop-up's shade darkens the screen; its "Cancel" takes it away.
    ASSERT_TRUE(WaitForScreen("the title screen", m_layout.titleBox, kTitleBox));
    ASSERT_TRUE(Click(m_layout.about));
    ASSERT_TRUE(WaitForScreen("the about screen", m_layout.aboutBackBox, kStandardBox));
    ASSERT_TRUE(Click(m_layout.aboutRow));
    ASSERT_TRUE(WaitForScreen("the pop-up's shade", m_layout.aboutBackBox, kStandardBox, false));
    ASSERT_TRUE(Click(m_layout.popUpCancel));
    ASSERT_TRUE(WaitForScreen("the about screen without the pop-up", m_layout.aboutBackBox, kStandardBox));
    ASSERT_TRUE(Click(m_layout.aboutBack));

    RoadIntoWorld(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForPixel("MENU's bar", m_layout.menuBar, kHudLight));

    // Escape closes the pause menu and the HUD comes back; the program runs on.
    ASSERT_TRUE(Click(m_layout.menuButton));
    ASSERT_TRUE(WaitForScreen("the pause menu", m_layout.pauseBorder, kStandardBox));
    ASSERT_TRUE(m_display.Keys({"Escape"}));
    ASSERT_TRUE(WaitForScreen("the pause menu gone", m_layout.pauseBorder, kStandardBox, false));
    ASSERT_TRUE(WaitForPixel("MENU back after Escape", m_layout.menuBar, kHudLight));
    ASSERT_TRUE(running());

    // The same for the options opened from the pause menu.
    ASSERT_TRUE(Click(m_layout.menuButton));
    ASSERT_TRUE(WaitForScreen("the pause menu again", m_layout.pauseBorder, kStandardBox));
    ASSERT_TRUE(Click(m_layout.pauseOptions));
    ASSERT_TRUE(WaitForPixel("the options menu", m_layout.swatch, kSwatchColour));
    ASSERT_TRUE(m_display.Keys({"Escape"}));
    ASSERT_TRUE(WaitForPixel("MENU back after the options", m_layout.menuBar, kHudLight));
    ASSERT_TRUE(running());

    // The window made 800 x 600: MENU, where the HUD now lies, still opens the pause menu.
    ASSERT_TRUE(m_display.ResizeWindow("Quillmoor", 800, 600));
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(WaitFor("the window at 800 x 600", [&] {
        return m_display.WindowGeometry("Quillmoor", x, y, width, height) && width == 800 && height == 600;
    }));
    const auto onScreen = [&](const Spot& inWindow) { return Spot{x + inWindow.x, y + inWindow.y}; };
    ASSERT_TRUE(WaitForPixel("MENU at 800 x 600", onScreen(m_layout.menuBar800), kHudLight));
    ASSERT_TRUE(Click(onScreen(m_layout.menuButton800)));
    ASSERT_TRUE(WaitForScreen("the pause menu at 800 x 600", onScreen(m_layout.pauseBorder800), kStandardBox));
    EXPECT_TRUE(running());
}
