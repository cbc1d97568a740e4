#include "vantor/media/RenderBatcher.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>

#include "vantor/media/MediaAppLink.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"

RenderBatcher g_sharedBatcher;

RenderBatcher& GetSharedBatcher() { return g_sharedBatcher; }

namespace
{

// Every batcher alive, so a dying surface can be taken out of all queues. A plain pointer list head keeps
// this safe whatever the order of static construction and destruction.
struct BatcherLink
{
    RenderBatcher* self;
    BatcherLink* next;
};
BatcherLink* s_links = nullptr;

void RegisterBatcher(RenderBatcher* b) { s_links = new BatcherLink{b, s_links}; }

void UnregisterBatcher(RenderBatcher* b)
{
    for (BatcherLink** p = &s_links; *p; p = &(*p)->next)
    {
        if ((*p)->self == b)
        {
            BatcherLink* dead = *p;
            *p = dead->next;
            delete dead;
            break;
        }
    }
}

uint32_t ColorWordOf(const BatchVertex& v)
{
    return uint32_t(v.color[3]) | (uint32_t(v.color[0]) << 8) | (uint32_t(v.color[1]) << 16) |
           (uint32_t(v.color[2]) << 24);
}

}  // namespace

RenderBatcher::RenderBatcher() { RegisterBatcher(this); }

RenderBatcher::~RenderBatcher() { UnregisterBatcher(this); }

void RenderBatcher::AddQuad(Surface* surface, const Rect& dst, const Rect& src, uint32_t color)
{
    AddQuad(surface, dst.left, dst.top, dst.right, dst.bottom, src.left, src.top, src.right, src.bottom, color);
}

void RenderBatcher::AddQuad(Surface* surface, float dstLeft, float dstTop, float dstRight, float dstBottom,
                            float srcLeft, float srcTop, float srcRight, float srcBottom, uint32_t color)
{
    const uint8_t alpha = uint8_t(color & 0xFF);
    if (dstBottom < 0 || dstTop > GetOrtho2DHeight() || alpha == 0)
        return;
    if (!surface || !surface->IsDrawable())
        return;

    if (MediaSnapToPixels())
    {
        dstRight = RoundUpCoordinate(dstRight);
        dstBottom = RoundUpCoordinate(dstBottom);
    }

    if (!m_runs.empty() && m_runs.back().surface == surface)
        m_runs.back().count += 6;
    else
        m_runs.push_back(BatchRun{surface, 6});

    uint8_t r = uint8_t((color >> 8) & 0xFF);
    uint8_t g = uint8_t((color >> 16) & 0xFF);
    uint8_t b = uint8_t((color >> 24) & 0xFF);
    if (surface->GetBlendMode() == Surface::BlendPremultiplied)
    {
        const float factor = float(alpha / 255.0);
        r = uint8_t(r * factor);
        g = uint8_t(g * factor);
        b = uint8_t(b * factor);
    }

    // Images smaller than their texture sit in its top-left corner, so both the batched and the immediate
    // draws divide by the texture size.
    const float texW = float(surface->GetTextureWidth() > 0 ? surface->GetTextureWidth() : 1);
    const float texH = float(surface->GetTextureHeight() > 0 ? surface->GetTextureHeight() : 1);
    const float u0 = srcLeft / texW;
    const float u1 = srcRight / texW;
    const float v0 = 1.0f - srcTop / texH;
    const float v1 = 1.0f - srcBottom / texH;

    m_lastSurface = surface;
    auto vertex = [&](float x, float y, float u, float v) {
        BatchVertex bv;
        bv.x = x;
        bv.y = y;
        bv.z = 0;
        bv.u = u;
        bv.v = v;
        bv.color[0] = r;
        bv.color[1] = g;
        bv.color[2] = b;
        bv.color[3] = alpha;
        m_vertices.push_back(bv);
    };
    vertex(dstLeft, dstTop, u0, v0);
    vertex(dstRight, dstTop, u1, v0);
    vertex(dstRight, dstBottom, u1, v1);
    vertex(dstLeft, dstTop, u0, v0);
    vertex(dstRight, dstBottom, u1, v1);
    vertex(dstLeft, dstBottom, u0, v1);
}

void RenderBatcher::Flush(int32_t mode)
{
    const bool setup = mode == FlushAll || mode == FlushSetupOnly;
    const bool draw = mode == FlushAll || mode == FlushDrawOnly;
    const bool cleanup = mode == FlushAll || mode == FlushCleanupOnly;

    if (setup)
    {
        if (m_runs.empty())
            return;
        if (m_vertices.empty())
        {
            m_runs.clear();
            return;
        }
        const GLsizei stride = sizeof(BatchVertex);
        glEnable(GL_BLEND);
        glVertexPointer(3, GL_FLOAT, stride, &m_vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &m_vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &m_vertices[0].color[0]);
        glEnableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }

    if (draw && !m_vertices.empty())
    {
        int32_t first = 0;
        while (!m_runs.empty())
        {
            BatchRun run = m_runs.front();
            m_runs.pop_front();
            if (first + run.count > int32_t(m_vertices.size()))
                break;
            if (run.surface)
            {
                run.surface->Bind();
                const uint32_t color = ColorWordOf(m_vertices[first]);
                run.surface->BeginBlend(color);
                // The surface decides blending by the run's first colour; a later translucent quad of the run
                // still has to be blended.
                bool forcedBlend = false;
                if (!run.surface->NeedsBlending(color))
                {
                    for (int32_t i = first; i < first + run.count; i++)
                    {
                        if (m_vertices[i].color[3] != 255)
                        {
                            forcedBlend = true;
                            break;
                        }
                    }
                    if (forcedBlend)
                    {
                        glEnable(GL_BLEND);
                        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    }
                }
                glDrawArrays(GL_TRIANGLES, first, run.count);
                m_drawCalls++;
                run.surface->EndBlend(color);
                if (forcedBlend)
                    glDisable(GL_BLEND);
            }
            first += run.count;
        }
        m_runs.clear();
    }

    if (cleanup)
    {
        glDisable(GL_BLEND);
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
        m_vertices.clear();  // keeps its capacity for the next frame
        m_lastSurface = nullptr;
    }
}

void RenderBatcher::ForgetSurface(Surface* surface)
{
    bool found = false;
    for (const BatchRun& run : m_runs)
        found = found || run.surface == surface;
    if (m_lastSurface == surface)
        m_lastSurface = nullptr;
    if (!found)
        return;

    std::vector<BatchVertex> vertices;
    vertices.reserve(m_vertices.capacity());
    std::deque<BatchRun> runs;
    size_t first = 0;
    for (const BatchRun& run : m_runs)
    {
        size_t end = first + size_t(run.count);
        if (end > m_vertices.size())
            break;
        if (run.surface != surface)
        {
            vertices.insert(vertices.end(), m_vertices.begin() + first, m_vertices.begin() + end);
            if (!runs.empty() && runs.back().surface == run.surface)
                runs.back().count += run.count;
            else
                runs.push_back(run);
        }
        first = end;
    }
    m_vertices.swap(vertices);
    m_runs.swap(runs);
}

void RenderBatcher::ForgetSurfaceEverywhere(Surface* surface)
{
    for (BatcherLink* link = s_links; link; link = link->next)
        link->self->ForgetSurface(surface);
}
