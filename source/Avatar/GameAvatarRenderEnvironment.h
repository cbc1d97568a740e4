#pragma once

#include <memory>

#include "source/Avatar/AvatarRenderEnvironment.h"

class BatchedSceneDrawTarget;

// The running game's: the world renderer's camera, the shared batcher, the app's resource manager, clock, save
// variables and screen, the game logic's active item and the world's particles.
class GameAvatarRenderEnvironment : public AvatarRenderEnvironment
{
public:
    GameAvatarRenderEnvironment();
    ~GameAvatarRenderEnvironment() override;

    const WorldCamera* GetCamera() override;
    SceneDrawTarget& GetTarget() override;
    SurfaceAnim* LoadImage(const std::string& name) override;
    uint32_t GetSystemMs() override;
    float GetGraphicDetail() override;
    Vector2 GetScreenSize() override;
    float GetNameTagScale() override;
    int32_t GetActiveItem() override;
    bool IsTouchInReach() override;

private:
    std::unique_ptr<BatchedSceneDrawTarget> m_target;
};
