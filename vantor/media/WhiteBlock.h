#pragma once

#include <cstdint>
#include <memory>


class RenderBatcher;
class SurfaceAnim;

// A 2 x 2 image, every pixel opaque white with alpha, clamped: when packed, sampled linearly in the linearly
// filtered atlas page (drawn premultiplied there, as the glyphs are); else a texture of its own, blended normally.
// Null without GL.
std::unique_ptr<SurfaceAnim> MakeWhiteImage(bool packIntoAtlas);

// A small opaque white image with a texture of its own (not in an atlas page), blended as a flat fill drawn at
// once is: a fill queued from it covers the same pixels with the same colour GL gets from FillRect2D, so a box's
// fill can wait in the batch with the images around it instead of flushing the batch and drawing by itself.
class WhiteBlock
{
public:
    WhiteBlock();
    ~WhiteBlock();

    // Queues what FillRect2D(color, x, y, width, height) draws, rounded as that rounds them. False when there is no
    // image to draw from (no GL): nothing was queued.
    bool QueueFill(RenderBatcher& batcher, uint32_t color, float x, float y, float width, float height);

    WhiteBlock(const WhiteBlock&) = delete;
    WhiteBlock& operator=(const WhiteBlock&) = delete;

private:
    // Made on first use, and again once its texture is gone (a lost GL context).
    SurfaceAnim* Image();

    std::unique_ptr<SurfaceAnim> m_image;
};
