#include "vantor/media/TextureAtlas.h"

#include <GL/gl.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "vantor/media/MediaAppLink.h"

#include "vantor/media/RenderBatcher.h"

namespace
{

// The side of a page (or the driver's largest texture): the driver keeps every texel of it in memory, and it holds
// the sheets, icons and images a world frame draws.
constexpr int32_t kPageSide = 1024;
// The fewest rows a page's texture keeps.
constexpr int32_t kFewestRows = 32;

// Never destroyed: images in the pages may outlive any static.
std::vector<AtlasPage*>& Pages()
{
    static std::vector<AtlasPage*>* pages = new std::vector<AtlasPage*>();
    return *pages;
}

}  // namespace

AtlasPage::AtlasPage(bool linear, int32_t width, int32_t height) : m_linear(linear), m_width(width), m_height(height)
{
    SetTextureMode(linear ? TextureLinearClamp : TextureNearestClamp);
    m_texWidth = m_imageWidth = width;
    m_hasAlpha = true;
    FollowLiveApp();
}

AtlasPage::~AtlasPage() = default;

void AtlasPage::FollowLiveApp()
{
    if (m_signalsConnected && m_unloadConnection.connected())
        return;
    if (m_signalsConnected)
    {
        // Its name means nothing in the next app's context; deleting it there could delete another texture.
        m_texture = kNoTexture;
        m_signalsConnected = false;
    }
    ConnectContextSignals(false);
    // Before anything of the frame is queued.
    if (FunctionSignal* render = MediaRenderSignal())
        m_frameStartConnection =
            render->Connect(std::numeric_limits<int>::min(), [this](VariantList*) { FitRowsToShelves(); });
}

void AtlasPage::FitRowsToShelves()
{
    int32_t rows = std::min(kFewestRows, m_height);
    while (rows < m_shelvesTop)
        rows *= 2;
    if (rows < m_rows)
        Resize(std::min(rows, m_height));
}

void AtlasPage::Resize(int32_t rows)
{
    if (m_texture != kNoTexture)
    {
        // Quads queued from the page hold coordinates for its old size.
        for (const std::unique_ptr<Surface>& key : m_runKeys)
            if (key)
                RenderBatcher::FlushWhereQueued(key.get());
        const int32_t kept = std::min(rows, m_rows);
        std::vector<uint8_t> texels(size_t(m_width) * size_t(m_rows) * 4);
        Bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, kept, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    m_rows = rows;
    m_texHeight = m_imageHeight = rows;
}

bool AtlasPage::PlaceOnShelf(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    // The lowest shelf that takes it without wasting much of its height, else a new shelf, else any that fits.
    Shelf* chosen = nullptr;
    for (Shelf& shelf : m_shelves)
        if (shelf.height >= height && shelf.height <= height + height / 4 + 4 && m_width - shelf.used >= width &&
            (!chosen || shelf.height < chosen->height))
            chosen = &shelf;
    for (Shelf& shelf : m_shelves)
        if (!chosen && m_height - m_shelvesTop < height && shelf.height >= height && m_width - shelf.used >= width)
            chosen = &shelf;
    const bool newShelf = !chosen && m_height - m_shelvesTop >= height && m_width >= width;
    if (!chosen && !newShelf)
        return false;
    if (newShelf)
    {
        m_shelves.push_back(Shelf{m_shelvesTop, height, 0});
        m_shelvesTop += height;
        chosen = &m_shelves.back();
    }
    x = chosen->used;
    y = chosen->y;
    chosen->used += width;
    return true;
}

bool AtlasPage::Reserve(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    FollowLiveApp();
    if (width < 1 || height < 1 || width > m_width || height > m_height)
        return false;
    for (size_t i = 0; i < m_freed.size(); i++)
    {
        const FreeRect place = m_freed[i];
        if (place.width == width && place.height == height)
        {
            m_freed.erase(m_freed.begin() + std::ptrdiff_t(i));
            x = place.x;
            y = place.y;
            m_slots++;
            return true;
        }
    }
    if (!PlaceOnShelf(width, height, x, y))
        return false;
    m_slots++;
    if (m_shelvesTop > m_rows)
        Resize(m_height);
    return true;
}

void AtlasPage::Free(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // An image of an app that went away may be let go under the next: a name of the old context is not deleted.
    FollowLiveApp();
    if (--m_slots == 0)
    {
        // Empty, the page starts again small; its texture goes while the context it was made in may still be.
        ReleaseTexture();
        m_shelves.clear();
        m_freed.clear();
        m_shelvesTop = 0;
        m_rows = 0;
        m_texHeight = m_imageHeight = 0;
        return;
    }
    for (Shelf& shelf : m_shelves)
        if (shelf.y == y && x + width == shelf.used)
        {
            // The last place of its shelf: the shelf gives it back at once.
            shelf.used = x;
            return;
        }
    m_freed.push_back(FreeRect{x, y, width, height});
}

void AtlasPage::Upload(int32_t x, int32_t y, int32_t w, int32_t h, bool alpha, const uint8_t* pixels)
{
    FollowLiveApp();
    if (m_texture == kNoTexture)
    {
        // Texels nobody wrote are never sampled; the driver gets no pixels for them.
        GenerateTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        ApplyTextureParams();
    }
    Bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

Surface* AtlasPage::RunKey(int32_t blendMode, bool hasAlpha)
{
    if (blendMode < 0 || blendMode >= Surface::BlendModeCount)
        return nullptr;
    std::unique_ptr<Surface>& key = m_runKeys[blendMode * 2 + (hasAlpha ? 1 : 0)];
    if (!key)
    {
        key.reset(new Surface());
        key->m_page = this;
        key->m_textureMode = m_textureMode;
        key->m_blendMode = blendMode;
        key->m_hasAlpha = hasAlpha;
    }
    return key.get();
}

AtlasPage* TextureAtlas::Reserve(bool linear, int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    std::vector<AtlasPage*>& pages = Pages();
    for (AtlasPage* page : pages)
        if (page->IsLinear() == linear && page->Reserve(width, height, x, y))
            return page;
    const int32_t largest = LargestTexture();
    const int32_t side = std::min(kPageSide, largest);
    AtlasPage* page = new AtlasPage(linear, side, side);
    if (!page->Reserve(width, height, x, y))
    {
        delete page;
        return nullptr;
    }
    pages.push_back(page);
    return page;
}

void TextureAtlas::Free(AtlasPage* page, int32_t x, int32_t y, int32_t width, int32_t height)
{
    page->Free(x, y, width, height);
}

int32_t TextureAtlas::LargestTexture()
{
    static int32_t side = 0;
    if (side == 0)
    {
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (largest >= 64)
            side = largest;
    }
    return side > 0 ? side : 64;
}
