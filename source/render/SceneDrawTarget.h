#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/render/WorldDrawTarget.h"
#include "vantor/core/Signals.h"

// What the sky, the particles, the speech bubbles and the pick-up effects draw with, beyond the world's
// frames: flat fills, rotated frames, framed boxes and word-wrapped text. The game draws on GL; tests record.
class SceneDrawTarget : public WorldDrawTarget
{
public:
    virtual void FillRect(const Rect& rect, uint32_t color) = 0;
    // Frame (frameX, frameY) into dst, turned by rotation degrees about dst's centre; mirrored swaps the
    // source's left and right before the turn.
    virtual void DrawFrameRotated(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                                  float rotation, bool mirrored) = 0;
    // Text of font slot 0 whose colour codes apply, starting from color (DrawText draws every glyph in color).
    virtual void DrawColorCodedText(const std::string& text, float x, float y, float scale, uint32_t color,
                                    int32_t alignment) = 0;
    // The narrow 3 x 3 framed box of 10-pixel frames, filled inside.
    virtual void DrawFramedBox(const RectInt& box, uint32_t fillColor, uint32_t frameColor, SurfaceAnim* frames) = 0;
    // The size of the text of font slot 0 word-wrapped and centred into width at scale.
    virtual Vector2 MeasureWrappedText(const std::string& text, float width, float height, float scale) = 0;
    // The text of font slot 0 word-wrapped and centred into rect.
    virtual void DrawWrappedText(const std::string& text, const RectInt& rect, float scale, uint32_t color) = 0;
};

// Frames, rotated frames (their corners turned here), framed boxes and text go on the shared batcher; the screen
// fill is drawn at once (which first flushes the batcher, so the order of the calls holds).
class BatchedSceneDrawTarget : public SceneDrawTarget
{
public:
    BatchedSceneDrawTarget();
    ~BatchedSceneDrawTarget() override;

    void DrawFrame(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                   bool mirrored) override;
    void DrawText(const std::string& text, float x, float y, float scale, uint32_t color, int32_t alignment) override;
    void FillRect(const Rect& rect, uint32_t color) override;
    void DrawFrameRotated(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                          float rotation, bool mirrored) override;
    void DrawColorCodedText(const std::string& text, float x, float y, float scale, uint32_t color,
                            int32_t alignment) override;
    void DrawFramedBox(const RectInt& box, uint32_t fillColor, uint32_t frameColor, SurfaceAnim* frames) override;
    Vector2 MeasureWrappedText(const std::string& text, float width, float height, float scale) override;
    void DrawWrappedText(const std::string& text, const RectInt& rect, float scale, uint32_t color) override;

private:
    // A small opaque white image in the linear atlas page the boxes' fills are tinted from.
    SurfaceAnim* WhiteImage();

    BatchedWorldDrawTarget m_frames;
    std::unique_ptr<SurfaceAnim> m_white;
    // To the context signals of the app the white image was made under: it drops when that app goes.
    boost::signals2::scoped_connection m_whiteApp;
};
