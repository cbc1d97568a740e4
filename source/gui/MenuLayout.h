#pragma once

// Geometry shared by the game's menus, kept apart from the entities so each rule can be checked by itself.
// Positions and sizes are screen pixels.

#include <cstdint>
#include <vector>

#include "vantor/core/MathTypes.h"

// Colours of the menu boxes (framework byte order: alpha in bits 0-7, then red, green, blue).
constexpr uint32_t kMenuBoxColor = 0xCCB887FF;
constexpr uint32_t kMainMenuBoxColor = 0xFBE3A5FF;
constexpr uint32_t kWorldFloaterBoxColor = 0xB31588FF;
constexpr uint32_t kButtonShadowColor = 0x00000096;
constexpr uint32_t kScrollBarColor = 0xFFE1A4FF;
constexpr uint32_t kWorldSelectDarkenColor = 0x0000005A;

// The box behind a button or label at pos with the given size and alignment: never lower than one line
// (lineHeight), margin wide on the left and right, 0.6 margin above and 1.2 margin below.
Rect ComputeMenuBoxRect(const Vector2& pos, const Vector2& size, int32_t alignment, float lineHeight, float margin);
// The box around a group whose tree bounds are given: 2.4 margins wider (it reaches 1.4 margins past the right
// edge), 1.8 margins higher, no minimum height.
Rect ComputeMenuBoxAroundRect(const Rect& bounds, int32_t alignment, float margin);

// The confirm pop-up's button row: x of each button in the pop-up's space for 1, 2 or 3 buttons.
std::vector<float> ConfirmButtonXs(int32_t buttonCount);
// The fade-in delay of button index i (0-based) of the pop-up.
uint32_t ConfirmButtonFadeDelayMs(int32_t index);
// The button image's height before it is rescaled from 1024 x 768: 80 on 800-wide or 480-high screens, else 66.
float ConfirmButtonImageHeight(int32_t screenWidth, int32_t screenHeight);

// The about screen's distance between rows, for the current screen.
float AboutRowStep(int32_t screenWidth, int32_t screenHeight);

// One floater of the world select menu: the cursor (x, y) moves to a new row, h lower, when the label does not
// fit before the area's right edge. False when the row would pass the area's bottom: no floater then. On true,
// (x, y) is where the floater goes and the cursor has moved past it.
bool PlaceWorldFloater(float& x, float& y, Vector2& placedAt, const Rect& area, const Vector2& labelSize,
                       float lineHeight);
