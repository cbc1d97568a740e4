#include "source/Component/GameWorld.h"

#include "source/App.h"
#include "source/Server/World.h"
#include "source/gui/ConsoleLoggers.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/Surface.h"

namespace
{
// Sheets come from the cache (downloaded item files) before the program directory; pixel art wants nearest
// filtering.
SurfaceAnim* LoadSheet(const std::string& name)
{
    App* app = AppInstance();
    if (!app)
        return nullptr;
    return app->GetResourceManager().GetSurfaceResource(app->GetCachedOrBasePath(name), Surface::TextureNearestClamp,
                                                        false);
}

void ConsoleLine(const std::string& line) { LogToConsole("%s", line.c_str()); }
}  // namespace

GameWorld::GameWorld(std::unique_ptr<World> world, ItemInfoManager& items)
    : m_world(std::move(world)),
      m_sheets(items, &LoadSheet, &ConsoleLine),
      m_renderer(*m_world, m_sheets, m_target, m_environment)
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
    m_renderer.Render(0, 0);
    GetSharedBatcher().Flush();
}
