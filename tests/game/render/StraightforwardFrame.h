#pragma once

// Captures one frame's drawing as it reaches GL and draws it again the straightforward way. This header's source
// file defines glDrawArrays and glDrawElements for the test program, which pass every call on to the driver and,
// while a capture runs, keep it: the shared batcher's quads in the order they were added (read from the batcher at
// the first draw call of each flush), every other draw with its vertices and the GL state it was drawn with. Draws
// with colour writes off (masks) are left out. DrawStraightforwardly then replays the frame: each batched quad as a
// draw call of its own, the way the batcher draws a run, the other draws as they came, nothing masked.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "vantor/media/RenderBatcher.h"

class Surface;

class StraightforwardFrame
{
public:
    StraightforwardFrame();
    ~StraightforwardFrame();
    StraightforwardFrame(const StraightforwardFrame&) = delete;
    StraightforwardFrame& operator=(const StraightforwardFrame&) = delete;

    void Start();
    void Stop();
    void DrawStraightforwardly() const;

    // Quads the captured frame drew, batched and immediate.
    int32_t QuadCount() const { return m_quads; }
    // Draw calls it took (masks not counted).
    int32_t DrawCallCount() const { return m_drawCalls; }
    // Draw calls with colour writes off: masks.
    int32_t MaskDrawCount() const { return m_maskDraws; }

    // Called by the program's glDrawArrays (vertices from first on) and glDrawElements (vertices by the index list)
    // before the driver draws.
    void OnDraw(GLenum mode, GLint first, GLsizei count, const GLuint* indices = nullptr);

private:
    struct BatchedQuad
    {
        Surface* surface;
        BatchVertex corners[6];
        bool exact;
        ExactColor exactColor;
    };
    // A draw that did not come from the shared batcher, with what it was drawn with.
    struct OtherDraw
    {
        GLenum mode = GL_TRIANGLES;
        GLsizei count = 0;
        GLint positionSize = 2;
        std::vector<float> positions;
        std::vector<float> uv;  // empty: no texture coordinate array
        std::vector<uint8_t> colors;  // the colour array's elements as they lay; empty: no colour array
        GLenum colorType = GL_UNSIGNED_BYTE;
        float color[4] = {1, 1, 1, 1};
        bool textured = false;
        bool rectangle = false;  // the texture is a rectangle texture
        GLuint texture = 0;
        bool blend = false;
        GLint blendSrc = GL_ONE, blendDst = GL_ZERO;
        bool alphaTest = false;
        GLint alphaFunc = GL_ALWAYS;
        float alphaRef = 0;
        float modelView[16] = {};
    };
    struct Step
    {
        bool batched;
        size_t first, count;  // into m_batched, or one entry of m_others
    };

    // Which array element the i-th vertex a draw call draws is.
    struct VertexOf
    {
        GLint first;
        const GLuint* indices;  // null: an array drawn from first on
        GLint operator()(GLsizei i) const { return indices ? GLint(indices[i]) : first + i; }
    };

    bool FromSharedBatcher(GLenum mode, const VertexOf& vertexOf, GLsizei count) const;
    void CaptureFlush();
    void CaptureOther(GLenum mode, const VertexOf& vertexOf, GLsizei count);
    void DrawQuad(const BatchedQuad& quad) const;
    void DrawOther(const OtherDraw& draw) const;

    int32_t m_flushEnd = -1;  // the shared batcher's draw count once the flush being drawn is done
    std::vector<BatchedQuad> m_batched;
    std::vector<OtherDraw> m_others;
    std::vector<Step> m_steps;
    int32_t m_quads = 0;
    int32_t m_drawCalls = 0;
    int32_t m_maskDraws = 0;
};
