#include "source/render/WorldRenderEnvironment.h"

#include "source/App.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Services.h"

uint32_t AppWorldRenderEnvironment::GetSystemMs() const
{
    App* app = AppInstance();
    return app ? app->GetTickMs(TimingSystem::System) : 0;
}

float AppWorldRenderEnvironment::GetGraphicDetail() const
{
    App* app = AppInstance();
    return app ? app->GetSaveVar("graphic_detail")->GetFloat() : 1.0f;
}

float AppWorldRenderEnvironment::GetMusicVolumeSetting() const
{
    App* app = AppInstance();
    return app ? app->GetSaveVar("music_vol")->GetFloat() : 1.0f;
}

void AppWorldRenderEnvironment::PlayPositionedSound(const std::string& file, const Vector2& pos)
{
    // Positioned sound arrives with the game logic; until then the sound plays plainly.
    (void)pos;
    App* app = AppInstance();
    if (AudioManager* audio = AudioManagerInstance(); audio && app)
        audio->Play(app->GetCachedOrBasePath(file));
}

void AppWorldRenderEnvironment::PlayLoopMusic(const std::string& file)
{
    App* app = AppInstance();
    if (AudioManager* audio = AudioManagerInstance(); audio && app)
        audio->Play(app->GetCachedOrBasePath(file), true, true);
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
