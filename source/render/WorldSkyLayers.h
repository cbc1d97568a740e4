#pragma once

#include "source/render/Background.h"
#include "source/render/ParticleSystem.h"

class SceneDrawTarget;
class WorldCamera;

// The world's own sky and particles: what the world renderer draws first (the sky) and last (the particles).
class WorldSkyLayers
{
public:
    WorldSkyLayers(Background::Loader loader, SceneDrawTarget& target);

    // A new world: clouds over its area.
    void Init(const Rect& worldRect);
    // dt in seconds for the particles, the frame step for the clouds.
    void Update(float dt, float frameStep);
    void DrawSky(const Vector2& cameraPos, const Vector2& screenSize, float graphicDetail);
    void DrawParticles(const WorldCamera& camera);

    Background& GetBackground() { return m_background; }
    ParticleSystem& GetParticles() { return m_particles; }

private:
    Background::Loader m_loader;
    SceneDrawTarget& m_target;
    Background m_background;
    ParticleSystem m_particles;
    SurfaceAnim* m_particleSheet = nullptr;
    bool m_sheetTried = false;
};
