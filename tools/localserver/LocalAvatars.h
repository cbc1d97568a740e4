#pragma once

// The local server's avatars: the player's own avatar is spawned under the player's name wherever the player
// enters a world, dressed from the player's wardrobe; its states are kept (and would go to the other players in
// the world; the local server has only the one); using a clothing item or choosing a skin dresses the avatar
// anew.

#include <cstdint>
#include <string>

#include "tools/localserver/LocalWardrobe.h"

class GameTestServer;
struct ReceivedGamePacket;

// The player avatar's net id (and user id).
constexpr int32_t kLocalAvatarNetId = 1;

class LocalAvatars
{
public:
    // Spawns the player's avatar at (x, y) with the name shown over it, and dresses it.
    void Spawn(GameTestServer& game, const std::string& name, float x, float y);
    // The avatar left its world (the player is on the world select screen).
    void Leave() { m_spawned = false; }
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
    float m_x = 0;
    float m_y = 0;
    LocalWardrobe m_wardrobe;
};
