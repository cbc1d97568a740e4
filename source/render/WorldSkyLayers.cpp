/*
 * Keeps the world's sky background and particles in step. Update advances both and counts how long
 * no DrawSky call has come between updates; past kSkyHiddenSeconds it releases the sky's images
 * once, and DrawSky re-arms that release. DrawParticles loads the particle sheet on its first
 * call.
 */
#include "source/render/WorldSkyLayers.h"

#include "source/render/SceneDrawTarget.h"
#include "vantor/media/SurfaceAnim.h"

// Members initialise in declaration order, so m_loader copies loader before m_background takes it
// by move.
WorldSkyLayers::WorldSkyLayers(Background::Loader loader, SceneDrawTarget& target, Background::Loader findLoaded)
    : m_loader(loader), m_findLoaded(std::move(findLoaded)), m_target(target), m_background(std::move(loader))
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
    // A draw since the last update resets the count; with dt 0.2 and no draws, it reaches 0.6 on
    // the third update and releases.
    m_skyHiddenFor = m_skyDrawnSinceUpdate ? 0 : m_skyHiddenFor + dt;
    m_skyDrawnSinceUpdate = false;
    if (!m_skyReleased && m_skyHiddenFor >= kSkyHiddenSeconds)
    {
        // The driver's copies of images no frame shows go back to the system; the frame that shows the sky again
        // reads them from their files.
        m_background.ReleaseImages(m_findLoaded);
        m_skyReleased = true;
    }
}

void WorldSkyLayers::DrawSky(const Vector2& cameraPos, const Vector2& screenSize, float graphicDetail)
{
    m_skyDrawnSinceUpdate = true;
    m_skyReleased = false;
    m_background.Render(m_target, screenSize, cameraPos.x, cameraPos.y, graphicDetail);
}

void WorldSkyLayers::DrawParticles(const WorldCamera& camera)
{
    if (!m_sheetTried && m_loader)
    {
        // Tried only once: a failed load leaves the sheet null for every later call, with no
        // retry.
        m_sheetTried = true;
        m_particleSheet = m_loader(kParticleSheet);
        if (m_particleSheet)
            m_particleSheet->SetupFrameGridBySize(32, 32);
    }
    m_particles.Render(camera, m_target, m_particleSheet);
}
