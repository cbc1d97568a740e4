#pragma once

// What an avatar needs from the game around it: the clocks, the connection's sends, the camera, the local
// avatar and the arcade input. The game's own is GameAvatarEnvironment; tests give their own.

#include <cstdint>
#include <string>

class AvatarRenderEnvironment;
class NetAvatar;
class Rect;
struct KrellUpdatePacket;
struct WorldObject;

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
    virtual bool IsPauseMenuOpen() = 0;
    virtual NetAvatar* GetLocalAvatar() = 0;
    virtual void CollectObject(WorldObject& object) = 0;
    // The arcade input's left and right direction keys (index 0 left, 1 right): read, and pressed or released
    // without a key event. Nothing is held without an arcade input.
    virtual void GetDirectionKeys(bool& left, bool& right) = 0;
    virtual void SetDirectionKey(int index, bool down) = 0;
    // What the avatars draw with and emit particles into; without one nothing is drawn or emitted.
    virtual AvatarRenderEnvironment* GetRenderEnvironment() { return nullptr; }
};
