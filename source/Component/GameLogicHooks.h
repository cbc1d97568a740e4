#pragma once

// Receivers of the game logic whose parts are not built yet: the HUD. Each writes the debug line
// "Not built yet: <name>" so a run (and a test) shows that the game logic reached it; the issue that builds the
// receiver replaces the call.

#include <cstdint>

class Entity;

namespace GameLogicHooks
{
// The HUD.
void CreateGameMenu(Entity* worldSpecificGui);
void KillGameMenu(bool keepHud);
void RebuildInventoryDisplay();
void ShowCountNow(uint32_t gems);
void SlideToolBar(bool show);
void SelectToolBarSlot(int32_t slot);

// The tool bar's layout scale the flying pick-ups take on (1 without a tool bar), and the gem counter's
// count-up to the new total once a gem pick-up has arrived.
float GetToolBarScale();
void RestartGemCountUp();
}  // namespace GameLogicHooks
