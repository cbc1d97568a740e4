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

class AtlasReference
{
public:
    explicit AtlasReference(const std::vector<RecordedQuad>& quads)
    {
        BuildAtlases(quads);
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
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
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
    struct Image
    {
        GLuint texture = 0;
        int32_t width = 0, height = 0;
        bool linear = false;
        std::vector<uint8_t> pixels;  // RGBA, row 0 at v = 0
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

    static Image ReadTexture(GLuint texture)
    {
        Image image;
        image.texture = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
        GLint mag = GL_LINEAR;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        image.linear = mag == GL_LINEAR;
        image.pixels.resize(size_t(std::max(image.width, 1)) * size_t(std::max(image.height, 1)) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        return image;
    }

    // Shelf packing, tallest first; each image gets its border of replicated edge texels.
    void BuildAtlases(const std::vector<RecordedQuad>& quads)
    {
        std::vector<GLuint> textures;
        for (const RecordedQuad& quad : quads)
            if (quad.state.texture != 0 &&
                std::find(textures.begin(), textures.end(), quad.state.texture) == textures.end())
                textures.push_back(quad.state.texture);
        std::vector<Image> images;
        for (GLuint texture : textures)
            images.push_back(ReadTexture(texture));
        // The white block for untextured quads, nearest-filtered.
        Image white;
        white.width = white.height = 4;
        white.pixels.assign(4 * 4 * 4, 255);
        images.push_back(white);

        std::vector<size_t> order(images.size());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return images[a].height > images[b].height; });
        m_atlases.resize(2);
        int32_t shelfX[2] = {0, 0}, shelfY[2] = {0, 0}, shelfHeight[2] = {0, 0};
        std::vector<Placement> placements(images.size());
        for (size_t i : order)
        {
            const Image& image = images[i];
            const int32_t a = image.linear ? 1 : 0;
            const int32_t w = image.width + 2 * kBorder, h = image.height + 2 * kBorder;
            if (w > kAtlasWidth)
            {
                std::fprintf(stderr, "atlas: an image of %d texels is too wide\n", image.width);
                return;
            }
            if (shelfX[a] + w > kAtlasWidth)
            {
                shelfY[a] += shelfHeight[a];
                shelfX[a] = 0;
                shelfHeight[a] = 0;
            }
            placements[i] = {a, shelfX[a] + kBorder, shelfY[a] + kBorder, image.width, image.height};
            shelfX[a] += w;
            shelfHeight[a] = std::max(shelfHeight[a], h);
        }
        for (int32_t a = 0; a < 2; a++)
        {
            int32_t height = 1;
            while (height < shelfY[a] + shelfHeight[a])
                height *= 2;
            m_atlases[size_t(a)].height = height;
            m_atlases[size_t(a)].pixels.assign(size_t(kAtlasWidth) * size_t(height) * 4, 0);
        }
        for (size_t i = 0; i < images.size(); i++)
            Blit(images[i], placements[i]);
        for (size_t i = 0; i < textures.size(); i++)
            m_placements[textures[i]] = placements[i];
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

    void Blit(const Image& image, const Placement& at)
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
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (const RecordedQuad& quad : quads)
        {
            const bool textured = quad.state.texture != 0;
            const Placement& at = textured ? m_placements[quad.state.texture] : m_whitePlacement;
            const Atlas& atlas = m_atlases[size_t(at.atlas)];
            const GLint first = GLint(m_vertices.size());
            for (int i : order)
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
    }

    bool m_valid = false;
    int32_t m_wrapped = 0;
    std::vector<Atlas> m_atlases;
    std::map<GLuint, Placement> m_placements;
    Placement m_whitePlacement;
    std::vector<Vertex> m_vertices;
    std::vector<DrawRun> m_draws;
};
