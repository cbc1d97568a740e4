#pragma once

// Tells the server the local avatar's state: at most every 200 ms, at once when a punch, placement or death
// asks for it. The first state and the one after a respawn carry the reset flag and go reliably; an unchanged
// state goes once more reliably and then nothing until it changes.

#include <cstdint>
#include <vector>

class NetAvatar;

class AvatarPacketSender
{
public:
    static constexpr uint32_t kIntervalMs = 200;

    explicit AvatarPacketSender(NetAvatar& avatar);
    virtual ~AvatarPacketSender();

    // At the end of the avatar's update.
    void SendState();
    // The next state carries the reset flag and goes reliably.
    void ForceReset() { m_forceReset = true; }
    void ForceReliable() { m_forceReliable = true; }

private:
    NetAvatar& m_avatar;
    std::vector<uint8_t> m_lastSent;
    std::vector<uint8_t> m_record;  // this send's bytes, kept for the next
    uint32_t m_nextSendTime = 0;
    bool m_due = true;  // nothing holds the next state back
    bool m_repeated = false;
    bool m_forceReset = true;
    bool m_forceReliable = false;
};
