/*
 * Provides doubles for scene drawing tests. ImageShelf hands out named images that have a size but
 * no texture, and logs every name it is asked for. SceneRecorder takes each draw call a scene
 * makes and appends one SceneCall to m_calls, naming the image by the NamedImage it was given. A
 * test clears m_calls, renders, then filters the record by image name with Of. Only images from an
 * ImageShelf, or null, may reach the recorder, because it casts every image back to NamedImage
 * without checking.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "source/render/SceneDrawTarget.h"
#include "vantor/core/TextUtils.h"
#include "vantor/media/SurfaceAnim.h"

// An image of a given size without a texture, named so a record can tell it apart.
class NamedImage : public SurfaceAnim
{
public:
    // No pixels are loaded, so the size fields are set directly before the 1 by 1 frame grid is
    // set up from them.
    NamedImage(const std::string& name, int32_t width, int32_t height) : m_name(name)
    {
        m_imageWidth = width;
        m_imageHeight = height;
        SetupFrameGrid(1, 1);
    }
    std::string m_name;
};

// The images that exist, by name; anything else is missing.
class ImageShelf
{
public:
    // Adding a name a second time replaces and destroys the earlier image, so pointers already
    // returned for that name no longer point to a live image.
    void Add(const std::string& name, int32_t width, int32_t height)
    {
        m_images[name] = std::make_unique<NamedImage>(name, width, height);
    }
    // Every request is logged in m_loads in order, including repeats and names that are not on the
    // shelf; for those names this returns null.
    SurfaceAnim* Load(const std::string& name)
    {
        m_loads.push_back(name);
        auto it = m_images.find(name);
        return it == m_images.end() ? nullptr : it->second.get();
    }
    std::map<std::string, std::unique_ptr<NamedImage>> m_images;
    std::vector<std::string> m_loads;
};

// One recorded draw. Fields that its kind does not set keep their defaults; for example, a fill
// has an empty image and frameX 0.
struct SceneCall
{
    std::string what;  // "frame", "rotated", "fill", "box", "text", "coloredtext", "wrapped"
    std::string image;
    int32_t frameX = 0;
    int32_t frameY = 0;
    // For text calls both corners hold the anchor point (x, y). For box and wrapped calls it is
    // the integer rect converted to floats.
    Rect dst;
    uint32_t color = 0;
    uint32_t frameColor = 0;
    bool mirrored = false;
    float rotation = 0;
    // Only text, coloredtext and wrapped calls set this.
    float scale = 0;
    int32_t alignment = 0;
    std::string text;
};

// Records every draw. Text measures 8 units a character (colour codes removed) by 16 a line, times scale.
class SceneRecorder : public SceneDrawTarget
{
public:
    void DrawFrame(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                   bool mirrored) override
    {
        SceneCall call = Call("frame", sheet);
        call.frameX = frameX;
        call.frameY = frameY;
        call.dst = dst;
        call.color = color;
        call.mirrored = mirrored;
        m_calls.push_back(call);
    }
    void DrawText(const std::string& text, float x, float y, float scale, uint32_t color, int32_t alignment) override
    {
        SceneCall call = Call("text", nullptr);
        call.text = text;
        call.dst = Rect(x, y, x, y);
        call.scale = scale;
        call.color = color;
        call.alignment = alignment;
        m_calls.push_back(call);
    }
    void FillRect(const Rect& rect, uint32_t color) override
    {
        SceneCall call = Call("fill", nullptr);
        call.dst = rect;
        call.color = color;
        m_calls.push_back(call);
    }
    void DrawFrameRotated(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst, uint32_t color,
                          float rotation, bool mirrored) override
    {
        SceneCall call = Call("rotated", sheet);
        call.frameX = frameX;
        call.frameY = frameY;
        call.dst = dst;
        call.color = color;
        call.rotation = rotation;
        call.mirrored = mirrored;
        m_calls.push_back(call);
    }
    void DrawColorCodedText(const std::string& text, float x, float y, float scale, uint32_t color,
                            int32_t alignment) override
    {
        // The call is recorded through DrawText and then the last entry is relabelled, so
        // coloredtext calls carry exactly the fields that text calls carry.
        DrawText(text, x, y, scale, color, alignment);
        m_calls.back().what = "coloredtext";
    }
    void DrawFramedBox(const RectInt& box, uint32_t fillColor, uint32_t frameColor, SurfaceAnim* frames) override
    {
        SceneCall call = Call("box", frames);
        call.dst = Rect(float(box.left), float(box.top), float(box.right), float(box.bottom));
        call.color = fillColor;
        call.frameColor = frameColor;
        m_calls.push_back(call);
    }
    // The wrap arguments are ignored, so lines break only at '\n'. For "ab\ncde" at scale 2:
    // widest is 3 and lines is 2, giving (48, 64). A trailing newline adds no line, and empty text
    // measures (0, 0).
    Vector2 MeasureWrappedText(const std::string& text, float, float, float scale) override
    {
        size_t widest = 0, lines = 0, start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            widest = std::max(widest, RemoveColorCodes(text.substr(start, end - start)).size());
            lines++;
            start = end + 1;
        }
        return Vector2(float(widest) * 8 * scale, float(lines) * 16 * scale);
    }
    void DrawWrappedText(const std::string& text, const RectInt& rect, float scale, uint32_t color) override
    {
        SceneCall call = Call("wrapped", nullptr);
        call.text = text;
        call.dst = Rect(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom));
        call.scale = scale;
        call.color = color;
        m_calls.push_back(call);
    }

    // Returns copies in draw order. Asking for "" returns every call that has no image, such as
    // fills and text.
    std::vector<SceneCall> Of(const std::string& image) const
    {
        std::vector<SceneCall> found;
        for (const SceneCall& call : m_calls)
            if (call.image == image)
                found.push_back(call);
        return found;
    }

    std::vector<SceneCall> m_calls;

private:
    static SceneCall Call(const std::string& what, SurfaceAnim* sheet)
    {
        SceneCall call;
        call.what = what;
        if (sheet)
            call.image = static_cast<NamedImage*>(sheet)->m_name;
        return call;
    }
};
