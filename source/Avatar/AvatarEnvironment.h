#pragma once

// What an avatar needs from the game around it: the clocks, the connection's sends, the camera, the local
// avatar, the arcade input, and the sounds, tile texts, particles and worn clothing its actions show. The
// game's own is GameAvatarEnvironment; tests give their own.

#include <cstdint>
#include <string>

class AvatarRenderEnvironment;
class NetAvatar;
class Rect;
struct KrellUpdatePacket;
struct Tile;
struct WorldObject;
enum class ParticleKind : int32_t;

class AvatarEnvironment
{
public:
    virtual ~AvatarEnvironment() = default;

    // Milliseconds of the system clock (state timing) and of the game clock (physics).
    virtual uint32_t GetSystemMs() = 0;
    virtual uint32_t GetGameMs() = 0;
    // The local avatar's state: message kind 4, the record, channel 0.
    virtual void SendState(const KrellUpdatePacket& state, bool reliable) = 0;
    virtual void SendTileEdit(int32_t tileX, int32_t tileY, int32_t itemId, bool facingLeft) = 0;
    virtual void SendTileUse(int32_t tileX, int32_t tileY) = 0;
    // The game logic's "OnZoomCamera".
    virtual void ZoomCamera(float zoom, uint32_t durationMs) = 0;
    // The camera's view in world units; false without one.
    virtual bool GetCameraView(Rect& view) = 0;
    // The saved "graphic_detail", 0 to 1: below kRemoteCollisionDetail other players move without collision.
    virtual float GetGraphicDetail() = 0;
    virtual bool IsPauseMenuOpen() = 0;
    virtual NetAvatar* GetLocalAvatar() = 0;
    virtual void CollectObject(WorldObject& object) = 0;
    // A sound at world pixels (x, y), louder nearer the view's centre; nothing outside a world.
    virtual void PlayPositionedSound(const std::string& file, float x, float y) = 0;
    // A one-line text over the tile in the speech bubbles.
    virtual void ShowTileText(const Tile& tile, const std::string& text) = 0;
    // Into the world's particles; nothing outside a world.
    virtual void EmitParticle(ParticleKind kind, float x, float y, float rotation, float param) = 0;
    // The player's items wear exactly these clothing ids, one per clothing slot (the local avatar's).
    virtual void SetWornClothing(const uint16_t* ids) = 0;

    // A puff of dust at the tile's centre: for an edit only when the tile has a foreground or background, for a
    // hit always.
    void EmitTileDust(const Tile& tile);
    void EmitHitDust(const Tile& tile);

    // The arcade input's left and right direction keys (index 0 left, 1 right): read, and pressed or released
    // without a key event. Nothing is held without an arcade input.
    virtual void GetDirectionKeys(bool& left, bool& right) = 0;
    virtual void SetDirectionKey(int index, bool down) = 0;
    // What the avatars draw with and emit particles into; without one nothing is drawn or emitted.
    virtual AvatarRenderEnvironment* GetRenderEnvironment() { return nullptr; }
};
