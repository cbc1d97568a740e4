#pragma once

// What the connect flow needs of the game around it: the connection to the game server, the game logic's
// world reset, the client version, the server-address service and the "server" option, and the item table.
// The game's adapter is GameConnectEnvironment.

#include <cstdint>
#include <string>

class ENetClient;
class ItemInfoManager;

class ConnectEnvironment
{
public:
    virtual ~ConnectEnvironment() = default;

    // Null before the app's first frame.
    virtual ENetClient* GetClient() = 0;
    virtual void ResetWorld(bool keepHud) = 0;
    // The world's touch handlers go (world touches stop).
    virtual void RemoveTouchHandler() = 0;
    virtual float GetVersion() = 0;
    virtual std::string GetServiceHost() = 0;
    virtual uint16_t GetServicePort() = 0;
    // Empty, or the game server that replaces the address service's one.
    virtual std::string GetServerOverride() = 0;
    virtual ItemInfoManager& GetItems() = 0;
};
