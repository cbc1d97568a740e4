#pragma once

// What the connection to the game server reports to the game around it: the control texts and update packets
// it received, a connect that timed out and a live connection that was lost (each to be tried again after a
// delay), and the player's side of the logon text. The game logic implements it; without a listener the
// connection only logs.

#include <cstdint>
#include <string>

struct KrellUpdatePacket;
struct LogonDetails;

class ConnectionListener
{
public:
    virtual ~ConnectionListener() = default;

    // The connect deadline passed: the connection should be tried again in retryMs.
    virtual void OnConnectTimedOut(uint32_t retryMs) = 0;
    // A connection that was up went down: the connection should be tried again in retryMs.
    virtual void OnConnectionLost(uint32_t retryMs) = 0;
    // A control text (kind 3) arrived.
    virtual void OnControlText(const std::string& text) = 0;
    // An update packet (kind 4) arrived and was read.
    virtual void OnUpdatePacket(const KrellUpdatePacket& packet) = 0;
    // Fills the player's part of the logon text: the account (box, name and password), the requested name and
    // the game version.
    virtual void FillLogonDetails(LogonDetails& details) = 0;
    // The "sethash" option: 0, or the number whose text replaces the volume serial in the device hash.
    virtual int32_t GetDeviceIdOverride() = 0;
};
