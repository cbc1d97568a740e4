#pragma once

// Screens lay themselves out from the screen size: once when they are built and again whenever it changes (the
// app calls "OnScreenSizeChanged" over the entity tree). These helpers hook a screen's layout up to that call
// and put an entity in its new place without breaking the animation it is in.

#include <functional>

#include "vantor/core/MathTypes.h"

class Entity;

// Runs layout(screen) now and again after every change of the screen size, for as long as the screen exists.
void LayOutScreen(Entity* screen, void (*layout)(Entity*));

// Puts the entity at pos. A move under way toward its old place (a slide or drop in) ends at pos instead, keeping
// the way it still has to go; a bob goes on around pos.
void PlaceEntity(Entity* entity, const Vector2& pos);
// Sets "size2d"; a resize under way ends at size instead.
void SizeEntity(Entity* entity, const Vector2& size);
// Moves the entity by a rule (old position to new), and the end of any move under way by the same rule, so a
// slide between two resting places goes on between where those places are now.
void RemapEntityPosition(Entity* entity, const std::function<Vector2(const Vector2&)>& map);
