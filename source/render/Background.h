#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/MathTypes.h"

class SceneDrawTarget;
class SurfaceAnim;

constexpr const char* kSunImage = "game/sun.qvtex";
constexpr const char* kCloudImage = "game/cloud.qvtex";
// Hill layers 0 (far) to 2 (near).
constexpr const char* kHillImages[3] = {"game/hills3.qvtex", "game/hills2.qvtex", "game/hills1.qvtex"};
constexpr uint32_t kSkyColor = 0xF2D760FF;
constexpr int32_t kWorldCloudCount = 50;

// The sky behind the world and the title screen: a flat colour, a sun, three parallax hill layers and
// drifting clouds at random depths, near ones over far ones, the hill layers between them.
class Background
{
public:
    // Loads an image by its name relative to the program directory; null when missing.
    using Loader = std::function<SurfaceAnim*(const std::string& name)>;

    struct Cloud
    {
        float x = 0;  // depth space: a world position divided by the depth
        float y = 0;
        float speed = 0;  // per frame step; negative drifts left
        float unused = 0;
        float depth = 1;  // 0.1 (far) to 1 (near)
        uint8_t flip = 0;
        uint32_t color = 0xFFFFFFFF;
    };

    explicit Background(Loader loader);
    virtual ~Background();

    void SetWorldRect(const Rect& rect);
    const Rect* GetWorldRect() const { return m_worldRect.get(); }
    void MoveWorldRect(float dx);
    void SetScale(float x, float y) { m_scale = Vector2(x, y); }
    void InitClouds(int32_t count);
    const std::vector<Cloud>& GetClouds() const { return m_clouds; }

    // Drifts the clouds by the frame step; one that leaves the world rectangle comes back from the right.
    void Update(float frameStep);
    // detail is the graphic detail 0..1: up to 0.1 only the fill, up to 0.4 no clouds, above 0.8 clouds turn
    // translucent white for good.
    void Render(SceneDrawTarget& target, const Vector2& screenSize, float cameraX, float cameraY, float detail);
    // Gives the textures of the sun, hills and cloud back (while nothing shows the sky); each image uploads itself
    // again from its file when it is next drawn, as it was. Before this sky has drawn them, the images are the ones
    // findLoaded gives: another sky's (the title's), loaded already, or none.
    void ReleaseImages(const Loader& findLoaded);

private:
    void InitCloud(Cloud& cloud);
    void LoadImages();
    void DrawHills(SceneDrawTarget& target, const Vector2& screenSize, int32_t layer, float cameraX);

    Loader m_loader;
    bool m_loaded = false;
    std::unique_ptr<Rect> m_worldRect;
    Vector2 m_scale{1.0f, 1.0f};
    SurfaceAnim* m_sun = nullptr;
    SurfaceAnim* m_hills[3] = {nullptr, nullptr, nullptr};
    SurfaceAnim* m_cloudImage = nullptr;
    int32_t m_cloudCount = kWorldCloudCount;
    std::vector<Cloud> m_clouds;
};

// The colour of a cloud at a depth: the sky colour brightened toward white, which it reaches at depth 1.
uint32_t CloudColorAtDepth(float depth);
