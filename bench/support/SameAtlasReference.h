#pragma once

// The fewest draw calls a raw GL program finds for a recorded frame, drawing from the same textures the frame drew
// from (the game's own atlas pages and textures, with their filtering): the recorded quads in one vertex array,
// each quad put into the earliest draw of its GL state that no quad drawn after that draw shares a pixel with
// (axis-aligned bounds, half-open, as the pixels a quad fills lie inside them), so the picture is the one drawing
// the quads in their recorded order gives. Quads drawn with depth testing, depth writes or colour writes off (a mask
// and what is drawn under it) keep their place: they join only the draw just before, and nothing after them moves
// ahead of them.

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/support/GLFrameRecorder.h"
#include "bench/support/QuadIndices.h"

class SameAtlasReference
{
public:
    explicit SameAtlasReference(const std::vector<RecordedQuad>& quads)
    {
        struct Bounds
        {
            float left, top, right, bottom;
            bool Shares(const Bounds& o) const
            {
                return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
            }
        };
        struct Group
        {
            RecordedState state;
            Bounds all{0, 0, 0, 0};
            std::vector<size_t> quads;
        };
        std::vector<Group> groups;
        std::vector<Bounds> bounds(quads.size());
        size_t floor = 0;  // no quad goes into a group before this one
        for (size_t q = 0; q < quads.size(); q++)
        {
            const RecordedQuad& quad = quads[q];
            Bounds& b = bounds[q];
            b = {quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
            for (const RecordedCorner& c : quad.corners)
            {
                b.left = std::min(b.left, c.x);
                b.top = std::min(b.top, c.y);
                b.right = std::max(b.right, c.x);
                b.bottom = std::max(b.bottom, c.y);
            }
            const bool pinned = quad.state.depthTest || quad.state.depthWrite || !quad.state.colorWrite;
            size_t earliest = floor;
            if (pinned)
            {
                earliest = groups.empty() ? 0 : groups.size() - 1;
            }
            else
            {
                // The latest group holding a quad this one overlaps: it must be drawn in or after that one.
                for (size_t g = groups.size(); g-- > floor;)
                {
                    const Group& group = groups[g];
                    if (!group.all.Shares(b))
                        continue;
                    if (std::any_of(group.quads.begin(), group.quads.end(),
                                    [&](size_t other) { return bounds[other].Shares(b); }))
                    {
                        earliest = g;
                        break;
                    }
                }
            }
            size_t into = groups.size();
            for (size_t g = std::max(earliest, floor); g < groups.size(); g++)
                if (groups[g].state == quad.state)
                {
                    into = g;
                    break;
                }
            if (into == groups.size())
                groups.push_back(Group{quad.state, b, {}});
            Group& group = groups[into];
            group.all = {std::min(group.all.left, b.left), std::min(group.all.top, b.top),
                         std::max(group.all.right, b.right), std::max(group.all.bottom, b.bottom)};
            group.quads.push_back(q);
            // Later quads go into this group's state only if it is theirs, or after it.
            if (pinned)
                floor = into;
        }
        for (const Group& group : groups)
        {
            // Six indices a quad, into its four corners.
            const GLint first = GLint(m_vertices.size() / 4 * 6);
            for (size_t q : group.quads)
                for (int i = 0; i < 4; i++)
                {
                    const RecordedCorner& c = quads[q].corners[i];
                    Vertex v;
                    v.x = c.x;
                    v.y = c.y;
                    v.u = c.u;
                    v.v = c.v;
                    std::copy(c.color, c.color + 4, v.color);
                    m_vertices.push_back(v);
                }
            m_draws.push_back({group.state, first, GLsizei(m_vertices.size() / 4 * 6) - first});
        }
        m_indices = QuadIndices(m_vertices.size() / 4);
    }

    int32_t DrawCalls() const { return int32_t(m_draws.size()); }

    // The frame into the current 2D projection (the caller clears and finishes).
    void Draw() const
    {
        if (m_vertices.empty())
            return;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &m_vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &m_vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &m_vertices[0].color[0]);
        for (const DrawRun& run : m_draws)
        {
            if (run.state.texture != 0)
            {
                glEnable(GL_TEXTURE_2D);
                if (run.state.rectangle)
                    glEnable(GL_TEXTURE_RECTANGLE_ARB);
                glBindTexture(run.state.rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D, run.state.texture);
            }
            else
            {
                glDisable(GL_TEXTURE_2D);
            }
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
            glDisable(GL_TEXTURE_RECTANGLE_ARB);
        }
        glEnable(GL_TEXTURE_2D);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisableClientState(GL_COLOR_ARRAY);
        glPopMatrix();
    }

private:
    struct Vertex
    {
        float x, y, u, v;
        uint8_t color[4];
    };
    struct DrawRun
    {
        RecordedState state;
        GLint first;
        GLsizei count;
    };

    std::vector<Vertex> m_vertices;
    std::vector<GLuint> m_indices;  // the vertices' own: drawn by index, as the game draws
    std::vector<DrawRun> m_draws;
};
