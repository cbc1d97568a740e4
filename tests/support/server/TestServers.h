#pragma once

// One test's set of servers, all on one loopback address of its own: the game server (ENet), the address
// service (HTTP, ephemeral port) and, when asked for, the content host (HTTP on port 80). When a port is taken
// on one address the whole set moves to the next.

#include <memory>
#include <string>

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/LoopbackHttpServer.h"

class TestServers
{
public:
    struct Options
    {
        bool game = true;
        bool addressService = true;
        bool contentHost = false;
        // 0 picks an ephemeral port (the local server uses that when it may not bind 80).
        uint16_t contentPort = 80;
        // The address service's and the game server's ports; 0 picks ephemeral ones.
        uint16_t servicePort = 0;
        uint16_t gamePort = 0;
        // Empty: the next address of NextLoopbackAddress().
        std::string address;
    };

    TestServers();
    explicit TestServers(const Options& options);

    // All servers that were asked for listen.
    bool IsReady() const { return m_ready; }
    // Why not: the bind error of the content host (EACCES when port 80 needs privileges), else 0.
    int GetContentHostError() const { return m_contentError; }

    const std::string& GetAddress() const { return m_address; }
    GameTestServer& Game() { return *m_game; }
    LoopbackHttpServer& AddressService() { return *m_addressService; }
    LoopbackHttpServer& ContentHost() { return *m_contentHost; }
    bool HasContentHost() const { return m_contentHost != nullptr; }
    // "host:port" of the address service, as the client's "service" option takes it.
    std::string ServiceOption() const;

    void Pump();

private:
    bool TryAddress(const Options& options, const std::string& address);

    std::string m_address;
    bool m_ready = false;
    int m_contentError = 0;
    std::unique_ptr<GameTestServer> m_game;
    std::unique_ptr<LoopbackHttpServer> m_addressService;
    std::unique_ptr<LoopbackHttpServer> m_contentHost;
};
