// NetAvatar's movement: the frame update, the fixed physics steps, gravity, walking, jumps and hazard contacts.

#include <algorithm>
#include <cmath>
#include <vector>

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/AvatarPacketReceiver.h"
#include "source/Avatar/AvatarPacketSender.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Avatar/NetController.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/TileCollision.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/NumberUtils.h"

namespace
{
const double kStepMs = 1000.0 / 60.0;
// Frame times are whole milliseconds: a step due within this much counts as due.
const double kStepSlackMs = 1e-6;
// A hazard at the side throws the avatar off at least this fast.
const float kMinBounceSpeed = 300.0f;
const float kHazardBounceSpeed = -800.0f;
// While bounced, walking input has 15 % of its effect, and a solid wall reverses the sideways
// speed and cuts it to 1 %.
const float kBouncedInputFactor = 0.15f;
const float kBouncedWallFactor = -0.01f;

bool StrictlyOverlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

// |value| raised to at least minimum, keeping the sign (0 counts as positive).
float AtLeast(float value, float minimum)
{
    // E.g. (-120, 300) gives -300, (0, 300) gives 300, (500, 300) stays 500.
    if (std::fabs(value) >= minimum)
        return value;
    return value < 0 ? -minimum : minimum;
}
}  // namespace

void NetAvatar::Update()
{
    if (m_deleted)
        return;
    const uint32_t now = m_env.GetGameMs();
    float frameMs = 0;
    // The first update moves nothing; later frames count at most kMaxFrameMs, so a long stall runs
    // no burst of steps.
    if (m_hasGameMs)
        frameMs = std::min(float(now - m_lastGameMs), kMaxFrameMs);
    m_lastGameMs = now;
    m_hasGameMs = true;

    // The relayed state is applied before the face timer and the movement, so this frame moves
    // from it.
    if (m_receiver)
        m_receiver->Update();
    if (m_face != 0)
    {
        m_faceTime -= frameMs / 1000.0f;
        if (m_faceTime <= 0)
        {
            m_face = 0;
            m_faceTime = 0;
        }
    }
    // With a receiver the avatar is another player's, moved by relayed states; without one it is
    // local and runs physics.
    if (m_receiver)
        UpdateRemote(frameMs);
    else
        UpdateLocal(frameMs);
}

void NetAvatar::UpdateRemote(float frameMs)
{
    Rect view;
    const bool visible = m_env.GetCameraView(view) && StrictlyOverlap(GetRect(), view);
    // Seen on screen at enough detail, the correction moves through collision; otherwise the
    // position is shifted directly.
    if (visible && m_env.GetGraphicDetail() >= kRemoteCollisionDetail)
    {
        ResetRemainder();
        MoveBy(m_correction.x, m_correction.y);
    }
    else
    {
        m_pos.x += m_correction.x;
        m_pos.y += m_correction.y;
    }
    m_correction = Vector2(0, 0);
    m_renderer.Update(frameMs / 1000.0f);
}

void NetAvatar::UpdateLocal(float frameMs)
{
    m_accumulatorMs += frameMs;
    // E.g. a 40 ms frame on an empty accumulator runs two steps and keeps about 6.67 ms.
    while (m_accumulatorMs + kStepSlackMs >= kStepMs)
    {
        m_accumulatorMs -= kStepMs;
        RunPhysicsStep();
    }
    // The slack can leave it a hair below zero.
    if (m_accumulatorMs < 0)
        m_accumulatorMs = 0;
    // Actions, tile texts and pickups run once per frame, after all steps.
    if (m_controller && m_controller->TakeAction())
        Act();
    if (m_freezeState == static_cast<int32_t>(FreezeState::Normal))
    {
        ShowTileText();
        PickUpObjects();
    }
    m_renderer.Update(frameMs / 1000.0f);
    // A state is a place in a world: none is sent without one.
    if (m_sender && m_world)
        m_sender->SendState();
}

void NetAvatar::RunPhysicsStep()
{
    const float dt = kStepSeconds;
    // A held jump key asks again every step, so the avatar jumps again as soon as it lands.
    if (m_jumpHeld)
        m_jumpRequested = true;
    // A frozen avatar keeps its ground state and does not move; any other state but normal moves,
    // yet checks no contacts and never jumps.
    if (m_freezeState != static_cast<int32_t>(FreezeState::Frozen))
        UpdateGroundState();
    if (m_controller)
        m_controller->Update();
    if (m_freezeState == static_cast<int32_t>(FreezeState::Normal))
    {
        CheckContacts(dt * m_speed.x, dt * m_speed.y, m_speed.x, m_speed.y);
        TryJump();
    }
    else
    {
        // A tap while the avatar cannot move is spent, not kept for later.
        m_jumpRequested = false;
    }
    if (m_freezeState != static_cast<int32_t>(FreezeState::Frozen))
        MoveBy(dt * m_speed.x, dt * m_speed.y);
}

void NetAvatar::UpdateGroundState()
{
    Tile* tile = nullptr;
    if (CollidesAt(m_pos.x, m_pos.y + 1, &tile))
    {
        // The feet rest on a one-way platform only when they are exactly on its top edge.
        const int64_t feet = int64_t(TruncateToInt32(m_size.y)) + TruncateToInt32(m_pos.y);
        if (!tile || tile->collisionType != kOneWayCollision || int64_t(tile->y) * kTileSize == feet)
        {
            m_bounced = false;
            m_onGround = true;
            return;
        }
    }
    else if (m_onGround)
    {
        // Walking off an edge allows one jump at the next TryJump.
        m_ledgeGrace = true;
    }
    m_onGround = false;
}

void NetAvatar::ApplyGravity(float dt)
{
    if (m_onGround)
    {
        // Standing keeps no downward speed; upward speed stays for a jump.
        if (m_speed.y > 0)
            m_speed.y = 0;
        return;
    }
    float accel = kGravity;
    // Rising with the key let go uses kEarlyReleaseGravity, a bounce kBouncedGravity; the fall is
    // capped at kMaxFallSpeed.
    if (m_speed.y < 0 && !m_jumpHeld)
        accel = kEarlyReleaseGravity;
    else if (m_bounced)
        accel = kBouncedGravity;
    m_speed.y = std::min(m_speed.y + dt * accel, kMaxFallSpeed);
}

void NetAvatar::ApplyHorizontalInput(float accel, float dt)
{
    if (m_bounced)
        accel *= kBouncedInputFactor;
    // Input accelerates up to kMaxWalkSpeed; past it or with no input, friction slows toward 0
    // without crossing it, except while bounced.
    if (accel > 0 && m_speed.x < kMaxWalkSpeed)
    {
        m_speed.x = std::min(m_speed.x + dt * accel, kMaxWalkSpeed);
        return;
    }
    if (accel < 0 && m_speed.x > -kMaxWalkSpeed)
    {
        m_speed.x = std::max(m_speed.x + dt * accel, -kMaxWalkSpeed);
        return;
    }
    if (m_bounced)
        return;
    const float friction = dt * kFriction;
    if (m_speed.x > 0)
        m_speed.x = std::max(m_speed.x - friction, 0.0f);
    else if (m_speed.x < 0)
        m_speed.x = std::min(m_speed.x + friction, 0.0f);
}

void NetAvatar::SetJump(bool pressed)
{
    // A release leaves the request for the next step: a press let go within the same frame still jumps once.
    if (pressed)
        m_jumpRequested = true;
    m_jumpHeld = pressed;
}

void NetAvatar::TryJump()
{
    // Each step spends the request and the ledge grace, jump or not.
    if (m_jumpRequested && (IsOnGround() || m_ledgeGrace))
    {
        Jump();
        AddPendingFlags(FlagBit(UpdatePacketFlag::Jumped));
    }
    m_jumpRequested = false;
    m_ledgeGrace = false;
}

bool NetAvatar::OnHorizontalContact(Tile& tile, float& speedX, float&)
{
    ItemInfo* item = m_world ? m_world->GetItem(tile.foreground) : nullptr;
    if (item && item->type == static_cast<int32_t>(ItemType::Hazard))
    {
        Burn();
        // A hazard at the side reverses the sideways speed, raised to kMinBounceSpeed unless
        // already bounced.
        speedX = -speedX;
        if (!m_bounced)
            speedX = AtLeast(speedX, kMinBounceSpeed);
        return false;
    }
    if (tile.solid && m_bounced)
        speedX *= kBouncedWallFactor;
    return true;
}

bool NetAvatar::OnVerticalContact(Tile& tile, float& speedX, float& speedY)
{
    ItemInfo* item = m_world ? m_world->GetItem(tile.foreground) : nullptr;
    if (!item || item->type != static_cast<int32_t>(ItemType::Hazard))
        return true;
    // Falling or still onto a hazard throws the avatar up at -800; hitting one while rising pushes
    // it at 1.
    speedY = speedY >= 0 ? kHazardBounceSpeed : 1.0f;
    m_onGround = false;
    Burn();
    // With no sideways speed the throw goes the way the avatar faces.
    if (speedX == 0)
        speedX = m_facingLeft ? -1.0f : 1.0f;
    speedX = AtLeast(speedX, kMinBounceSpeed);
    m_bounced = true;
    return false;
}

void NetAvatar::PickUpObjects()
{
    if (!m_world)
        return;
    const Rect rect = GetRect();
    m_nearObjects.clear();
    m_world->GetObjects().QueryNear(rect, m_nearObjects);
    const uint32_t now = m_world->Now();
    for (WorldObject* object : m_nearObjects)
        if (StrictlyOverlap(object->GetRect(), rect) && object->GetFade(now) == 1.0f)
            m_env.CollectObject(*object);
}
