/*
 * Keeps the camera's top-left world position, zoom and view size in step with the screen and the
 * local avatar, and converts screen points to world points. Update has to run before the
 * conversions and the view and screen rectangles are used, because they read the position, zoom
 * and sizes that it stores.
 */
#include "source/render/WorldCamera.h"

#include <cmath>

#include "source/Server/Tile.h"

void WorldCamera::Update(float screenWidth, float screenHeight, float zoomX, float zoomY, int32_t mapWidthTiles,
                         int32_t mapHeightTiles, const Vector2* avatarPos)
{
    // A zoom of 0 or NaN would make the view infinite.
    if (std::isfinite(zoomX) && std::isfinite(zoomY) && zoomX > 0.0f && zoomY > 0.0f)
        m_zoom = Vector2(zoomX, zoomY);
    m_screenSize = Vector2(screenWidth, screenHeight);
    // The view in world pixels shrinks as the zoom grows. For example, a screen 1280 wide at zoom
    // 2 sees 640 world pixels.
    m_viewSize = Vector2(screenWidth / m_zoom.x, screenHeight / m_zoom.y);
    if (avatarPos)
    {
        m_target = *avatarPos;
        // Centres the view on the avatar. With the 640-wide view above and the avatar at x 1000,
        // the left edge is 680.
        m_pos = Vector2(m_target.x - m_viewSize.x * 0.5f, m_target.y - m_viewSize.y * 0.5f);
    }
    if (m_pos.x < 0)
        m_pos.x = 0;
    if (m_pos.y < 0)
        m_pos.y = 0;
    // This check runs after the clamp at 0, so the far edge wins when both apply. A map smaller
    // than the view gives a negative maxX, and the position ends up negative.
    float maxX = float(mapWidthTiles * kTileSize) - m_viewSize.x;
    float maxY = float(mapHeightTiles * kTileSize) - m_viewSize.y;
    if (m_pos.x > maxX)
        m_pos.x = maxX;
    if (m_pos.y > maxY)
        m_pos.y = maxY;
}

Vector2 WorldCamera::ScreenToWorld(float sx, float sy) const
{
    return Vector2(m_pos.x + sx / m_zoom.x - m_offset.x, m_pos.y + sy / m_zoom.y - m_offset.y);
}

Rect WorldCamera::GetViewRect() const { return Rect(m_pos.x, m_pos.y, m_pos.x + m_viewSize.x, m_pos.y + m_viewSize.y); }

Rect WorldCamera::GetScreenRect() const
{
    return Rect(m_offset.x, m_offset.y, m_offset.x + m_screenSize.x, m_offset.y + m_screenSize.y);
}
