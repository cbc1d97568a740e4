#pragma once

// A player in the world: the local one, moved by this client's physics from its controller's keys and reported
// by its sender, or another one, moved toward the states its receiver interpolates. The local physics runs in
// fixed steps of 1/60 s (the rate the game's numbers were tuned at), so the path does not depend on the frame
// rate; each frame's game time goes into an accumulator spent in whole steps.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/Avatar/AvatarData.h"
#include "source/Avatar/AvatarRenderer.h"
#include "source/Server/NetObject.h"

class AvatarEnvironment;
class AvatarPacketReceiver;
class AvatarPacketSender;
class NetControllerBase;
class SurfaceAnim;
struct WorldObject;
class VariantList;
struct KrellUpdatePacket;

enum class FreezeState : int32_t
{
    Normal = 0,
    Frozen = 1,
    Dead = 2
};

class NetAvatar : public NetMoving
{
public:
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    static constexpr float kMaxFrameMs = 100.0f;
    static constexpr float kGravity = 1000.0f;
    static constexpr float kEarlyReleaseGravity = 6000.0f;
    static constexpr float kBouncedGravity = 5250.0f;
    static constexpr float kMaxFallSpeed = 400.0f;
    static constexpr float kWalkAccel = 1200.0f;
    static constexpr float kMaxWalkSpeed = 250.0f;
    static constexpr float kFriction = 1200.0f;
    static constexpr float kJumpSpeed = -450.0f;
    static constexpr float kFaceSeconds = 3.0f;
    // Beyond this on either axis a remote avatar is placed, not moved.
    static constexpr float kSnapDistance = 100.0f;
    // From this graphic detail on, other players in view collide with tiles as they move.
    static constexpr float kRemoteCollisionDetail = 0.1f;

    // local: a controller and a sender; otherwise a receiver.
    NetAvatar(AvatarEnvironment& environment, World* world, bool local);
    ~NetAvatar() override;

    void Update() override;
    // For the local player the reach overlay first, then the avatar, then its name tag.
    void Render() override;
    // The avatar offset by (4, 4) in black at alpha 128, without a face.
    void RenderShadow() override;
    // The name over the avatar, with a shadow from graphic detail 0.2 and the country's flag on its left.
    void DrawNameTag();
    // Marks the tiles near the avatar the active item can act on.
    void DrawReachOverlay();
    void OnStatePacket(const KrellUpdatePacket& packet) override;
    bool IsOnGround() override { return m_onGround; }
    bool OnHorizontalContact(Tile& tile, float& speedX, float& speedY) override;
    bool OnVerticalContact(Tile& tile, float& speedX, float& speedY) override;

    bool IsLocal() const { return m_receiver == nullptr; }
    AvatarEnvironment& GetEnvironment() { return m_env; }
    NetControllerBase* GetController() { return m_controller.get(); }
    AvatarPacketSender* GetSender() { return m_sender.get(); }

    // Physics, one step of dt seconds each (the controller calls the first two).
    void UpdateGroundState();
    void ApplyGravity(float dt);
    void ApplyHorizontalInput(float accel, float dt);
    void TryJump();
    void SetJump(bool pressed);
    bool IsJumpHeld() const { return m_jumpHeld; }

    // Actions.
    void Punch(Tile& tile);
    void Place(Tile& tile);
    void Jump();
    void Burn();
    void Harvest(Tile& tile);
    void KnockBack(float x, float y);
    void Act();
    void EnterDoor(Tile& door);
    void SetFaceFromText(const std::string& text);
    void ShowTileText();
    void SetCountry(const std::string& code);
    void PlaySoundHere(const std::string& file);
    void AddPendingFlags(uint32_t bits);
    Tile* GetTileAtCenter();
    float DistanceTo(float x, float y) const;

    // The state record of this avatar (pending flags and tile are taken and cleared).
    void BuildState(KrellUpdatePacket& packet);
    // A remote avatar follows an interpolated state and plays its events.
    void ApplyState(const KrellUpdatePacket& state);
    // The events a state's flags carry (burn, jump, hit, punch, place, death, respawn, pick-up), in that order.
    void PlayStateEvents(const KrellUpdatePacket& state);
    // Placed at once, without collision.
    void PlaceAt(float x, float y);

    Vector2 GetSpeed() const { return m_speed; }
    void SetSpeed(const Vector2& speed) { m_speed = speed; }
    bool IsFacingLeft() const { return m_facingLeft; }
    void SetFacingLeft(bool left) { m_facingLeft = left; }
    bool IsBounced() const { return m_bounced; }
    void SetBounced(bool bounced) { m_bounced = bounced; }
    void SetOnGround(bool onGround) { m_onGround = onGround; }
    int32_t GetFreezeState() const { return m_freezeState; }
    int32_t GetFace() const { return m_face; }
    float GetFaceTime() const { return m_faceTime; }
    uint32_t GetPendingFlags() const { return m_pendingFlags; }
    const AvatarData& GetData() const { return m_data; }
    AvatarRenderer& GetRenderer() { return m_renderer; }
    const AvatarRenderer& GetRenderer() const { return m_renderer; }
    // Null when the country has no flag image.
    SurfaceAnim* GetFlagImage() const { return m_flagImage; }
    const std::string& GetCountry() const { return m_country; }
    int32_t GetUserId() const { return m_userId; }
    void SetUserId(int32_t id) { m_userId = id; }

private:
    void RegisterFunctions();
    void UpdateLocal(float frameMs);
    void UpdateRemote(float frameMs);
    void RunPhysicsStep();
    void PickUpObjects();
    void SetPendingTile(const Tile& tile);
    void OnKilled();

    void OnSetPos(VariantList* list);
    void OnSetFreezeState(VariantList* list);
    void OnPlayPositioned(VariantList* list);
    void OnSetClothing(VariantList* list);
    void OnNameChanged(VariantList* list);
    void OnChangeSkin(VariantList* list);
    void OnAction(VariantList* list);

    AvatarEnvironment& m_env;
    AvatarData m_data;
    AvatarRenderer m_renderer{*this};
    std::unique_ptr<NetControllerBase> m_controller;
    std::unique_ptr<AvatarPacketReceiver> m_receiver;
    std::unique_ptr<AvatarPacketSender> m_sender;
    bool m_facingLeft = false;
    bool m_onGround = false;
    Vector2 m_speed;
    bool m_jumpRequested = false;
    bool m_jumpHeld = false;
    bool m_bounced = false;
    bool m_ledgeGrace = false;
    int32_t m_face = 0;
    float m_faceTime = 0;
    uint32_t m_pendingFlags = 0;
    int32_t m_pendingTileX = -1;
    int32_t m_pendingTileY = -1;
    int32_t m_freezeState = 0;
    int32_t m_userId = -1;
    Vector2 m_correction;
    std::string m_country;
    SurfaceAnim* m_flagImage = nullptr;
    // Game time not yet spent in physics steps, and the game clock at the last update.
    double m_accumulatorMs = 0;
    uint32_t m_lastGameMs = 0;
    bool m_hasGameMs = false;
    // The drops near the avatar, found anew each step; kept so that standing near drops allocates nothing.
    std::vector<WorldObject*> m_nearObjects;
};
