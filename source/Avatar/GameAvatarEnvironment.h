#pragma once

// The avatars' view of the running game: the app's clocks, the game logic's sends, camera, positioned sound,
// speech bubbles, world particles and player's items, the entity tree and the "InputMenu" arcade input.

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/GameAvatarRenderEnvironment.h"

class NetObjectManager;

class GameAvatarEnvironment : public AvatarEnvironment
{
public:
    explicit GameAvatarEnvironment(NetObjectManager& objects) : m_objects(objects) {}

    uint32_t GetSystemMs() override;
    uint32_t GetGameMs() override;
    void SendState(const KrellUpdatePacket& state, bool reliable) override;
    void SendTileEdit(int32_t tileX, int32_t tileY, int32_t itemId, bool facingLeft) override;
    void SendTileUse(int32_t tileX, int32_t tileY) override;
    void ZoomCamera(float zoom, uint32_t durationMs) override;
    bool GetCameraView(Rect& view) override;
    float GetGraphicDetail() override { return m_render.GetGraphicDetail(); }
    bool IsPauseMenuOpen() override;
    NetAvatar* GetLocalAvatar() override;
    void CollectObject(WorldObject& object) override;
    void PlayPositionedSound(const std::string& file, float x, float y) override;
    void ShowTileText(const Tile& tile, const std::string& text) override;
    void EmitParticle(ParticleKind kind, float x, float y, float rotation, float param) override;
    void SetWornClothing(const uint16_t* ids) override;
    void GetDirectionKeys(bool& left, bool& right) override;
    void SetDirectionKey(int index, bool down) override;
    AvatarRenderEnvironment* GetRenderEnvironment() override { return &m_render; }

private:
    NetObjectManager& m_objects;
    GameAvatarRenderEnvironment m_render;
};
