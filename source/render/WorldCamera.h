#pragma once

#include <cmath>
#include <cstdint>

#include "vantor/core/MathTypes.h"

// The view onto the world: follows the local avatar, stays on the map, converts screen and world points.
class WorldCamera
{
public:
    virtual ~WorldCamera() = default;

    // A zoom that is not finite or not above 0 is ignored (the last good one stays). Without an avatar the
    // position is only clamped. A map narrower or shorter than the view sits against its right or bottom edge.
    void Update(float screenWidth, float screenHeight, float zoomX, float zoomY, int32_t mapWidthTiles,
                int32_t mapHeightTiles, const Vector2* avatarPos);
    void SetOffset(float x, float y) { m_offset = Vector2(x, y); }

    Vector2 ScreenToWorld(float sx, float sy) const;
    // Truncated to whole pixels.
    // Inline: called for every sprite of a frame.
    Vector2 WorldToScreen(float wx, float wy) const
    {
        return Vector2(std::trunc((m_offset.x + wx - m_pos.x) * m_zoom.x),
                       std::trunc((m_offset.y + wy - m_pos.y) * m_zoom.y));
    }
    Vector2 GetPosition() const { return m_pos; }
    Vector2 GetZoom() const { return m_zoom; }
    Rect GetViewRect() const;
    Rect GetScreenRect() const;

private:
    Vector2 m_pos;
    Vector2 m_target;
    Vector2 m_zoom{1.0f, 1.0f};
    Vector2 m_offset;
    Vector2 m_screenSize;
    Vector2 m_viewSize;
};
