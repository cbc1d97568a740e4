#pragma once

// Sees every draw call a benchmark program makes: this header defines glDrawArrays and glDrawElements in the program
// (include it in exactly one source file), which count the calls and, while recording, keep each quad as GL draws it:
// its corners on the screen (through the model-view matrix, so rotated immediate draws are where GL puts them),
// texture coordinates, colours, bound texture and blend and depth state. Batched quads arrive as six-corner
// triangle pairs, immediate draws as four-corner fans.

#include <GL/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The GL state a quad is drawn with; quads with equal state may share one draw call.
struct RecordedState
{
    GLuint texture = 0;  // 0: untextured
    bool rectangle = false;  // a rectangle texture: coordinates in texels
    bool blend = false;
    GLint blendSrc = GL_ONE, blendDst = GL_ZERO;
    bool depthTest = false;
    GLint depthFunc = GL_LESS;
    bool depthWrite = false;
    bool colorWrite = true;

    bool operator==(const RecordedState& o) const
    {
        return texture == o.texture && rectangle == o.rectangle && blend == o.blend && blendSrc == o.blendSrc &&
               blendDst == o.blendDst && depthTest == o.depthTest && depthFunc == o.depthFunc &&
               depthWrite == o.depthWrite && colorWrite == o.colorWrite;
    }
};

struct RecordedCorner
{
    float x, y, z;
    float u, v;
    uint8_t color[4];
};

// Two triangles: corners 0, 1, 2 and 0, 2, 3.
struct RecordedQuad
{
    RecordedCorner corners[4];
    RecordedState state;
    // The bound texture's size when the quad was drawn: a texture may change size later in the frame (an atlas page
    // growing keeps its texels where they were, so the coordinates then name other places).
    int32_t textureWidth = 0, textureHeight = 0;
};

// A texture's level 0 as RGBA, row 0 at v = 0, and whether it is sampled with linear filtering.
struct RecordedImage
{
    GLuint texture = 0;
    int32_t width = 0, height = 0;
    bool linear = false;
    std::vector<uint8_t> pixels;
};

// Every texture the quads sample, read back from GL once each, in the order the quads first use them. The texture
// coordinates of quads drawn while a texture had another size are moved onto the same texels of the size read, and
// those of a rectangle texture (texels) are made the 0-1 coordinates of a 2D texture of its size, which the images
// are drawn from.
inline std::vector<RecordedImage> ReadTexturesOf(std::vector<RecordedQuad>& quads)
{
    std::vector<RecordedImage> images;
    for (const RecordedQuad& quad : quads)
    {
        const GLuint texture = quad.state.texture;
        if (texture == 0 || std::any_of(images.begin(), images.end(),
                                        [texture](const RecordedImage& i) { return i.texture == texture; }))
            continue;
        RecordedImage image;
        image.texture = texture;
        const GLenum target = quad.state.rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
        glBindTexture(target, texture);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &image.width);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &image.height);
        GLint mag = GL_LINEAR;
        glGetTexParameteriv(target, GL_TEXTURE_MAG_FILTER, &mag);
        image.linear = mag == GL_LINEAR;
        image.width = std::max(image.width, 1);
        image.height = std::max(image.height, 1);
        image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        for (RecordedQuad& other : quads)
            if (other.state.texture == texture && other.state.rectangle)
            {
                for (RecordedCorner& c : other.corners)
                {
                    c.u /= float(image.width);
                    c.v /= float(image.height);
                }
                other.state.rectangle = false;
                other.textureWidth = image.width;
                other.textureHeight = image.height;
            }
            else if (other.state.texture == texture && other.textureWidth > 0 && other.textureHeight > 0 &&
                (other.textureWidth != image.width || other.textureHeight != image.height))
            {
                for (RecordedCorner& c : other.corners)
                {
                    c.u = c.u * float(other.textureWidth) / float(image.width);
                    c.v = c.v * float(other.textureHeight) / float(image.height);
                }
                other.textureWidth = image.width;
                other.textureHeight = image.height;
            }
        images.push_back(std::move(image));
    }
    return images;
}

// ReadTexturesOf, each texture cut down to the texels the quads sample (one texel more all round for filtering),
// and the quads' texture coordinates moved onto the cuts: of a texture holding many images (an atlas) a replay
// holds only what the frame shows, as a program holding just those images would.
inline std::vector<RecordedImage> ReadSampledTexturesOf(std::vector<RecordedQuad>& quads)
{
    std::vector<RecordedImage> images = ReadTexturesOf(quads);
    for (RecordedImage& image : images)
    {
        const float width = float(image.width), height = float(image.height);
        float minX = width, minY = height, maxX = 0, maxY = 0;
        for (const RecordedQuad& quad : quads)
            if (quad.state.texture == image.texture)
                for (const RecordedCorner& c : quad.corners)
                {
                    minX = std::min(minX, c.u * width);
                    maxX = std::max(maxX, c.u * width);
                    minY = std::min(minY, c.v * height);
                    maxY = std::max(maxY, c.v * height);
                }
        const int32_t x0 = std::clamp(int32_t(std::floor(minX)) - 1, 0, image.width - 1);
        const int32_t y0 = std::clamp(int32_t(std::floor(minY)) - 1, 0, image.height - 1);
        const int32_t x1 = std::clamp(int32_t(std::ceil(maxX)) + 1, x0 + 1, image.width);
        const int32_t y1 = std::clamp(int32_t(std::ceil(maxY)) + 1, y0 + 1, image.height);
        std::vector<uint8_t> cut(size_t(x1 - x0) * size_t(y1 - y0) * 4);
        for (int32_t y = y0; y < y1; y++)
            std::memcpy(&cut[size_t(y - y0) * size_t(x1 - x0) * 4],
                        &image.pixels[(size_t(y) * size_t(image.width) + size_t(x0)) * 4], size_t(x1 - x0) * 4);
        for (RecordedQuad& quad : quads)
            if (quad.state.texture == image.texture)
                for (RecordedCorner& c : quad.corners)
                {
                    c.u = (c.u * width - float(x0)) / float(x1 - x0);
                    c.v = (c.v * height - float(y0)) / float(y1 - y0);
                }
        image.width = x1 - x0;
        image.height = y1 - y0;
        image.pixels.swap(cut);
    }
    return images;
}

struct DrawCallCounts
{
    int64_t drawCalls = 0;
    int64_t immediateDraws = 0;  // four-corner fans: the immediate path
    int64_t quads = 0;
};

class GLFrameRecorder
{
public:
    static GLFrameRecorder& Get()
    {
        static GLFrameRecorder recorder;
        return recorder;
    }

    void StartRecording()
    {
        m_quads.clear();
        m_recording = true;
    }
    void StopRecording() { m_recording = false; }
    const std::vector<RecordedQuad>& Quads() const { return m_quads; }

    void ResetCounts() { m_counts = DrawCallCounts(); }
    const DrawCallCounts& Counts() const { return m_counts; }

    void OnDrawArrays(GLenum mode, GLint first, GLsizei count)
    {
        OnDraw(mode, count, [first](GLsizei i) { return first + i; });
    }

    // Indices as the program gives them (unsigned bytes, shorts or ints, in client memory).
    void OnDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
    {
        const auto* bytes = static_cast<const uint8_t*>(indices);
        OnDraw(mode, count, [bytes, type](GLsizei i) -> GLint {
            if (type == GL_UNSIGNED_INT)
                return GLint(reinterpret_cast<const GLuint*>(bytes)[i]);
            if (type == GL_UNSIGNED_SHORT)
                return GLint(reinterpret_cast<const GLushort*>(bytes)[i]);
            return GLint(bytes[i]);
        });
    }

private:
    template <typename IndexOf>
    void OnDraw(GLenum mode, GLsizei count, IndexOf&& indexOf)
    {
        m_counts.drawCalls++;
        const bool fan = mode == GL_TRIANGLE_FAN && count == 4;
        if (fan)
            m_counts.immediateDraws++;
        if (mode == GL_TRIANGLES)
            m_counts.quads += count / 6;
        else if (fan)
            m_counts.quads++;
        if (!m_recording)
            return;
        if (mode == GL_TRIANGLES)
            Record(count, 6, indexOf);
        else if (fan)
            Record(count, 4, indexOf);
    }

    struct Array
    {
        const uint8_t* data = nullptr;
        GLint size = 0, type = 0;
        size_t step = 0;
    };

    // elementSize: bytes of one component when the array is not of floats (floats are 4).
    static Array ReadArray(GLenum enabled, GLenum pointer, GLenum size, GLenum type, GLenum stride, size_t elementSize)
    {
        Array a;
        if (enabled != 0 && !glIsEnabled(enabled))
            return a;
        GLvoid* p = nullptr;
        GLint s = 0;
        glGetPointerv(pointer, &p);
        glGetIntegerv(size, &a.size);
        glGetIntegerv(type, &a.type);
        glGetIntegerv(stride, &s);
        a.data = static_cast<const uint8_t*>(p);
        a.step = s > 0 ? size_t(s) : size_t(a.size) * (a.type == GL_FLOAT ? sizeof(float) : elementSize);
        return a;
    }

    static RecordedState ReadState()
    {
        RecordedState state;
        GLint texture = 0;
        // A rectangle texture, while enabled, is the one sampled.
        if (glIsEnabled(GL_TEXTURE_RECTANGLE_ARB))
        {
            glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &texture);
            state.texture = GLuint(texture);
            state.rectangle = true;
        }
        else if (glIsEnabled(GL_TEXTURE_2D))
        {
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
            state.texture = GLuint(texture);
        }
        state.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC, &state.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &state.blendDst);
        state.depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_DEPTH_FUNC, &state.depthFunc);
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        state.depthWrite = depthMask != GL_FALSE;
        GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        state.colorWrite = colorMask[0] != GL_FALSE;
        if (!state.depthTest)
            state.depthFunc = GL_ALWAYS;
        return state;
    }

    template <typename IndexOf>
    void Record(GLsizei count, GLsizei corners, IndexOf& indexOf)
    {
        const Array pos = ReadArray(0, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
                                    GL_VERTEX_ARRAY_STRIDE, sizeof(float));
        if (!pos.data || pos.type != GL_FLOAT || pos.size < 2)
            return;
        const Array uv = ReadArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                                   GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, sizeof(float));
        const Array color = ReadArray(GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE,
                                      GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE, 1);
        float current[4] = {1, 1, 1, 1};
        glGetFloatv(GL_CURRENT_COLOR, current);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const RecordedState state = ReadState();
        GLint textureWidth = 0, textureHeight = 0;
        if (state.texture != 0)
        {
            const GLenum target = state.rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
            glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &textureWidth);
            glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &textureHeight);
        }
        // Corner order of a quad: fans as given; triangle pairs (0, 1, 2), (0, 2, 5) give corners 0, 1, 2, 5.
        const GLsizei pick6[4] = {0, 1, 2, 5};
        for (GLsizei q = 0; q + corners <= count; q += corners)
        {
            RecordedQuad quad;
            quad.state = state;
            quad.textureWidth = textureWidth;
            quad.textureHeight = textureHeight;
            for (int c = 0; c < 4; c++)
            {
                const GLint index = indexOf(q + (corners == 6 ? pick6[c] : c));
                const float* p = reinterpret_cast<const float*>(pos.data + size_t(index) * pos.step);
                const float z = pos.size > 2 ? p[2] : 0.0f;
                RecordedCorner& out = quad.corners[c];
                out.x = m[0] * p[0] + m[4] * p[1] + m[8] * z + m[12];
                out.y = m[1] * p[0] + m[5] * p[1] + m[9] * z + m[13];
                out.z = m[2] * p[0] + m[6] * p[1] + m[10] * z + m[14];
                out.u = out.v = 0;
                if (uv.data && uv.type == GL_FLOAT)
                {
                    const float* t = reinterpret_cast<const float*>(uv.data + size_t(index) * uv.step);
                    out.u = t[0];
                    out.v = t[1];
                }
                if (color.data && color.type == GL_UNSIGNED_BYTE)
                {
                    std::memcpy(out.color, color.data + size_t(index) * color.step, 4);
                }
                else if (color.data && color.type == GL_FLOAT)
                {
                    const float* f = reinterpret_cast<const float*>(color.data + size_t(index) * color.step);
                    for (int i = 0; i < 4; i++)
                        out.color[i] = uint8_t(f[i] * 255.0f + 0.5f);
                }
                else
                {
                    for (int i = 0; i < 4; i++)
                        out.color[i] = uint8_t(current[i] * 255.0f + 0.5f);
                }
            }
            m_quads.push_back(quad);
        }
    }

    bool m_recording = false;
    std::vector<RecordedQuad> m_quads;
    DrawCallCounts m_counts;
};

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    using DrawArrays = void (*)(GLenum, GLint, GLsizei);
    static const DrawArrays driver = reinterpret_cast<DrawArrays>(dlsym(RTLD_NEXT, "glDrawArrays"));
    GLFrameRecorder::Get().OnDrawArrays(mode, first, count);
    driver(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    using DrawElements = void (*)(GLenum, GLsizei, GLenum, const GLvoid*);
    static const DrawElements driver = reinterpret_cast<DrawElements>(dlsym(RTLD_NEXT, "glDrawElements"));
    GLFrameRecorder::Get().OnDrawElements(mode, count, type, indices);
    driver(mode, count, type, indices);
}
