/*
 * Implements the geometry value types: angle conversion, 2D vector length and normalising, moving,
 * growing, anchored scaling and hit testing of rectangles, and 4x4 matrices in GL column order.
 * Each matrix builder overwrites all sixteen elements, so each starts a fresh matrix. MultiplyBy
 * then composes built matrices, and TransformPoint applies the result to a point with a
 * perspective divide.
 */
#include "vantor/core/MathTypes.h"

#include <cmath>

#include "vantor/core/Logging.h"

AngleValue::AngleValue(float value, int32_t unit)
{
    // Only UNIT_RADIANS is taken as is; every other code counts as degrees, so 90 becomes 90 *
    // 3.1415927 / 180, about 1.5708.
    m_radians = (unit == UNIT_RADIANS) ? value : value * 3.1415927f / 180.0f;
}

float Vector2::Length() const { return std::sqrt(x * x + y * y); }

float Vector2::DistanceTo(const Vector2& other) const { return (*this - other).Length(); }

void Vector2::Normalize()
{
    float length = Length();
    // Exact zero test: dividing by it would fill both components with NaN.
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
}

void Rect::Offset(float dx, float dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void Rect::ScaleAboutAnchor(int32_t alignment, float sx, float sy)
{
    // dx and dy are the total growth, so a 0,0,10,20 rect with sx 2 and sy 1.5 grows by 10 and 10.
    // Each case splits that growth by the anchor: a fixed edge stays put, and a centred axis moves
    // both edges by half. Center therefore gives -5,-5,15,25.
    const float dx = (right - left) * (sx - 1.0f);
    const float dy = (bottom - top) * (sy - 1.0f);
    switch (static_cast<Alignment>(alignment))
    {
    case Alignment::TopLeft:
        right += dx;
        bottom += dy;
        break;
    case Alignment::Center:
        left -= dx / 2;
        right += dx / 2;
        top -= dy / 2;
        bottom += dy / 2;
        break;
    case Alignment::BottomCenter:
        left -= dx / 2;
        right += dx / 2;
        top -= dy;
        break;
    case Alignment::TopRight:
        left -= dx;
        bottom += dy;
        break;
    case Alignment::BottomLeft:
        right += dx;
        top -= dy;
        break;
    case Alignment::TopCenter:
        left -= dx / 2;
        right += dx / 2;
        bottom += dy;
        break;
    case Alignment::LeftCenter:
        right += dx;
        top -= dy / 2;
        bottom += dy / 2;
        break;
    case Alignment::BottomRight:
        left -= dx;
        top -= dy;
        break;
    default:
        ReportError("Unknown alignment");
        break;
    }
}

bool Rect::ContainsPoint(const Vector2& p) const
{
    // Ordering each axis first keeps the test right for flipped rects, where right lies left of
    // left or bottom lies above top.
    const float x0 = left < right ? left : right;
    const float x1 = left < right ? right : left;
    const float y0 = top < bottom ? top : bottom;
    const float y1 = top < bottom ? bottom : top;
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

void Rect::ExpandByPadding(const Rect& padding)
{
    left -= padding.left;
    top -= padding.top;
    right += padding.right;
    bottom += padding.bottom;
}

void RectInt::Offset(int32_t dx, int32_t dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void RectInt::Expand(int32_t dx, int32_t dy)
{
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

void Matrix4::Identity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix4::Frustum(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    // The glFrustum layout in column order: scale terms sit on the diagonal and off-centre terms
    // in column 2. Element 11 holds -1, so w becomes -z for the later divide.
    m[0] = 2 * nearZ / (right - left);
    m[5] = 2 * nearZ / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(farZ + nearZ) / (farZ - nearZ);
    m[11] = -1.0f;
    m[14] = -(2 * farZ * nearZ) / (farZ - nearZ);
}

void Matrix4::Rotation(const AngleValue& angle, float x, float y, float z, bool normalize)
{
    if (normalize)
    {
        const float squared = x * x + y * y + z * z;
        // An axis whose squared length is already 1 skips the square root. A zero axis becomes all
        // zeros instead of being divided by zero.
        if (squared != 1.0f)
        {
            const float length = std::sqrt(squared);
            if (length > 0.0f)
            {
                x /= length;
                y /= length;
                z /= length;
            }
            else
            {
                x = y = z = 0.0f;
            }
        }
    }
    const float ca = std::cos(angle.Radians());
    const float sa = std::sin(angle.Radians());
    const float t = 1.0f - ca;
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = ca + t * x * x;
    m[1] = t * x * y + sa * z;
    m[2] = t * x * z - sa * y;
    m[4] = t * x * y - sa * z;
    m[5] = ca + t * y * y;
    m[6] = t * y * z + sa * x;
    m[8] = t * x * z + sa * y;
    m[9] = t * y * z - sa * x;
    m[10] = ca + t * z * z;
    m[15] = 1.0f;
}

void Matrix4::Translation(float x, float y, float z)
{
    Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void Matrix4::MultiplyBy(const Matrix4& other)
{
    // Sums go into a temporary, so other may be this very matrix. Element (row, column) is row of
    // this times column of other.
    float result[16];
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[4 * k + row] * other.m[4 * column + k];
            result[4 * column + row] = sum;
        }
    }
    for (int i = 0; i < 16; ++i)
        m[i] = result[i];
}

void Matrix4::TransformPoint(const Vector3& in, Vector3& out) const
{
    // Column-major storage: the point is a column vector on the right (x' = m0 x + m4 y + m8 z + m12).
    const float x = m[0] * in.x + m[4] * in.y + m[8] * in.z + m[12];
    const float y = m[1] * in.x + m[5] * in.y + m[9] * in.z + m[13];
    const float z = m[2] * in.x + m[6] * in.y + m[10] * in.z + m[14];
    const float w = m[3] * in.x + m[7] * in.y + m[11] * in.z + m[15];
    // A w of 0, such as z = 0 under a Frustum matrix where w = -z, leaves x, y and z undivided.
    if (w != 0.0f)
    {
        out = Vector3(x / w, y / w, z / w);
    }
    else
    {
        out = Vector3(x, y, z);
    }
}
