#include "vantor/media/RenderBatcher.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "vantor/media/MediaAppLink.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"

RenderBatcher g_sharedBatcher;

RenderBatcher& GetSharedBatcher() { return g_sharedBatcher; }

namespace
{

// A quad is drawn as six vertices (two triangles) and kept as its four corners, which the index list draws from.
constexpr int32_t kQuadVertices = 6;
constexpr int32_t kQuadCorners = 4;
// Corners of a quad in the order left-top, right-top, right-bottom, left-bottom, as two triangles.
constexpr int kTriangleCorners[kQuadVertices] = {0, 1, 2, 0, 2, 3};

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

// A premultiplied quad's colour bytes are scaled by alpha / 255 (worked out in double, then rounded to float), one
// factor for each alpha: a table, so that no quad pays for a division.
struct PremultiplyFactors
{
    float of[256];
    constexpr PremultiplyFactors() : of()
    {
        for (int alpha = 0; alpha < 256; alpha++)
            of[alpha] = float(alpha / 255.0);
    }
};
constexpr PremultiplyFactors kPremultiply;

// Whether a quad makes its run blend whatever its surface says: a translucent one, or one of exact colours that the
// immediate draw would blend (any colour but white).
bool QuadBlends(uint8_t alpha, bool exact, uint32_t color) { return alpha != 0xFF || (exact && color != 0xFFFFFFFF); }

// GL's blending as a flush has set it, so that a run whose state equals the last run's sets nothing. Unknown
// parts are set on first use.
class BlendSetter
{
public:
    explicit BlendSetter(bool enabled) : m_enabled(enabled ? 1 : -1) {}

    void Enable(bool on)
    {
        if (m_enabled == (on ? 1 : 0))
            return;
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        m_enabled = on ? 1 : 0;
    }
    void Factors(uint32_t source, uint32_t destination)
    {
        if (m_known && source == m_source && destination == m_destination)
            return;
        glBlendFunc(source, destination);
        m_known = true;
        m_source = source;
        m_destination = destination;
    }

private:
    int m_enabled;  // -1: unknown
    bool m_known = false;
    uint32_t m_source = 0, m_destination = 0;
};

QuadOverlapGrid::Area AreaOf(const float (&x)[4], const float (&y)[4])
{
    return {std::min(std::min(x[0], x[1]), std::min(x[2], x[3])), std::min(std::min(y[0], y[1]), std::min(y[2], y[3])),
            std::max(std::max(x[0], x[1]), std::max(x[2], x[3])), std::max(std::max(y[0], y[1]), std::max(y[2], y[3]))};
}

// Grows bounds to take in an area; an area with a NaN edge makes them reach everywhere.
void Extend(QuadOverlapGrid::Area& bounds, const QuadOverlapGrid::Area& area)
{
    if (!(area.left <= area.right) || !(area.top <= area.bottom))
    {
        const float far = std::numeric_limits<float>::infinity();
        bounds = {-far, -far, far, far};
        return;
    }
    bounds = {std::min(bounds.left, area.left), std::min(bounds.top, area.top), std::max(bounds.right, area.right),
              std::max(bounds.bottom, area.bottom)};
}

// Whether two areas may share a pixel: false only when they are apart (or only touch).
bool MayShare(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    return !(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top);
}

// The two triangles of a quad's four corners, as every batched quad is split.
void WriteTriangles(const BatchVertex* corner, BatchVertex* out)
{
    for (int i = 0; i < kQuadVertices; i++)
        out[i] = corner[kTriangleCorners[i]];
}

}  // namespace

void RectTriangleCorners(float left, float top, float right, float bottom, BatchVertex (&corners)[kQuadVertices])
{
    const BatchVertex quad[4] = {{left, top, 0, 0, {0, 0, 0, 0}},
                                 {right, top, 0, 0, {0, 0, 0, 0}},
                                 {right, bottom, 0, 0, {0, 0, 0, 0}},
                                 {left, bottom, 0, 0, {0, 0, 0, 0}}};
    WriteTriangles(quad, corners);
}

Rect QueuedQuadRect(const Rect& dst) { return QueuedQuadRect(dst, MediaSnapToPixels()); }

RenderBatcher::RenderBatcher() { RegisterBatcher(this); }

RenderBatcher::~RenderBatcher() { UnregisterBatcher(this); }

bool RenderBatcher::Accepts(Surface* surface, float top, float bottom, uint32_t color) const
{
    if (bottom < 0 || top > GetOrtho2DHeight() || (color & 0xFF) == 0)
        return false;
    return surface && surface->IsDrawable();
}

void RenderBatcher::AddQuad(Surface* surface, const Rect& dst, const Rect& src, uint32_t color)
{
    AddQuad(surface, dst.left, dst.top, dst.right, dst.bottom, src.left, src.top, src.right, src.bottom, color);
}

void RenderBatcher::AddQuad(Surface* surface, float dstLeft, float dstTop, float dstRight, float dstBottom,
                            float srcLeft, float srcTop, float srcRight, float srcBottom, uint32_t color)
{
    if (!Accepts(surface, dstTop, dstBottom, color))
        return;
    AppendRect(surface, QueuedQuadRect(Rect(dstLeft, dstTop, dstRight, dstBottom), m_snap.Get()),
               Rect(srcLeft, srcTop, srcRight, srcBottom), color, false);
}

void RenderBatcher::AddImmediateQuad(Surface* surface, const Rect& dst, const Rect& src, uint32_t color)
{
    if (!Accepts(surface, dst.top, dst.bottom, color))
        return;
    AppendRect(surface, dst, src, color, true);
}

inline void RenderBatcher::AppendRect(Surface* surface, const Rect& dst, const Rect& src, uint32_t color, bool exact)
{
    const float x[4] = {dst.left, dst.right, dst.right, dst.left};
    const float y[4] = {dst.top, dst.top, dst.bottom, dst.bottom};
    // The key first: it may put the pixels into an atlas, which gives the texture coordinates.
    Surface* key = surface->BatchRunKey();
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    surface->TexCoords(src, u0, v0, u1, v1);
    const float u[4] = {u0, u1, u1, u0};
    const float v[4] = {v0, v0, v1, v1};
    AppendQuad(surface, key, x, y, u, v, color, exact);
}

void RenderBatcher::AddRotatedQuad(Surface* surface, const Rect& dstIn, const Rect& src, uint32_t color,
                                   float degrees, float centerX, float centerY)
{
    if (degrees == 0)
    {
        AddQuad(surface, dstIn, src, color);
        return;
    }
    if ((color & 0xFF) == 0 || !surface || !surface->IsDrawable())
        return;
    const Rect dst = MediaSnappedRect(dstIn);
    // The same turn the immediate draw asks GL for: about the centre, counter-clockwise in GL's terms.
    const float radians = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float cornerX[4] = {dst.left, dst.right, dst.right, dst.left};
    const float cornerY[4] = {dst.top, dst.top, dst.bottom, dst.bottom};
    float x[4], y[4];
    float top = 0, bottom = 0;
    for (int i = 0; i < 4; i++)
    {
        const float dx = cornerX[i] - centerX, dy = cornerY[i] - centerY;
        x[i] = centerX + dx * c - dy * s;
        y[i] = centerY + dx * s + dy * c;
        top = i == 0 ? y[i] : std::min(top, y[i]);
        bottom = i == 0 ? y[i] : std::max(bottom, y[i]);
    }
    if (!Accepts(surface, top, bottom, color))
        return;
    Surface* key = surface->BatchRunKey();
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    surface->TexCoords(src, u0, v0, u1, v1);
    const float u[4] = {u0, u1, u1, u0};
    const float v[4] = {v0, v0, v1, v1};
    AppendQuad(surface, key, x, y, u, v, color);
}

inline void RenderBatcher::AppendQuad(Surface* surface, Surface* key, const float (&x)[4], const float (&y)[4],
                                      const float (&u)[4], const float (&v)[4], uint32_t color, bool exact)
{
    const uint8_t alpha = uint8_t(color & 0xFF);
    uint8_t r = uint8_t((color >> 8) & 0xFF);
    uint8_t g = uint8_t((color >> 16) & 0xFF);
    uint8_t b = uint8_t((color >> 24) & 0xFF);
    int32_t exactIndex = -1;
    if (exact)
    {
        // The bytes keep the colour word for the run's blending.
        ExactColor exactColor;
        surface->GetImmediateColor(color, exactColor.rgba);
        exactIndex = int32_t(m_exactColors.size());
        m_exactColors.push_back(exactColor);
    }
    else if (surface->GetBlendMode() == Surface::BlendPremultiplied)
    {
        const float factor = kPremultiply.of[alpha];
        r = uint8_t(r * factor);
        g = uint8_t(g * factor);
        b = uint8_t(b * factor);
    }
    m_lastSurface = surface;
    const bool blends = QuadBlends(alpha, exact, color);
    BatchVertex* out = QueueQuad(surface, key, AreaOf(x, y), exactIndex, blends);
    // Field by field, each corner once: straight to where its run is drawn from.
    for (int c = 0; c < kQuadCorners; c++)
    {
        BatchVertex& vertex = out[c];
        vertex.x = x[c];
        vertex.y = y[c];
        vertex.u = u[c];
        vertex.v = v[c];
        vertex.color[0] = r;
        vertex.color[1] = g;
        vertex.color[2] = b;
        vertex.color[3] = alpha;
    }
}

inline BatchVertex* RenderBatcher::QueueQuad(Surface* surface, Surface* key, const QuadOverlapGrid::Area& area,
                                             int32_t exactIndex, bool blends)
{
    m_quadAreas.push_back(area);
    m_quadExact.push_back(exactIndex);
    m_quadSurfaces.push_back(surface);
    if (!JoinLastRun(key, area))
        Place(key);
    const size_t run = size_t(m_quadRuns.back());
    if (m_runVertices.size() < m_runs.size())
        m_runVertices.resize(m_runs.size());
    RunVertices& store = m_runVertices[run];
    const size_t end = size_t(m_runs[run].count);
    const size_t quadInRun = end / kQuadVertices - 1;
    if (quadInRun == 0)
    {
        // The run's first quad: what the run held in an earlier batch is gone.
        store.exact.clear();
        store.blends = false;
    }
    store.blends = store.blends || blends;
    if (exactIndex >= 0 || !store.exact.empty())
    {
        // The run's first exact quad: the quads before it are of bytes.
        if (store.exact.size() < quadInRun)
            store.exact.resize(quadInRun, -1);
        store.exact.push_back(exactIndex);
    }
    const size_t corners = (quadInRun + 1) * kQuadCorners;
    if (store.vertices.size() < corners)
        store.vertices.resize(std::max(corners, store.vertices.size() * 2));
    return &store.vertices[corners - kQuadCorners];
}

inline bool RenderBatcher::JoinLastRun(Surface* surface, const QuadOverlapGrid::Area& area)
{
    const int32_t last = int32_t(m_runs.size()) - 1;
    if (last < 0 || !m_lastRunIsFirstOfSurface || m_runs[size_t(last)].surface != surface)
        return false;
    // The only run of the surface is the last one: the earliest the quad may join, whatever it overlaps. It joins in
    // the order it came; what it covers matters only once another state comes back (Place).
    m_runs[size_t(last)].count += kQuadVertices;
    m_quadRuns.push_back(last);
    Extend(m_runBounds[size_t(last)], area);
    return true;
}

void RenderBatcher::Place(Surface* surface)
{
    const size_t quad = m_quadRuns.size();
    const int32_t last = int32_t(m_runs.size()) - 1;
    const QuadOverlapGrid::Area area = m_quadAreas[quad];
    LatestRun& runs = LatestRunOf(surface);
    int32_t run = -1;
    if (runs.run >= 0)
    {
        const int32_t latest = runs.run;
        if (PrepareGrid() && !LaterRunMayOverlap(runs.first, area))
        {
            // Nothing queued since the state's first run reaches the quad: it joins that run, and goes into the grid
            // with the quads waiting when a search needs them.
            run = runs.first;
        }
        else
        {
            // The state comes back after another one: the quads queued since its latest run decide how early this
            // one may be drawn. An overlap up to its first run leaves it that run; one above the surface's latest
            // run rules out all its runs (and one in the last run leaves only the last), so the search may stop at
            // the first such.
            AddWaitingOverlaps(quad);
            // Used where it is made: a copy of it would be read back before its parts are all written.
            const QuadOverlapGrid::Cells cells = m_overlaps.Locate(area);
            const int32_t floor = m_overlaps.HighestOverlap(cells, runs.first, std::min(latest + 1, last));
            for (int32_t i = floor; i <= latest; i++)
            {
                if (m_runs[size_t(i)].surface == surface)
                {
                    run = i;
                    break;
                }
            }
            // Where none may take it, the run opened below.
            const int32_t placed = run >= 0 ? run : int32_t(m_runs.size());
            if (placed > 0)
                m_overlaps.Add(cells, placed);
            m_gridQuads = quad + 1;
        }
        if (run >= 0 && run != last)
            m_reordered = true;
    }
    if (run < 0)
    {
        run = int32_t(m_runs.size());
        m_runs.push_back(BatchRun{surface, 0});
        const float far = std::numeric_limits<float>::infinity();
        m_runBounds.push_back(QuadOverlapGrid::Area{far, far, -far, -far});
        m_lastRunIsFirstOfSurface = runs.run < 0;
        if (runs.run < 0)
            runs.first = run;
        runs.run = run;
    }
    Extend(m_runBounds[size_t(run)], area);
    m_runs[size_t(run)].count += kQuadVertices;
    m_quadRuns.push_back(run);
}

bool RenderBatcher::PrepareGrid()
{
    if (!m_gridReady)
    {
        m_overlaps.Reset(GetOrtho2DWidth(), GetOrtho2DHeight());
        m_gridReady = true;
        m_gridQuads = 0;
    }
    return m_overlaps.HasView();
}

bool RenderBatcher::LaterRunMayOverlap(int32_t after, const QuadOverlapGrid::Area& area) const
{
    for (size_t i = m_runBounds.size(); i-- > size_t(after) + 1;)
        if (MayShare(m_runBounds[i], area))
            return true;
    return false;
}

void RenderBatcher::AddWaitingOverlaps(size_t end)
{
    PrepareGrid();
    // In the order they were placed, as if each had been added then. A quad of the first run never decides where
    // a later one goes: every search starts at the first run anyway.
    for (; m_gridQuads < end; m_gridQuads++)
    {
        const int32_t run = m_quadRuns[m_gridQuads];
        if (run > 0)
            m_overlaps.Add(m_overlaps.Locate(m_quadAreas[m_gridQuads]), run);
    }
}

RenderBatcher::LatestRun& RenderBatcher::LatestRunOf(Surface* surface)
{
    if ((m_latestUsed.size() + 1) * 2 > m_latestRuns.size())
    {
        // Grown to twice the size and filled again: kept between frames, so a steady frame allocates nothing.
        std::vector<LatestRun> old;
        old.swap(m_latestRuns);
        m_latestRuns.assign(std::max<size_t>(64, old.size() * 2), LatestRun{nullptr, -1, -1});
        m_latestUsed.clear();
        for (const LatestRun& entry : old)
            if (entry.surface)
                LatestRunOf(entry.surface) = entry;
    }
    const size_t mask = m_latestRuns.size() - 1;
    size_t slot = size_t(((uint64_t(uintptr_t(surface)) >> 4) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (m_latestRuns[slot].surface && m_latestRuns[slot].surface != surface)
        slot = (slot + 1) & mask;
    LatestRun& entry = m_latestRuns[slot];
    if (!entry.surface)
    {
        entry.surface = surface;
        m_latestUsed.push_back(int32_t(slot));
    }
    return entry;
}

void RenderBatcher::ForgetLatestRuns()
{
    for (int32_t slot : m_latestUsed)
        m_latestRuns[size_t(slot)] = LatestRun{nullptr, -1, -1};
    m_latestUsed.clear();
}

const ExactColor* RenderBatcher::GetExactColor(size_t quad) const
{
    if (quad >= m_quadExact.size() || m_quadExact[quad] < 0)
        return nullptr;
    return &m_exactColors[size_t(m_quadExact[quad])];
}

template <typename Visit>
void RenderBatcher::ForEachQueuedQuad(Visit&& visit) const
{
    // Quads of a run keep their order in it: each run's next quad is the next of the run in the queue.
    std::vector<int32_t> next(m_runs.size(), 0);
    for (size_t quad = 0; quad < m_quadRuns.size(); quad++)
    {
        const size_t run = size_t(m_quadRuns[quad]);
        visit(quad, run, &m_runVertices[run].vertices[size_t(next[run])]);
        next[run] += kQuadCorners;
    }
}

const std::vector<BatchVertex>& RenderBatcher::GetVertices() const
{
    m_addedVertices.resize(m_quadRuns.size() * kQuadVertices);
    ForEachQueuedQuad([this](size_t quad, size_t, const BatchVertex* corners) {
        WriteTriangles(corners, &m_addedVertices[quad * kQuadVertices]);
    });
    return m_addedVertices;
}

void RenderBatcher::Clear()
{
    m_runs.clear();
    m_runBounds.clear();
    m_quadRuns.clear();
    m_quadSurfaces.clear();
    m_quadExact.clear();
    m_exactColors.clear();
    m_quadAreas.clear();
    m_reordered = false;
    m_snap.Forget();
    m_lastRunIsFirstOfSurface = false;
    m_gridReady = false;
    m_gridQuads = 0;
    ForgetLatestRuns();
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
        if (m_quadRuns.empty())
        {
            Clear();
            return;
        }
        glEnable(GL_BLEND);
        glEnableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }

    if (draw && !m_quadRuns.empty())
    {
        m_flushing = true;
        m_pointedAt = nullptr;
        // Each run draws with the blending a bind, BeginBlend, draw, EndBlend of its surface would give (the
        // colour comes from the vertices); only changes reach GL. After a blending run that sequence leaves
        // blending off with the normal factors, which a run that needs none then draws with.
        BlendSetter blend(setup);
        bool blendedBefore = false;
        for (size_t r = 0; r < m_runs.size(); r++)
        {
            const BatchRun& run = m_runs[r];
            if (!run.surface || run.count <= 0)
                continue;
            const RunVertices& store = m_runVertices[r];
            const BatchVertex* vertices = store.vertices.data();
            run.surface->Bind();
            const uint32_t color = ColorWordOf(vertices[0]);
            if (run.surface->NeedsBlending(color))
            {
                blend.Enable(true);
                uint32_t source = GL_SRC_ALPHA, destination = GL_ONE_MINUS_SRC_ALPHA;
                if (Surface::BlendFactorsOf(run.surface->GetBlendMode(), source, destination) || blendedBefore)
                    blend.Factors(source, destination);
                blendedBefore = true;
            }
            else if (store.blends)
            {
                // The surface decides blending by the run's first colour; a later translucent quad of the run still
                // has to be blended, and so does one the immediate draw would blend (any colour but white).
                blend.Enable(true);
                blend.Factors(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                blendedBefore = true;
            }
            else if (blendedBefore)
            {
                blend.Enable(false);
            }
            // A rectangle texture takes over from the 2D one while it is enabled: for its own draws only.
            const bool rectangle = run.surface->SamplesRectangle();
            if (rectangle)
                glEnable(GL_TEXTURE_RECTANGLE_ARB);
            DrawRunVertices(vertices, store.exact.empty() ? nullptr : store.exact.data(), run.count);
            if (rectangle)
                glDisable(GL_TEXTURE_RECTANGLE_ARB);
        }
        if (blendedBefore)
        {
            blend.Enable(false);
            blend.Factors(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(1, 1, 1, 1);
        }
        m_runs.clear();
        m_runBounds.clear();
        m_quadRuns.clear();
        m_quadSurfaces.clear();
        m_quadExact.clear();
        m_quadAreas.clear();
        m_gridReady = false;
        m_gridQuads = 0;
        m_snap.Forget();
        ForgetLatestRuns();
        m_flushing = false;
    }

    if (cleanup)
    {
        glDisable(GL_BLEND);
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
        Clear();
        m_lastSurface = nullptr;
    }
}

void RenderBatcher::PointAt(const BatchVertex* vertices)
{
    if (m_pointedAt == vertices)
        return;
    const GLsizei stride = sizeof(BatchVertex);
    glVertexPointer(2, GL_FLOAT, stride, &vertices->x);
    glTexCoordPointer(2, GL_FLOAT, stride, &vertices->u);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices->color[0]);
    m_pointedAt = vertices;
}

void RenderBatcher::DrawTriangles(int32_t first, int32_t count)
{
    const size_t end = size_t(first) + size_t(count);
    if (m_quadIndices.size() < end)
    {
        // Grown to the largest run yet, with room, in whole quads: kept between frames, so a steady frame allocates
        // nothing.
        const size_t had = m_quadIndices.size();
        m_quadIndices.resize(std::max(end, had * 2));
        for (size_t i = had; i < m_quadIndices.size(); i++)
            m_quadIndices[i] = uint32_t(i / kQuadVertices * kQuadCorners + size_t(kTriangleCorners[i % kQuadVertices]));
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, &m_quadIndices[size_t(first)]);
}

void RenderBatcher::DrawRunVertices(const BatchVertex* vertices, const int32_t* exactOf, int32_t count)
{
    if (!exactOf)
    {
        PointAt(vertices);
        DrawTriangles(0, count);
        m_drawCalls++;
        return;
    }
    for (int32_t start = 0; start < count;)
    {
        const bool exact = exactOf[start / kQuadVertices] >= 0;
        int32_t stop = start + kQuadVertices;
        while (stop < count && (exactOf[stop / kQuadVertices] >= 0) == exact)
            stop += kQuadVertices;
        if (!exact)
        {
            PointAt(vertices);
            DrawTriangles(start, stop - start);
        }
        else
        {
            // The stretch's corners with a float colour each, drawn from its first quad's corners on.
            m_exactCorners.clear();
            for (int32_t quad = start / kQuadVertices; quad < stop / kQuadVertices; quad++)
                m_exactCorners.insert(m_exactCorners.end(), kQuadCorners, m_exactColors[size_t(exactOf[quad])]);
            PointAt(vertices + start / kQuadVertices * kQuadCorners);
            glColorPointer(4, GL_FLOAT, 0, m_exactCorners.data());
            m_pointedAt = nullptr;
            DrawTriangles(0, stop - start);
        }
        m_drawCalls++;
        start = stop;
    }
}

bool RenderBatcher::Holds(const Surface* surface) const
{
    for (const BatchRun& run : m_runs)
        if (run.surface == surface)
            return true;
    return HasQuadOf(surface);
}

bool RenderBatcher::HasQuadOf(const Surface* surface) const
{
    return std::find(m_quadSurfaces.begin(), m_quadSurfaces.end(), surface) != m_quadSurfaces.end();
}

void RenderBatcher::ForgetSurface(Surface* surface)
{
    if (m_lastSurface == surface)
        m_lastSurface = nullptr;
    if (!Holds(surface))
        return;

    // Queue the other quads again, as if the surface's had never been added (the surface may be an image or the
    // key its runs go by).
    struct Kept
    {
        BatchVertex corners[kQuadCorners];
        QuadOverlapGrid::Area area;
        Surface* owner;
        Surface* key;
        int32_t exact;
    };
    std::vector<Kept> kept;
    ForEachQueuedQuad([&](size_t quad, size_t run, const BatchVertex* corners) {
        Surface* key = m_runs[run].surface;
        Surface* owner = m_quadSurfaces[quad];
        if (key == surface || owner == surface)
            return;
        Kept quadKept;
        std::copy_n(corners, kQuadCorners, quadKept.corners);
        quadKept.area = m_quadAreas[quad];
        quadKept.owner = owner;
        quadKept.key = key;
        quadKept.exact = m_quadExact[quad];
        kept.push_back(quadKept);
    });
    std::vector<ExactColor> exactColors;
    exactColors.swap(m_exactColors);
    const PixelSnapMemo snap = m_snap;
    Clear();
    m_exactColors.swap(exactColors);
    m_snap = snap;
    for (const Kept& quad : kept)
    {
        const BatchVertex& first = quad.corners[0];
        const bool blends = QuadBlends(first.color[3], quad.exact >= 0, ColorWordOf(first));
        std::copy_n(quad.corners, kQuadCorners, QueueQuad(quad.owner, quad.key, quad.area, quad.exact, blends));
    }
}

void RenderBatcher::FlushWhereQueued(const Surface* surface)
{
    for (BatcherLink* link = s_links; link; link = link->next)
        if (!link->self->m_flushing && link->self->Holds(surface))
            link->self->Flush();
}

void RenderBatcher::ForgetSurfaceEverywhere(Surface* surface)
{
    for (BatcherLink* link = s_links; link; link = link->next)
        link->self->ForgetSurface(surface);
}
