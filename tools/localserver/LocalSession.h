#pragma once

// What the local server says to its player, as a game server would: the logon (under the name the player
// logged on with), the item data, the inventory and gems, the world select list, entering a world by name (or
// being told a name cannot be entered), the door between the first world and the garden, the wrench's dialogs
// on signs, locks and doors, the sign editor's reply, chat with talk bubbles, pick-ups, the player's edits and
// the pause menu's respawn (the avatar dies, and shortly after stands in the world's door again).
// One session lasts as long as the server: a player who logs on again finds the worlds and the inventory as
// they were left.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/server/ItemDataWriter.h"
#include "tools/localserver/LocalAvatars.h"
#include "tools/localserver/LocalInventory.h"
#include "tools/localserver/LocalWorld.h"

class GameTestServer;
struct ReceivedGamePacket;

// The item data the server offers and where its files are.
struct LocalItemOffer
{
    std::vector<uint8_t> blob;
    std::string contentHost;  // empty: the files are not served (they are in the client's cache, or missing)
};

// The worlds offered on the world select menu, each with the number of players in it (shown after its name when
// above 0): this server's one player is on the world select screen whenever the list goes out, so none.
extern const char* const kLocalWorldList;
// The name a player who logs on without one is shown under.
constexpr const char* kLocalDefaultName = "Player";
// How long the avatar lies dead after the player asked to respawn.
constexpr std::chrono::milliseconds kLocalRespawnDelay{1500};

class LocalSession
{
public:
    using Log = std::function<void(const std::string&)>;

    LocalSession(const std::vector<ItemDataRecord>& items, LocalItemOffer offer, Log log);

    // A client connected: the logon prompt.
    void Connected(GameTestServer& game);
    void Receive(GameTestServer& game, const ReceivedGamePacket& packet);
    // The server loop's turn: what falls due with time (a respawn).
    void Update(GameTestServer& game);

private:
    void AnswerText(GameTestServer& game, uint32_t kind, const std::string& text);
    void AnswerUpdate(GameTestServer& game, const std::vector<uint8_t>& bytes);
    void Logon(GameTestServer& game, const std::string& text);
    void Join(GameTestServer& game, const std::string& requested);
    void Enter(GameTestServer& game, LocalWorld& world, const std::string& name, float x, float y);
    void UseDoor(GameTestServer& game, int32_t x, int32_t y);
    void UseWrench(GameTestServer& game, int32_t x, int32_t y);
    void AnswerDialog(GameTestServer& game, const std::string& text);
    void Console(GameTestServer& game, const std::string& line);
    void Die(GameTestServer& game);

    LocalItemOffer m_offer;
    Log m_log;
    std::string m_name = kLocalDefaultName;
    LocalWorld m_first;
    LocalWorld m_garden;
    // The world the player is in (null on the world select screen) and the name it was entered under.
    LocalWorld* m_current = nullptr;
    std::string m_currentName;
    // The name the first world was last entered under: the garden's door leads back there.
    std::string m_firstName = "START";
    LocalInventory m_inventory;
    LocalAvatars m_avatars;
    // When the dead avatar comes back.
    std::chrono::steady_clock::time_point m_respawnAt;
};
