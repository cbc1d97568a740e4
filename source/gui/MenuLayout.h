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

// The full-screen menu picture ("interface/large/generic_menu.qvtex", 512 x 512) has a frame 8 of its pixels wide
// round its edge; stretched over the screen, what a menu shows lies inside it.
constexpr float kGenericMenuFrameFraction = 8.0f / 512.0f;
// The part of a width x height screen inside that frame.
Rect GenericMenuFrameInterior(float width, float height);
// How far box must move to lie inside area: along each axis the least move that brings it in, or, for a box
// larger than the area, the move that puts its left or top edge on the area's.
Vector2 OffsetToKeepInside(const Rect& box, const Rect& area);

// A plate the game draws text on, as its picture is drawn (tools/imagetool): the picture's size, the rim round
// its face and the radius of its rounded corners, in the picture's own pixels.
struct PlateArt
{
    float width;
    float height;
    float rim;
    float cornerRadius;
};
// The confirm pop-up's panel "interface/popup_bg" and button "interface/pop_up_button".
constexpr PlateArt kPopUpPanelArt{512, 384, 16, 0};
constexpr PlateArt kPopUpButtonArt{200, 66, 3, 16};
// Where letters may go on the plate drawn at size (in the plate's own space): inside the rim, and far enough in
// from the sides to clear the rounded corners.
Rect PlateFace(const PlateArt& art, const Vector2& size);

// The confirm pop-up's button row: x of each button in the pop-up's space for 1, 2 or 3 buttons.
std::vector<float> ConfirmButtonXs(int32_t buttonCount);
// The fade-in delay of button index i (0-based) of the pop-up.
uint32_t ConfirmButtonFadeDelayMs(int32_t index);
// The button image's height before it is rescaled from 1024 x 768: 80 on 800-wide or 480-high screens, else 66.
float ConfirmButtonImageHeight(int32_t screenWidth, int32_t screenHeight);

// The scale (at most 1) at which a label lineHeight high and textWidth wide at scale 1, its top at top and centred
// across, fits face.
float FitLabelScale(const Rect& face, float top, float lineHeight, float textWidth);

// The about screen's distance between rows, for the current screen.
float AboutRowStep(int32_t screenWidth, int32_t screenHeight);

// One floater of the world select menu: the cursor (x, y) moves to a new row, h lower, when the label does not
// fit before the area's right edge. False when the label (at least a line high) would pass the area's bottom or
// is too wide for any row: no floater then. On true, (x, y) is where the floater goes and the cursor has moved
// past it.
bool PlaceWorldFloater(float& x, float& y, Vector2& placedAt, const Rect& area, const Vector2& labelSize,
                       float lineHeight);
