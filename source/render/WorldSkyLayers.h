#pragma once

#include "source/render/Background.h"
#include "source/render/ParticleSystem.h"

class SceneDrawTarget;
class WorldCamera;

// The world's own sky and particles: what the world renderer draws first (the sky) and last (the particles). A sky
// that goes undrawn for kSkyHiddenSeconds of updates (the world's tiles cover the view) gives its images' textures
// back until it is drawn again.
class WorldSkyLayers
{
public:
    // findLoaded gives an image only when it is loaded already (see Background::ReleaseImages).
    WorldSkyLayers(Background::Loader loader, SceneDrawTarget& target, Background::Loader findLoaded = nullptr);

    // A new world: clouds over its area.
    void Init(const Rect& worldRect);
    static constexpr float kSkyHiddenSeconds = 0.5f;

    // dt in seconds for the particles and the time the sky has been hidden, the frame step for the clouds.
    void Update(float dt, float frameStep);
    void DrawSky(const Vector2& cameraPos, const Vector2& screenSize, float graphicDetail);
    void DrawParticles(const WorldCamera& camera);

    Background& GetBackground() { return m_background; }
    ParticleSystem& GetParticles() { return m_particles; }

private:
    Background::Loader m_loader;
    Background::Loader m_findLoaded;
    SceneDrawTarget& m_target;
    Background m_background;
    ParticleSystem m_particles;
    SurfaceAnim* m_particleSheet = nullptr;
    bool m_sheetTried = false;
    bool m_skyDrawnSinceUpdate = false;
    float m_skyHiddenFor = 0;
    bool m_skyReleased = false;
};
