/*
 * Links the world renderer to the running app. The sky and particle layers are owned here and draw
 * through a batched scene target. Clocks, save variables, audio, positioned sounds, the local
 * avatar and networked objects are fetched from the app, audio and game-logic instances on each
 * call. When an instance is missing, these calls return a neutral value (0 ms, user id -1, a
 * setting of 1.0, a zero position) or do nothing. The sky calls reach m_sky directly, because the
 * constructor always creates it.
 */
#include "source/render/WorldRenderEnvironment.h"

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Server/NetObjectManager.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/WorldSkyLayers.h"
#include "vantor/core/BaseApp.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Services.h"

namespace
{
SurfaceAnim* LoadShippedImage(const std::string& name)
{
    ResourceManager* resources = GetResourceManager();
    return resources ? resources->GetCachedSurfaceAnim(name) : nullptr;
}

// The image when it is loaded already (by the title's sky), without loading it.
SurfaceAnim* FindShippedImage(const std::string& name)
{
    ResourceManager* resources = GetResourceManager();
    return resources ? resources->FindSurfaceAnim(name) : nullptr;
}
}  // namespace

// m_target is declared before m_sky, so it is built first and is valid when m_sky is handed
// *m_target. Reordering the members would pass a reference to an unbuilt target.
AppWorldRenderEnvironment::AppWorldRenderEnvironment()
    : m_target(std::make_unique<BatchedSceneDrawTarget>()),
      m_sky(std::make_unique<WorldSkyLayers>(&LoadShippedImage, *m_target, &FindShippedImage))
{}

// The destructor is defined here, where the layer types are complete, so the unique_ptrs can
// delete them. The header only forward-declares them.
AppWorldRenderEnvironment::~AppWorldRenderEnvironment() = default;

void AppWorldRenderEnvironment::InitSky(const Rect& worldRect) { m_sky->Init(worldRect); }

void AppWorldRenderEnvironment::UpdateSkyAndParticles()
{
    BaseApp* app = GetLiveBaseApp();
    if (app)
        m_sky->Update(float(app->GetGameTimer().GetDeltaMs()) / 1000.0f, app->GetGameTimer().GetFrameStep());
}

void AppWorldRenderEnvironment::DrawSky(const Vector2& cameraPos, float graphicDetail)
{
    m_sky->DrawSky(cameraPos, GetScreenSizeF(), graphicDetail);
}

void AppWorldRenderEnvironment::DrawParticles(const WorldCamera& camera) { m_sky->DrawParticles(camera); }

ParticleSystem& AppWorldRenderEnvironment::GetParticles() { return m_sky->GetParticles(); }

uint32_t AppWorldRenderEnvironment::GetSystemMs() const
{
    App* app = AppInstance();
    // With no app, time reads as 0.
    return app ? app->GetTickMs(TimingSystem::System) : 0;
}

float AppWorldRenderEnvironment::GetGraphicDetail() const
{
    App* app = AppInstance();
    // With no app, full detail (1.0) is assumed, so shadows stay on.
    return app ? app->GetSaveVar("graphic_detail")->GetFloat() : 1.0f;
}

float AppWorldRenderEnvironment::GetMusicVolumeSetting() const
{
    App* app = AppInstance();
    // With no app, the music setting reads as full volume.
    return app ? app->GetSaveVar("music_vol")->GetFloat() : 1.0f;
}

void AppWorldRenderEnvironment::PlayPositionedSound(const std::string& file, const Vector2& pos)
{
    // The game logic sets the volume from the camera view.
    if (GameLogicComponent* logic = GameLogicInstance())
        logic->PlayPositionedSound(pos.x, pos.y, file);
}

void AppWorldRenderEnvironment::PlayLoopMusic(const std::string& file)
{
    App* app = AppInstance();
    // The path already names the program directory or the cache.
    if (AudioManager* audio = AudioManagerInstance(); audio && app)
        audio->Play(app->GetCachedOrBasePath(file), true, true, false);
}

void AppWorldRenderEnvironment::SetMusicVolume(float volume)
{
    if (AudioManager* audio = AudioManagerInstance())
        audio->SetMusicVolume(volume);
}

void AppWorldRenderEnvironment::StopMusic()
{
    if (AudioManager* audio = AudioManagerInstance())
        audio->StopMusic();
}

namespace
{
NetAvatar* LocalAvatar()
{
    GameLogicComponent* logic = GameLogicInstance();
    // This is the single lookup shared by the three avatar queries below. A missing game logic
    // counts as no avatar.
    return logic ? logic->GetLocalAvatar() : nullptr;
}
}  // namespace

bool AppWorldRenderEnvironment::HasLocalAvatar() const { return LocalAvatar() != nullptr; }

int32_t AppWorldRenderEnvironment::GetLocalUserId() const
{
    NetAvatar* avatar = LocalAvatar();
    // -1 is the user id when there is no local avatar.
    return avatar ? avatar->GetUserId() : -1;
}

Vector2 AppWorldRenderEnvironment::GetLocalAvatarPos() const
{
    NetAvatar* avatar = LocalAvatar();
    // With no avatar, the position is the zero vector.
    return avatar ? avatar->GetPos() : Vector2();
}

void AppWorldRenderEnvironment::DrawNetObjectShadows()
{
    // Without game logic there are no networked objects to draw.
    if (GameLogicInstance())
        GameLogicInstance()->GetNetObjects().DrawShadows();
}

void AppWorldRenderEnvironment::DrawNetObjects()
{
    if (GameLogicInstance())
        GameLogicInstance()->GetNetObjects().DrawObjects();
}
