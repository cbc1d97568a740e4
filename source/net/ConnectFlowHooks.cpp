/*
 * Each hook ignores its arguments and only writes one debug line naming itself through the shared
 * helper, so the flow can call the hooks in order and carry on.
 */
#include "source/net/ConnectFlowHooks.h"

#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }
}  // namespace

namespace ConnectFlowHooks
{
void KillWorldSelectMenu() { NotBuiltYet("KillWorldSelectMenu"); }
void CreateOnlineMenu(Entity*) { NotBuiltYet("CreateOnlineMenu"); }
void ResetWorld(bool) { NotBuiltYet("ResetWorld"); }
void RemoveTouchHandler() { NotBuiltYet("RemoveTouchHandler"); }
void DecorateConnectOverlay(Entity*, Entity*) { NotBuiltYet("DecorateConnectOverlay"); }
void DisableOverlayButtons(Entity*) { NotBuiltYet("DisableOverlayButtons"); }
}  // namespace ConnectFlowHooks
