/*
 * Turns the local player's key events into avatar and environment state, and each physics step
 * turns the held direction keys into walking acceleration. Direction keys are stored in the
 * environment, not here, so Update reads them back from there. The action key is kept as a held
 * flag plus a latched press, which TakeAction consumes.
 */
#include "source/Avatar/NetController.h"

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Logging.h"
#include "vantor/gui/ArcadeInputComponent.h"

namespace
{
const int kLeftIndex = static_cast<int>(ArcadeInputComponent::Direction::Left);
const int kRightIndex = static_cast<int>(ArcadeInputComponent::Direction::Right);
}  // namespace

void NetControllerLocal::OnKey(uint32_t keyCode, bool down)
{
    AvatarEnvironment& env = m_avatar.GetEnvironment();
    switch (keyCode)
    {
    case VirtualKey::Up:
    // Up and the jump key both set the same jump state.
    case VirtualKey::Jump:
        m_avatar.SetJump(down);
        break;
    case VirtualKey::Left:
        env.SetDirectionKey(kLeftIndex, down);
        break;
    case VirtualKey::Right:
        env.SetDirectionKey(kRightIndex, down);
        break;
    case VirtualKey::Action:
        m_actionHeld = down;
        // Latched until TakeAction reads it, so a press released in between is still seen once.
        m_actionPressed = m_actionPressed || down;
        break;
    case VirtualKey::Action2:
        DebugLog(down ? "Pushed action button" : "Released action button");
        break;
    default:
        break;
    }
}

void NetControllerLocal::Update()
{
    bool left = false, right = false;
    m_avatar.GetEnvironment().GetDirectionKeys(left, right);
    // With both directions held the two accelerations cancel to 0, and the avatar ends up facing
    // right.
    float accel = 0;
    const int32_t freeze = m_avatar.GetFreezeState();
    if (freeze == static_cast<int32_t>(FreezeState::Normal))
    {
        if (left)
        {
            m_avatar.SetFacingLeft(true);
            accel = -NetAvatar::kWalkAccel;
        }
        if (right)
        {
            m_avatar.SetFacingLeft(false);
            accel += NetAvatar::kWalkAccel;
        }
    }
    // Frozen skips gravity and input entirely. Dead still falls and gets input, but with zero
    // acceleration, since only Normal sets accel.
    if (freeze != static_cast<int32_t>(FreezeState::Frozen))
    {
        m_avatar.ApplyGravity(NetAvatar::kStepSeconds);
        m_avatar.ApplyHorizontalInput(accel, NetAvatar::kStepSeconds);
    }
}

bool NetControllerLocal::TakeAction()
{
    // A tap that went down and up between two calls returns true once, then false.
    const bool act = m_actionHeld || m_actionPressed;
    m_actionPressed = false;
    return act;
}

void NetControllerLocal::ReleaseKeys()
{
    m_actionHeld = false;
    m_actionPressed = false;
    // Also clears the avatar's jump, not just this controller's action state.
    m_avatar.SetJump(false);
}
