#pragma once

#include <cstdint>

#include "vantor/core/MathTypes.h"

class RenderBatcher;
class SurfaceAnim;
struct BatchVertex;
struct ExactColor;

// The fixed-function GL 2D layer: y grows downwards, the view is the logical screen. Entering 2D flushes
// the shared render batcher so drawing keeps the order of the calls.

void EnterOrtho2D();
void LeaveOrtho2D();
bool IsIn3DMode();
// Forget the 2D mode without touching GL (a fresh GL context starts with empty matrix stacks).
void ResetOrtho2DState();
float GetOrtho2DWidth();
float GetOrtho2DHeight();
void ApplyOrientationRotation();
void SetPerspectiveProjection(float fovDegrees, float aspect, float nearPlane, float farPlane);
// Pushes the model-view matrix and rotates about (x, y); the caller draws relative to (x, y) and pops.
void PushRotationAbout(float angleDegrees, float x, float y);
// Pops the matrix PushRotationAbout pushed.
void PopRotation();

// Draws the triangles of the corners (their positions) in one solid colour: textured with one white texel in the
// batcher's vertex layout with exact colours, so to the GL driver it is the pipeline a batched GUI image already
// uses, not one of its own (a software renderer builds and keeps one per combination of state). Blending as set.
void DrawSolidTriangles2D(const BatchVertex* corners, int32_t count, const ExactColor& color);
void DrawLine2D(uint32_t color, float x1, float y1, float x2, float y2, float lineWidth);
void FillRect2D(uint32_t color, float x, float y, float width, float height);
void FillRect2DFromRect(const Rect& rect, uint32_t color);
void DrawRectOutline2D(float x, float y, float width, float height, uint32_t color, float thickness);
void DrawRectOutline2DFromPosSize(const Vector2& pos, const Vector2& size, uint32_t color, float thickness);
void DrawRectOutline2DFromRect(const Rect& rect, uint32_t color, float thickness);
// The frames of a box from a 3 x 3 grid of 10 x 10 pixel frames: corners, then the edges stretched between them
// (queued on the batcher when one is given).
void DrawBoxFrames2D(const Rect& box, uint32_t frameColor, SurfaceAnim* frames, RenderBatcher* batcher);
// Where such a box is filled, as FillRect2D takes it: inset 7 and 8 pixels when narrow, else 10.
void FramedBoxFill2D(const Rect& box, bool narrow, float& x, float& y, float& width, float& height);
// A box from a 3 x 3 grid of 10 x 10 pixel frames, filled in the middle. With a batcher the frames are queued
// there and drawn before the fill.
void DrawFramedBox2D(const Rect& box, uint32_t fillColor, uint32_t frameColor, SurfaceAnim* frames, bool narrow,
                     RenderBatcher* batcher = nullptr);
void DrawFramedBox2DFromIntRect(const RectInt& box, uint32_t fillColor, uint32_t frameColor, SurfaceAnim* frames,
                                bool narrow);

// Lets tests replace the EnterOrtho2D that the video-mode switch calls (no GL there); null restores it.
void SetEnterOrtho2DHook(void (*hook)());
