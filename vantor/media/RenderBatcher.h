#pragma once

#include <cstdint>
#include <vector>

#include "vantor/core/MathTypes.h"
#include "vantor/media/PixelSnapMemo.h"
#include "vantor/media/QuadOverlapGrid.h"
#include "vantor/platform/DrawMath.h"

class Surface;

// One corner of a batched quad: position, texture coordinates, colour bytes R, G, B, A. Kept small: the
// driver copies every corner it draws.
struct BatchVertex
{
    float x, y;
    float u, v;
    uint8_t color[4];
};

// The colour GL gets as floats for a quad queued by AddImmediateQuad, set exactly as an immediate draw of the
// same colour sets it (GL reads the other quads' bytes, each / 255).
struct ExactColor
{
    float rgba[4];
};

// The six corners (positions only) of a rectangle's two triangles, split and ordered as the batcher splits a
// quad, so something drawn from them covers exactly the pixels the batched quad covers.
void RectTriangleCorners(float left, float top, float right, float bottom, BatchVertex (&corners)[6]);

// The rectangle AddQuad queues for a destination: its right and bottom edges rounded up when snapping to pixels.
// What must cover exactly the pixels of a batched quad starts from this.
Rect QueuedQuadRect(const Rect& dst);
// The same with the snap setting already read (a caller placing many quads reads it once). Inline: it is worked
// out for every quad.
inline Rect QueuedQuadRect(const Rect& dst, bool snapToPixels)
{
    if (!snapToPixels)
        return dst;
    return Rect(dst.left, dst.top, RoundUpCoordinate(dst.right), RoundUpCoordinate(dst.bottom));
}

// The quads of one surface drawn with one bind and one draw call.
struct BatchRun
{
    Surface* surface;  // for images in an atlas page, the page's key for their blending
    int32_t count;  // vertices, a multiple of 6
};

// Collects textured quads and draws them on Flush, one draw call per run of a surface. A quad joins the
// earliest run of its surface that nothing queued after it overlaps (QuadOverlapGrid), so quads of one
// texture go out together however their calls interleave with other textures', while wherever two quads
// share a pixel the later call still draws over the earlier one: the picture is the one drawing every quad in
// call order gives. Quads of one state in a row keep their order, and what they cover is looked at only when
// another state comes back after them.
class RenderBatcher
{
public:
    enum FlushMode
    {
        FlushAll = 0,
        FlushSetupOnly = 1,
        FlushDrawOnly = 2,
        FlushCleanupOnly = 3
    };

    RenderBatcher();
    virtual ~RenderBatcher();

    // Destination in screen pixels (y downwards), source in image pixels, colour word (alpha in byte 0).
    void AddQuad(Surface* surface, float dstLeft, float dstTop, float dstRight, float dstBottom, float srcLeft,
                 float srcTop, float srcRight, float srcBottom, uint32_t color);
    void AddQuad(Surface* surface, const Rect& dst, const Rect& src, uint32_t color);
    // The quad an immediate unrotated DrawRegion(dst, src, color) of the surface draws, to the pixel: the same
    // corners (dst as given, snapped by the caller) and the colour GL gets from it (each byte / 256, or white
    // where the surface needs no blending), so an image drawn at once so far can join the batch unchanged.
    void AddImmediateQuad(Surface* surface, const Rect& dst, const Rect& src, uint32_t color);
    // The quad turned by degrees about (centerX, centerY), its corners computed here: what an immediate
    // DrawRegion with that rotation shows, without leaving the batch. With pixel snapping all four destination
    // edges are rounded up before the turn, as the immediate draw does.
    void AddRotatedQuad(Surface* surface, const Rect& dst, const Rect& src, uint32_t color, float degrees,
                        float centerX, float centerY);

    void Flush(int32_t mode = FlushAll);

    // Drops every queued quad of the surface (called when a surface is destroyed before the next flush).
    void ForgetSurface(Surface* surface);
    // ForgetSurface on every batcher alive.
    static void ForgetSurfaceEverywhere(Surface* surface);
    // Flushes every batcher holding quads of the surface or runs keyed by it (before its place or page changes).
    static void FlushWhereQueued(const Surface* surface);

    // Queued vertices, six a quad, in the order their quads were added (written out on each call).
    const std::vector<BatchVertex>& GetVertices() const;
    // The runs in drawing order.
    const std::vector<BatchRun>& GetRuns() const { return m_runs; }
    // For each queued quad, in the order they were added, the index of its run.
    const std::vector<int32_t>& GetQuadRuns() const { return m_quadRuns; }
    // The exact colour of a queued quad (by the order they were added), null for a quad of colour bytes.
    const ExactColor* GetExactColor(size_t quad) const;
    bool IsEmpty() const { return m_runs.empty(); }
    // Draw calls made by this batcher since it was built (for diagnostics and tests).
    int32_t GetDrawCallCount() const { return m_drawCalls; }

    RenderBatcher(const RenderBatcher&) = delete;
    RenderBatcher& operator=(const RenderBatcher&) = delete;

private:
    // Queues the first quad without a run into a run of the surface (a key), where it could not join the last run
    // (JoinLastRun): searching the overlaps only where a state comes back after another.
    void Place(Surface* surface);
    // Where the last run is the surface's only one, the quad with that area joins it, in the order it came (what it
    // covers matters only once another state comes back); false otherwise.
    bool JoinLastRun(Surface* surface, const QuadOverlapGrid::Area& area);
    // Puts the placed quads up to `end` that are not in the overlap grid yet into it.
    void AddWaitingOverlaps(size_t end);
    void AppendRect(Surface* surface, const Rect& dst, const Rect& src, uint32_t color, bool exact);
    // The quad of the surface joins runs of the key (Surface::BatchRunKey).
    void AppendQuad(Surface* surface, Surface* key, const float (&x)[4], const float (&y)[4], const float (&u)[4],
                    const float (&v)[4], uint32_t color, bool exact = false);
    // Queues a quad (its area, image, exact colour index and key) and returns where its four corners go: the end of
    // the run Place put it in.
    BatchVertex* QueueQuad(Surface* surface, Surface* key, const QuadOverlapGrid::Area& area, int32_t exactIndex,
                           bool blends);
    // Calls visit(quad, run, vertices) for each queued quad in the order the quads were added, with the run it is in
    // and where its four corners are.
    template <typename Visit>
    void ForEachQueuedQuad(Visit&& visit) const;
    // Whether a run goes by the surface or a queued quad is of it.
    bool Holds(const Surface* surface) const;
    // Whether a queued quad is of the surface.
    bool HasQuadOf(const Surface* surface) const;
    // Draws the `count` vertices (six a quad) of one run from its corners, each stretch of byte or exact colours with
    // its own pointers; exactOf gives each quad's index into m_exactColors (or -1) in the same order, null when all
    // are bytes.
    void DrawRunVertices(const BatchVertex* vertices, const int32_t* exactOf, int32_t count);
    // Points GL's arrays at the vertices, the colours at the bytes.
    void PointAt(const BatchVertex* vertices);
    // Draws the count vertices from `first` on (six a quad) as triangles, by index into the pointed-at corners (the
    // GL driver draws a list of indices with less work than the same vertices as an array, and each corner is
    // written once).
    void DrawTriangles(int32_t first, int32_t count);
    // The first and latest runs of the surface, -1 until it has one; written by Place when it opens one.
    struct LatestRun;
    LatestRun& LatestRunOf(Surface* surface);
    // Readies the overlap grid for this batch; false when the view has no area (then everything overlaps).
    bool PrepareGrid();
    // Whether a run after `after` may hold a quad sharing area with `area`, by the runs' bounds.
    bool LaterRunMayOverlap(int32_t after, const QuadOverlapGrid::Area& area) const;
    void ForgetLatestRuns();
    bool Accepts(Surface* surface, float top, float bottom, uint32_t color) const;
    void Clear();

    Surface* m_lastSurface = nullptr;
    // Each run's quads, four corners each in the order they joined it, written once where the run is drawn from.
    // Kept between frames with their capacity, so a steady frame allocates nothing.
    struct RunVertices
    {
        std::vector<BatchVertex> vertices;  // grown only: the corners of the run's count / 6 quads are its own
        // Each quad's index into m_exactColors (-1 for colour bytes); empty while the run has no exact quad.
        std::vector<int32_t> exact;
        // A quad of the run is translucent, or exact and not white: the run is blended whatever its first colour.
        bool blends = false;
    };
    std::vector<RunVertices> m_runVertices;
    std::vector<QuadOverlapGrid::Area> m_quadAreas;    // what each queued quad covers
    mutable std::vector<BatchVertex> m_addedVertices;  // what GetVertices last wrote out
    std::vector<BatchRun> m_runs;
    // Each run's quads' bounds: where none of the runs after a state's first run reaches a quad, the quad joins
    // that run without a look into the overlap grid.
    std::vector<QuadOverlapGrid::Area> m_runBounds;
    std::vector<int32_t> m_quadRuns;  // the run of each queued quad
    std::vector<Surface*> m_quadSurfaces;  // the image of each queued quad (runs go by their keys)
    std::vector<int32_t> m_quadExact;  // each queued quad's index into m_exactColors, -1 for colour bytes
    std::vector<ExactColor> m_exactColors;
    bool m_reordered = false;  // some quad went into a run before the last
    bool m_lastRunIsFirstOfSurface = false;  // no run before the last has its surface
    bool m_gridReady = false;
    size_t m_gridQuads = 0;  // the quads before this one are in the overlap grid (when it is ready)
    // Each queued surface's latest run, open-addressed by the surface's address (null: a free slot), and the
    // slots in use; kept between frames.
    struct LatestRun
    {
        Surface* surface;
        int32_t run;
        int32_t first;
    };
    std::vector<LatestRun> m_latestRuns;
    std::vector<int32_t> m_latestUsed;
    QuadOverlapGrid m_overlaps;
    std::vector<ExactColor> m_exactCorners;  // an exact stretch's colour per corner, while it is drawn
    // Each quad's two triangles by its corners (0, 1, 2, 0, 2, 3, then 4, 5, 6, 4, 6, 7, ...): the indices
    // DrawTriangles draws by; grown only.
    std::vector<uint32_t> m_quadIndices;
    int32_t m_drawCalls = 0;
    bool m_flushing = false;  // drawing: uploads a bind starts must not flush it again
    const BatchVertex* m_pointedAt = nullptr;  // where GL's arrays start, null when they point elsewhere
    // The pixel-snap setting, read at a batch's first quad and kept until it is drawn.
    PixelSnapMemo m_snap;
};

// The program-wide batcher; flushed before any immediate drawing and at the end of every frame.
extern RenderBatcher g_sharedBatcher;
RenderBatcher& GetSharedBatcher();
