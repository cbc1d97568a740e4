/*
 * Brings up the requested servers on one address. It moves to another loopback address only while
 * the content host's port is taken. TryAddress drops whatever the previous try built, then starts
 * the content host, the address service and the game server in that order. It stops at the first
 * one that is not listening.
 */
#include "tests/support/server/TestServers.h"

#include <cerrno>

#include "tests/support/server/LoopbackAddress.h"

namespace
{
const int kAddressTries = 16;
}  // namespace

TestServers::TestServers() : TestServers(Options()) {}

TestServers::TestServers(const Options& options)
{
    // A given address gets exactly one try, with no retry.
    if (!options.address.empty())
    {
        TryAddress(options, options.address);
        return;
    }
    for (int attempt = 0; attempt < kAddressTries; attempt++)
    {
        // A failing address service or game server leaves m_contentError at 0, which also ends the
        // loop.
        if (TryAddress(options, NextLoopbackAddress()))
            return;
        // Only a taken port is worth another address; a missing privilege stays missing.
        if (m_contentError != EADDRINUSE)
            return;
    }
}

bool TestServers::TryAddress(const Options& options, const std::string& address)
{
    m_address = address;
    m_contentError = 0;
    m_game.reset();
    m_addressService.reset();
    m_contentHost.reset();
    if (options.contentHost)
    {
        m_contentHost.reset(new LoopbackHttpServer(address, options.contentPort));
        if (!m_contentHost->IsListening())
        {
            // Only the content host records its bind error, and m_ready is set only on full
            // success.
            m_contentError = m_contentHost->GetBindError();
            m_contentHost.reset();
            return false;
        }
    }
    if (options.addressService)
    {
        m_addressService.reset(new LoopbackHttpServer(address, options.servicePort));
        if (!m_addressService->IsListening())
            return false;
    }
    if (options.game)
    {
        m_game.reset(new GameTestServer(address, options.gamePort));
        if (!m_game->IsListening())
            return false;
    }
    m_ready = true;
    return true;
}

std::string TestServers::ServiceOption() const
{
    // This is empty when no address service was started.
    return m_addressService ? m_address + ":" + std::to_string(m_addressService->GetPort()) : std::string();
}

void TestServers::Pump()
{
    if (m_game)
        m_game->Pump();
    if (m_addressService)
        m_addressService->Pump();
    if (m_contentHost)
        m_contentHost->Pump();
}
