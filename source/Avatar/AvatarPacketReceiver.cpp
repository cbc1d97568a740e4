/*
 * Takes the states the server relays for another player's avatar, drops unusable ones, and each
 * update moves the avatar along the line from its own state toward the newest one. OnPacket stores
 * the newest state and the start, queuing a replaced start whose events never played; Update plays
 * that queue, interpolates and applies the result. Both read the environment's system clock.
 */
#include "source/Avatar/AvatarPacketReceiver.h"

#include <cmath>

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Server/World.h"
#include "source/gui/ConsoleLoggers.h"
#include "vantor/core/Logging.h"

AvatarPacketReceiver::AvatarPacketReceiver(NetAvatar& avatar) : m_avatar(avatar) {}

AvatarPacketReceiver::~AvatarPacketReceiver() = default;

bool AvatarPacketReceiver::IsUsable(const KrellUpdatePacket& packet)
{
    if (!std::isfinite(packet.x) || !std::isfinite(packet.y) || !std::isfinite(packet.speedX) ||
        !std::isfinite(packet.speedY))
        return false;
    if (std::fabs(packet.speedX) > kMaxSpeed || std::fabs(packet.speedY) > kMaxSpeed)
        return false;
    // Without a world the bounds are those of the largest map side.
    float width = float(kMaxWorldSide * kTileSize);
    float height = width;
    World* world = m_avatar.GetWorld();
    if (world)
    {
        width = float(world->GetTileMap().GetWidth() * kTileSize);
        height = float(world->GetTileMap().GetHeight() * kTileSize);
    }
    return packet.x >= -kMapMargin && packet.x <= width + kMapMargin && packet.y >= -kMapMargin &&
           packet.y <= height + kMapMargin;
}

void AvatarPacketReceiver::OnPacket(const KrellUpdatePacket& packet)
{
    if (packet.packetType != 0)
    {
        LogWarning("Got corrupted packet: %d", int(packet.packetType));
        return;
    }
    if (!IsUsable(packet))
    {
        DebugLog("Dropping the state of netID %d: position %g, %g speed %g, %g", m_avatar.GetNetId(), packet.x,
                   packet.y, packet.speedX, packet.speedY);
        return;
    }
    // A start whose event bits were never applied is about to be overwritten; it is kept to play
    // in the next Update.
    if (m_hasState && !m_applied && (m_start.flags & kEventBits))
        m_unplayed.push_back(m_start);
    m_last = packet;
    m_startTime = m_avatar.GetEnvironment().GetSystemMs();
    m_hasState = true;
    if (packet.flags & FlagBit(UpdatePacketFlag::Reset))
    {
        m_start = m_last;
        // A reset jumps straight there, with nothing to glide from.
        m_avatar.PlaceAt(packet.x, packet.y);
    }
    else
    {
        // Otherwise motion starts from where the avatar is now, carrying the new state's flags and
        // tile so its events play at once.
        m_avatar.BuildState(m_start);
        m_start.flags = m_last.flags;
        m_start.tileX = m_last.tileX;
        m_start.tileY = m_last.tileY;
    }
    m_applied = false;
}

KrellUpdatePacket AvatarPacketReceiver::Interpolate(float t, uint32_t now)
{
    const float dx = m_last.x - m_start.x;
    const float dy = m_last.y - m_start.y;
    // Too far to glide, or past twice the 200 ms step: snap to the last state and restart the
    // clock.
    if (std::sqrt(dx * dx + dy * dy) > NetAvatar::kSnapDistance || t > kMaxT)
    {
        m_start = m_last;
        m_startTime = now;
        return m_last;
    }
    KrellUpdatePacket result = m_start;
    // t between 1 and 2 goes on past the last state along the same line: t 1.5 from x 0 toward x
    // 100 gives 150.
    result.x = m_start.x + dx * t;
    result.y = m_start.y + dy * t;
    result.speedX = m_last.speedX;
    result.speedY = m_start.speedY;
    return result;
}

void AvatarPacketReceiver::Update()
{
    if (!m_hasState)
        return;
    const uint32_t now = m_avatar.GetEnvironment().GetSystemMs();
    // The unsigned difference survives the clock's wrap; 300 ms gives t 1.5.
    const float t = float(now - m_startTime) / kStepMs;
    // Moved out first: an event may reach code that hands this avatar another state.
    std::vector<KrellUpdatePacket> unplayed;
    unplayed.swap(m_unplayed);
    for (const KrellUpdatePacket& state : unplayed)
        m_avatar.PlayStateEvents(state);
    m_interpolated = Interpolate(t, now);
    m_avatar.ApplyState(m_interpolated);
    // Cleared in both, so a later snap to the last state cannot play its events again.
    m_start.flags &= ~kEventBits;
    m_last.flags &= ~kEventBits;
    m_applied = true;
}
