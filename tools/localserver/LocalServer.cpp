// The local game server: the three servers of the test server library on 127.0.0.1 with a scripted exchange
// a person can play against. It writes the address service's port to a file for the starter script, logs what
// it receives to "localserver.log" in the working directory (never a password), and ends on SIGINT or SIGTERM.
//
// Usage: localserver [--port-file NAME] [--log NAME] [--address 127.x.y.z]

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestServers.h"
#include "tools/localserver/LocalAvatars.h"
#include "tools/localserver/LocalDialogs.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalWorld.h"
#include "tools/localserver/LocalHud.h"

namespace
{
volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

const char* const kDefaultAddress = "127.0.0.1";
const useconds_t kPumpIntervalUs = 5000;

class ServerLog
{
public:
    explicit ServerLog(const std::string& name) : m_out(name, std::ios::app) {}
    void Line(const std::string& text)
    {
        m_out << text << "\n";
        m_out.flush();
    }

private:
    std::ofstream m_out;
};

// The account password line is replaced before anything is written down.
std::string WithoutPassword(const std::string& text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        out += line.compare(0, 12, "krellIDPass|") == 0 ? std::string("krellIDPass|(not logged)") : line;
        out += "\\n";
        start = end + 1;
    }
    return out;
}

std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 32 && c < 127) ? std::string(1, char(c)) : (c == '\n' ? std::string("\\n") : std::string("."));
    return out;
}

// The item data the server offers and where its files are.
struct ItemOffer
{
    std::vector<uint8_t> blob;
    std::string contentHost;  // empty: no content host, no files
};

const uint8_t kItemDataUpdateType = 16;
const uint8_t kInventoryUpdateType = 9;

// The worlds offered on the world select menu.
const char* const kWorldList = "default|START\nadd_floater|START|3|0.8\nadd_floater|SANDBOX|0|0.6\n";

// The inventory block: header, entry count, then item id (u16), amount, flags per entry: the fist, the wrench,
// dirt and cave background to place, and the wardrobe's clothing.
std::vector<uint8_t> Inventory(const LocalWardrobe& wardrobe)
{
    std::vector<uint8_t> entries = {18, 0, 1, 0, 32, 0, 1, 0, 2, 0, 50, 0, 14, 0, 20, 0};
    wardrobe.AppendInventoryEntries(entries);
    std::vector<uint8_t> block = {0, uint8_t(entries.size() / 4)};
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}

std::string Value(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size();
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

LocalWorld& LocalWorldInstance()
{
    static LocalWorld world(LocalItems(false));
    return world;
}

// What the server says to the client's texts as the game grows its features.
void AnswerText(GameTestServer& game, const ReceivedGamePacket& packet, const ItemOffer& items,
                const LocalWardrobe& wardrobe, ServerLog& log)
{
    const std::string text = packet.Text();
    if (packet.kind == kServerActionText && text.find("requestedName|") != std::string::npos)
    {
        log.Line("logon text: " + WithoutPassword(text));
        game.SendText(kServerControlText, "action|log\nmsg|Welcome to the local server.\n");
        game.SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                                .Uint32(1, ItemDataWriter::Hash(items.blob))
                                .String(2, items.contentHost)
                                .String(3, kLocalContentPath));
        return;
    }
    if (packet.kind == kServerActionText && text == "action|refresh_item_data\n")
    {
        log.Line("sending the item data, " + std::to_string(items.blob.size()) + " bytes");
        ServerUpdateRecord record;
        record.packetType = kItemDataUpdateType;
        game.SendUpdate(record, items.blob);
        return;
    }
    if (AnswerDialogText(game, packet.kind, text, [&log](const std::string& line) { log.Line(line); }))
        return;
    log.Line("text of kind " + std::to_string(packet.kind) + ": " + Printable(text));
    if (packet.kind == kServerActionText && AnswerHudText(game, text))
        return;
    const std::string action = Value(text, "action|");
    if (packet.kind == kServerActionText && action == "enter_game")
    {
        log.Line("client enters the game");
        ServerUpdateRecord record;
        record.packetType = kInventoryUpdateType;
        game.SendUpdate(record, Inventory(wardrobe));
        game.SendRemoteCall(RemoteCall("OnSetBux").Int32(1, kLocalStartingGems));
        game.SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, kWorldList));
    }
    else if (packet.kind == kServerControlText && action == "join_request")
    {
        log.Line("client joins world " + Value(text, "name|"));
        LocalWorldInstance().Join(game, Value(text, "name|"));
    }
}
}  // namespace

int main(int argc, char** argv)
{
    std::string portFile;
    std::string logName = "localserver.log";
    std::string address = kDefaultAddress;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--port-file") == 0)
            portFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--log") == 0)
            logName = argv[i + 1];
        else if (std::strcmp(argv[i], "--address") == 0)
            address = argv[i + 1];
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    ServerLog log(logName);

    TestServers::Options options;
    options.address = address;
    options.contentHost = true;
    TestServers servers(options);
    if (!servers.IsReady())
    {
        // Port 80 needs privileges; without them the item files are placed in the program folder instead.
        log.Line(std::string("content host not on port 80: ") + std::strerror(servers.GetContentHostError()));
        options.contentHost = false;
        servers = TestServers(options);
    }
    if (!servers.IsReady())
    {
        log.Line("could not listen on " + address);
        return 1;
    }

    GameTestServer& game = servers.Game();
    LoopbackHttpServer& service = servers.AddressService();
    service.RouteReply(kAddressServicePath, {AddressServiceReply(AddressServiceBody(address, game.GetPort()))});

    log.Line("listening: address service " + servers.ServiceOption() + ", game server port " +
             std::to_string(game.GetPort()) +
             (servers.HasContentHost() ? ", content host port 80" : ", no content host"));
    ItemOffer items;
    items.blob = ItemDataWriter::Write(LocalItems(servers.HasContentHost()));
    if (servers.HasContentHost())
    {
        items.contentHost = address;
        for (const LocalItemFile& file : LocalItemFiles())
        {
            servers.ContentHost().RouteReply(
                "/" + std::string(kLocalContentPath) + file.name,
                {OkReply(file.bytes)});
        }
    }

    if (!portFile.empty())
    {
        std::ofstream(portFile + ".tmp") << service.GetPort() << "\n";
        std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    }

    size_t requestsSeen = 0;
    size_t filesSeen = 0;
    size_t packetsSeen = 0;
    int connects = 0;
    int disconnects = 0;
    LocalAvatars avatars;
    while (!g_stop)
    {
        servers.Pump();
        for (; requestsSeen < service.GetRequests().size(); requestsSeen++)
            log.Line("address request: " + Printable(service.GetRequests()[requestsSeen]));
        if (servers.HasContentHost())
        {
            for (; filesSeen < servers.ContentHost().GetRequests().size(); filesSeen++)
            {
                const std::string& request = servers.ContentHost().GetRequests()[filesSeen];
                log.Line("item file request: " + Printable(request.substr(0, request.find('\n'))));
            }
        }
        if (game.GetConnectCount() > connects)
        {
            connects = game.GetConnectCount();
            log.Line("client connected; sending the logon prompt");
            game.SendLogonPrompt();
        }
        if (game.GetDisconnectCount() > disconnects)
        {
            disconnects = game.GetDisconnectCount();
            log.Line("client disconnected");
        }
        const std::vector<ReceivedGamePacket>& received = game.GetReceived();
        for (; packetsSeen < received.size(); packetsSeen++)
        {
            const ReceivedGamePacket& packet = received[packetsSeen];
            std::string note;
            if (packet.kind == kServerActionText || packet.kind == kServerControlText)
            {
                AnswerText(game, packet, items, avatars.GetWardrobe(), log);
                avatars.AnswerText(game, packet);
            }
            else if (avatars.HandleUpdate(game, packet, note))
                log.Line(note);
            else if (packet.kind != kServerUpdatePacket || !LocalWorldInstance().HandleClientUpdate(game, packet.bytes))
                log.Line("packet of kind " + std::to_string(packet.kind) + ", " + std::to_string(packet.bytes.size()) +
                         " bytes");
        }
        usleep(kPumpIntervalUs);
    }
    log.Line("stopping");
    if (!portFile.empty())
        std::remove(portFile.c_str());
    return 0;
}
