/*
 * Sends the local avatar's state through the environment at most every 200 ms, or at once when the
 * avatar's pending flags ask for it. Each record's bytes are compared with the last sent: an
 * unchanged one goes once more reliably, then no more until a change.
 */
#include "source/Avatar/AvatarPacketSender.h"

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/net/UpdatePacket.h"

AvatarPacketSender::AvatarPacketSender(NetAvatar& avatar) : m_avatar(avatar) {}

AvatarPacketSender::~AvatarPacketSender() = default;

void AvatarPacketSender::SendState()
{
    AvatarEnvironment& env = m_avatar.GetEnvironment();
    const uint32_t now = env.GetSystemMs();
    if (m_avatar.GetPendingFlags() & FlagBit(UpdatePacketFlag::SendNow))
        m_due = true;
    // Compared by difference, so the clock's wrap does not stall the sender.
    if (!m_due && static_cast<int32_t>(now - m_nextSendTime) <= 0)
        return;
    m_due = false;
    // The interval counts from this send: a send at 1000 ms holds the next until past 1200.
    m_nextSendTime = now + kIntervalMs;

    KrellUpdatePacket packet;
    m_avatar.BuildState(packet);
    bool reliable = m_forceReliable;
    if (m_forceReset)
    {
        packet.flags |= FlagBit(UpdatePacketFlag::Reset);
        m_forceReset = false;
        reliable = true;
    }
    m_forceReliable = false;

    m_record.clear();
    AppendUpdateRecord(m_record, packet);
    if (m_record == m_lastSent)
    {
        if (m_repeated)
            return;
        m_repeated = true;
        env.SendState(packet, true);
        return;
    }
    m_lastSent = m_record;
    m_repeated = false;
    env.SendState(packet, reliable);
}
