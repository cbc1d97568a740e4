#pragma once

// The title screen: the sky, the game's title plaque, "Play Online", "Options" and "About", and the menu
// music. Escape on it ends the program.

class Entity;
class VariantList;

// Builds "MainMenu" under parent. The first one of the program shows in place (slideIn false); screens that
// return to it slide it in.
Entity* CreateMainMenu(Entity* parent, bool slideIn = true);
void AddMainMenuButton(Entity* menu, float* x, float* y, const char* name, const char* text, int index);
// Places the buttons, their boxes and the title plaque for the screen size.
void LayOutMainMenu(Entity* menu);
void OnMainMenuButton(VariantList* list);
