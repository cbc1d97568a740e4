/*
 * Stands in for the program's glDrawArrays and glDrawElements. Each one hands the call to the
 * active StraightforwardFrame and then to the next definition that dlsym(RTLD_NEXT) finds. OnDraw
 * counts draws with red colour writes off as masks. It takes a triangle draw whose first six
 * vertices equal a six-vertex group of the shared batcher as the batcher's, and copies any other
 * draw's arrays and GL state. At a flush's first batcher draw it copies all the batcher's quads
 * and works out how many draws that flush takes. Steps keep both kinds in the order they came for
 * DrawStraightforwardly to replay.
 */
#include "tests/game/render/StraightforwardFrame.h"

#include <dlfcn.h>

#include <cstring>

#include <gtest/gtest.h>

#include "vantor/media/Surface.h"

namespace
{
// The frame OnDraw reports to. While it is null the two draw functions only pass calls on, and
// Start on a second frame takes it over from the first.
StraightforwardFrame* s_active = nullptr;

using DrawArrays = void (*)(GLenum, GLint, GLsizei);

// Looked up once and kept in a static. Replays call it directly, so their draws never reach
// OnDraw.
DrawArrays Driver()
{
    static const DrawArrays driver = reinterpret_cast<DrawArrays>(dlsym(RTLD_NEXT, "glDrawArrays"));
    return driver;
}

// Packs a vertex's colour bytes with color[3] in the low byte and color[0], color[1], color[2]
// above it: bytes {255, 128, 0, 64} give 0x0080FF40.
uint32_t ColorWordOf(const BatchVertex& v)
{
    return uint32_t(v.color[3]) | (uint32_t(v.color[0]) << 8) | (uint32_t(v.color[1]) << 16) |
           (uint32_t(v.color[2]) << 24);
}

// Copies count elements of size components from a client array, the i-th drawn one being element vertexOf(i).
template <typename T, typename VertexOf>
std::vector<T> ReadArray(GLenum pointerName, GLenum strideName, const VertexOf& vertexOf, GLsizei count, GLint size)
{
    GLvoid* pointer = nullptr;
    GLint stride = 0;
    glGetPointerv(pointerName, &pointer);
    glGetIntegerv(strideName, &stride);
    // A stride of 0 means packed elements, so two floats step 8 bytes and a 16-byte float colour
    // steps 16.
    const size_t step = stride > 0 ? size_t(stride) : size_t(size) * sizeof(T);
    std::vector<T> out;
    const uint8_t* bytes = static_cast<const uint8_t*>(pointer);
    for (GLsizei i = 0; i < count; i++)
    {
        // Elements are read in drawn order through vertexOf, so an indexed draw comes out as a
        // plain list that the replay draws from 0.
        const T* element = reinterpret_cast<const T*>(bytes + size_t(vertexOf(i)) * step);
        out.insert(out.end(), element, element + size);
    }
    return out;
}
}  // namespace

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // OnDraw reads the vertex arrays and state the program set for this call.
    if (s_active)
        s_active->OnDraw(mode, first, count);
    Driver()(mode, first, count);
}

// The program draws by index in 32-bit lists only.
extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    using DrawElements = void (*)(GLenum, GLsizei, GLenum, const GLvoid*);
    static const DrawElements driver = reinterpret_cast<DrawElements>(dlsym(RTLD_NEXT, "glDrawElements"));
    // A draw of no indices is passed on without being captured.
    if (s_active && count > 0)
    {
        // Only 32-bit lists can be read as GLuint; any other index type fails the test but is
        // still drawn.
        if (type == GL_UNSIGNED_INT)
            s_active->OnDraw(mode, 0, count, static_cast<const GLuint*>(indices));
        else
            ADD_FAILURE() << "a frame drew an index list of other than 32-bit indices";
    }
    driver(mode, count, type, indices);
}

StraightforwardFrame::StraightforwardFrame() = default;

StraightforwardFrame::~StraightforwardFrame()
{
    // The pointer is cleared only if it is this frame, so destroying an idle frame leaves
    // another's capture running.
    if (s_active == this)
        s_active = nullptr;
}

void StraightforwardFrame::Start()
{
    // Start empties every result, so one frame can capture again. An m_flushEnd of -1 makes the
    // first batcher draw, at any draw count of zero or more, copy its flush.
    m_batched.clear();
    m_others.clear();
    m_steps.clear();
    m_quads = m_drawCalls = m_maskDraws = 0;
    m_flushEnd = -1;
    s_active = this;
}

void StraightforwardFrame::Stop()
{
    if (s_active == this)
        s_active = nullptr;
}

void StraightforwardFrame::OnDraw(GLenum mode, GLint first, GLsizei count, const GLuint* indices)
{
    const VertexOf vertexOf{first, indices};
    GLboolean colorWrite[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorWrite);
    // Only the red write flag is checked. A draw with it off counts as a mask and is neither
    // counted as a draw call nor captured, so the replay leaves it out.
    if (!colorWrite[0])
    {
        m_maskDraws++;
        return;
    }
    m_drawCalls++;
    if (!FromSharedBatcher(mode, vertexOf, count))
    {
        CaptureOther(mode, vertexOf, count);
        return;
    }
    // A count at or past m_flushEnd starts a new flush, whose quads are all copied now. If
    // CaptureFlush saw count 3 and expected 2 draws, m_flushEnd is 5, and draws while the count
    // stays under 5 copy nothing more.
    if (GetSharedBatcher().GetDrawCallCount() >= m_flushEnd)
        CaptureFlush();
}

bool StraightforwardFrame::FromSharedBatcher(GLenum mode, const VertexOf& vertexOf, GLsizei count) const
{
    // A private batcher draws triangles too: the shared one's are quads it holds.
    const std::vector<BatchVertex>& vertices = GetSharedBatcher().GetVertices();
    // Only triangles with at least one quad's six vertices, drawn while the batcher holds
    // vertices, can be the batcher's; anything else is captured as another draw.
    if (mode != GL_TRIANGLES || count < 6 || vertices.empty())
        return false;
    GLvoid* pointer = nullptr;
    GLint stride = 0;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
    // The batcher's array interleaves whole BatchVertex records, so any other stride rules the
    // draw out before its memory is read as them.
    if (stride != GLint(sizeof(BatchVertex)))
        return false;
    // The first quad's six vertices as drawn, through the index list where there is one.
    BatchVertex drawn[6];
    for (GLsizei i = 0; i < 6; i++)
        drawn[i] = static_cast<const BatchVertex*>(pointer)[vertexOf(i)];
    // memcmp compares the records bytewise, padding included, against each six-vertex group, and
    // one equal group is enough.
    for (size_t quad = 0; quad + 6 <= vertices.size(); quad += 6)
        if (std::memcmp(&vertices[quad], drawn, sizeof(drawn)) == 0)
            return true;
    return false;
}

void StraightforwardFrame::CaptureFlush()
{
    const RenderBatcher& shared = GetSharedBatcher();
    const std::vector<BatchVertex>& vertices = shared.GetVertices();
    const std::vector<BatchRun>& runs = shared.GetRuns();
    const std::vector<int32_t>& quadRuns = shared.GetQuadRuns();
    // A draw call per run, and one more wherever a run's quads change between byte and exact colours.
    int32_t draws = 0;
    // Each run with a surface and quads counts one draw for its first quad and one more each time
    // the exact flag differs from the quad before: flags 0, 0, 1, 0 give 3.
    for (size_t r = 0; r < runs.size(); r++)
    {
        if (!runs[r].surface || runs[r].count <= 0)
            continue;
        int kind = -1;
        // Stops at whichever ends first: the quad run entries or the whole six-vertex groups.
        for (size_t quad = 0; quad < quadRuns.size() && (quad + 1) * 6 <= vertices.size(); quad++)
        {
            if (quadRuns[quad] != int32_t(r))
                continue;
            const int exact = shared.GetExactColor(quad) ? 1 : 0;
            draws += exact != kind ? 1 : 0;
            kind = exact;
        }
    }
    m_flushEnd = shared.GetDrawCallCount() + draws;
    // The step starts at the end of m_batched and counts the quads copied below.
    Step step{true, m_batched.size(), 0};
    for (size_t quad = 0; quad < quadRuns.size() && (quad + 1) * 6 <= vertices.size(); quad++)
    {
        BatchedQuad captured;
        // Each quadRuns entry must be an index into runs.
        captured.surface = runs[size_t(quadRuns[quad])].surface;
        std::memcpy(captured.corners, &vertices[quad * 6], sizeof(captured.corners));
        const ExactColor* exact = shared.GetExactColor(quad);
        captured.exact = exact != nullptr;
        // A byte-coloured quad keeps a default ExactColor, which DrawQuad's byte path never reads.
        captured.exactColor = exact ? *exact : ExactColor{};
        m_batched.push_back(captured);
        step.count++;
    }
    m_quads += int32_t(step.count);
    m_steps.push_back(step);
}

void StraightforwardFrame::CaptureOther(GLenum mode, const VertexOf& vertexOf, GLsizei count)
{
    OtherDraw draw;
    draw.mode = mode;
    draw.count = count;
    // Positions are copied with as many components as GL reports for the array.
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &draw.positionSize);
    draw.positions =
        ReadArray<float>(GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_STRIDE, vertexOf, count, draw.positionSize);
    // Texture coordinates are taken as two floats a vertex.
    if (glIsEnabled(GL_TEXTURE_COORD_ARRAY))
        draw.uv = ReadArray<float>(GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_STRIDE, vertexOf, count, 2);
    if (glIsEnabled(GL_COLOR_ARRAY))
    {
        GLint type = GL_UNSIGNED_BYTE;
        glGetIntegerv(GL_COLOR_ARRAY_TYPE, &type);
        draw.colorType = GLenum(type);
        // Colours are copied as raw bytes, 16 per vertex for floats and 4 otherwise, and are
        // replayed with the saved type.
        const GLint bytes = type == GL_FLOAT ? GLint(4 * sizeof(float)) : 4;
        draw.colors = ReadArray<uint8_t>(GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_STRIDE, vertexOf, count, bytes);
    }
    // The current colour is what the draw used where no colour array is enabled.
    glGetFloatv(GL_CURRENT_COLOR, draw.color);
    // A rectangle texture, while enabled, is the one sampled.
    draw.rectangle = glIsEnabled(GL_TEXTURE_RECTANGLE_ARB);
    draw.textured = draw.rectangle || glIsEnabled(GL_TEXTURE_2D);
    GLint texture = 0;
    glGetIntegerv(draw.rectangle ? GL_TEXTURE_BINDING_RECTANGLE_ARB : GL_TEXTURE_BINDING_2D, &texture);
    draw.texture = GLuint(texture);
    draw.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &draw.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &draw.blendDst);
    draw.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &draw.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &draw.alphaRef);
    glGetFloatv(GL_MODELVIEW_MATRIX, draw.modelView);
    // Another draw is one step and counts as one quad, whatever its vertex count.
    m_steps.push_back(Step{false, m_others.size(), 1});
    m_others.push_back(std::move(draw));
    m_quads++;
}

void StraightforwardFrame::DrawQuad(const BatchedQuad& quad) const
{
    // A run of one quad, as the batcher draws a run.
    const GLsizei stride = sizeof(BatchVertex);
    // Blending and the colour array go on for every quad and off again after it, with a white
    // current colour, so no quad inherits the one before's state.
    glEnable(GL_BLEND);
    glEnableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(2, GL_FLOAT, stride, &quad.corners[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &quad.corners[0].u);
    const bool exact = quad.exact;
    // Exact colours are drawn as four floats a vertex from this packed local copy, which lives
    // until the draw below.
    const ExactColor corners[6] = {quad.exactColor, quad.exactColor, quad.exactColor,
                                   quad.exactColor, quad.exactColor, quad.exactColor};
    if (exact)
        glColorPointer(4, GL_FLOAT, 0, corners);
    else
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &quad.corners[0].color[0]);
    quad.surface->Bind();
    const uint32_t color = ColorWordOf(quad.corners[0]);
    // BeginBlend and EndBlend get only the first corner's packed colour.
    quad.surface->BeginBlend(color);
    // A quad with the immediate draw's colour is blended wherever the immediate draw would blend it.
    const bool forcedBlend =
        !quad.surface->NeedsBlending(color) && (quad.corners[0].color[3] != 255 || (exact && color != 0xFFFFFFFF));
    // Blending is forced on when the surface reports none needed but the first corner's alpha byte
    // is under 255, or an exact quad's word is not 0xFFFFFFFF.
    if (forcedBlend)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const bool rectangle = quad.surface->SamplesRectangle();
    if (rectangle)
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
    // The driver is called directly, so this draw is not captured again.
    Driver()(GL_TRIANGLES, 0, 6);
    if (rectangle)
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
    quad.surface->EndBlend(color);
    glDisable(GL_BLEND);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
}

void StraightforwardFrame::DrawOther(const OtherDraw& draw) const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The draw's own model-view matrix, which the pop below restores.
    glLoadMatrixf(draw.modelView);
    if (draw.textured)
    {
        // GL_TEXTURE_2D is enabled for rectangle textures too; while both are on, the rectangle
        // target is sampled.
        glEnable(GL_TEXTURE_2D);
        if (draw.rectangle)
            glEnable(GL_TEXTURE_RECTANGLE_ARB);
        glBindTexture(draw.rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D, draw.texture);
        // Behind the surfaces' back: the next batched quad binds its own again.
        Surface::ResetBoundTexture();
    }
    else
    {
        glDisable(GL_TEXTURE_2D);
    }
    if (draw.blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(GLenum(draw.blendSrc), GLenum(draw.blendDst));
    if (draw.alphaTest)
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GLenum(draw.alphaFunc), draw.alphaRef);
    glColor4fv(draw.color);
    glVertexPointer(draw.positionSize, GL_FLOAT, 0, draw.positions.data());
    if (draw.uv.empty())
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    else
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, draw.uv.data());
    }
    if (draw.colors.empty())
    {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    else
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, draw.colorType, 0, draw.colors.data());
    }
    // Starts at 0, since the saved arrays hold only the drawn vertices, in order.
    Driver()(draw.mode, 0, draw.count);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glPopMatrix();
    // Leaves texturing and the texture coordinate array on, and the colour array, alpha test and
    // blending off. DrawQuad sets a texture coordinate pointer without enabling that array itself
    // and depends on this.
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
}

void StraightforwardFrame::DrawStraightforwardly() const
{
    // With depth testing and depth writes off, draw order alone decides what ends on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // The surfaces' record of the bound texture is cleared, so the first quad's Bind binds its own
    // texture rather than trust what the program left bound.
    Surface::ResetBoundTexture();
    for (const Step& step : m_steps)
    {
        if (step.batched)
        {
            for (size_t i = step.first; i < step.first + step.count; i++)
                DrawQuad(m_batched[i]);
        }
        else
        {
            DrawOther(m_others[step.first]);
        }
    }
    // Depth writes come back on; depth testing stays off.
    glDepthMask(GL_TRUE);
    // Cleared again, because the replay's binds differ from what the program's surfaces last
    // recorded.
    Surface::ResetBoundTexture();
}
