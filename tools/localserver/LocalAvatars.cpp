#include "tools/localserver/LocalAvatars.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"

namespace
{
const uint8_t kStateType = 0;
const uint8_t kTileUseType = 7;
const uint8_t kItemUseType = 10;
// Offsets in the record (after the 4-byte kind).
const size_t kRecordStart = 4;
const size_t kRecordSize = 56;

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0;
    std::memcpy(&value, &bytes[kRecordStart + offset], 4);
    return value;
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, &bytes[kRecordStart + offset], 4);
    return value;
}

std::string SpawnText()
{
    return "spawn|avatar\nnetID|" + std::to_string(kLocalAvatarNetId) + "\nuserID|1\ncolrect|0|0|20|30\nposXY|" +
           std::to_string(int(kLocalSpawnX)) + "|" + std::to_string(int(kLocalSpawnY)) +
           "\nname|Player\ncountry|us\ntype|local\n";
}
}  // namespace

void LocalAvatars::AnswerText(GameTestServer& game, const ReceivedGamePacket& packet)
{
    const std::string text = packet.Text();
    const std::string skinPrefix = "action|setSkin\ncolor|";
    if (packet.kind == kServerActionText && text.compare(0, skinPrefix.size(), skinPrefix) == 0)
    {
        m_wardrobe.SetSkin(uint32_t(std::strtoul(text.c_str() + skinPrefix.size(), nullptr, 10)));
        if (m_spawned)
            m_wardrobe.Send(game, kLocalAvatarNetId, false);
        return;
    }
    if (packet.kind != kServerControlText || text.find("action|join_request") == std::string::npos)
        return;
    m_spawned = true;
    m_x = kLocalSpawnX;
    m_y = kLocalSpawnY;
    game.SendRemoteCall(RemoteCall("OnSpawn").String(1, SpawnText()));
    m_wardrobe.Send(game, kLocalAvatarNetId, false);
}

bool LocalAvatars::HandleUpdate(GameTestServer& game, const ReceivedGamePacket& packet, std::string& note)
{
    if (packet.kind != kServerUpdatePacket || packet.bytes.size() < kRecordStart + kRecordSize)
        return false;
    const uint8_t type = packet.bytes[kRecordStart];
    if (type == kStateType)
    {
        const float x = FloatAt(packet.bytes, 24);
        const float y = FloatAt(packet.bytes, 28);
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            note = "avatar state with a position that is not a number, dropped";
            return true;
        }
        m_x = x;
        m_y = y;
        note = "avatar state at " + std::to_string(int(x)) + ", " + std::to_string(int(y)) +
               (packet.reliable ? ", reliable" : "");
        return true;
    }
    if (type == kItemUseType)
    {
        const int32_t item = IntAt(packet.bytes, 20);
        if (item <= 0 || item > 0xFFFF || !m_wardrobe.Toggle(uint16_t(item)))
            return false;
        note = "clothing item " + std::to_string(item) + " used";
        m_wardrobe.Send(game, kLocalAvatarNetId, true);
        return true;
    }
    if (type == kTileUseType)
    {
        // The local world has no second world to go to: the door only lets go of the player again.
        note = "door use at " + std::to_string(IntAt(packet.bytes, 44)) + ", " + std::to_string(IntAt(packet.bytes, 48));
        game.SendRemoteCall(RemoteCall("OnSetFreezeState").Uint32(1, 0), -1, kLocalAvatarNetId);
        game.SendRemoteCall(RemoteCall("OnZoomCamera").Float(1, 10000.0f).Uint32(2, 1000));
        return true;
    }
    return false;
}
