#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantor/core/MathTypes.h"
#include "vantor/media/CoverMask.h"

class SurfaceAnim;

// Where the world's sprites go. The game queues them on the shared batcher; tests record them.
class WorldDrawTarget
{
public:
    virtual ~WorldDrawTarget() = default;
    // Frame (frameX, frameY) of the sheet into the screen rectangle; mirrored swaps the source's left and right.
    virtual void DrawFrame(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                           bool mirrored) = 0;
    // Text of font slot 0 with its alignment anchor at (x, y).
    virtual void DrawText(const std::string& text, float x, float y, float scale, uint32_t color,
                          int32_t alignment) = 0;
    // What is drawn from BeginUnderCover to EndUnderCover lies under the given frames, which are drawn later in
    // the frame, opaque, into exactly these rectangles: a target may leave it out where they will cover it.
    // False when they cover the whole view: nothing drawn under them could show, so the caller draws none of it
    // and does not call EndUnderCover.
    virtual bool BeginUnderCover(const std::vector<Rect>& covers)
    {
        (void)covers;
        return true;
    }
    virtual void EndUnderCover() {}
};

// Queues frames as quads on the shared RenderBatcher (one draw call per run of a sheet); text is drawn at once
// with the app's font of slot 0. What lies under cover is masked out in the depth buffer (CoverMask), or not drawn
// at all where the cover fills the view.
class BatchedWorldDrawTarget : public WorldDrawTarget
{
public:
    void DrawFrame(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                   bool mirrored) override;
    void DrawText(const std::string& text, float x, float y, float scale, uint32_t color, int32_t alignment) override;
    bool BeginUnderCover(const std::vector<Rect>& covers) override;
    void EndUnderCover() override;

private:
    CoverMask m_cover;
};
