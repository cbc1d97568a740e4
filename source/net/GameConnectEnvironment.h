#pragma once

// The connect flow's view of the running game: the app's connection, game logic, settings and item table.

#include "source/net/ConnectEnvironment.h"

class App;

class GameConnectEnvironment : public ConnectEnvironment
{
public:
    explicit GameConnectEnvironment(App& app) : m_app(app) {}

    ENetClient* GetClient() override;
    void ResetWorld(bool keepHud) override;
    void RemoveTouchHandler() override;
    float GetVersion() override;
    std::string GetServiceHost() override;
    uint16_t GetServicePort() override;
    std::string GetServerOverride() override;
    ItemInfoManager& GetItems() override;

private:
    App& m_app;
};
