#pragma once

#include <cstdint>
#include <memory>

#include "source/render/WorldDrawTarget.h"
#include "source/render/WorldRenderEnvironment.h"
#include "source/render/WorldRenderer.h"

class Rect;
class TileSheetManager;
class World;

// The world the player is in, with what shows it: the renderer and its camera, drawing with the app's item tile
// sheets. It exists only for a world blob that loaded.
class GameWorld
{
public:
    GameWorld(std::unique_ptr<World> world, TileSheetManager& sheets);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    World& GetWorld() { return *m_world; }
    WorldRenderer& GetRenderer() { return m_renderer; }
    // Where dust, sparks and spirits are emitted.
    ParticleSystem& GetParticles() { return m_environment.GetParticles(); }
    // The camera's view in world pixels.
    Rect GetCameraView();
    // Moves the camera for the screen and zoom (every frame, before drawing).
    void Update(float screenWidth, float screenHeight, float zoom);
    // Draws the world and flushes the shared batcher.
    void Render();

private:
    std::unique_ptr<World> m_world;
    BatchedWorldDrawTarget m_target;
    AppWorldRenderEnvironment m_environment;
    WorldRenderer m_renderer;
};
