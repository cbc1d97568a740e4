#pragma once

// Entity helpers for layout: the bounds of an entity tree, the scroll range of a scroll area, adapting layouts
// made for 480 x 320 or 1024 x 768 screens, and choosing a font and scale for a number of text lines.

#include <cstdint>

#include "vantor/core/MathTypes.h"

class Entity;
class VariantList;

// The rectangle of the entity ("pos2d" less its alignment offset, unless ignorePosition, and "size2d") united
// with its children's, each in this entity's space; a child's own children are taken relative to that child,
// not moved again. While the rectangle is still 0 x 0 the first child's rectangle replaces it, and offset
// (when given) receives the size the union would have had beyond that child's.
Rect GetEntityTreeBounds(Entity* entity, Vector2* offset, bool ignorePosition);

// Entry 0: a container holding a scroll area "scroll" whose content is "scroll_child". Gives the area's
// "Scroll" component the range that brings the content's right and bottom edges into view (measured from
// the content's origin).
void UpdateScrollBounds(VariantList* list);
// The size a scroll area needs to show all of content: its tree's bounds, measured from content's origin, so
// content whose first child sits right of or below 0 still fits to its end.
Vector2 GetScrollContentSize(Entity* content);

// On 640 x 960, 960 x 640, 400 x 320 and 320 x 480 screens (and 1024 x 768, 768 x 1024 with include1024x768):
// "pos2d" mapped from 480 x 320, "scale2d" set for the screen; false on every other screen.
bool UpscaleEntityForScreen(Entity* entity, bool adjustPosition, bool adjustScale, bool include1024x768,
                            bool keepAspect);
// "scale2d" times (screen width / 1024, screen height / 768), or the smaller of both with keepAspect.
void RescaleEntityFrom1024x768(Entity* entity, bool keepAspect);
// Moves "scale2d" by amount toward the ratio of the screen's pixels per inch to referencePpi.
void ScaleEntityForScreenDensity(Entity* entity, int32_t referencePpi, float amount);
// Scales the entity to (width, height). With keepAspect, the side the aspect rule picks follows the other:
// height = width / aspect when fitInside and wider than high, or not fitInside and higher than wide;
// otherwise width = aspect x height (so the result may overflow the box).
void ScaleEntityToSize(Entity* entity, float width, float height, bool keepAspect, bool fitInside);

// Font 0 at the scale that makes `lines` lines fill the screen height, or font 1 when font 0 would have to
// grow. With no lines or no line height: font 0 at 1.0.
void ChooseFontForScreenLines(uint32_t& font, float& scale, float lines);
// The scale (at most `scale`) at which `lines` lines of the font fit the screen height.
float FitFontScaleToScreenLines(uint32_t font, float scale, float lines);
