#pragma once

// Moves another player's avatar toward the states the server relays: linearly over 200 ms from where it was,
// on along the same line up to twice that, then a snap to the last state. Each state's events play once, also
// when a later state arrives before the next update.

#include <cstdint>
#include <vector>

#include "source/Server/WorldTileMap.h"
#include "source/net/UpdatePacket.h"

class NetAvatar;

class AvatarPacketReceiver
{
public:
    static constexpr float kStepMs = 200.0f;
    static constexpr float kMaxT = 2.0f;
    // States outside the map widened by this much, or faster than kMaxSpeed, are dropped.
    static constexpr float kMapMargin = kPositionMargin;
    static constexpr float kMaxSpeed = 10000.0f;
    // Event bits, applied once each.
    static constexpr uint32_t kEventBits = 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x1000 | 0x2000 | 0x4000;

    explicit AvatarPacketReceiver(NetAvatar& avatar);
    virtual ~AvatarPacketReceiver();

    void OnPacket(const KrellUpdatePacket& packet);
    // At the start of the avatar's update.
    void Update();

private:
    bool IsUsable(const KrellUpdatePacket& packet);
    KrellUpdatePacket Interpolate(float t, uint32_t now);

    NetAvatar& m_avatar;
    KrellUpdatePacket m_last;
    KrellUpdatePacket m_interpolated;
    KrellUpdatePacket m_start;
    uint32_t m_startTime = 0;
    bool m_hasState = false;
    bool m_applied = false;
    // States replaced before their events were played, oldest first.
    std::vector<KrellUpdatePacket> m_unplayed;
};
