#pragma once

// The framework's small geometry value types. Members are zero-initialised.

#include <cstdint>

// Anchor of a size placed at a position (stored in variables as a Uint32 code).
enum class Alignment : int32_t
{
    TopLeft = 0,
    Center = 1,
    BottomCenter = 2,
    TopRight = 3,
    BottomLeft = 4,
    TopCenter = 5,
    LeftCenter = 6,
    BottomRight = 7,
};

// Angle stored in radians.
class AngleValue
{
public:
    enum Unit : int32_t
    {
        UNIT_DEGREES = 0,
        UNIT_RADIANS = 1
    };
    AngleValue() = default;
    // unit 1: radians; any other unit: degrees (converted with single-precision pi).
    AngleValue(float value, int32_t unit);
    float Radians() const { return m_radians; }

private:
    float m_radians = 0.0f;
};

class Vector2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float xv, float yv) : x(xv), y(yv) {}

    float Length() const;
    float DistanceTo(const Vector2& other) const;
    void Assign(const Vector2& other)
    {
        x = other.x;
        y = other.y;
    }
    // Zero-length vectors stay unchanged.
    void Normalize();

    Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    Vector2 operator*(const Vector2& o) const { return Vector2(x * o.x, y * o.y); }
    Vector2 operator/(const Vector2& o) const { return Vector2(x / o.x, y / o.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2 operator/(float s) const { return Vector2(x / s, y / s); }
    Vector2 operator-() const { return Vector2(-x, -y); }
    Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(const Vector2& o)
    {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }
};

class Vector3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float xv, float yv, float zv) : x(xv), y(yv), z(zv) {}

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
};

// Two corners (left, top) and (right, bottom); not position and size.
class Rect
{
public:
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    Rect() = default;
    Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    // From a top-left position and a size.
    Rect(const Vector2& position, const Vector2& size)
        : left(position.x), top(position.y), right(position.x + size.x), bottom(position.y + size.y)
    {}

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    Vector2 TopLeft() const { return Vector2(left, top); }
    Vector2 Size() const { return Vector2(right - left, bottom - top); }

    void Offset(float dx, float dy);
    // Scales in place keeping the anchor of `alignment` fixed; an unknown alignment is reported and ignored.
    void ScaleAboutAnchor(int32_t alignment, float sx, float sy);
    void ScaleAboutAnchor(Alignment alignment, float sx, float sy)
    {
        ScaleAboutAnchor(static_cast<int32_t>(alignment), sx, sy);
    }
    // Inclusive on all sides, in either corner order.
    bool ContainsPoint(const Vector2& p) const;
    void OffsetByVector(const Vector2& v) { Offset(v.x, v.y); }
    // The padding's four values are the margins left, top, right, bottom.
    void ExpandByPadding(const Rect& padding);

    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

class RectInt
{
public:
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    RectInt() = default;
    RectInt(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    void Offset(int32_t dx, int32_t dy);
    void Expand(int32_t dx, int32_t dy);

    bool operator==(const RectInt& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RectInt& o) const { return !(*this == o); }
};

// 16 floats in GL column order: element 4 * column + row, translation in 12, 13, 14.
class Matrix4
{
public:
    float m[16] = {};

    Matrix4() = default;

    void Identity();
    void Frustum(float left, float right, float bottom, float top, float nearZ, float farZ);
    // The rotation of the GL rotate call about (x, y, z).
    void Rotation(const AngleValue& angle, float x, float y, float z, bool normalize);
    void Translation(float x, float y, float z);
    // this = this * other (other applied first to a column vector); safe with itself.
    void MultiplyBy(const Matrix4& other);
    // M * (x, y, z, 1) as a column vector, divided by w unless w is 0.
    void TransformPoint(const Vector3& in, Vector3& out) const;

    float* Data() { return m; }
    const float* Data() const { return m; }
};
