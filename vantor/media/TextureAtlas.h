#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vantor/media/Surface.h"

// One large clamped texture of one filtering that images are packed into when they are uploaded, so that quads
// of many images draw from one texture. Each image lies inside a border of one texel repeating what its own
// texture would have sampled there, so filtering never reaches a neighbour. Places are taken on shelves from the
// bottom up; a shelf that empties gives its rows back. A page that needs more rows takes its full size at once (at
// start-up a texture is made with the rows its shelves reach); when a frame starts, before anything of it is
// queued, its texture keeps only the rows the shelves reach (see TextureRows), so quads of one frame never see the
// page change size. Quads already queued from it are drawn before it changes. A nearest page is a rectangle texture
// where the driver has them: its coordinates are texels, so it takes just the rows it needs at any time. The texture
// is made on first use, dropped when the page empties and with the GL context of the app the page follows (the live
// one); the images upload themselves into it again as they are drawn.
class AtlasPage : public Surface
{
public:
    AtlasPage(bool linear, int32_t width, int32_t height);
    ~AtlasPage() override;

    bool IsLinear() const { return m_linear; }
    // Texture coordinates divide by the size of the page's texture.
    int32_t GetPageWidth() const { return m_width; }
    int32_t GetPageHeight() const { return m_rows; }
    bool IsEmpty() const { return m_slots == 0; }

    // A free place of width x height texels (bordered size); false when the page has none.
    bool Reserve(int32_t width, int32_t height, int32_t& x, int32_t& y);
    void Free(int32_t x, int32_t y, int32_t width, int32_t height);

    // The rows of a page's texture whose shelves reach `reach` rows, in a page of at most `most`: a multiple of four
    // where any height will do (a linear page where the driver takes any, or a rectangle texture), else a power of
    // two of at least 32.
    static int32_t TextureRows(int32_t reach, int32_t most, bool anyHeight);

    // Makes the texture when the page has none, binds it and writes the pixels (rows bottom first, RGB or RGBA
    // bytes) at x, y.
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

    bool PlaceOnShelf(int32_t width, int32_t height, int32_t& x, int32_t& y);
    // Joins neighbouring empty shelves and gives the rows of empty shelves at the top back.
    void ReclaimEmptyShelves();
    // Hooks the page to the context signals of the live app, when it is not hooked to them already. The texture of
    // an app that went away went with its context.
    void FollowLiveApp();
    // The rows of a texture that holds the shelves.
    int32_t ShelfRows() const;
    // At the start of a frame: the texture no larger than the shelves need.
    void FitRowsToShelves();
    // The texture's rows changed, the texels of the rows both sizes have kept.
    void Resize(int32_t rows);

    bool m_linear;
    int32_t m_width;
    int32_t m_height;  // the most rows the shelves may reach
    int32_t m_rows = 0;  // the rows of the texture
    int32_t m_slots = 0;
    int32_t m_shelvesTop = 0;
    std::vector<Shelf> m_shelves;
    std::vector<FreeRect> m_freed;
    // One stand-in per blend mode, with and without alpha.
    std::unique_ptr<Surface> m_runKeys[Surface::BlendModeCount * 2];
    boost::signals2::scoped_connection m_frameStartConnection;
};

// The pages of both filterings, kept for the program's life once made (a place let go is taken again).
class TextureAtlas
{
public:
    // Larger images keep a texture of their own: in a page they would take much of its size for a draw call or two.
    // A strip (a row of frames) may be long as long as it stays that small.
    static constexpr int32_t kLargestImageSide = 512;
    static constexpr int32_t kLargestImageTexels = 256 * 256;
    static bool Takes(int32_t width, int32_t height)
    {
        return width <= kLargestImageSide && height <= kLargestImageSide && width * height <= kLargestImageTexels;
    }

    // A place for a bordered image of width x height in a page of that filtering (a new page when none has room);
    // null when the image is larger than a page.
    static AtlasPage* Reserve(bool linear, int32_t width, int32_t height, int32_t& x, int32_t& y);
    // Gives the place back.
    static void Free(AtlasPage* page, int32_t x, int32_t y, int32_t width, int32_t height);
    // The driver's largest texture side (asked once).
    static int32_t LargestTexture();
    // Whether the driver takes textures whose sides are not powers of two (asked once).
    static bool AnyTextureHeight();
    // Whether the driver has rectangle textures (asked once): a nearest page is then one, so that its height need
    // not be a power of two.
    static bool RectangleTextures();
    // While set (the program's start-up, up to its first frame, where nothing is drawn), a page makes its texture
    // with the rows its shelves reach instead of its full size.
    static void SizeNewPagesToShelves(bool size);
};
