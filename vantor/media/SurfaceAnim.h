#pragma once

#include <vector>

#include "vantor/media/Surface.h"

// A Surface cut into a grid of equal frames; every cached image is one.
class SurfaceAnim : public Surface
{
public:
    SurfaceAnim();
    ~SurfaceAnim() override;

    bool LoadFromMemory(const uint8_t* data, int32_t size) override;
    bool CreateBlank(int32_t width, int32_t height) override;
    bool Reload() override;
    virtual bool LoadFromSoftSurface(SoftSurface* soft);

    void SetupFrameGrid(int32_t framesAcross, int32_t framesDown);
    void SetupFrameGridBySize(int32_t frameWidth, int32_t frameHeight);
    float GetFrameAspect() const;

    // Whether every pixel of the frame is fully opaque, so that drawn with nearest sampling in an opaque colour
    // it hides what lies under it. Read back from the texture once per frame grid.
    bool IsFrameOpaque(int32_t frameX, int32_t frameY);

    int32_t GetFramesAcross() const { return m_framesX; }
    int32_t GetFramesDown() const { return m_framesY; }
    float GetFrameWidth() const { return m_frameWidth; }
    float GetFrameHeight() const { return m_frameHeight; }

    // With a batcher, unrotated frames are queued there (see Surface::DrawRegion).
    void DrawFrame(float x, float y, int32_t frameX, int32_t frameY, uint32_t color = 0xFFFFFFFF, float rotation = 0,
                   float centerX = 0, float centerY = 0, RenderBatcher* batcher = nullptr);
    void DrawFrameScaled(float x, float y, int32_t frameX, int32_t frameY, float scaleX, float scaleY,
                         int32_t alignment, uint32_t color = 0xFFFFFFFF, float rotation = 0, float centerX = 0,
                         float centerY = 0, bool flipX = false, bool flipY = false, RenderBatcher* batcher = nullptr);
    // As DrawFrameScaled with the rotation centre given relative to (x, y).
    void DrawFrameScaledRelPivot(float x, float y, int32_t frameX, int32_t frameY, float scaleX, float scaleY,
                                 int32_t alignment, uint32_t color = 0xFFFFFFFF, float rotation = 0, float centerX = 0,
                                 float centerY = 0, bool flipX = false, bool flipY = false);

private:
    int32_t m_framesX = 1;
    int32_t m_framesY = 1;
    float m_frameWidth = 0;
    float m_frameHeight = 0;
    std::vector<int8_t> m_frameOpaque;  // per frame, row by row: 1 opaque, 0 not; empty until asked
};
