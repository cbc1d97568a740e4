#pragma once

// The tool and inventory bar at the bottom of the HUD: "ItemsParent" holding the bar of four quick slots
// ("ToolSelectMenu"), the scrolling inventory grid pulled up by "InventoryGrab", and the DROP, STORE and
// INFO buttons. Its layout values go to the program-wide HudLayout.

#include <cstdint>

#include "vantor/core/MathTypes.h"

class Entity;
class VariantList;
struct HudLayout;

// The bar's scale from the screen density: base 2 below 270 ppi on screens over 480 pixels, else 1, times
// ppi / 132, at most 2 below 1000 pixels wide; 1 on 320 x 480 and 2 on 1024 x 768 (either way round).
float ComputeToolBarScale(int32_t width, int32_t height, int32_t ppi, bool over480);
// Fills the tool bar's values of layout for the screen. The bar's margin round the cells is at least the rim of
// the item box each quick slot draws round its icon.
void ComputeToolBarLayout(HudLayout& layout, int32_t width, int32_t height, int32_t ppi, bool over480,
                          bool tablet);
int32_t CountInventoryColumns(float width, float cell, float gap);
// Where a released bar rests: fully open near the top, closed (bar only) near or below its closed place (later
// rule wins), else where it is.
float SnapToolBarY(float y, float screenHeight, float totalHeight, float barHeight, float handleHeight);

Entity* CreateToolBar(Entity* hudRoot);
// Where the tool bar goes on a new screen: hidden stays hidden, and between bar-only and fully open it keeps its
// share of the way, measured from the screen's bottom.
float MapToolBarY(float y, float oldScreenHeight, const HudLayout& oldLayout, float screenHeight,
                  const HudLayout& layout);
// After a change of the screen size, with the layout values it had before and the new ones in HudLayout: every
// part of the bar takes its new place and size, and the bar keeps its state (hidden, bar only, open).
void LayOutToolBar(const HudLayout& oldLayout);
void OnInventoryGrabDrag(VariantList* list);
void OnInventoryGrabReleased(VariantList* list);
// After the inventory changed: the grid is listed and laid out again.
void RefreshInventoryDisplay();
// The quick slot's item becomes the grid's selected item when the player owns it, else none.
void SelectQuickSlotItem(int32_t index);
// The click sound, the recent-items push and (unless already active) the "Selected" console line.
void SelectInventoryItem(int32_t id);
// The entity's "pos2d" plus each ancestor's.
Vector2 GetEntityScreenPosition(Entity* entity);
void ScaleHudEntityForDensity(Entity* entity);
// A drag grip (the console's, the inventory's) scaled again for the screen it is on now.
void FitGripToScreen(Entity* grip);
// An item's icon with its box, amount and worn mark, drawn with the game's item icon painter (nothing without
// one); an empty slot draws its box only.
void DrawHudItemIcon(int32_t itemId, float x, float y, float scale, uint32_t color, int32_t boxFrame, int32_t amount,
                     bool worn);
void DrawHudEmptySlot(float x, float y, float scale);
