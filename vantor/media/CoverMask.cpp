#include "vantor/media/CoverMask.h"

#include <GL/gl.h>

#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/Ortho2D.h"

void CoverMask::Add(float left, float top, float rightIn, float bottomIn)
{
    // The pixels the opaque quad will fill once queued.
    const Rect queued = QueuedQuadRect(Rect(left, top, rightIn, bottomIn));
    const float right = queued.right, bottom = queued.bottom;
    // A quad right under the last one, as wide: the last one grows down over it. Half-open rectangles that share
    // an edge cover exactly the pixels of their union.
    const size_t n = m_corners.size();
    if (n >= 6 && m_corners[n - 6].x == left && m_corners[n - 5].x == right && m_corners[n - 4].y == top)
    {
        m_corners[n - 4].y = m_corners[n - 2].y = m_corners[n - 1].y = bottom;
        return;
    }
    // The batcher's triangles, so the same pixels are covered: corners left-top, right-top, right-bottom and
    // left-top, right-bottom, left-bottom.
    BatchVertex corners[6];
    RectTriangleCorners(left, top, right, bottom, corners);
    m_corners.insert(m_corners.end(), corners, corners + 6);
}

void CoverMask::Begin()
{
    if (m_corners.empty())
        return;
    EnterOrtho2D();
    GetSharedBatcher().Flush();
    // The mark lies at the depth every 2D quad is drawn at; what is drawn under it fails the depth test there.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    DrawSolidTriangles2D(m_corners.data(), int32_t(m_corners.size()), ExactColor{});
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LESS);
    m_active = true;
}

void CoverMask::End()
{
    if (!m_active)
        return;
    GetSharedBatcher().Flush();
    glDisable(GL_DEPTH_TEST);
    m_active = false;
}
