/*
 * Switches GL between the app's 3D state and a y-down 2D orthographic state, and draws flat fills,
 * lines and framed boxes in that 2D state. Ortho2DState, a function-local static, records four
 * things: whether 3D is current, the 2D view size, an optional hook that replaces EnterOrtho2D,
 * and a white texture made on demand. EnterOrtho2D and LeaveOrtho2D push and pop the projection
 * and modelview matrices as a pair, and each flushes the shared batcher first so queued geometry
 * is drawn under the matrices it was made for. ResetOrtho2DState must follow each new GL context,
 * because the pushed matrices and the texture belonged to the old one.
 */
#include "vantor/platform/Ortho2D.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "vantor/media/RenderBatcher.h"
#include "vantor/media/Surface.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
struct Ortho2DState
{
    // Starts true, so the first EnterOrtho2D performs its push.
    bool in3D = true;
    float viewWidth = 0;
    float viewHeight = 0;
    // When set, EnterOrtho2D calls it instead of its own setup and leaves in3D unchanged.
    void (*enterHook)() = nullptr;
    GLuint whiteTexel = 0;  // of the current context; 0 until a solid fill needs it
};

Ortho2DState& State()
{
    static Ortho2DState state;
    return state;
}

// Colour words reach GL as each byte / 256.
void ColorOf(uint32_t color, float rgba[4])
{
    // Byte 1 is red, 2 green, 3 blue and 0 alpha. Dividing by 256 maps 255 to about 0.996, not
    // 1.0.
    rgba[0] = static_cast<float>((color >> 8) & 0xFF) / 256.0f;
    rgba[1] = static_cast<float>((color >> 16) & 0xFF) / 256.0f;
    rgba[2] = static_cast<float>((color >> 24) & 0xFF) / 256.0f;
    rgba[3] = static_cast<float>(color & 0xFF) / 256.0f;
}

void SetGLColor(uint32_t color)
{
    float rgba[4];
    ColorOf(color, rgba);
    glColor4fv(rgba);
}

// Binds a 1 x 1 opaque white texture, filtered and clamped as the tile sheets are, made on first use.
void BindWhiteTexel()
{
    Ortho2DState& s = State();
    // 0 means no texture exists yet in this context; ResetOrtho2DState sets it back to 0 so that a
    // new context gets its own.
    if (s.whiteTexel == 0)
    {
        glGenTextures(1, &s.whiteTexel);
        glBindTexture(GL_TEXTURE_2D, s.whiteTexel);
        const uint8_t white[4] = {255, 255, 255, 255};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, s.whiteTexel);
    }
    // The next surface drawn binds its own texture again.
    Surface::ResetBoundTexture();
}
}  // namespace

void SetEnterOrtho2DHook(void (*hook)()) { State().enterHook = hook; }

void EnterOrtho2D()
{
    Ortho2DState& s = State();
    if (s.enterHook)
    {
        s.enterHook();
        return;
    }
    // Already in 2D: returning here keeps the matrices from being pushed twice, so one
    // LeaveOrtho2D undoes one entry.
    if (!s.in3D)
        return;
    // Queued geometry is drawn under the current matrices before they change.
    GetSharedBatcher().Flush();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    // The orientation rotation goes onto the projection before glOrtho, so the whole 2D view turns
    // with the screen.
    ApplyOrientationRotation();
    // The y-down projection flips the winding, so the front faces are the ones to drop.
    glCullFace(GL_FRONT);
    // Recorded for GetOrtho2DWidth and GetOrtho2DHeight.
    s.viewWidth = GetScreenWidthF();
    s.viewHeight = GetScreenHeightF();
    // Bottom and top are swapped so that y grows downward, with y = 0 at the top edge.
    glOrtho(0, s.viewWidth, s.viewHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    s.in3D = false;
}

void LeaveOrtho2D()
{
    Ortho2DState& s = State();
    if (s.in3D)
        return;
    GetSharedBatcher().Flush();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    // Identity replaces the modelview matrix that the pop just restored.
    glLoadIdentity();
    s.in3D = true;
}

bool IsIn3DMode() { return State().in3D; }

void ResetOrtho2DState()
{
    Ortho2DState& s = State();
    s.in3D = true;
    // The texture name is forgotten without a glDeleteTextures call, since it belonged to the
    // released context.
    s.whiteTexel = 0;  // went with the old context
}

void DrawSolidTriangles2D(const BatchVertex* corners, int32_t count, const ExactColor& color)
{
    // A colour per corner, as the batcher gives its exact colours; kept between calls.
    static thread_local std::vector<ExactColor> colors;
    // A negative count gives an empty colour array. The vector keeps its capacity across calls on
    // the same thread.
    colors.assign(size_t(count > 0 ? count : 0), color);
    BindWhiteTexel();
    const GLsizei stride = sizeof(BatchVertex);
    // Positions and texture coordinates are read in place from the interleaved vertices. Any
    // coordinate samples the same clamped white texel, so only the colour array shows.
    glVertexPointer(2, GL_FLOAT, stride, &corners[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &corners[0].u);
    glColorPointer(4, GL_FLOAT, 0, colors.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, count);
    // Turning the colour array off and restoring white keeps later textured draws from being
    // tinted.
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
}

float GetOrtho2DWidth() { return State().viewWidth; }

float GetOrtho2DHeight() { return State().viewHeight; }

void ApplyOrientationRotation()
{
    PlatformApp& app = GetPlatformApp();
    if (!app.IsAlive() || !app.RotateByOrientation())
        return;
    // Rotates about z by the angle of the current orientation, only while the app is alive and
    // asks for it.
    glRotatef(GetOrientationAngle(CurrentScreenOrientation()), 0, 0, 1);
}

void SetPerspectiveProjection(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    LeaveOrtho2D();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Half the field of view in radians. Example: fov 90, near 1, aspect 1.5 gives top 1 and right
    // 1.5.
    float half = fovDegrees * 3.141592f / 360.0f;
    float top = std::tan(half) * nearPlane;
    float bottom = -top;
    float right = top * aspect;
    float left = bottom * aspect;

    Matrix4 projection;
    projection.Identity();
    PlatformApp& app = GetPlatformApp();
    // The orientation rotation is multiplied in before the frustum, matching what EnterOrtho2D
    // does for 2D.
    if (app.IsAlive() && app.RotateByOrientation())
        projection.Rotation(AngleValue(GetOrientationAngle(CurrentScreenOrientation()), AngleValue::UNIT_DEGREES), 0, 0,
                            1, false);
    Matrix4 frustum;
    frustum.Frustum(left, right, bottom, top, nearPlane, farPlane);
    projection.MultiplyBy(frustum);
    // The app keeps a copy of the same matrix that is loaded into GL.
    if (app.IsAlive())
        app.StoreProjection(projection);
    glLoadMatrixf(projection.Data());
    glMatrixMode(GL_MODELVIEW);
}

void PushRotationAbout(float angleDegrees, float x, float y)
{
    // Pushes the modelview matrix; each call must be paired with PopRotation.
    glPushMatrix();
    glTranslatef(x, y, 0);
    glRotatef(angleDegrees, 0, 0, 1);
}

void PopRotation() { glPopMatrix(); }

void DrawLine2D(uint32_t color, float x1, float y1, float x2, float y2, float lineWidth)
{
    EnterOrtho2D();
    // Lines carry no texture coordinates, so texturing and that array are off while the line draws
    // and are turned back on after it.
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glLineWidth(lineWidth);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    SetGLColor(color);
    const GLfloat points[4] = {x1, y1, x2, y2};
    glVertexPointer(2, GL_FLOAT, 0, points);
    glDrawArrays(GL_LINES, 0, 2);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void FillRect2D(uint32_t color, float x, float y, float width, float height)
{
    EnterOrtho2D();
    PlatformApp& app = GetPlatformApp();
    // Snapping applies only while the app is alive and asks for it.
    if (app.IsAlive() && app.SnapToPixels())
        RoundUpFill(x, y, width, height);
    // The two triangles a fan of the four corners makes, so the same pixels are covered.
    BatchVertex corners[6];
    RectTriangleCorners(x, y, x + width, y + height, corners);
    ExactColor exact;
    ColorOf(color, exact.rgba);
    glEnable(GL_BLEND);
    DrawSolidTriangles2D(corners, 6, exact);
    glDisable(GL_BLEND);
}

void FillRect2DFromRect(const Rect& rect, uint32_t color)
{
    FillRect2D(color, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void DrawRectOutline2D(float x, float y, float width, float height, uint32_t color, float thickness)
{
    // The top and bottom strips span the full width and the side strips fit between them, so no
    // pixel is blended twice. Example: 100 x 50 with thickness 2 gives sides 46 tall, starting at
    // y + 2.
    FillRect2D(color, x, y, width, thickness);
    FillRect2D(color, x, y + height - thickness, width, thickness);
    FillRect2D(color, x, y + thickness, thickness, height - 2 * thickness);
    FillRect2D(color, x + width - thickness, y + thickness, thickness, height - 2 * thickness);
}

void DrawRectOutline2DFromPosSize(const Vector2& pos, const Vector2& size, uint32_t color, float thickness)
{
    DrawRectOutline2D(pos.x, pos.y, size.x, size.y, color, thickness);
}

void DrawRectOutline2DFromRect(const Rect& rect, uint32_t color, float thickness)
{
    DrawRectOutline2D(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color, thickness);
}

void DrawBoxFrames2D(const Rect& box, uint32_t frameColor, SurfaceAnim* frames, RenderBatcher* batcher)
{
    if (!frames)
        return;
    const float width = box.right - box.left;
    const float height = box.bottom - box.top;
    // Corners are placed as 10-pixel pieces, and the edge pieces scale by (size - 20) / 10 to fill
    // the gap between them. Example: a width of 100 gives 8, spanning 80 pixels.
    const float stretchX = (width - 20) / 10;
    const float stretchY = (height - 20) / 10;
    frames->DrawFrame(box.left, box.top, 0, 0, frameColor, 0, 0, 0, batcher);
    frames->DrawFrame(box.right - 10, box.top, 2, 0, frameColor, 0, 0, 0, batcher);
    frames->DrawFrame(box.left, box.bottom - 10, 0, 2, frameColor, 0, 0, 0, batcher);
    frames->DrawFrame(box.right - 10, box.bottom - 10, 2, 2, frameColor, 0, 0, 0, batcher);
    frames->DrawFrameScaled(box.left + 10, box.top, 1, 0, stretchX, 1, 0, frameColor, 0, 0, 0, false, false, batcher);
    frames->DrawFrameScaled(box.left + 10, box.bottom - 10, 1, 2, stretchX, 1, 0, frameColor, 0, 0, 0, false, false,
                            batcher);
    frames->DrawFrameScaled(box.left, box.top + 10, 0, 1, 1, stretchY, 0, frameColor, 0, 0, 0, false, false, batcher);
    frames->DrawFrameScaled(box.right - 10, box.top + 10, 2, 1, 1, stretchY, 0, frameColor, 0, 0, 0, false, false,
                            batcher);
}

void FramedBoxFill2D(const Rect& box, bool narrow, float& x, float& y, float& width, float& height)
{
    const float boxWidth = box.right - box.left;
    const float boxHeight = box.bottom - box.top;
    // The narrow inset is 7 left, 8 right, 8 top and 8 bottom; the wide inset is 10 on every side.
    if (narrow)
    {
        x = box.left + 7;
        y = box.top + 8;
        width = boxWidth - 15;
        height = boxHeight - 16;
        return;
    }
    x = box.left + 10;
    y = box.top + 10;
    width = boxWidth - 20;
    height = boxHeight - 20;
}

void DrawFramedBox2D(const Rect& box, uint32_t fillColor, uint32_t frameColor, SurfaceAnim* frames, bool narrow,
                     RenderBatcher* batcher)
{
    DrawBoxFrames2D(box, frameColor, frames, batcher);
    // Flushing draws the batched frames before the fill, which goes straight to GL, so the draw
    // order holds.
    if (frames && batcher)
        batcher->Flush();
    float x = 0, y = 0, width = 0, height = 0;
    FramedBoxFill2D(box, narrow, x, y, width, height);
    FillRect2D(fillColor, x, y, width, height);
}

void DrawFramedBox2DFromIntRect(const RectInt& box, uint32_t fillColor, uint32_t frameColor, SurfaceAnim* frames,
                                bool narrow)
{
    // The integer corners are converted to a float Rect without change.
    DrawFramedBox2D(Rect(static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
                         static_cast<float>(box.bottom)),
                    fillColor, frameColor, frames, narrow);
}
