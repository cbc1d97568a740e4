#pragma once

#include <vector>

#include "vantor/media/RenderBatcher.h"

// Pixels that opaque quads queued later in the frame will paint over completely: marked in the depth buffer, so
// that what is drawn before them underneath (the sky behind a world's tiles) skips those pixels and the picture
// stays the same. A marked pixel gets its final colour from the opaque quad whatever lay under it.
class CoverMask
{
public:
    void Clear() { m_corners.clear(); }
    // A quad that will be batched later with exactly this destination (the batcher's rounding applies here
    // too) and paint every pixel it covers with an opaque colour. A column of them is marked as one.
    void Add(float left, float top, float right, float bottom);
    bool IsEmpty() const { return m_corners.empty(); }

    // Flushes the shared batcher, marks the quads and makes what is drawn until End skip them.
    void Begin();
    // Flushes what was drawn under the mask and stops skipping.
    void End();

private:
    std::vector<BatchVertex> m_corners;  // two triangles per quad, as the batcher splits a quad
    bool m_active = false;
};
