#include "source/net/ConnectFlowHooks.h"

#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }
}  // namespace

namespace ConnectFlowHooks
{
void KillWorldSelectMenu() { NotBuiltYet("KillWorldSelectMenu"); }
void CreateConsoleLog() { NotBuiltYet("CreateConsoleLog"); }
void RemoveConsoleLog() { NotBuiltYet("RemoveConsoleLog"); }
void CreateOnlineMenu(Entity*) { NotBuiltYet("CreateOnlineMenu"); }
void ResetWorld(bool) { NotBuiltYet("ResetWorld"); }
void RemoveTouchHandler() { NotBuiltYet("RemoveTouchHandler"); }
void DecorateConnectOverlay(Entity*, Entity*) { NotBuiltYet("DecorateConnectOverlay"); }
void FadeOutOverlay(Entity*, int) { NotBuiltYet("FadeOutOverlay"); }
void ConnectGameServer(const std::string& server, int port)
{
    DebugLog("Not built yet: Connect %s:%d", server.c_str(), port);
}
void SendActionText(const std::string& text) { DebugLog("Not built yet: Send %s", text.c_str()); }
void DisconnectGameServer() { NotBuiltYet("Disconnect"); }
void ShowConsoleLine(const std::string& text) { DebugLog("Console: %s", text.c_str()); }
}  // namespace ConnectFlowHooks
