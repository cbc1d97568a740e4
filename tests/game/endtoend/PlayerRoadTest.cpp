// The road from the title screen into a world, driven as a player drives it: the real program on its own Xvfb
// display, the pointer and keyboard moved through XTEST by xdotool, this test's servers on a loopback address.
// Where to click comes from the same screens built here with the program's own fonts; every step waits,
// bounded, for a pixel of the screen (read from Xvfb's framebuffer file) or for a packet at the server.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "source/gui/ConsoleWindow.h"
#include "source/App.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/WorldSelectMenu.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestServers.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/Entity.h"
#include "vantor/core/VariantDB.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/ScreenScaling.h"

extern "C" const char* __lsan_default_suppressions();

namespace
{
const int kScreenWidth = 1024;
const int kScreenHeight = 768;
const uint8_t kWorldDataUpdateType = 4;
const uint8_t kInventoryUpdateType = 9;
const uint8_t kItemDataUpdateType = 16;
const char* const kWorldList = "default|START\nadd_floater|START|3|0.8\nadd_floater|SANDBOX|0|0.6\n";
const char* const kJoinText = "action|join_request\nname|my world!\n";

struct Rgb
{
    int r = -1, g = -1, b = -1;
};

bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// The screen as Xvfb keeps it in its framebuffer file (XWD layout, 32 bits a pixel).
Rgb ReadPixel(const std::string& frameFile, int x, int y)
{
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return Rgb();
    std::ifstream in(frameFile, std::ios::binary);
    std::string header(100, '\0');
    if (!in.read(&header[0], std::streamsize(header.size())))
        return Rgb();
    const uint32_t headerSize = BigEndian32(header, 0);
    const uint32_t byteOrder = BigEndian32(header, 28);
    const uint32_t bitsPerPixel = BigEndian32(header, 44);
    const uint32_t bytesPerLine = BigEndian32(header, 48);
    const uint32_t colours = BigEndian32(header, 76);
    if (bitsPerPixel != 32)
        return Rgb();
    const size_t at = size_t(headerSize) + size_t(colours) * 12 + size_t(y) * bytesPerLine + size_t(x) * 4;
    std::string pixel(4, '\0');
    if (!in.seekg(std::streamoff(at)) || !in.read(&pixel[0], 4))
        return Rgb();
    const auto byte = [&](size_t i) { return int(uint8_t(pixel[i])); };
    return byteOrder == 0 ? Rgb{byte(2), byte(1), byte(0)} : Rgb{byte(1), byte(2), byte(3)};
}

// Where a player clicks and what shows that a screen is up, taken from the screens built headless.
struct Spot
{
    int x = 0, y = 0;
};
struct RoadLayout
{
    Spot playOnline;
    Spot titleBox;  // in the margin of the "Play Online" box
    Spot nameField;
    Spot connect;
    Spot connectBox;
    Spot worldField;
    Spot enterWorld;
    Spot enterWorldBox;
};

Spot Centre(Entity* e, bool topCentre = false)
{
    const Vector2 pos = e->GetVar("pos2d")->GetVector2();
    const Vector2 size = e->GetVar("size2d")->GetVector2();
    return Spot{int(topCentre ? pos.x : pos.x + size.x / 2), int(pos.y + size.y / 2)};
}

// The left end of a menu box, at half its height; its fill starts right of the border there.
Spot BoxMargin(Entity* box)
{
    const Vector2 pos = box->GetVar("pos2d")->GetVector2();
    const Vector2 size = box->GetVar("size2d")->GetVector2();
    return Spot{int(pos.x), int(pos.y + size.y / 2)};
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    const std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void BuildLayout(RoadLayout& layout)
{
    FakeBackend backend;
    GameAppScope scope(&backend);
    SetScreenSizeAndOrientation(kScreenWidth, kScreenHeight, 3);
    const std::string interface = std::string(VANTOR_BIN_DIR) + "/interface/";
    const std::vector<uint8_t> normal = FileBytes(interface + "font_century_gothicx2.qvfont");
    const std::vector<uint8_t> big = FileBytes(interface + "font_century_gothic_bigx2.qvfont");
    ASSERT_TRUE(scope.app()->GetFont(0)->LoadFromMemory(normal.data(), int32_t(normal.size())));
    ASSERT_TRUE(scope.app()->GetFont(1)->LoadFromMemory(big.data(), int32_t(big.size())));
    double now = 1000.0;
    // Two seconds of frames: every slide and drop has reached its place.
    const auto settle = [&] {
        for (int i = 0; i < 200; i++)
        {
            now += 10.0;
            GameAppScope::SetClock(now);
            scope.app()->UpdateFrame();
        }
    };
    GameAppScope::SetClock(now);
    scope.app()->UpdateFrame();
    settle();
    Entity* root = scope.app()->GetEntityRoot();
    Entity* gui = root->FindEntityByName("GUI");
    ASSERT_NE(gui, nullptr);

    Entity* title = root->FindEntityByName("MainMenu");
    ASSERT_NE(title, nullptr);
    layout.playOnline = Centre(title->FindEntityByName("Online"), true);
    layout.titleBox = BoxMargin(title->FindEntityByName("BGRectOnline"));

    Entity* logon = CreateOnlineMenu(gui);
    ASSERT_NE(logon, nullptr);
    settle();
    Entity* field = logon->FindEntityByName("name_input_box");
    layout.nameField = Spot{int(field->GetVar("pos2d")->GetVector2().x + 20), Centre(field).y};
    layout.connect = Centre(logon->FindEntityByName("Start"));
    layout.connectBox = BoxMargin(logon->FindEntityByName("BGRectStart"));

    // The connect flow opens the console before world select, which places its name row below it.
    CreateConsoleLog();
    settle();
    Entity* world = CreateWorldSelectMenu(gui, "");
    ASSERT_NE(world, nullptr);
    settle();
    field = world->FindEntityByName("name_input_box");
    layout.worldField = Spot{int(field->GetVar("pos2d")->GetVector2().x + 20), Centre(field).y};
    layout.enterWorld = Centre(world->FindEntityByName("Start"));
    layout.enterWorldBox = BoxMargin(world->FindEntityByName("BGRectStart"));
    ResetScreenState();
}

// Waits for a child to end; its exit status, or -1 when it still runs after the limit.
int WaitChild(pid_t pid, int limitMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    do
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(20 * 1000);
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

void StopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (WaitChild(pid, 5000) == -1)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

class PlayerRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_TRUE(m_servers.IsReady());
        m_dir = m_temp.Dir();
        BuildLayout(m_layout);
        ASSERT_FALSE(HasFatalFailure());
        StartDisplay();
        ASSERT_FALSE(m_display.empty());
        CopyProgram();
    }

    void TearDown() override
    {
        StopChild(m_program);
        StopChild(m_xvfb);
    }

    // A display of our own, whose framebuffer is a file in the test folder.
    void StartDisplay()
    {
        mkdir((m_dir + "fb").c_str(), 0755);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        m_xvfb = fork();
        if (m_xvfb == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
            const std::string fbdir = m_dir + "fb";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-fbdir", fbdir.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the number of the display it took once it is ready.
        std::string number;
        char c = 0;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until)
        {
            const ssize_t got = read(fds[0], &c, 1);
            if (got == 1 && c == '\n')
                break;
            if (got == 1)
                number += c;
            else if (got == 0)
                break;
            else
                usleep(10 * 1000);
        }
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
        m_frame = m_dir + "fb/Xvfb_screen0";
    }

    void CopyProgram()
    {
        std::ifstream in(VANTOR_PROGRAM, std::ios::binary);
        std::ofstream out(m_dir + "cobbin", std::ios::binary);
        out << in.rdbuf();
        out.close();
        chmod((m_dir + "cobbin").c_str(), 0755);
        WriteFileText(m_dir + "lsan.supp", __lsan_default_suppressions());
        for (const char* folder : {"interface", "audio", "game"})
            symlink((std::string(VANTOR_BIN_DIR) + "/" + folder).c_str(), (m_dir + folder).c_str());
    }

    void StartProgram()
    {
        const std::string service = "service=" + m_servers.ServiceOption();
        m_program = fork();
        if (m_program == 0)
        {
            if (chdir("/") != 0)
                _exit(126);
            setenv("DISPLAY", m_display.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("LSAN_OPTIONS", ("suppressions=" + m_dir + "lsan.supp").c_str(), 1);
            // Loaded from the start, Mesa's driver stays mapped until the leak check, so its suppression applies.
            const char* mesaDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
            if (access(mesaDriver, R_OK) == 0)
                setenv("LD_PRELOAD", mesaDriver, 1);
            setenv("VANTOR_NO_MESSAGE_BOX", "1", 1);
            setenv("XDG_CONFIG_HOME", (m_dir + "config").c_str(), 1);
            const std::string program = m_dir + "cobbin";
            execl(program.c_str(), program.c_str(), service.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // xdotool on our display; XTEST events reach the program as a real device's would.
    bool Xdotool(const std::vector<std::string>& args)
    {
        const pid_t pid = fork();
        if (pid == 0)
        {
            setenv("DISPLAY", m_display.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>("xdotool")};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execvp("xdotool", argv.data());
            _exit(127);
        }
        return WaitChild(pid, 20000) == 0;
    }
    bool Click(const Spot& at)
    {
        return Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}) && Xdotool({"mousedown", "1"}) &&
               Xdotool({"mouseup", "1"});
    }
    bool Key(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args{"key", "--delay", "40"};
        args.insert(args.end(), keys.begin(), keys.end());
        return Xdotool(args);
    }
    bool ClearAndType(const Spot& field, int backspaces, const std::string& text)
    {
        return Click(field) && Key(std::vector<std::string>(size_t(backspaces), "BackSpace")) &&
               Xdotool({"type", "--delay", "60", text});
    }

    // Pumps the servers (with the answers of the scripted exchange) until done, for at most limitMs.
    ::testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done, int limitMs = 30000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < until)
        {
            m_servers.Pump();
            Answer();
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
        return ::testing::AssertionFailure() << "no " << what << " within " << limitMs << " ms";
    }

    // A screen is up when a box's fill shows in the 40 pixels right of its left end three times over 300 ms
    // (not a box sliding past); it is gone when the fill is missing there three times.
    ::testing::AssertionResult WaitForScreen(const std::string& what, const Spot& at, const Rgb& colour,
                                             bool shown = true)
    {
        int seen = 0;
        Rgb last;
        const bool up = WaitFor(
            what,
            [&] {
                static auto next = std::chrono::steady_clock::now();
                if (std::chrono::steady_clock::now() < next)
                    return false;
                next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
                bool found = false;
                for (int dx = 0; dx < 40 && !found; dx += 2)
                {
                    last = ReadPixel(m_frame, at.x + dx, at.y);
                    found = Near(last, colour);
                }
                seen = found == shown ? seen + 1 : 0;
                return seen >= 3;
            },
            60000);
        if (up)
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << what << ": pixel (" << at.x << ", " << at.y << ") is (" << last.r << ", " << last.g << ", " << last.b
                << "); along the row:";
        for (int dx = -16; dx <= 48; dx += 4)
        {
            const Rgb p = ReadPixel(m_frame, at.x + dx, at.y);
            failure << " (" << p.r << "," << p.g << "," << p.b << ")";
        }
        return failure;
    }

    // The server's side of the exchange: logon, item data, enter game, refused and accepted joins.
    void Answer()
    {
        GameTestServer& game = m_servers.Game();
        if (game.GetConnectCount() > m_connects)
        {
            m_connects = game.GetConnectCount();
            game.SendLogonPrompt();
        }
        const std::vector<ReceivedGamePacket>& received = game.GetReceived();
        for (; m_seen < received.size(); m_seen++)
        {
            const ReceivedGamePacket packet = received[m_seen];
            const std::string text = packet.Text();
            if (packet.kind == kServerActionText && text.find("requestedName|") != std::string::npos)
            {
                m_logon = text;
                game.SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                                        .Uint32(1, ItemDataWriter::Hash(m_items))
                                        .String(2, "")
                                        .String(3, ""));
            }
            else if (packet.kind == kServerActionText && text == "action|refresh_item_data\n")
            {
                ServerUpdateRecord record;
                record.packetType = kItemDataUpdateType;
                game.SendUpdate(record, m_items);
            }
            else if (packet.kind == kServerActionText && text == "action|enter_game\n")
            {
                ServerUpdateRecord record;
                record.packetType = kInventoryUpdateType;
                game.SendUpdate(record, {0, 1, 18, 0, 1, 0});
                game.SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, kWorldList));
            }
            else if (packet.kind == kServerControlText && text.find("action|join_request") == 0)
            {
                m_joins.push_back(text);
                if (m_joins.size() == 1)
                {
                    game.SendRemoteCall(RemoteCall("OnFailedToEnterWorld"));
                    continue;
                }
                ServerUpdateRecord record;
                record.packetType = kWorldDataUpdateType;
                game.SendUpdate(record, WorldBlobWriter::Write("MYWORLD", 2, 2, std::vector<ServerTile>(4), {}, 0));
                game.SendRemoteCall(RemoteCall("OnSpawn").String(
                    1, "spawn|avatar\nnetID|1\nuserID|1\ncolrect|0|0|20|30\nposXY|32|0\nname|Tester\ntype|local\n"));
            }
        }
    }

    bool LogHas(const std::string& line) { return ReadFileText(m_dir + "log.txt").find(line) != std::string::npos; }

    TempDir m_temp;
    std::string m_dir;
    TestServers m_servers{TestServers::Options()};
    RoadLayout m_layout;
    std::string m_display;
    std::string m_frame;
    pid_t m_xvfb = -1;
    pid_t m_program = -1;
    std::vector<uint8_t> m_items = ItemDataWriter::Write({ItemDataRecord()});
    int m_connects = 0;
    size_t m_seen = 0;
    std::string m_logon;
    std::vector<std::string> m_joins;
    // Set once the program is told to end, so its exit is what the wait looks for.
    bool m_endExpected = false;
};
}  // namespace

TEST_F(PlayerRoad, FromTheTitleScreenThroughLogonAndWorldSelectIntoAWorld)
{
    m_servers.AddressService().AddReply(
        AddressServiceReply(AddressServiceBody(m_servers.GetAddress(), uint32_t(m_servers.Game().GetPort()))));
    StartProgram();
    const Rgb titleBox{165, 227, 251};
    const Rgb standardBox{135, 184, 204};

    // 1. The title screen; "Play Online".
    ASSERT_TRUE(WaitForScreen("the title screen", m_layout.titleBox, titleBox));
    ASSERT_TRUE(Click(m_layout.playOnline));

    // 2. The logon screen: the name, then "Connect".
    ASSERT_TRUE(WaitForScreen("the logon screen", m_layout.connectBox, standardBox));
    ASSERT_TRUE(ClearAndType(m_layout.nameField, 12, "Tester"));
    ASSERT_TRUE(Click(m_layout.connect));
    ASSERT_TRUE(WaitFor("the address request", [&] { return !m_servers.AddressService().GetRequests().empty(); }));
    EXPECT_EQ(m_servers.AddressService().GetRequests()[0], ExpectedAddressRequest(m_servers.GetAddress()));
    ASSERT_TRUE(WaitFor("the logon text", [&] { return !m_logon.empty(); }));
    EXPECT_NE(m_logon.find("requestedName|Tester\n"), std::string::npos) << m_logon;

    // 3. The world list opens world select; the first join is refused, the second one enters.
    ASSERT_TRUE(WaitForScreen("the world select screen", m_layout.enterWorldBox, standardBox));
    ASSERT_TRUE(ClearAndType(m_layout.worldField, 35, "my world!"));
    ASSERT_TRUE(Click(m_layout.enterWorld));
    ASSERT_TRUE(WaitFor("the first join", [&] { return m_joins.size() == 1; }));
    EXPECT_EQ(m_joins[0], kJoinText);
    // Start comes back after the refusal; clicks before that find it disabled.
    ASSERT_TRUE(WaitFor("the second join", [&] {
        static auto next = std::chrono::steady_clock::now();
        if (m_joins.size() < 2 && std::chrono::steady_clock::now() >= next)
        {
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            Click(m_layout.enterWorld);
        }
        return m_joins.size() >= 2;
    }));
    EXPECT_EQ(m_joins[1], kJoinText);

    // 4. The world arrives and the world select screen goes.
    ASSERT_TRUE(WaitFor("the world loaded", [&] { return LogHas("to perform map load and processing"); }));
    ASSERT_TRUE(WaitForScreen("the world select screen gone", m_layout.enterWorldBox, standardBox, false));

    // 5. Alt+Q ends the program; the server sees it go; the save file holds the name and the world.
    const int disconnects = m_servers.Game().GetDisconnectCount();
    ASSERT_TRUE(Key({"alt+q"}));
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
    ASSERT_TRUE(ended);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(WaitFor("the disconnect", [&] { return m_servers.Game().GetDisconnectCount() > disconnects; }));
    VariantDB saved;
    ASSERT_TRUE(saved.Load(m_dir + "save.dat", nullptr, false));
    ASSERT_NE(saved.FindVariable("name"), nullptr);
    EXPECT_EQ(saved.FindVariable("name")->GetString(), "Tester");
    ASSERT_NE(saved.FindVariable("lastworld"), nullptr);
    EXPECT_EQ(saved.FindVariable("lastworld")->GetString(), "myworld");
}
