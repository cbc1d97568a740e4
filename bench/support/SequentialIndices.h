#pragma once

// 0, 1, 2, ... count - 1: the index list a replay draws its vertex array by, as the game draws its runs (the GL
// driver does less for a list of indices of the vertices than for the same vertices drawn as an array).

#include <GL/gl.h>

#include <cstddef>
#include <numeric>
#include <vector>

inline std::vector<GLuint> SequentialIndices(size_t count)
{
    std::vector<GLuint> indices(count);
    std::iota(indices.begin(), indices.end(), GLuint(0));
    return indices;
}
