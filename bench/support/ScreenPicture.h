#pragma once

// The picture a frame left in the current GL read buffer, and how closely two such pictures agree.

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// RGBA rows from the bottom, as glReadPixels gives them.
inline std::vector<uint8_t> ReadScreen(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The share of pixels whose colour channels all lie within 2 of the other picture's.
inline double MatchingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t same = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    {
        bool near = true;
        for (size_t c = 0; c < 3; c++)
            near = near && std::abs(int(a[i + c]) - int(b[i + c])) <= 2;
        same += near ? 1 : 0;
    }
    return a.empty() ? 0.0 : double(same) / double(a.size() / 4);
}
