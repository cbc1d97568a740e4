#include "source/net/ConnectFlowHooks.h"

#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }
}  // namespace

namespace ConnectFlowHooks
{
void CreateConsoleLog() { NotBuiltYet("CreateConsoleLog"); }
void RemoveConsoleLog() { NotBuiltYet("RemoveConsoleLog"); }
}  // namespace ConnectFlowHooks
