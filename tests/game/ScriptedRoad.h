#pragma once

// The server's side of the road from the logon into a world, answered as the client asks: the logon prompt on
// each connection, the logon acceptance with the hash of the test items, the item data when asked for, the
// fist and the wrench and the world list at "enter game", and for each join (the first refused when asked) a
// 2 x 2 world "MYWORLD" with the local avatar spawned at (32, 0).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/TestServers.h"
#include "tests/support/server/WorldBlobWriter.h"

class ScriptedRoad
{
public:
    static constexpr const char* kWorldList = "default|START\nadd_floater|START|3|0.8\nadd_floater|SANDBOX|0|0.6\n";

    explicit ScriptedRoad(TestServers& servers) : m_servers(servers) {}

    bool refuseFirstJoin = false;
    // The gems the server sets at "enter game" (before any world and its HUD).
    int32_t gems = 0;

    // Answers every packet that arrived since the last call. Call it after each pump of the servers.
    void Answer()
    {
        GameTestServer& game = m_servers.Game();
        if (game.GetConnectCount() > m_connects)
        {
            m_connects = game.GetConnectCount();
            game.SendLogonPrompt();
        }
        const std::vector<ReceivedGamePacket>& received = game.GetReceived();
        for (; m_seen < received.size(); m_seen++)
        {
            const ReceivedGamePacket packet = received[m_seen];
            const std::string text = packet.Text();
            if (packet.kind == kServerActionText && text.find("requestedName|") != std::string::npos)
            {
                m_logon = text;
                game.SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                                        .Uint32(1, ItemDataWriter::Hash(m_items))
                                        .String(2, "")
                                        .String(3, ""));
            }
            else if (packet.kind == kServerActionText && text == "action|refresh_item_data\n")
            {
                ServerUpdateRecord record;
                record.packetType = kItemDataUpdateType;
                game.SendUpdate(record, m_items);
            }
            else if (packet.kind == kServerActionText && text == "action|enter_game\n")
            {
                ServerUpdateRecord record;
                record.packetType = kInventoryUpdateType;
                game.SendUpdate(record, {0, 2, 18, 0, 1, 0, 32, 0, 1, 0});
                if (gems != 0)
                    game.SendRemoteCall(RemoteCall("OnSetBux").Int32(1, gems));
                game.SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, kWorldList));
            }
            else if (packet.kind == kServerControlText && text.find("action|join_request") == 0)
            {
                m_joins.push_back(text);
                if (m_joins.size() == 1 && refuseFirstJoin)
                {
                    game.SendRemoteCall(RemoteCall("OnFailedToEnterWorld"));
                    continue;
                }
                ServerUpdateRecord record;
                record.packetType = kWorldDataUpdateType;
                game.SendUpdate(record, WorldBlobWriter::Write("MYWORLD", 2, 2, std::vector<ServerTile>(4), {}, 0));
                game.SendRemoteCall(RemoteCall("OnSpawn").String(
                    1, "spawn|avatar\nnetID|1\nuserID|1\ncolrect|0|0|20|30\nposXY|32|0\nname|Tester\ntype|local\n"));
            }
            else if (IsAvatarState(packet) && m_firstState.bytes.empty())
            {
                m_firstState = packet;
            }
        }
    }

    const std::vector<uint8_t>& Items() const { return m_items; }
    // The logon text, once it came.
    const std::string& Logon() const { return m_logon; }
    const std::vector<std::string>& Joins() const { return m_joins; }
    // The first avatar state the client sent (no bytes before it).
    const ReceivedGamePacket& FirstAvatarState() const { return m_firstState; }

    // An avatar state the client sent: kind 4, packet type 0.
    static bool IsAvatarState(const ReceivedGamePacket& packet)
    {
        return packet.kind == kServerUpdatePacket && packet.bytes.size() >= 60 && packet.bytes[4] == 0;
    }

private:
    static constexpr uint8_t kWorldDataUpdateType = 4;
    static constexpr uint8_t kInventoryUpdateType = 9;
    static constexpr uint8_t kItemDataUpdateType = 16;

    TestServers& m_servers;
    std::vector<uint8_t> m_items = ItemDataWriter::Write(TestItemRecords());
    int m_connects = 0;
    size_t m_seen = 0;
    std::string m_logon;
    std::vector<std::string> m_joins;
    ReceivedGamePacket m_firstState;
};
