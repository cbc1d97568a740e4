#include "vantor/media/CoverMask.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/Ortho2D.h"

void CoverMask::Add(float left, float top, float rightIn, float bottomIn)
{
    // The pixels the opaque quad will fill once queued.
    const Rect queued = QueuedQuadRect(Rect(left, top, rightIn, bottomIn), m_snap.Get());
    const float right = queued.right, bottom = queued.bottom;
    // A quad right under the last one, as wide: the last one grows down over it. Half-open rectangles that share
    // an edge cover exactly the pixels of their union.
    m_sorted = false;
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

bool CoverMask::Hides(const Rect& wanted) const
{
    if (std::isnan(wanted.left) || std::isnan(wanted.top) || std::isnan(wanted.right) || std::isnan(wanted.bottom))
        return false;
    const Rect area(std::max(wanted.left, 0.0f), std::max(wanted.top, 0.0f),
                    std::min(wanted.right, GetOrtho2DWidth()), std::min(wanted.bottom, GetOrtho2DHeight()));
    if (!(area.left < area.right) || !(area.top < area.bottom))
        return true;
    if (!m_sorted)
    {
        m_rects.clear();
        for (size_t i = 0; i + 6 <= m_corners.size(); i += 6)
        {
            const Rect rect(m_corners[i].x, m_corners[i].y, m_corners[i + 2].x, m_corners[i + 2].y);
            if (rect.left < rect.right && rect.top < rect.bottom)
                m_rects.push_back(rect);
        }
        // A world marks its tiles column by column: mostly in order already, and a check is cheaper than a sort.
        const auto leftOfLeft = [](const Rect& a, const Rect& b) { return a.left < b.left; };
        if (!std::is_sorted(m_rects.begin(), m_rects.end(), leftOfLeft))
            std::sort(m_rects.begin(), m_rects.end(), leftOfLeft);
        m_sorted = true;
    }
    // The area cut into columns at every marked rectangle's left and right edge: each column must be covered from
    // top to bottom by the rectangles spanning it. (Half-open rectangles: a rectangle covers the pixels whose
    // centres lie in it, so a union covering the area covers its pixels; a gap too thin for a pixel centre still
    // counts as open, which only ever draws what the depth test would have kept out.)
    auto reaches = [&area](const Rect& r) { return r.bottom > area.top && r.top < area.bottom; };
    m_edges.clear();
    m_edges.push_back(area.left);
    m_edges.push_back(area.right);
    for (const Rect& r : m_rects)
    {
        if (r.left >= area.right)
            break;
        if (r.right <= area.left || !reaches(r))
            continue;
        if (r.left > area.left)
            m_edges.push_back(r.left);
        if (r.right < area.right)
            m_edges.push_back(r.right);
    }
    std::sort(m_edges.begin(), m_edges.end());
    m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
    m_across.clear();
    size_t next = 0;
    for (size_t e = 0; e + 1 < m_edges.size(); e++)
    {
        const float x = m_edges[e];
        for (; next < m_rects.size() && m_rects[next].left <= x; next++)
            if (m_rects[next].right > x && reaches(m_rects[next]))
                m_across.push_back(&m_rects[next]);
        // What ends at x spans no column from here on; every other one spans this whole column, as its right edge
        // is one of the edges.
        m_across.erase(std::remove_if(m_across.begin(), m_across.end(), [x](const Rect* r) { return r->right <= x; }),
                       m_across.end());
        m_spans.clear();
        for (const Rect* r : m_across)
            m_spans.emplace_back(r->top, r->bottom);
        std::sort(m_spans.begin(), m_spans.end());
        float reach = area.top;
        for (const std::pair<float, float>& span : m_spans)
        {
            if (span.first > reach || reach >= area.bottom)
                break;
            reach = std::max(reach, span.second);
        }
        if (reach < area.bottom)
            return false;
    }
    return true;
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
