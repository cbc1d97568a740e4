#pragma once

// Steps of the connect flow whose screens and game-logic parts are not built yet. Each one only writes a debug
// line "Not built yet: <name>" so that a run shows where the flow reached; the issue that builds the real
// function replaces the call and removes the hook.

namespace ConnectFlowHooks
{
void CreateConsoleLog();
void RemoveConsoleLog();
}  // namespace ConnectFlowHooks
