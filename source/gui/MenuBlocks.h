#pragma once

// The pieces every game menu is built from: the bordered box behind a button or a group, the standard
// button, the two ways a menu leaves (slide or fade, then "OnDelete"), the scrolling menu frame, and the
// hand-back of focus when a pop-up closes. Free functions over entities; they keep no state.

#include <cstdint>
#include <string>

#include "vantor/core/MathTypes.h"

class Entity;
class VariantList;

// The key code the Escape key produces; it presses the "Back" of the topmost menu (BackKey.h).
constexpr uint32_t kVirtualKeyBack = 500000;
// The name a menu takes while it leaves, so a search for its own name finds only a live one.
constexpr const char* kLeavingMenuName = "BeingDeleted";
// How long a leaving menu slides or fades before its "OnDelete".
constexpr uint32_t kMenuLeaveMs = 500;

// A box behind entity (a button or label with a parent), as its sibling named "BGRect" + its name, sent to
// the back of the parent. Never lower than one line of font 1 at fontScale.
Entity* AddMenuBox(Entity* entity, uint32_t color, uint32_t borderColor, float margin, bool upStyle, float fontScale);
// A box around a group, as its child named "BGRect" + its name, sent to the back.
Entity* AddMenuBoxAround(Entity* entity, uint32_t color, uint32_t borderColor, float margin, bool upStyle);

// The box AddMenuBox made for entity (its sibling "BGRect" + its name); null when there is none.
Entity* FindMenuBox(Entity* entity);
// Lays the box of entity out again for the entity resting at pos (a slide or bob may have it elsewhere this
// frame) at its present size, by the rules of AddMenuBox.
void PlaceMenuBox(Entity* entity, const Vector2& pos, float margin, float fontScale);
// Puts text (a button or label with a box) at pos in font at scale and its box round it. With an area, the text
// moves (with its box) until the box lies inside it.
void PlaceBoxedText(Entity* text, const Vector2& pos, uint32_t font, float scale, float margin, const Rect* area);
// Sets the text box's font at scale, shrinking the scale (in steps of 5 %) until its wrapped text is no higher
// than room. Returns the scale used.
float FitTextBoxToHeight(Entity* box, uint32_t font, float scale, float room);
// A standard menu button (see AddStandardMenuButton) at pos in the font for `lines` screen lines, kept inside
// area when one is given.
void PlaceStandardMenuButton(Entity* button, const Vector2& pos, float lines, const Rect* area);

// Disables the buttons, gives up the Back key, takes no more input, fades out over 499 ms and deletes the entity
// at 500 ms (the name stays).
void FadeAndDeleteMenu(Entity* entity);
// SlideOutMenu with the name "BeingDeleted".
void SlideAndDeleteMenu(Entity* entity);
// Disables the buttons, gives up the Back key, takes no more input, renames the menu (a leaving menu is never
// found by its name), slides it out and deletes it at 500 ms.
void SlideOutMenu(Entity* menu, const std::string& leavingName = kLeavingMenuName);
// The slide-in show of a freshly built menu.
void SlideInMenu(Entity* menu);

// The opener of the pop-up whose button this is, found again by its name; null when it is gone. Unless the
// pop-up has "requireMoveMessages" 1, the opener gets a new FocusInputComponent.
Entity* RestoreCallerFocus(Entity* button);

// A text button in the standard style (font for `lines` screen lines, box 0xCCB887FF with margin
// MapYFrom768(20), raised, black shadow), its "OnButtonSelected" going to handler (none when null: the caller
// connects its own). Its screen lays it out again with PlaceStandardMenuButton.
Entity* AddStandardMenuButton(Entity* menu, const std::string& name, float x, float y, const std::string& text,
                              void (*handler)(VariantList*), float lines = 9.0f);

// The scrolling frame of the options and about menus under parent: the background stretched over the screen,
// "scroll" with its "scroll_child" for the content, and "Back", which the Back key presses. The caller fills the
// content, then shows the menu with SlideInMenu.
Entity* CreateScrollingMenuFrame(Entity* parent, const std::string& menuName, void (*handler)(VariantList*));
// Lays the frame out for the screen: the background over the whole screen, the scroll area and "Back" inside the
// picture's frame.
void LayOutScrollingMenuFrame(Entity* menu);
// Stretches a menu's background picture over the whole screen.
void FillScreenWithPicture(Entity* picture);

// The button a handler's list holds in entry 1 (null when it is not an entity).
Entity* ClickedEntity(VariantList* list);
// "Clicked %s entity at %s" with the button's name (entry 1) and where it was clicked (entry 0).
void LogMenuClick(VariantList* list);
