#pragma once

// Entity helpers that find "the" text or button component of an entity and set its common variables, and
// the entity's own layout variables. A null entity or a missing component makes them do nothing and return
// null, 0 or false. Component look-ups search the entity only, never its parents.
//
// The first text component is the first of "TextRender", "TextBoxRender", "LogDisplay" (where noted) and
// "InputTextRender"; the first button component the first of "Button2D", "TouchDrag", "EmitVirtualKey".

#include <cstdint>
#include <string>

#include "vantor/core/MathTypes.h"
#include "vantor/core/MessageManager.h"

class Entity;
class EntityComponent;

EntityComponent* FindFirstTextComponent(Entity* entity, bool withLogDisplay);
EntityComponent* FindFirstButtonComponent(Entity* entity);

// "text" of the first text component (not a log display); returns it.
EntityComponent* SetEntityText(Entity* entity, const std::string& text);
// A scale other than 0 goes to "scale2d" (labels, fields) or "fontScale" (text boxes, log displays); then
// "font". Log displays included.
EntityComponent* SetEntityFont(Entity* entity, uint32_t font, float scale);
EntityComponent* SetEntityShadowColor(Entity* entity, uint32_t color);

// "onClickAudioFile", "visualStyle" and "buttonStyle" of the entity's "Button2D".
EntityComponent* SetButtonSound(Entity* entity, const std::string& fileName);
EntityComponent* SetButtonLook(Entity* entity, uint32_t style);
EntityComponent* SetButtonClickTrigger(Entity* entity, uint32_t style);
// "ActivateKeyboard" of the entity's "InputTextRender".
void OpenTextInputKeyboard(Entity* entity);

// Note the order: the name first, then the tree to search. "disabled" = 1 on the found entity's "Button2D",
// else on its "TouchDrag"; returns the entity.
Entity* DisableButtonByName(const std::string& name, Entity* root);
// "disabled" on the first button component; with recursive on every descendant's too.
void DisableEntityButtons(Entity* entity, bool recursive);
void EnableEntityButtons(Entity* entity, bool recursive, uint32_t delayMs, TimingSystem timing);
// "disabled" on every component of the entity and of every descendant.
void SetEntityComponentsDisabled(Entity* entity, bool disabled);

void SetEntityTouchPadding(Entity* entity, float left, float top, float right, float bottom);
void ClearEntityTouchPadding(Entity* entity);
void SetEntityAlignment(Entity* entity, uint32_t alignment);
uint32_t GetEntityAlignment(Entity* entity);
// The getters create an unset variable as (0, 0).
Vector2 GetEntitySize(Entity* entity);
void SetEntitySize(Entity* entity, const Vector2& size);
Vector2 GetEntityPosition(Entity* entity);
void SetEntityPosition(Entity* entity, const Vector2& position);
Vector2 GetEntityScale(Entity* entity);
void SetEntityScale(Entity* entity, const Vector2& scale);
// Where the entity is drawn on the screen, as the render and input walks place it: its "pos2d" and each
// ancestor's, each less its alignment offset, and its "size2d".
Rect GetEntityDrawnRect(Entity* entity);

// "checked" other than 0.
bool IsCheckboxChecked(Entity* entity);
