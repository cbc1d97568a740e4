#pragma once

// The index list a replay draws its quads by, as the game draws its runs: each quad kept as its four corners
// (left-top, right-top, right-bottom, left-bottom) and drawn as the triangles 0, 1, 2 and 0, 2, 3 of them. The GL
// driver does less for a list of indices than for the same vertices drawn as an array, and each corner is stored
// once.

#include <GL/gl.h>

#include <cstddef>
#include <vector>

// The corner order of a quad's two triangles.
constexpr int kQuadTriangleCorners[6] = {0, 1, 2, 0, 2, 3};

// The indices of `quads` quads' triangles, six a quad: the corners of quad k are 4k to 4k + 3.
inline std::vector<GLuint> QuadIndices(size_t quads)
{
    std::vector<GLuint> indices(quads * 6);
    for (size_t i = 0; i < indices.size(); i++)
        indices[i] = GLuint(i / 6 * 4) + GLuint(kQuadTriangleCorners[i % 6]);
    return indices;
}
