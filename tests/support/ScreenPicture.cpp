/*
 * Reads the back buffer once into an RGBA image kept top row first with alpha forced opaque, then
 * answers pixel lookups, a hash and PNG writing from that one copy. Fingerprint goes through At,
 * so it hashes exactly the 0xRRGGBBFF words a test compares.
 */
#include "tests/support/ScreenPicture.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "tools/common/ImageFile.h"

ScreenPicture ScreenPicture::Read(int width, int height)
{
    ScreenPicture picture;
    picture.m_image = RasterImage(width, height, 4);
    std::vector<uint8_t> rows(size_t(width) * height * 4);
    // glFinish lets all drawing queued before the read complete. Pack alignment 1 keeps each row
    // exactly width * 4 bytes, so the row copy below can step by that amount.
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom up.
    for (int y = 0; y < height; y++)
        std::copy_n(rows.data() + size_t(height - 1 - y) * width * 4, width * 4, picture.m_image.At(0, y));
    // The window's alpha is not what the player sees.
    for (size_t i = 3; i < picture.m_image.pixels.size(); i += 4)
        picture.m_image.pixels[i] = 255;
    return picture;
}

uint32_t ScreenPicture::At(int x, int y) const
{
    // Every pixel inside the picture ends in 0xFF, so the 0 returned here can never be mistaken
    // for a real pixel.
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height)
        return 0;
    const uint8_t* p = m_image.At(x, y);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | 0xFF;
}

uint64_t ScreenPicture::Fingerprint() const
{
    // FNV-1a's 64-bit offset basis and prime. Each pixel adds four bytes, red first and the
    // constant 0xFF last: each is XORed in, then the hash is multiplied by the prime.
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < m_image.height; y++)
        for (int x = 0; x < m_image.width; x++)
        {
            const uint32_t pixel = At(x, y);
            for (int shift = 24; shift >= 0; shift -= 8)
                hash = (hash ^ ((pixel >> shift) & 0xFF)) * 1099511628211ull;
        }
    return hash;
}

bool ScreenPicture::SavePng(const std::string& path, std::string* error) const
{
    return SavePngFile(path, m_image, error);
}

std::string TestPicturePath(const std::string& name)
{
    return std::string(VANTOR_TOOLS_DIR) + "/pictures/" + name + ".png";
}
