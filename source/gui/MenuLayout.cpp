/*
 * Pure geometry helpers for the menus, with no shared state: each function turns an anchor, sizes,
 * a margin or screen dimensions into a rectangle, an offset, a scale, button positions or a delay.
 * The two box builders first move the anchor by ComputeAlignmentOffset to get the content's
 * corner, then pad it by fractions of the margin. OffsetToKeepInside applies one clamping rule to
 * each axis separately. PlaceWorldFloater is the only function that changes its caller's values:
 * it is called once per label, in order, with the same cursor.
 */
#include "source/gui/MenuLayout.h"

#include <algorithm>

#include "vantor/platform/DrawMath.h"
#include "vantor/platform/ScreenScaling.h"

// Example: pos at the anchor, size (100, 20), lineHeight 30, margin 10. The height is first raised
// to 30 and m is 6, giving a box 120 wide and 48 high whose corner is 10 left of and 6 above the
// aligned corner.
Rect ComputeMenuBoxRect(const Vector2& pos, const Vector2& entitySize, int32_t alignment, float lineHeight,
                        float margin)
{
    Vector2 size = entitySize;
    if (lineHeight >= size.y)
        size.y = lineHeight;
    // The height grows by 3m but the corner moves up only m, so 2m (1.2 margins) of the padding
    // ends up below the content.
    const float m = 0.6f * margin;
    Vector2 corner = pos - ComputeAlignmentOffset(size, alignment);
    size.x += 2.0f * margin;
    size.y += 3.0f * m;
    corner.x -= margin;
    corner.y -= m;
    return Rect(corner, size);
}

// Example: bounds (0, 0, 100, 50) with no alignment offset and margin 10 give a box with corner
// (-10, -6) and size (124, 68).
Rect ComputeMenuBoxAroundRect(const Rect& bounds, int32_t alignment, float margin)
{
    Vector2 size(bounds.Width(), bounds.Height());
    Vector2 corner = Vector2(bounds.left, bounds.top) - ComputeAlignmentOffset(size, alignment);
    size.x += 2.4f * margin;
    size.y += 1.8f * margin;
    corner.x -= margin;
    corner.y -= 0.6f * margin;
    return Rect(corner, size);
}

Rect GenericMenuFrameInterior(float width, float height)
{
    // Example: a 1024 x 768 screen gives fx 16 and fy 12, so the interior is (16, 12, 1008, 756).
    const float fx = kGenericMenuFrameFraction * width;
    const float fy = kGenericMenuFrameFraction * height;
    return Rect(fx, fy, width - fx, height - fy);
}

namespace
{
// Returns the shift for one axis. A range that starts before the area, or is longer than the area,
// has its low edge moved onto areaLow. Example: 90..130 in 0..100 gives -30, and -5..20 gives +5.
float ShiftIntoRange(float low, float high, float areaLow, float areaHigh)
{
    if (low < areaLow || high - low > areaHigh - areaLow)
        return areaLow - low;
    if (high > areaHigh)
        return areaHigh - high;
    return 0.0f;
}
}  // namespace

Vector2 OffsetToKeepInside(const Rect& box, const Rect& area)
{
    return Vector2(ShiftIntoRange(box.left, box.right, area.left, area.right),
                   ShiftIntoRange(box.top, box.bottom, area.top, area.bottom));
}

Rect PlateFace(const PlateArt& art, const Vector2& size)
{
    // Picture pixels become plate pixels through sx and sy. Art with a zero size gives a scale of
    // 0, so the face is the whole plate. Example: kPopUpButtonArt drawn at 400 x 132 gives sx = sy
    // = 2 and side 16, so the face is (32, 6, 368, 126).
    const float sx = art.width > 0 ? size.x / art.width : 0.0f;
    const float sy = art.height > 0 ? size.y / art.height : 0.0f;
    const float side = std::max(art.rim, art.cornerRadius);
    return Rect(side * sx, art.rim * sy, size.x - side * sx, size.y - art.rim * sy);
}

// A lineHeight or textWidth of 0 or less leaves that axis unconstrained. Example: face bottom 100,
// top 70, lineHeight 40 gives 0.75; a face 200 wide with text 300 wide gives 0.667, so the result
// is 0.667. Negative room clamps the result to 0.
float FitLabelScale(const Rect& face, float top, float lineHeight, float textWidth)
{
    float scale = 1.0f;
    if (lineHeight > 0.0f)
        scale = std::min(scale, (face.bottom - top) / lineHeight);
    if (textWidth > 0.0f)
        scale = std::min(scale, face.Width() / textWidth);
    return std::max(scale, 0.0f);
}

std::vector<float> ConfirmButtonXs(int32_t buttonCount)
{
    // A count of 0 or less gets the single-button position, and any count above 3 gets the
    // three-button row.
    if (buttonCount <= 1)
        return {MapXFrom480(150)};
    if (buttonCount == 2)
        return {MapXFrom480(20), MapXFrom480(180)};
    return {MapXFrom480(80), MapXFrom480(250), MapXFrom480(420)};
}

// A negative index counts as 0. Example: index 2 waits 450 ms.
uint32_t ConfirmButtonFadeDelayMs(int32_t index) { return 250u + 100u * static_cast<uint32_t>(index < 0 ? 0 : index); }

float ConfirmButtonImageHeight(int32_t screenWidth, int32_t screenHeight)
{
    return (screenWidth == 800 || screenHeight == 480) ? 80.0f : 66.0f;
}

float AboutRowStep(int32_t screenWidth, int32_t screenHeight)
{
    const bool notOver480 = screenWidth <= 480 && screenHeight <= 480;
    // Example: 480 x 320 counts as small and steps 95 in 320-space, while 1024 x 768 steps 50.
    const bool small = notOver480 || screenWidth == 800 || screenHeight == 480;
    return MapYFrom320(small ? 95.0f : 50.0f);
}

bool PlaceWorldFloater(float& x, float& y, Vector2& placedAt, const Rect& area, const Vector2& labelSize,
                       float lineHeight)
{
    // Example: lineHeight 20 gives a gap of 22. In an area 300 wide, a label 290 wide fails at
    // once, because 312 > 300.
    const float gap = 0.6f * lineHeight + 10.0f;
    // Wider than a whole row: it would stick out of any row.
    if (gap + labelSize.x > area.Width())
        return false;
    if (x + gap + labelSize.x > area.right)
    {
        x = area.left;
        y += lineHeight;
    }
    // The row must fit the taller of the line and the label, and this is checked after any wrap to
    // a new row.
    if (y + std::max(lineHeight, labelSize.y) > area.bottom)
        return false;
    placedAt = Vector2(x, y);
    x += labelSize.x + gap;
    return true;
}
