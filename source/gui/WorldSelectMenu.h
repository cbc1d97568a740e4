#pragma once

// The world select screen: a field for the world to join, the worlds the server suggests as bobbing
// floaters, "Enter World" and "Back" (which logs off and returns to the logon screen).

#include <string>

#include "vantor/core/MathTypes.h"

class Entity;
class VariantList;

// Builds "WorldSelectMenu" under parent and fills it from the server's world list; when one is open already
// the list goes into it and the result is null.
Entity* CreateWorldSelectMenu(Entity* parent, const std::string& worldList);
// Reads the list into the open "WorldSelectMenu"; floaters are laid out from the area's top-left every time.
void FillWorldList(const std::string& worldList);
void AddWorldFloater(Entity* menu, float* x, float* y, const Rect& area, const std::string& name, int32_t count,
                     float scale);
// Places the field, the buttons and the floaters inside the menu picture's frame.
void LayOutWorldSelectMenu(Entity* menu);
// Where floaters go: between the field and Back, as far in from the right edge as from the left.
Rect WorldFloaterArea(Entity* menu);
// Lays the floaters out again as they were added, list by list; those that no longer fit hide.
void LayOutWorldFloaters(Entity* menu);
void OnWorldSelectButton(VariantList* list);
// After a refused join: Start comes back.
void EnableWorldSelectStart();
// When the world arrives or a new connection starts: the menu slides away.
void KillWorldSelectMenu();
