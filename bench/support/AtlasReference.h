#pragma once

// The honest best a raw GL program can do with a recorded frame: every texture the frame used copied once into
// an atlas (one for nearest and one for linear filtering, each image with a border of its own edge texels so
// sampling stays inside it), then the same quads in the same order from one vertex array, consecutive quads of
// equal atlas, blending and depth state merged into one draw call. Untextured quads sample a white block.

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/support/GLFrameRecorder.h"
#include "bench/support/QuadIndices.h"

// Wide: atlases 4096 texels wide and a power of two tall, images on shelves. Compact: images on a skyline (tallest,
// widest or largest first), each atlas of the power-of-two width and order that hold them in the fewest texels and
// exactly as tall as they reach (the nearest atlas a power of two tall), so that it holds about what its images
// need. (With this GL driver a width of any other size costs more compiled code than the texels it saves.)
enum class AtlasLayout
{
    Wide,
    Compact,
};

class AtlasReference
{
public:
    // The textures read back from the current GL context, each cut down to what the quads sample of it.
    explicit AtlasReference(const std::vector<RecordedQuad>& quads)
    {
        std::vector<RecordedQuad> cut = quads;
        const std::vector<RecordedImage> images = ReadSampledTexturesOf(cut);
        BuildAtlases(cut, images, AtlasLayout::Wide);
        BuildVertices(cut);
    }

    // The textures as given (every one the quads sample, say from a frame recorded in another process).
    AtlasReference(const std::vector<RecordedQuad>& quads, const std::vector<RecordedImage>& images,
                   AtlasLayout layout = AtlasLayout::Wide)
    {
        BuildAtlases(quads, images, layout);
        BuildVertices(quads);
    }

    ~AtlasReference()
    {
        for (const Atlas& atlas : m_atlases)
            if (atlas.name)
                glDeleteTextures(1, &atlas.name);
    }

    AtlasReference(const AtlasReference&) = delete;
    AtlasReference& operator=(const AtlasReference&) = delete;

    bool IsValid() const { return m_valid; }
    int32_t DrawCalls() const { return int32_t(m_draws.size()); }
    // Bytes of the atlases handed to GL.
    int64_t TextureBytes() const
    {
        int64_t bytes = 0;
        for (const Atlas& atlas : m_atlases)
            bytes += int64_t(atlas.width) * atlas.height * 4;
        return bytes;
    }
    // Texture coordinates outside 0..1 (wrapping) cannot come from an atlas; they are clamped.
    int32_t WrappedCorners() const { return m_wrapped; }

    // The frame into the current 2D projection (the caller clears and finishes).
    void Draw() const
    {
        if (m_vertices.empty())
            return;
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &m_vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &m_vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &m_vertices[0].color[0]);
        for (const DrawRun& run : m_draws)
        {
            glBindTexture(GL_TEXTURE_2D, m_atlases[size_t(run.atlas)].name);
            if (run.state.blend)
            {
                glEnable(GL_BLEND);
                glBlendFunc(GLenum(run.state.blendSrc), GLenum(run.state.blendDst));
            }
            else
            {
                glDisable(GL_BLEND);
            }
            if (run.state.depthTest)
            {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GLenum(run.state.depthFunc));
            }
            else
            {
                glDisable(GL_DEPTH_TEST);
            }
            glDepthMask(run.state.depthWrite ? GL_TRUE : GL_FALSE);
            const GLboolean colorWrite = run.state.colorWrite ? GL_TRUE : GL_FALSE;
            glColorMask(colorWrite, colorWrite, colorWrite, colorWrite);
            glDrawElements(GL_TRIANGLES, run.count, GL_UNSIGNED_INT, &m_indices[size_t(run.first)]);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisableClientState(GL_COLOR_ARRAY);
        glPopMatrix();
    }

private:
    static constexpr int32_t kBorder = 2;
    static constexpr int32_t kAtlasWidth = 4096;

    struct Vertex
    {
        float x, y, z, u, v;
        uint8_t color[4];
    };
    struct Placement
    {
        int32_t atlas = 0;
        int32_t x = 0, y = 0, width = 1, height = 1;  // the image inside its border, in atlas texels
    };
    struct Atlas
    {
        GLuint name = 0;
        int32_t width = kAtlasWidth, height = 0;
        std::vector<uint8_t> pixels;
    };
    struct DrawRun
    {
        int32_t atlas;
        RecordedState state;
        GLint first;
        GLsizei count;
    };

    // Shelf packing, tallest first; each image gets its border of replicated edge texels.
    void BuildAtlases(const std::vector<RecordedQuad>& quads, const std::vector<RecordedImage>& given,
                      AtlasLayout layout)
    {
        for (const RecordedQuad& quad : quads)
            if (quad.state.texture != 0 &&
                std::none_of(given.begin(), given.end(),
                             [&quad](const RecordedImage& i) { return i.texture == quad.state.texture; }))
            {
                std::fprintf(stderr, "atlas: no pixels for texture %u\n", quad.state.texture);
                return;
            }
        // The given images, then the white block for untextured quads, nearest-filtered.
        RecordedImage white;
        white.width = white.height = 4;
        white.pixels.assign(4 * 4 * 4, 255);
        std::vector<const RecordedImage*> images;
        for (const RecordedImage& image : given)
            images.push_back(&image);
        images.push_back(&white);

        std::vector<size_t> order(images.size());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return images[a]->height > images[b]->height; });
        // Compact layouts also try the widest and the largest first.
        std::vector<size_t> byWidth = order, byArea = order;
        std::stable_sort(byWidth.begin(), byWidth.end(),
                         [&](size_t a, size_t b) { return images[a]->width > images[b]->width; });
        std::stable_sort(byArea.begin(), byArea.end(), [&](size_t a, size_t b) {
            return int64_t(images[a]->width) * images[a]->height > int64_t(images[b]->width) * images[b]->height;
        });
        m_atlases.resize(2);
        std::vector<Placement> placements(images.size());
        for (int32_t a = 0; a < 2; a++)
        {
            Atlas& atlas = m_atlases[size_t(a)];
            int32_t widest = 1;
            for (const RecordedImage* image : images)
            {
                int32_t w = 0, h = 0;
                if (BorderedSize(*image, a, w, h))
                    widest = std::max(widest, w);
            }
            if (widest > kAtlasWidth)
            {
                std::fprintf(stderr, "atlas: an image of %d texels is too wide\n", widest - 2 * kBorder);
                return;
            }
            const bool compact = layout == AtlasLayout::Compact;
            int32_t used = compact ? PackSkyline(images, order, a, kAtlasWidth, placements)
                                   : PackShelves(images, order, a, kAtlasWidth, placements);
            if (compact)
            {
                // Nearest sampling picks a texel by the coordinate times the height, which a height other than a
                // power of two rounds differently (the picture then differs wherever a sample lies near a texel's
                // edge, by the frame's fraction of a pixel): the nearest atlas is a power of two tall.
                const bool powerOfTwo = a == 0;
                auto rows = [powerOfTwo](int32_t height) {
                    int32_t rounded = 1;
                    while (powerOfTwo && rounded < height)
                        rounded *= 2;
                    return powerOfTwo ? rounded : height;
                };
                // Of the widths and orders, the one that holds the images in the fewest texels (the narrowest of
                // equals).
                int64_t best = int64_t(atlas.width) * rows(used);
                const std::vector<size_t>* bestOrder = &order;
                for (const std::vector<size_t>* tried : {&order, &byWidth, &byArea})
                    for (int32_t width = kAtlasWidth; width >= widest; width /= 2)
                    {
                        const int32_t height = rows(PackSkyline(images, *tried, a, width, placements));
                        if (int64_t(width) * height < best || (int64_t(width) * height == best && width < atlas.width))
                        {
                            best = int64_t(width) * height;
                            atlas.width = width;
                            bestOrder = tried;
                            used = height;
                        }
                    }
                PackSkyline(images, *bestOrder, a, atlas.width, placements);
                atlas.height = used;
            }
            else
            {
                atlas.height = 1;
                while (atlas.height < used)
                    atlas.height *= 2;
            }
            atlas.pixels.assign(size_t(atlas.width) * size_t(atlas.height) * 4, 0);
        }
        for (size_t i = 0; i < images.size(); i++)
            Blit(*images[i], placements[i]);
        for (size_t i = 0; i + 1 < images.size(); i++)
            m_placements[images[i]->texture] = placements[i];
        m_whitePlacement = placements.back();
        for (int32_t a = 0; a < 2; a++)
        {
            Atlas& atlas = m_atlases[size_t(a)];
            glGenTextures(1, &atlas.name);
            glBindTexture(GL_TEXTURE_2D, atlas.name);
            const GLint filter = a == 1 ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         atlas.pixels.data());
            atlas.pixels.clear();
            atlas.pixels.shrink_to_fit();
        }
        m_valid = true;
    }

    // The image's size with its border, when it belongs in the atlas.
    static bool BorderedSize(const RecordedImage& image, int32_t atlas, int32_t& w, int32_t& h)
    {
        w = image.width + 2 * kBorder;
        h = image.height + 2 * kBorder;
        return (image.linear ? 1 : 0) == atlas;
    }

    // Shelves of the atlas's images in the order given (tallest first) into the width: their placements, and the
    // rows the shelves take (at least 1). Every image fits the width.
    static int32_t PackShelves(const std::vector<const RecordedImage*>& images, const std::vector<size_t>& order,
                               int32_t atlas, int32_t width, std::vector<Placement>& placements)
    {
        int32_t shelfX = 0, shelfY = 0, shelfHeight = 0;
        for (size_t i : order)
        {
            const RecordedImage& image = *images[i];
            int32_t w = 0, h = 0;
            if (!BorderedSize(image, atlas, w, h))
                continue;
            if (shelfX + w > width)
            {
                shelfY += shelfHeight;
                shelfX = 0;
                shelfHeight = 0;
            }
            placements[i] = {atlas, shelfX + kBorder, shelfY + kBorder, image.width, image.height};
            shelfX += w;
            shelfHeight = std::max(shelfHeight, h);
        }
        return std::max(shelfY + shelfHeight, 1);
    }

    // As PackShelves, each image where its top lands lowest on the skyline of those before it (leftmost of equals),
    // so short images fill the gaps beside tall ones.
    static int32_t PackSkyline(const std::vector<const RecordedImage*>& images, const std::vector<size_t>& order,
                               int32_t atlas, int32_t width, std::vector<Placement>& placements)
    {
        // The lowest free row of each column run, left to right, covering the whole width.
        struct Span
        {
            int32_t x, y, width;
        };
        std::vector<Span> skyline{{0, 0, width}};
        int32_t used = 1;
        for (size_t i : order)
        {
            const RecordedImage& image = *images[i];
            int32_t w = 0, h = 0;
            if (!BorderedSize(image, atlas, w, h))
                continue;
            int32_t bestX = -1, bestY = 0;
            for (const Span& start : skyline)
            {
                if (start.x + w > width)
                    break;
                int32_t y = 0;
                for (const Span& under : skyline)
                    if (under.x < start.x + w && under.x + under.width > start.x)
                        y = std::max(y, under.y);
                if (bestX < 0 || y < bestY)
                {
                    bestX = start.x;
                    bestY = y;
                }
            }
            placements[i] = {atlas, bestX + kBorder, bestY + kBorder, image.width, image.height};
            used = std::max(used, bestY + h);
            // The image's top replaces the skyline under it.
            std::vector<Span> next;
            for (const Span& span : skyline)
            {
                const int32_t end = span.x + span.width;
                if (span.x < bestX)
                    next.push_back({span.x, span.y, std::min(end, bestX) - span.x});
                if (span.x <= bestX && end > bestX)
                    next.push_back({bestX, bestY + h, w});
                if (end > bestX + w)
                {
                    const int32_t from = std::max(span.x, bestX + w);
                    next.push_back({from, span.y, end - from});
                }
            }
            skyline.swap(next);
        }
        return used;
    }

    void Blit(const RecordedImage& image, const Placement& at)
    {
        Atlas& atlas = m_atlases[size_t(at.atlas)];
        for (int32_t y = -kBorder; y < image.height + kBorder; y++)
        {
            const int32_t sy = std::clamp(y, 0, image.height - 1);
            for (int32_t x = -kBorder; x < image.width + kBorder; x++)
            {
                const int32_t sx = std::clamp(x, 0, image.width - 1);
                const uint8_t* from = &image.pixels[(size_t(sy) * size_t(image.width) + size_t(sx)) * 4];
                uint8_t* to = &atlas.pixels[(size_t(at.y + y) * size_t(atlas.width) + size_t(at.x + x)) * 4];
                std::copy(from, from + 4, to);
            }
        }
    }

    void BuildVertices(const std::vector<RecordedQuad>& quads)
    {
        if (!m_valid)
            return;
        for (const RecordedQuad& quad : quads)
        {
            const bool textured = quad.state.texture != 0;
            const Placement& at = textured ? m_placements[quad.state.texture] : m_whitePlacement;
            const Atlas& atlas = m_atlases[size_t(at.atlas)];
            // Six indices a quad, into its four corners.
            const GLint first = GLint(m_vertices.size() / 4 * 6);
            for (int i = 0; i < 4; i++)
            {
                const RecordedCorner& c = quad.corners[i];
                float u = textured ? c.u : 0.5f, v = textured ? c.v : 0.5f;
                if (u < 0 || u > 1 || v < 0 || v > 1)
                {
                    m_wrapped++;
                    u = std::clamp(u, 0.0f, 1.0f);
                    v = std::clamp(v, 0.0f, 1.0f);
                }
                Vertex out;
                out.x = c.x;
                out.y = c.y;
                out.z = c.z;
                out.u = (float(at.x) + u * float(at.width)) / float(atlas.width);
                out.v = (float(at.y) + v * float(at.height)) / float(atlas.height);
                std::copy(c.color, c.color + 4, out.color);
                m_vertices.push_back(out);
            }
            RecordedState state = quad.state;
            state.texture = 0;
            if (!m_draws.empty() && m_draws.back().atlas == at.atlas && m_draws.back().state == state)
                m_draws.back().count += 6;
            else
                m_draws.push_back({at.atlas, state, first, 6});
        }
        m_indices = QuadIndices(m_vertices.size() / 4);
    }

    bool m_valid = false;
    int32_t m_wrapped = 0;
    std::vector<Atlas> m_atlases;
    std::map<GLuint, Placement> m_placements;
    Placement m_whitePlacement;
    std::vector<Vertex> m_vertices;
    std::vector<GLuint> m_indices;  // the vertices' own: drawn by index, as the game draws
    std::vector<DrawRun> m_draws;
};
