#pragma once

// The about screen: the title and version, what the game is, picture rows that open our pages in the
// browser after a confirm pop-up, and the credits.

#include <string>

class Entity;
class VariantList;

Entity* CreateAboutMenu(Entity* parent);
// The frame for the screen, and the content built again for it.
void LayOutAboutMenu(Entity* menu);
void FillAboutContent(Entity* menu);
void AddAboutRow(Entity* parent, float x, float y, const std::string& key, const std::string& text);
void OnAboutButton(VariantList* list);
