#pragma once

// The HUD's MENU and CHAT buttons beside the console, the gem counter below them, and the handler of every
// HUD button (also DROP, STORE and INFO of the tool bar).

class Entity;
class VariantList;

void AddHudButtons(Entity* gameMenu);
// MENU and CHAT in the room right of the console window, the gem counter below them.
void LayOutHudButtons(Entity* gameMenu);
// "OnButtonSelected": entry 0 the position, entry 1 the clicked entity.
void OnHudButton(VariantList* list);
