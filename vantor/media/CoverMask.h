#pragma once

#include <utility>
#include <vector>

#include "vantor/core/MathTypes.h"
#include "vantor/media/PixelSnapMemo.h"
#include "vantor/media/RenderBatcher.h"

// Pixels that opaque quads queued later in the frame will paint over completely: marked in the depth buffer, so
// that what is drawn before them underneath (the sky behind a world's tiles) skips those pixels and the picture
// stays the same. A marked pixel gets its final colour from the opaque quad whatever lay under it.
class CoverMask
{
public:
    void Clear()
    {
        m_corners.clear();
        m_sorted = false;
        m_snap.Forget();
    }
    // A quad that will be batched later with exactly this destination (the batcher's rounding applies here
    // too) and paint every pixel it covers with an opaque colour. A column of them is marked as one.
    void Add(float left, float top, float right, float bottom);
    bool IsEmpty() const { return m_corners.empty(); }

    // Whether every pixel of the area that lies in the 2D view is marked (the area as drawn, after any rounding),
    // so that anything drawn there under the mask changes no pixel. An area outside the view is hidden.
    bool Hides(const Rect& area) const;

    // Flushes the shared batcher, marks the quads and makes what is drawn until End skip them.
    void Begin();
    // Flushes what was drawn under the mask and stops skipping.
    void End();

private:
    std::vector<BatchVertex> m_corners;  // two triangles per quad, as the batcher splits a quad
    // The pixel-snap setting, read at the first quad after a Clear: a world marks thousands a frame.
    PixelSnapMemo m_snap;
    bool m_active = false;
    // The marked rectangles ordered by their left edges, made on the first question after a change, and the
    // sweep's working lists; all keep their capacity, so a steady frame allocates nothing.
    mutable std::vector<Rect> m_rects;
    mutable bool m_sorted = false;
    mutable std::vector<float> m_edges;
    mutable std::vector<const Rect*> m_across;
    mutable std::vector<std::pair<float, float>> m_spans;
};
