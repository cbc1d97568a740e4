#pragma once

// Entity helpers that build GUI entities. Each factory makes an entity with the given name, adds it as the
// last child of parent when there is one (drawn last, first to get input) and returns it; the components are
// attached in the order given.

#include <cstdint>
#include <string>

#include "vantor/core/MathTypes.h"

class Entity;
class EntityComponent;
class SliderComponent;

// An image ("OverlayRender" with "fileName") at (x, y).
Entity* AddImageEntity(Entity* parent, const std::string& name, const std::string& fileName, float x, float y);
// An image with a touch handler and a button.
Entity* AddImageButton(Entity* parent, const std::string& name, const std::string& fileName, float x, float y);
// A text label ("TextRender") at (x, y).
Entity* AddTextLabel(Entity* parent, const std::string& name, float x, float y, const std::string& text);
// A label with a touch handler, a button and, with underline, an underline.
Entity* AddTextButton(Entity* parent, const std::string& name, float x, float y, const std::string& text,
                      bool underline);
// A text box wrapped into width at fontScale (size and scale are set before the text, which wraps it).
Entity* AddTextBox(Entity* parent, const std::string& name, float x, float y, float width, float height,
                   const std::string& text, float fontScale, uint32_t textAlignment);
// A text field with a touch handler; a width of 0 is ten line heights of font 0, a height of 0 one line
// height and 6.
Entity* AddTextInput(Entity* parent, const std::string& name, float x, float y, const std::string& text, float width,
                     float height);
// An unnamed box ("RectRender") from (x1, y1) to (x2, y2) in the entity's "color"; visualStyle when not 0.
Entity* AddRectFromCorners(Entity* parent, float x1, float y1, float x2, float y2, uint32_t color,
                           uint32_t visualStyle);
Entity* AddRectEntity(Entity* parent, float x, float y, float width, float height, uint32_t color,
                      uint32_t visualStyle);
// A white 3-pixel track from (x, y) width long, three labels above it (left, middle, right), and a
// "SliderEnt" with its knob "sliderButton" (an image button that claims the finger on press); returns the
// slider component.
SliderComponent* AddSliderControl(Entity* parent, float x, float y, float width, const std::string& buttonFileName,
                                  const std::string& leftText, const std::string& middleText,
                                  const std::string& rightText);
// A check box from "interface/checkbox.qvtex" (frame 0 empty, frame 1 ticked) that toggles on click, with
// its label named name + "_text".
Entity* AddCheckbox(Entity* parent, const std::string& name, const std::string& text, float x, float y, bool ticked,
                    uint32_t font, float fontScale);
// Fades the screen-sized black "black_overlay" of parent (made at startAlpha when missing) to endAlpha. With
// deleteWhenDone the overlay is renamed "ic_delete" (the next fade makes a new one) and deleted at the end.
Entity* AddScreenFade(Entity* parent, float startAlpha, float endAlpha, uint32_t durationMs, bool deleteWhenDone);
// A bar (baseName + "lightbar") behind the buttons baseName + "0", "1", ... that slides under the one
// clicked; it starts under the button selectedIndex. Base names end in "_".
Entity* AddLightBar(Entity* parent, const std::string& baseName, int32_t selectedIndex, uint32_t color);

// "checked", the image frame (1 ticked, 0 empty) and a small bump.
void SetCheckboxChecked(Entity* entity, bool ticked);
// A hot key for the entity's button (SelectButtonWithCustomInput with "keycode").
EntityComponent* BindKeyToButton(Entity* entity, uint32_t keycode);
