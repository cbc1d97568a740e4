/*
 * Answers the connect flow's environment from the app, skipping the game-logic steps when the app
 * has no game logic, and gives the game's callers free functions that reach the app's one
 * ConnectFlow. Each free function looks the app up on every call and does nothing, or returns 0 or
 * false, when there is no app instance.
 */
#include "source/net/GameConnectEnvironment.h"

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/ConnectFlow.h"

ENetClient* GameConnectEnvironment::GetClient() { return m_app.GetClient(); }

// The flag goes to the game logic as it stands; with no game logic the call does nothing.
void GameConnectEnvironment::ResetWorld(bool keepHud)
{
    if (GameLogicComponent* logic = m_app.GetGameLogic())
        logic->ResetWorld(keepHud);
}

void GameConnectEnvironment::RemoveTouchHandler()
{
    if (GameLogicComponent* logic = m_app.GetGameLogic())
        logic->RemoveTouchHandler();
}

float GameConnectEnvironment::GetVersion() { return m_app.GetVersion(); }

std::string GameConnectEnvironment::GetServiceHost() { return m_app.GetServiceHost(); }

uint16_t GameConnectEnvironment::GetServicePort() { return m_app.GetServicePort(); }

std::string GameConnectEnvironment::GetServerOverride() { return m_app.GetServerOverride(); }

ItemInfoManager& GameConnectEnvironment::GetItems() { return m_app.GetItemInfoManager(); }

// ---- The app's connect flow, for the game's callers ----

namespace
{
// Null when AppInstance gives none; every caller below checks it.
ConnectFlow* Flow()
{
    App* app = AppInstance();
    return app ? &app->GetConnectFlow() : nullptr;
}
}  // namespace

void StartConnection()
{
    if (ConnectFlow* flow = Flow())
        flow->StartConnection();
}

void CheckItemData(uint32_t serverHash, const std::string& contentHost, const std::string& contentPath)
{
    if (ConnectFlow* flow = Flow())
        flow->CheckItemData(serverHash, contentHost, contentPath);
}

void ReceiveItemData(const uint8_t* data, size_t size)
{
    if (ConnectFlow* flow = Flow())
        flow->ReceiveItemData(data, size);
}

void StartItemDownloads()
{
    if (ConnectFlow* flow = Flow())
        flow->StartItemDownloads();
}

void ProcessDownloadQueue()
{
    if (ConnectFlow* flow = Flow())
        flow->ProcessDownloadQueue();
}

void CloseInitConnection()
{
    if (ConnectFlow* flow = Flow())
        flow->CloseInitConnection();
}

uint32_t GetConnectionAttempt()
{
    ConnectFlow* flow = Flow();
    // With no app this reports 0, the same id the flow has before its first attempt.
    return flow ? flow->GetAttemptId() : 0;
}

bool IsConnectionAttemptLive(uint32_t attempt)
{
    ConnectFlow* flow = Flow();
    // With no app no attempt counts as live, unlike attempt 0 of an existing flow before its first
    // start.
    return flow && flow->IsAttemptLive(attempt);
}

void EndConnectionAttempt(const std::string& why)
{
    if (ConnectFlow* flow = Flow())
        flow->EndAttempt(why);
}

void ReturnToLogonMenu(const std::string& why)
{
    if (ConnectFlow* flow = Flow())
        flow->ReturnToLogonMenu(why);
}
