#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vantor/core/MathTypes.h"

class BatchedSceneDrawTarget;
class ParticleSystem;
class WorldCamera;
class WorldSkyLayers;

// What the world renderer needs from around it: the local player, clocks, settings, sound and music, and the
// layers later parts of the game draw (sky, avatars, particles), which draw nothing until they exist.
class WorldRenderEnvironment
{
public:
    virtual ~WorldRenderEnvironment() = default;

    virtual bool HasLocalAvatar() const = 0;
    virtual int32_t GetLocalUserId() const = 0;
    // The local avatar's top-left corner.
    virtual Vector2 GetLocalAvatarPos() const = 0;
    virtual uint32_t GetSystemMs() const = 0;
    // The save variables "graphic_detail" and "music_vol".
    virtual float GetGraphicDetail() const = 0;
    virtual float GetMusicVolumeSetting() const = 0;
    // Names reaching these have passed the safe-name check.
    virtual void PlayPositionedSound(const std::string& file, const Vector2& pos) = 0;
    virtual void PlayLoopMusic(const std::string& file) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic() = 0;

    // Layers of later parts of the game.
    virtual void InitSky(const Rect& worldRect) { (void)worldRect; }
    virtual void UpdateSkyAndParticles() {}
    virtual void DrawSky(const Vector2& cameraPos, float graphicDetail)
    {
        (void)cameraPos;
        (void)graphicDetail;
    }
    virtual void DrawNetObjectShadows() {}
    virtual void DrawNetObjects() {}
    virtual void DrawParticles(const WorldCamera& camera) { (void)camera; }
};

// The running game's environment: the app's clocks, save variables, audio manager, cached files and the game
// logic's avatars.
class AppWorldRenderEnvironment : public WorldRenderEnvironment
{
public:
    AppWorldRenderEnvironment();
    ~AppWorldRenderEnvironment() override;

    bool HasLocalAvatar() const override;
    int32_t GetLocalUserId() const override;
    Vector2 GetLocalAvatarPos() const override;
    uint32_t GetSystemMs() const override;
    float GetGraphicDetail() const override;
    float GetMusicVolumeSetting() const override;
    void PlayPositionedSound(const std::string& file, const Vector2& pos) override;
    void PlayLoopMusic(const std::string& file) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;

    // The sky behind the world and the particles over it.
    void InitSky(const Rect& worldRect) override;
    void UpdateSkyAndParticles() override;
    void DrawSky(const Vector2& cameraPos, float graphicDetail) override;
    void DrawNetObjectShadows() override;
    void DrawNetObjects() override;
    void DrawParticles(const WorldCamera& camera) override;
    // Where dust, sparks and spirits are emitted.
    ParticleSystem& GetParticles();

private:
    std::unique_ptr<BatchedSceneDrawTarget> m_target;
    std::unique_ptr<WorldSkyLayers> m_sky;
};
