#pragma once

// The local server's avatars: the player's own avatar is spawned under the player's name wherever the player
// enters a world, dressed from the player's wardrobe; its states are kept (and would go to the other players in
// the world; the local server has only the one); using a clothing item or choosing a skin dresses the avatar
// anew; it dies and comes back to life when the player asks to respawn.

#include <cstdint>
#include <string>

#include "tools/localserver/LocalWardrobe.h"

class GameTestServer;
struct ReceivedGamePacket;

// The player avatar's net id (and user id).
constexpr int32_t kLocalAvatarNetId = 1;
// The avatar's freeze states the server sets: free to move, and dead (it falls, but cannot act).
constexpr uint32_t kLocalFreezeNone = 0;
constexpr uint32_t kLocalFreezeDead = 2;

class LocalAvatars
{
public:
    // Spawns the player's avatar at (x, y) with the name shown over it, and dresses it.
    void Spawn(GameTestServer& game, const std::string& name, float x, float y);
    // The avatar left its world (the player is on the world select screen).
    void Leave()
    {
        m_spawned = false;
        m_dead = false;
    }
    // The avatar dies where it stands (the dead pose and its scream), or comes back to life at (x, y).
    void Kill(GameTestServer& game);
    void Respawn(GameTestServer& game, float x, float y);
    bool IsDead() const { return m_dead; }
    // A skin chosen in the options ("action|setSkin\ncolor|...") is worn from then on; false for any other text.
    bool ChooseSkin(GameTestServer& game, const std::string& text);
    // An update packet from the client; true when it was an avatar's (a state or a clothing item used). The
    // line to log goes to note.
    bool HandleUpdate(GameTestServer& game, const ReceivedGamePacket& packet, std::string& note);

    bool HasAvatar() const { return m_spawned; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    const LocalWardrobe& GetWardrobe() const { return m_wardrobe; }

private:
    bool m_spawned = false;
    bool m_dead = false;
    float m_x = 0;
    float m_y = 0;
    LocalWardrobe m_wardrobe;
};
