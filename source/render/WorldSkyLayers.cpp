#include "source/render/WorldSkyLayers.h"

#include "source/render/SceneDrawTarget.h"
#include "vantor/media/SurfaceAnim.h"

WorldSkyLayers::WorldSkyLayers(Background::Loader loader, SceneDrawTarget& target)
    : m_loader(loader), m_target(target), m_background(std::move(loader))
{}

void WorldSkyLayers::Init(const Rect& worldRect)
{
    m_background.SetWorldRect(worldRect);
    m_background.InitClouds(kWorldCloudCount);
}

void WorldSkyLayers::Update(float dt, float frameStep)
{
    m_particles.Update(dt);
    m_background.Update(frameStep);
}

void WorldSkyLayers::DrawSky(const Vector2& cameraPos, const Vector2& screenSize, float graphicDetail)
{
    m_background.Render(m_target, screenSize, cameraPos.x, cameraPos.y, graphicDetail);
}

void WorldSkyLayers::DrawParticles(const WorldCamera& camera)
{
    if (!m_sheetTried && m_loader)
    {
        m_sheetTried = true;
        m_particleSheet = m_loader(kParticleSheet);
        if (m_particleSheet)
            m_particleSheet->SetupFrameGridBySize(32, 32);
    }
    m_particles.Render(camera, m_target, m_particleSheet);
}
