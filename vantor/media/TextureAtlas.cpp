#include "vantor/media/TextureAtlas.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "vantor/media/MediaAppLink.h"

#include "vantor/media/RenderBatcher.h"

namespace
{

// The side of a page (or the driver's largest texture): the driver keeps every texel of it in memory, and it holds
// the sheets, icons and images a world frame draws.
constexpr int32_t kPageSide = 1024;
// The fewest rows a page's texture keeps when its height must be a power of two.
constexpr int32_t kFewestRows = 32;
// Otherwise its rows are a multiple of this small step, so few of them go unused.
constexpr int32_t kRowStep = 4;

bool s_sizeNewPagesToShelves = false;

// Whether the space-separated extension list names the extension (a whole name, not the start of a longer one).
bool ExtensionListed(const char* extensions, const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// What the driver says of itself, asked once there is a context; answer keeps it (0: not asked yet, 1: no, 2: yes).
bool DriverSays(int& answer, bool (*says)(const char* version, const char* extensions))
{
    if (answer == 0)
    {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (version)
            answer = says(version, extensions ? extensions : "") ? 2 : 1;
    }
    return answer == 2;
}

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
    m_rectangle = !linear && TextureAtlas::RectangleTextures();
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

int32_t AtlasPage::TextureRows(int32_t reach, int32_t most, bool anyHeight)
{
    int32_t rows = kFewestRows;
    if (anyHeight)
        rows = std::max(kRowStep, (reach + kRowStep - 1) / kRowStep * kRowStep);
    else
        while (rows < reach)
            rows *= 2;
    return std::min(rows, most);
}

int32_t AtlasPage::ShelfRows() const
{
    // Nearest sampling picks a texel by the coordinate times the height, which any other height than a power of two
    // rounds differently from the image's own texture (pixels move); linear sampling does not show it, nor does a
    // rectangle texture, whose coordinates are texels.
    return TextureRows(m_shelvesTop, m_height, m_rectangle || (m_linear && TextureAtlas::AnyTextureHeight()));
}

void AtlasPage::FitRowsToShelves()
{
    const int32_t rows = ShelfRows();
    if (rows < m_rows)
        Resize(rows);
}

void AtlasPage::Resize(int32_t rows)
{
    if (m_texture != kNoTexture)
    {
        // Quads queued from the page hold coordinates for its old size (texels, for a rectangle texture, stay).
        if (!m_rectangle)
            for (const std::unique_ptr<Surface>& key : m_runKeys)
                if (key)
                    RenderBatcher::FlushWhereQueued(key.get());
        const int32_t kept = std::min(rows, m_rows);
        // Every byte is written by the read-back: no zeroing first.
        const std::unique_ptr<uint8_t[]> texels(new uint8_t[size_t(m_width) * size_t(m_rows) * 4]);
        Bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const GLenum target = TextureTarget();
        glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.get());
        glTexImage2D(target, 0, GL_RGBA8, m_width, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(target, 0, 0, 0, m_width, kept, GL_RGBA, GL_UNSIGNED_BYTE, texels.get());
    }
    m_rows = rows;
    m_texHeight = m_imageHeight = rows;
}

bool AtlasPage::PlaceOnShelf(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    if (width > m_width)
        return false;
    // Rows cost the driver memory and room along a shelf does not: the lowest shelf in use with room for it, else
    // an empty shelf cut to its height, else a new shelf.
    Shelf* chosen = nullptr;
    for (Shelf& shelf : m_shelves)
        if (shelf.used > 0 && shelf.height >= height && m_width - shelf.used >= width &&
            (!chosen || shelf.height < chosen->height))
            chosen = &shelf;
    for (size_t i = 0; !chosen && i < m_shelves.size(); i++)
    {
        Shelf& shelf = m_shelves[i];
        if (shelf.used > 0 || shelf.height < height)
            continue;
        if (shelf.height > height)
        {
            const Shelf rest{shelf.y + height, shelf.height - height, 0};
            shelf.height = height;
            m_shelves.insert(m_shelves.begin() + std::ptrdiff_t(i) + 1, rest);
        }
        chosen = &m_shelves[i];
    }
    if (!chosen)
    {
        if (m_height - m_shelvesTop < height)
            return false;
        m_shelves.push_back(Shelf{m_shelvesTop, height, 0});
        m_shelvesTop += height;
        chosen = &m_shelves.back();
    }
    x = chosen->used;
    y = chosen->y;
    chosen->used += width;
    return true;
}

void AtlasPage::ReclaimEmptyShelves()
{
    for (size_t i = 0; i + 1 < m_shelves.size();)
    {
        if (m_shelves[i].used == 0 && m_shelves[i + 1].used == 0)
        {
            m_shelves[i].height += m_shelves[i + 1].height;
            m_shelves.erase(m_shelves.begin() + std::ptrdiff_t(i) + 1);
        }
        else
        {
            i++;
        }
    }
    if (!m_shelves.empty() && m_shelves.back().used == 0)
    {
        m_shelvesTop = m_shelves.back().y;
        m_shelves.pop_back();
    }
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
    // A rectangle texture's coordinates are texels, which its size does not change: it takes just the rows needed.
    if (m_shelvesTop > m_rows)
        Resize(m_rectangle ? ShelfRows() : m_height);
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
            // The last place of its shelf: the shelf gives it back at once, and the places let go before it that
            // the shelf now ends at.
            shelf.used = x;
            for (size_t i = 0; i < m_freed.size();)
            {
                if (m_freed[i].y == y && m_freed[i].x + m_freed[i].width == shelf.used)
                {
                    shelf.used = m_freed[i].x;
                    m_freed.erase(m_freed.begin() + std::ptrdiff_t(i));
                    i = 0;
                }
                else
                {
                    i++;
                }
            }
            if (shelf.used == 0)
                ReclaimEmptyShelves();
            return;
        }
    m_freed.push_back(FreeRect{x, y, width, height});
}

void AtlasPage::Upload(int32_t x, int32_t y, int32_t w, int32_t h, bool alpha, const uint8_t* pixels)
{
    FollowLiveApp();
    if (m_texture == kNoTexture)
    {
        // At start-up the page is made no larger than its shelves reach: made at its full size, it would be cut at
        // the first frame's start, its texels read back and sent again. Later it takes its full size, so the images
        // one frame uploads need no more rows while quads of the page are queued.
        if (s_sizeNewPagesToShelves)
        {
            m_rows = ShelfRows();
            m_texHeight = m_imageHeight = m_rows;
        }
        // Texels nobody wrote are never sampled; the driver gets no pixels for them.
        GenerateTexture();
        glTexImage2D(TextureTarget(), 0, GL_RGBA8, m_width, m_rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        ApplyTextureParams();
    }
    Bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(TextureTarget(), 0, x, y, w, h, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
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

void TextureAtlas::SizeNewPagesToShelves(bool size) { s_sizeNewPagesToShelves = size; }

bool TextureAtlas::AnyTextureHeight()
{
    static int answer = 0;
    return DriverSays(answer, [](const char* version, const char* extensions) {
        return std::atoi(version) >= 2 || ExtensionListed(extensions, "GL_ARB_texture_non_power_of_two");
    });
}

bool TextureAtlas::RectangleTextures()
{
    static int answer = 0;
    return DriverSays(answer, [](const char*, const char* extensions) {
        return ExtensionListed(extensions, "GL_ARB_texture_rectangle") ||
               ExtensionListed(extensions, "GL_NV_texture_rectangle");
    });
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
