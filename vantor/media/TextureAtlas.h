#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vantor/media/Surface.h"

// One large clamped texture of one filtering that images are packed into when they are uploaded, so that quads
// of many images draw from one texture. Each image lies inside a border of one texel repeating what its own
// texture would have sampled there, so filtering never reaches a neighbour. Places are taken on shelves from the
// bottom up; the texture is only as tall as they reach (a power of two, so texture coordinates stay exact), as
// the driver keeps every texel of it in memory. It is made on first use and dropped with the GL context; the
// images upload themselves into it again as they are drawn.
class AtlasPage : public Surface
{
public:
    AtlasPage(bool linear, int32_t width, int32_t maxHeight);
    ~AtlasPage() override;

    bool IsLinear() const { return m_linear; }
    // The texture's size now: texture coordinates divide by it.
    int32_t GetPageWidth() const { return m_width; }
    int32_t GetPageHeight() const { return m_height; }
    bool IsEmpty() const { return m_slots == 0; }

    // A free place of width x height texels (bordered size); false when the page has none.
    bool Reserve(int32_t width, int32_t height, int32_t& x, int32_t& y);
    void Free(int32_t x, int32_t y, int32_t width, int32_t height);

    // Makes the texture when the page has none, or makes it taller (keeping its texels) when the place lies above
    // it, binds it and writes the pixels (rows bottom first, RGB or RGBA bytes) at x, y. Growing flushes every
    // batcher first: their queued quads' texture coordinates are of the old height.
    void Upload(int32_t x, int32_t y, int32_t width, int32_t height, bool alpha, const uint8_t* pixels);

    // The surface that stands for the page's images of one blending in the batcher: it binds the page and blends
    // as an image of that blend mode and alpha would, so their quads share runs.
    Surface* RunKey(int32_t blendMode, bool hasAlpha);

private:
    struct Shelf
    {
        int32_t y;
        int32_t height;
        int32_t used;  // texels taken from the left
    };
    struct FreeRect
    {
        int32_t x, y, width, height;
    };

    bool m_linear;
    int32_t m_width;
    int32_t m_maxHeight;
    int32_t m_height = 0;  // of the texture, 0 while there is none
    int32_t m_slots = 0;
    int32_t m_shelvesTop = 0;
    std::vector<Shelf> m_shelves;
    std::vector<FreeRect> m_freed;
    std::unique_ptr<Surface> m_runKeys[10];
};

// The pages of both filterings, kept while any image lies in them.
class TextureAtlas
{
public:
    // A place for a bordered image of width x height in a page of that filtering (a new page when none has room);
    // null when the image is larger than a page.
    static AtlasPage* Reserve(bool linear, int32_t width, int32_t height, int32_t& x, int32_t& y);
    // Gives the place back; a page left empty goes with its texture.
    static void Free(AtlasPage* page, int32_t x, int32_t y, int32_t width, int32_t height);
    // The width and the largest height of the pages: the driver's largest texture, at most 2048.
    static int32_t PageSide();
};
