#include "source/Component/GameWorld.h"

#include "source/Server/World.h"

GameWorld::GameWorld(std::unique_ptr<World> world, TileSheetManager& sheets)
    : m_world(std::move(world)), m_renderer(*m_world, sheets, m_target, m_environment)
{
    m_renderer.InitBackground();
}

GameWorld::~GameWorld() = default;

Rect GameWorld::GetCameraView() { return m_renderer.GetCamera().GetViewRect(); }

void GameWorld::Update(float screenWidth, float screenHeight, float zoom)
{
    m_renderer.Update(screenWidth, screenHeight, zoom, zoom);
}

void GameWorld::Render()
{
    // Not flushed here: the bubbles and effects drawn next join the world's runs (the render step flushes).
    m_renderer.Render(0, 0);
}
