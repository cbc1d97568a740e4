#pragma once

// Steps of the connect flow whose screens and game-logic parts are not built yet. Each one only writes a debug
// line "Not built yet: <name>" so that a run shows where the flow reached; the issue that builds the real
// function replaces the call and removes the hook.

#include <string>

class Entity;

namespace ConnectFlowHooks
{
void KillWorldSelectMenu();
void CreateOnlineMenu(Entity* gui);
void ResetWorld(bool keepConnection);
void RemoveTouchHandler();
// The overlay's picture, its stretch over the screen, the Cancel button's text, font, menu box, shadow and
// Back key binding.
void DecorateConnectOverlay(Entity* overlay, Entity* cancel);
// Disables the overlay's buttons (recursively) before it fades out.
void DisableOverlayButtons(Entity* overlay);
}  // namespace ConnectFlowHooks
