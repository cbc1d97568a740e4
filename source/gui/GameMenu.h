#pragma once

// The HUD root "GameMenu" that exists while the player is in a world: it holds the tool bar, the touch
// controls, the MENU and CHAT buttons and the gem counter, and handles the Back key.

class Entity;
class VariantList;

Entity* CreateGameMenu(Entity* parent);
// After a change of the screen size: the tool bar, the touch controls, MENU, CHAT and the gem counter take their
// places for the new screen.
void LayOutGameMenu(Entity* menu);
// Unless keepHud, removes the chat bar, the HUD root and the tool bar.
void KillGameMenu(bool keepHud);
// Back: a focused field gives up its keyboard; else an open dialog is cancelled; else the program exits.
void OnGameMenuBack(VariantList* list);
