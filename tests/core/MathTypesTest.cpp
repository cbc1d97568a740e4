/*
 * Tests the geometry and colour helpers. These are rectangles given as left, top, right and bottom
 * edges, 2D vectors, angles with a unit code, 4x4 matrices stored as 16 floats, and per-byte
 * colour blending. Each test builds a value, applies one operation and compares the result element
 * by element.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vantor/core/ColorMath.h"
#include "vantor/core/MathTypes.h"
#include "tests/support/LogCapture.h"

namespace
{

TEST(Rect, ScaleAboutAnchorByAnchor)
{
    struct Case
    {
        Alignment anchor;
        Rect expected;
    };
    // Scaling (0,0,100,50) by 2 makes it 200 by 100 and keeps the anchor point fixed. Center keeps
    // (50,25), so the edges become -50, -25, 150 and 75. BottomCenter keeps the bottom edge at 50
    // and the horizontal middle at 50.
    const std::vector<Case> cases = {
        {Alignment::TopLeft, Rect(0, 0, 200, 100)},         {Alignment::Center, Rect(-50, -25, 150, 75)},
        {Alignment::BottomCenter, Rect(-50, -50, 150, 50)}, {Alignment::TopRight, Rect(-100, 0, 100, 100)},
        {Alignment::BottomLeft, Rect(0, -50, 200, 50)},     {Alignment::TopCenter, Rect(-50, 0, 150, 100)},
        {Alignment::LeftCenter, Rect(0, -25, 200, 75)},     {Alignment::BottomRight, Rect(-100, -50, 100, 50)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Rect r(0, 0, 100, 50);
        r.ScaleAboutAnchor(c.anchor, 2, 2);
        EXPECT_EQ(r, c.expected);
        Rect unchanged(3, 4, 10, 20);
        // A factor of 1 leaves the rectangle unchanged for every anchor.
        unchanged.ScaleAboutAnchor(c.anchor, 1, 1);
        EXPECT_EQ(unchanged, Rect(3, 4, 10, 20));
    }
}

TEST(Rect, ScaleAboutUnknownAnchorIsReported)
{
    LogCapture log;
    // The integer codes 8 and -1 are not accepted as anchors, so the rectangle stays as it was and
    // an error is logged and flagged.
    for (int32_t code : {8, -1})
    {
        Rect r(0, 0, 100, 50);
        r.ScaleAboutAnchor(code, 2, 2);
        EXPECT_EQ(r, Rect(0, 0, 100, 50));
    }
    EXPECT_TRUE(log.Contains("ERROR: Unknown alignment\n"));
    EXPECT_TRUE(GetErrorOccurred());
}

TEST(Rect, OffsetContainsAndPadding)
{
    Rect r(0, 0, 10, 20);
    r.Offset(5, -5);
    EXPECT_EQ(r, Rect(5, -5, 15, 15));
    // Edges count as inside: x = 15 is contained and x = 15.01 is not.
    EXPECT_TRUE(r.ContainsPoint(Vector2(15, 15)));
    EXPECT_FALSE(r.ContainsPoint(Vector2(15.01f, 0)));
    EXPECT_TRUE(Rect(10, 10, 0, 0).ContainsPoint(Vector2(5, 5)));  // either corner order
    // Padding moves each edge outwards by its own amount: left 5-1, top -5-2, right 15+3 and
    // bottom 15+4.
    r.ExpandByPadding(Rect(1, 2, 3, 4));
    EXPECT_EQ(r, Rect(4, -7, 18, 19));
    RectInt ri(0, 0, 10, 10);
    // Offset(2,3) gives (2,3,12,13). Expand(1,2) then moves left and right out by 1 and top and
    // bottom out by 2.
    ri.Offset(2, 3);
    ri.Expand(1, 2);
    EXPECT_EQ(ri, RectInt(1, 1, 13, 15));
}

TEST(Vector2, LengthDistanceNormalize)
{
    Vector2 v(3, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2(1, 1).DistanceTo(Vector2(4, 5)), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    Vector2 zero;
    // Normalising a zero vector leaves it zero instead of producing NaN.
    zero.Normalize();
    EXPECT_EQ(zero, Vector2(0, 0));
}

TEST(AngleValue, DegreesUseSinglePrecisionPi)
{
    // Unit codes 0 and 7 both convert 180 from degrees to the float nearest pi, while code 1
    // passes the value through unchanged.
    EXPECT_EQ(AngleValue(180, 0).Radians(), 3.1415927f);
    EXPECT_EQ(AngleValue(180, 7).Radians(), 3.1415927f);
    EXPECT_EQ(AngleValue(180, 1).Radians(), 180.0f);
}

void ExpectPoint(const Vector3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
    EXPECT_NEAR(p.z, z, 1e-6);
}

TEST(Matrix4, RotationAboutZMapsXToY)
{
    Matrix4 m;
    m.Rotation(AngleValue(90, 0), 0, 0, 1, false);
    Vector3 out;
    m.TransformPoint(Vector3(1, 0, 0), out);
    ExpectPoint(out, 0, 1, 0);
}

TEST(Matrix4, NormalisedAxisEqualsUnitAxis)
{
    Matrix4 unit, scaled, zero;
    unit.Rotation(AngleValue(30, 0), 0, 1, 0, false);
    scaled.Rotation(AngleValue(30, 0), 0, 5, 0, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(scaled.m[i], unit.m[i], 1e-6) << i;
    // A zero axis stays zero rather than dividing by zero.
    zero.Rotation(AngleValue(90, 0), 0, 0, 0, true);
    for (float v : zero.m)
        EXPECT_FALSE(std::isnan(v));
}

TEST(Matrix4, FrustumElements)
{
    Matrix4 m;
    // With left -1, right 3, bottom -2, top 2, near 1 and far 11, the terms are 2n/(r-l) = 0.5,
    // 2n/(t-b) = 0.5, (r+l)/(r-l) = 0.5, -(f+n)/(f-n) = -1.2 and -2fn/(f-n) = -2.2, laid out
    // column by column.
    m.Frustum(-1, 3, -2, 2, 1, 11);
    const float expected[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -1.2f, -1, 0, 0, -2.2f, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.m[i], expected[i]) << i;
}

TEST(Matrix4, MultiplyByItselfSquares)
{
    Matrix4 m;
    m.Translation(1, 2, 3);
    Matrix4 rotation;
    rotation.Rotation(AngleValue(90, 0), 0, 0, 1, false);
    m.MultiplyBy(rotation);  // rotate first, then translate
    Vector3 out;
    m.TransformPoint(Vector3(1, 0, 0), out);
    // The point (1,0,0) rotates to (0,1,0) and is then moved by (1,2,3) to (1,3,3).
    ExpectPoint(out, 1, 3, 3);

    Matrix4 t;
    t.Translation(1, 2, 3);
    // Multiplying a matrix by itself must use the old values throughout, so the translation
    // doubles to (2,4,6) while the diagonal stays 1.
    t.MultiplyBy(t);
    EXPECT_FLOAT_EQ(t.m[12], 2);
    EXPECT_FLOAT_EQ(t.m[13], 4);
    EXPECT_FLOAT_EQ(t.m[14], 6);
    EXPECT_FLOAT_EQ(t.m[0], 1);
}

TEST(Matrix4, TransformPointDividesByWUnlessZero)
{
    Matrix4 m;
    m.Identity();
    m.m[15] = 2;
    Vector3 out;
    m.TransformPoint(Vector3(2, 4, 6), out);
    ExpectPoint(out, 1, 2, 3);
    // A w of 0 skips the division and returns the coordinates as they are.
    m.m[15] = 0;
    m.TransformPoint(Vector3(2, 4, 6), out);
    ExpectPoint(out, 2, 4, 6);
}

TEST(ColorMath, InterpolateColorPerByte)
{
    // Each byte is blended on its own and truncated. 0xFF halfway to 0 gives 127.5, stored as
    // 0x7F, and 0 towards 0xFF at 0.4 gives 102, which is 0x66.
    EXPECT_EQ(InterpolateColor(0xFF000000u, 0x00FF0000u, 0.5f), 0x7F7F0000u);
    EXPECT_EQ(InterpolateColor(0x000000FFu, 0xFFFFFFFFu, 0.4f), 0x666666FFu);
    EXPECT_EQ(InterpolateColor(0x10203040u, 0x50607080u, 0.0f), 0x10203040u);
    EXPECT_EQ(InterpolateColor(0x10203040u, 0x50607080u, 1.0f), 0x50607080u);
    // Out-of-range factors stay within each byte.
    EXPECT_EQ(InterpolateColor(0x00FF00FFu, 0xFF00FF00u, 2.0f), 0xFF00FF00u);
    EXPECT_EQ(InterpolateColor(0x00FF00FFu, 0xFF00FF00u, -1.0f), 0x00FF00FFu);
}

}  // namespace
