// The local game server: the three servers of the test server library on 127.0.0.1 with a scripted exchange
// a person can play against. It writes its ports to a file for the starter script and, when that file already
// holds ports (a restart within one play), takes the same ones again, so the client's reconnect finds it. It
// logs what it receives to "localserver.log" in the working directory (never a password), and ends on SIGINT
// or SIGTERM.
//
// The item files are served on port 80 of the address. Where that port cannot be had (taken, or no privilege
// to bind it), they are placed in the client's cache folder instead ("cache/" of the working directory, which
// the starter script makes the program folder), where the client finds them with their hashes.
//
// Usage: localserver [--port-file NAME] [--log NAME] [--address 127.x.y.z] [--cache FOLDER]

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestServers.h"
#include "tools/localserver/LocalCache.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalSession.h"
#include "tools/localserver/LocalText.h"

namespace
{
volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

const char* const kDefaultAddress = "127.0.0.1";
const char* const kDefaultCache = "cache";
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

// The port file: the address service's port, then the game server's, on one line.
struct Ports
{
    uint16_t service = 0;
    uint16_t game = 0;
};

Ports ReadPortFile(const std::string& name)
{
    Ports ports;
    std::ifstream in(name);
    unsigned service = 0, game = 0;
    if (in >> service >> game && service > 0 && service < 65536 && game > 0 && game < 65536)
    {
        ports.service = uint16_t(service);
        ports.game = uint16_t(game);
    }
    return ports;
}

void WritePortFile(const std::string& name, const Ports& ports)
{
    std::ofstream(name + ".tmp") << ports.service << " " << ports.game << "\n";
    std::rename((name + ".tmp").c_str(), name.c_str());
}
}  // namespace

int main(int argc, char** argv)
{
    std::string portFile;
    std::string logName = "localserver.log";
    std::string address = kDefaultAddress;
    std::string cacheDir = kDefaultCache;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--port-file") == 0)
            portFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--log") == 0)
            logName = argv[i + 1];
        else if (std::strcmp(argv[i], "--address") == 0)
            address = argv[i + 1];
        else if (std::strcmp(argv[i], "--cache") == 0)
            cacheDir = argv[i + 1];
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    ServerLog log(logName);

    const Ports earlier = portFile.empty() ? Ports() : ReadPortFile(portFile);
    TestServers::Options options;
    options.address = address;
    options.contentHost = true;
    options.servicePort = earlier.service;
    options.gamePort = earlier.game;
    TestServers servers(options);
    if (!servers.IsReady() && servers.GetContentHostError() != 0)
    {
        log.Line(std::string("content host not on port 80: ") + std::strerror(servers.GetContentHostError()));
        options.contentHost = false;
        servers = TestServers(options);
    }
    if (!servers.IsReady() && earlier.service != 0)
    {
        log.Line("the ports of the last run (" + std::to_string(earlier.service) + ", " + std::to_string(earlier.game) +
                 ") are taken; taking new ones");
        options.servicePort = 0;
        options.gamePort = 0;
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

    // The item files: served, or placed in the client's cache; without either the items name no files.
    const std::vector<LocalItemFile> files = LocalItemFiles();
    bool filesReachable = servers.HasContentHost();
    LocalItemOffer offer;
    if (servers.HasContentHost())
    {
        offer.contentHost = address;
        for (const LocalItemFile& file : files)
            servers.ContentHost().RouteReply("/" + std::string(kLocalContentPath) + file.name, {OkReply(file.bytes)});
    }
    else
    {
        std::string error;
        filesReachable = PlaceItemFiles(cacheDir, files, &error);
        log.Line(filesReachable ? "item files placed in " + cacheDir + "/"
                                : "item files could not be placed: " + error + "; the world shows no item art");
    }
    const std::vector<ItemDataRecord> items = LocalItems(filesReachable);
    offer.blob = ItemDataWriter::Write(items);

    if (!portFile.empty())
        WritePortFile(portFile, {uint16_t(service.GetPort()), game.GetPort()});

    LocalSession session(items, offer, [&log](const std::string& line) { log.Line(line); });
    size_t requestsSeen = 0;
    size_t filesSeen = 0;
    size_t packetsSeen = 0;
    int connects = 0;
    int disconnects = 0;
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
            session.Connected(game);
        }
        if (game.GetDisconnectCount() > disconnects)
        {
            disconnects = game.GetDisconnectCount();
            log.Line("client disconnected");
        }
        const std::vector<ReceivedGamePacket>& received = game.GetReceived();
        for (; packetsSeen < received.size(); packetsSeen++)
            session.Receive(game, received[packetsSeen]);
        session.Update(game);
        usleep(kPumpIntervalUs);
    }
    // The player hears of it at once and starts reconnecting, rather than waiting for a time-out.
    game.DropPeer();
    log.Line("stopping");
    return 0;
}
