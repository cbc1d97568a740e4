/*
 * Keeps the state of the one local avatar (spawned, dead, position) and turns changes to it into
 * remote calls sent to the client through GameTestServer, addressed to kLocalAvatarNetId. Spawn
 * sends the spawn text and then the wardrobe. Kill and Respawn change the freeze state. A chosen
 * skin or a used clothing item changes the wardrobe, and the wardrobe is sent again. HandleUpdate
 * reads the client's update records at fixed byte offsets.
 */
#include "tools/localserver/LocalAvatars.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"
#include "tools/localserver/LocalText.h"
#include "vantor/core/NumberUtils.h"

namespace
{
const uint8_t kStateType = 0;
const uint8_t kItemUseType = 10;
// Offsets in the record (after the 4-byte kind).
const size_t kRecordStart = 4;
// HandleUpdate refuses packets shorter than kRecordStart + kRecordSize, which keeps every FloatAt
// and IntAt read (up to offset 28 + 4) inside the buffer.
const size_t kRecordSize = 56;

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0;
    // memcpy reads the bytes wherever they sit, in the host's byte order.
    std::memcpy(&value, &bytes[kRecordStart + offset], 4);
    return value;
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, &bytes[kRecordStart + offset], 4);
    return value;
}

std::string SpawnText(const std::string& name, float x, float y)
{
    // The spawn text is key|value lines, with the position truncated to whole numbers.
    return "spawn|avatar\nnetID|" + std::to_string(kLocalAvatarNetId) + "\nuserID|" +
           std::to_string(kLocalAvatarNetId) + "\ncolrect|0|0|20|30\nposXY|" + std::to_string(int(x)) + "|" +
           std::to_string(int(y)) + "\nname|" + name + "\ncountry|us\ntype|local\n";
}
}  // namespace

void LocalAvatars::Spawn(GameTestServer& game, const std::string& name, float x, float y)
{
    m_spawned = true;
    m_dead = false;
    m_x = x;
    m_y = y;
    game.SendRemoteCall(RemoteCall("OnSpawn").String(1, SpawnText(name, x, y)));
    // The wardrobe goes out after OnSpawn, to the net id that OnSpawn just announced.
    m_wardrobe.Send(game, kLocalAvatarNetId, false);
}

void LocalAvatars::Kill(GameTestServer& game)
{
    m_dead = true;
    // The dead freeze state is sent before OnKilled.
    game.SendRemoteCall(RemoteCall("OnSetFreezeState").Uint32(1, kLocalFreezeDead), -1, kLocalAvatarNetId);
    game.SendRemoteCall(RemoteCall("OnKilled"), -1, kLocalAvatarNetId);
}

void LocalAvatars::Respawn(GameTestServer& game, float x, float y)
{
    m_dead = false;
    m_x = x;
    m_y = y;
    // Placed first, so that the state it sends on coming back (its respawn flag) is already at the new place.
    game.SendRemoteCall(RemoteCall("OnSetPos").Vector2(1, x, y), -1, kLocalAvatarNetId);
    game.SendRemoteCall(RemoteCall("OnSetFreezeState").Uint32(1, kLocalFreezeNone), -1, kLocalAvatarNetId);
}

bool LocalAvatars::ChooseSkin(GameTestServer& game, const std::string& text)
{
    const std::string skinPrefix = "action|setSkin\ncolor|";
    if (!StartsWith(text, skinPrefix))
        return false;
    // strtoul reads only the leading digits, so text without a number sets skin 0.
    m_wardrobe.SetSkin(uint32_t(std::strtoul(text.c_str() + skinPrefix.size(), nullptr, 10)));
    // Before any spawn, the skin is only stored, and it goes out with the next Spawn.
    if (m_spawned)
        m_wardrobe.Send(game, kLocalAvatarNetId, false);
    return true;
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
        // A position that is NaN or infinite is dropped, but it still counts as handled so that
        // its note is logged.
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            note = "avatar state with a position that is not a number, dropped";
            return true;
        }
        m_x = x;
        m_y = y;
        const uint32_t flags = uint32_t(IntAt(packet.bytes, 12));
        note = "avatar state at " + std::to_string(TruncateToInt32(x)) + ", " + std::to_string(TruncateToInt32(y)) +
               (packet.reliable ? ", reliable" : "") + (flags & kServerKilledFlag ? ", killed" : "") +
               (flags & kServerRespawnedFlag ? ", respawned" : "");
        return true;
    }
    if (type == kItemUseType)
    {
        const int32_t item = IntAt(packet.bytes, 20);
        // Item ids outside 1 to 65535, or ones Toggle refuses, are left to other handlers with no
        // note.
        if (item <= 0 || item > 0xFFFF || !m_wardrobe.Toggle(uint16_t(item)))
            return false;
        note = "clothing item " + std::to_string(item) + " used";
        m_wardrobe.Send(game, kLocalAvatarNetId, true);
        return true;
    }
    return false;
}
