#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "vantor/core/MathTypes.h"

class Surface;

// One corner of a batched quad: position (z always 0), texture coordinates, colour bytes R, G, B, A.
struct BatchVertex
{
    float x, y, z;
    float u, v;
    uint8_t color[4];
};

// Consecutive quads of one surface, drawn with one bind and one draw call.
struct BatchRun
{
    Surface* surface;
    int32_t count;  // vertices, a multiple of 6
};

// Collects textured quads into one vertex array and draws them run by run on Flush.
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

    void Flush(int32_t mode = FlushAll);

    // Drops every queued quad of the surface (called when a surface is destroyed before the next flush).
    void ForgetSurface(Surface* surface);
    // ForgetSurface on every batcher alive.
    static void ForgetSurfaceEverywhere(Surface* surface);

    const std::vector<BatchVertex>& GetVertices() const { return m_vertices; }
    const std::deque<BatchRun>& GetRuns() const { return m_runs; }
    bool IsEmpty() const { return m_runs.empty(); }
    // Draw calls made by this batcher since it was built (for diagnostics and tests).
    int32_t GetDrawCallCount() const { return m_drawCalls; }

    RenderBatcher(const RenderBatcher&) = delete;
    RenderBatcher& operator=(const RenderBatcher&) = delete;

private:
    Surface* m_lastSurface = nullptr;
    std::vector<BatchVertex> m_vertices;
    std::deque<BatchRun> m_runs;
    int32_t m_drawCalls = 0;
};

// The program-wide batcher; flushed before any immediate drawing and at the end of every frame.
extern RenderBatcher g_sharedBatcher;
RenderBatcher& GetSharedBatcher();
