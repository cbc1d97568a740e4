#include "vantor/media/CoverMask.h"

#include <GL/gl.h>

#include "vantor/media/MediaAppLink.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"

void CoverMask::Add(float left, float top, float right, float bottom)
{
    if (MediaSnapToPixels())
    {
        right = RoundUpCoordinate(right);
        bottom = RoundUpCoordinate(bottom);
    }
    // A quad right under the last one, as wide: the last one grows down over it. Half-open rectangles that share
    // an edge cover exactly the pixels of their union.
    const size_t n = m_corners.size();
    if (n >= 12 && m_corners[n - 12] == left && m_corners[n - 10] == right && m_corners[n - 7] == top)
    {
        m_corners[n - 7] = m_corners[n - 3] = m_corners[n - 1] = bottom;
        return;
    }
    // Corners left-top, right-top, right-bottom and left-top, right-bottom, left-bottom: the batcher's triangles,
    // so the same pixels are covered.
    const float corners[12] = {left, top, right, top, right, bottom, left, top, right, bottom, left, bottom};
    m_corners.insert(m_corners.end(), corners, corners + 12);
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
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, m_corners.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_corners.size() / 2));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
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
