/*
 * Answers the avatar renderer's questions from the running game. The camera and active item come
 * from the game logic, images and the graphic detail setting from the app, and screen size and
 * tablet checks from the platform. Each lookup through the game logic, app or resource manager
 * falls back when that instance is absent: null for the camera and images, 1.0 for graphic detail
 * and 0 for the active item.
 */
#include "source/Avatar/GameAvatarRenderEnvironment.h"

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/GameWorld.h"
#include "source/Component/LevelTouchComponent.h"
#include "source/render/SceneDrawTarget.h"
#include "vantor/core/BaseApp.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// Lines of font slot 0 a screen's height holds for name tags; more on a tablet's small screen.
constexpr float kNameTagLines = 24.0f;
// More lines to a screen's height means a smaller font scale, so tablets get smaller name tags.
constexpr float kTabletNameTagLines = 46.0f;
}  // namespace

// The batcher is owned here and handed out by reference from GetTarget.
GameAvatarRenderEnvironment::GameAvatarRenderEnvironment() : m_target(std::make_unique<BatchedSceneDrawTarget>()) {}

// Defined here, where BatchedSceneDrawTarget is a complete type, because unique_ptr needs the full
// type to destroy it and the header only forward-declares it.
GameAvatarRenderEnvironment::~GameAvatarRenderEnvironment() = default;

const WorldCamera* GameAvatarRenderEnvironment::GetCamera()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic ? logic->GetWorldCamera() : nullptr;
}

SceneDrawTarget& GameAvatarRenderEnvironment::GetTarget() { return *m_target; }

SurfaceAnim* GameAvatarRenderEnvironment::LoadImage(const std::string& name)
{
    ResourceManager* resources = GetResourceManager();
    // Most clothing sheets are drawn by no avatar in sight: each is uploaded when something is first drawn from it.
    return resources ? resources->GetSurfaceResource(name, Surface::TextureNearestClamp, true, true) : nullptr;
}

uint32_t GameAvatarRenderEnvironment::GetSystemMs() { return GetTickMs(TimingSystem::System); }

float GameAvatarRenderEnvironment::GetGraphicDetail()
{
    App* app = AppInstance();
    return app ? app->GetSaveVar("graphic_detail")->GetFloat() : 1.0f;
}

Vector2 GameAvatarRenderEnvironment::GetScreenSize() { return GetScreenSizeF(); }

float GameAvatarRenderEnvironment::GetNameTagScale()
{
    return FitFontScaleToScreenLines(0, 1.0f, IsTabletScreen() ? kTabletNameTagLines : kNameTagLines);
}

int32_t GameAvatarRenderEnvironment::GetActiveItem()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic ? logic->GetActiveItem() : 0;
}

// The :: selects the global function, so this call does not recurse into this member.
bool GameAvatarRenderEnvironment::IsTouchInReach() { return ::IsTouchInReach(); }

