#pragma once

// The pause menu the HUD's MENU opens in a world: a dimmed screen with a column of buttons to leave the world,
// respawn, open the options, get an account (only while the player has none) or go back. The world goes on
// behind it.

#include <cstdint>
#include <string>

class Entity;
class VariantList;

constexpr uint32_t kPauseMenuDimColor = 0x00000096;
constexpr uint32_t kPauseMenuBoxColor = 0x9F7D27A0;

// Builds "PauseMenu" under parent (the entity "GUI") and returns its button column "PauseMenuSub".
Entity* CreatePauseMenu(Entity* parent);
// The dimming over the screen, the column at its centre and the box round the column.
void LayOutPauseMenu(Entity* pm);
// "OnButtonSelected" of its buttons: entry 1 the button.
void OnPauseMenuButton(VariantList* list);
// True once "PauseMenu" is gone (it still exists while it fades out).
bool IsPauseMenuClosed();
// Removes the pause menu under root at once, if open: it belongs to the world, and goes with the HUD.
void ClosePauseMenu(Entity* root);
// "Total bytes <direction>: ..." with a counter pair; the ratio packed / unpacked, 0.00 before anything counted.
std::string TrafficLine(const char* direction, uint32_t packed, uint32_t unpacked);
// The received and the sent line with the connection's counters.
void LogTrafficTotals();
