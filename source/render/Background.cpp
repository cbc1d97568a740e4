#include "source/render/Background.h"

#include <algorithm>
#include <cmath>

#include "source/render/SceneDrawTarget.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/media/Surface.h"
#include "vantor/media/SurfaceAnim.h"

namespace
{
constexpr float kCloudPixels = 197.0f;
constexpr float kHillPixels = 512.0f;
constexpr float kSunPixels = 161.0f;
// Cloud depths beyond which hill layers 0, 1 and 2 go over the clouds drawn so far.
constexpr float kHillDepths[3] = {0.2f, 0.4f, 0.6f};

uint32_t ColorWord(int32_t r, int32_t g, int32_t b, int32_t a)
{
    return (uint32_t(b) << 24) | (uint32_t(g) << 16) | (uint32_t(r) << 8) | uint32_t(a);
}

// The image's size at a scale with its top-left corner at (x, y).
Rect ScaledRect(SurfaceAnim* image, float x, float y, float scaleX, float scaleY)
{
    return Rect(x, y, x + image->GetFrameWidth() * scaleX, y + image->GetFrameHeight() * scaleY);
}
}  // namespace

uint32_t CloudColorAtDepth(float depth)
{
    return ColorWord(0x60 + int32_t(159 * depth), 0xD7 + int32_t(40 * depth), 0xF2 + int32_t(13 * depth), 0xFF);
}

Background::Background(Loader loader) : m_loader(std::move(loader)) {}

Background::~Background() = default;

void Background::SetWorldRect(const Rect& rect) { m_worldRect = std::make_unique<Rect>(rect); }

void Background::MoveWorldRect(float dx)
{
    if (!m_worldRect)
        return;
    m_worldRect->left += dx;
    m_worldRect->right += dx;
}

void Background::InitClouds(int32_t count)
{
    m_cloudCount = std::max(count, 0);
    m_clouds.assign(size_t(m_cloudCount), Cloud());
    for (Cloud& cloud : m_clouds)
        InitCloud(cloud);
}

void Background::InitCloud(Cloud& cloud)
{
    const Rect rect = m_worldRect ? *m_worldRect : Rect();
    cloud.depth = RandomFloatBetween(0.1f, 1.0f);
    cloud.flip = RandomFloatBetween(0.0f, 1.0f) < 0.5f ? 1 : 0;
    cloud.x = RandomFloatBetween(0, (rect.right - rect.left) / cloud.depth) + rect.left / cloud.depth;
    cloud.y = RandomFloatBetween(0, (rect.bottom - rect.top) * 0.5f / cloud.depth) + rect.top / cloud.depth;
    cloud.speed = RandomFloatBetween(-0.05f, -1.0f);
    cloud.unused = 0;
    cloud.color = CloudColorAtDepth(cloud.depth);
}

void Background::Update(float frameStep)
{
    const Rect rect = m_worldRect ? *m_worldRect : Rect();
    for (Cloud& cloud : m_clouds)
    {
        cloud.x += frameStep * cloud.speed;
        if (cloud.x < (rect.left - kCloudPixels * m_scale.x * cloud.depth) / cloud.depth ||
            cloud.x > rect.right / cloud.depth)
        {
            InitCloud(cloud);
            cloud.x = rect.right / cloud.depth;
        }
    }
}

void Background::LoadImages()
{
    if (m_loaded || !m_loader)
        return;
    m_loaded = true;
    auto load = [this](const char* name) {
        SurfaceAnim* image = m_loader(name);
        if (image)
        {
            // Stretched and linearly filtered, an image rounds its filter weights by where it lies in its texture:
            // the sky keeps textures of its own and the look it always had (it is drawn apart, under its mask).
            image->SetPackIntoAtlas(false);
            image->SetupFrameGrid(1, 1);
            image->SetBlendMode(Surface::BlendPremultiplied);
        }
        return image;
    };
    m_sun = load(kSunImage);
    for (int32_t layer = 0; layer < 3; layer++)
        m_hills[layer] = load(kHillImages[layer]);
    m_cloudImage = load(kCloudImage);
}

void Background::ReleaseImages(const Loader& findLoaded)
{
    SurfaceAnim* images[] = {m_sun, m_hills[0], m_hills[1], m_hills[2], m_cloudImage};
    if (!m_loaded)
    {
        const char* names[] = {kSunImage, kHillImages[0], kHillImages[1], kHillImages[2], kCloudImage};
        for (size_t i = 0; i < 5; i++)
            images[i] = findLoaded ? findLoaded(names[i]) : nullptr;
    }
    // One loaded from memory has no file to upload itself from again.
    for (SurfaceAnim* image : images)
        if (image && !image->GetFileName().empty())
            image->ReleaseTexture();
}

void Background::Render(SceneDrawTarget& target, const Vector2& screenSize, float cameraX, float cameraY,
                        float detail)
{
    LoadImages();
    target.FillRect(Rect(0, 0, screenSize.x, screenSize.y), kSkyColor);
    if (detail <= 0.1f)
        return;
    if (m_sun)
    {
        const float s = screenSize.x / kSunPixels / 6.0f;
        target.DrawFrame(m_sun, 0, 0, ScaledRect(m_sun, 0.7f * screenSize.x, 0.1f * screenSize.y, s, s), 0xFFFFFFFF,
                         false);
    }
    if (m_clouds.empty())
        return;
    // Near clouds over far ones. The order barely changes between frames, so an insertion sort (stable, and
    // without the buffer a library sort would allocate) is a pass over the clouds.
    for (size_t i = 1; i < m_clouds.size(); i++)
    {
        const Cloud cloud = m_clouds[i];
        size_t j = i;
        for (; j > 0 && cloud.depth < m_clouds[j - 1].depth; j--)
            m_clouds[j] = m_clouds[j - 1];
        m_clouds[j] = cloud;
    }
    bool drawn[3] = {false, false, false};
    if (detail > 0.4f)
    {
        for (Cloud& cloud : m_clouds)
        {
            if (detail > 0.8f)
                cloud.color = ColorWord(255, 255, 255, int32_t(cloud.depth * 255));
            if (m_cloudImage)
                target.DrawFrame(m_cloudImage, 0, 0,
                                 ScaledRect(m_cloudImage, cloud.x * cloud.depth - cameraX,
                                            cloud.y * cloud.depth - cameraY, cloud.depth * m_scale.x,
                                            cloud.depth * m_scale.y),
                                 cloud.color, cloud.flip == 1);
            for (int32_t layer = 0; layer < 3; layer++)
                if (!drawn[layer] && cloud.depth > kHillDepths[layer])
                {
                    DrawHills(target, screenSize, layer, cameraX);
                    drawn[layer] = true;
                }
        }
    }
    for (int32_t layer = 0; layer < 3; layer++)
        if (!drawn[layer])
            DrawHills(target, screenSize, layer, cameraX);
}

void Background::DrawHills(SceneDrawTarget& target, const Vector2& screenSize, int32_t layer, float cameraX)
{
    SurfaceAnim* image = m_hills[layer];
    const float b = screenSize.x / kHillPixels;
    const float copyWidth = b * kHillPixels;
    // A screen without width would never be covered.
    if (!image || !(copyWidth > 0) || !std::isfinite(cameraX))
        return;
    float bottom = screenSize.y + 2;
    if (layer == 0)
        bottom -= 46 * b;
    else if (layer == 1)
        bottom += 60 * b;
    // The first copy starts at or left of the screen's left edge for any camera x, negative ones included.
    float x = std::fmod(std::floor(-cameraX * (layer + 1) * 0.2f * m_scale.x), copyWidth);
    if (x > 0)
        x -= copyWidth;
    const float height = image->GetFrameHeight() * b;
    for (; x < screenSize.x; x += copyWidth)
        target.DrawFrame(image, 0, 0, Rect(x, bottom - height, x + image->GetFrameWidth() * b, bottom), 0xFFFFFFFF,
                         false);
}
