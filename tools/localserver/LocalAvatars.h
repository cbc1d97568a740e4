#pragma once

// The local server's avatars: the joining player's own avatar is spawned once its world is sent, dressed from
// the player's wardrobe, its states are kept (and would go to the other players in the world; the local server
// has only the one), a door use lets the player out of the door's freeze again, and using a clothing item or
// choosing a skin dresses the avatar anew.

#include <cstdint>
#include <string>

#include "tools/localserver/LocalWardrobe.h"

class GameTestServer;
struct ReceivedGamePacket;

// Where the local avatar appears, its net id and collision size.
constexpr int32_t kLocalAvatarNetId = 1;
constexpr float kLocalSpawnX = 96.0f;
constexpr float kLocalSpawnY = 320.0f;

class LocalAvatars
{
public:
    // A control text; a join request gets the player's avatar spawned (after the world's own answer). A skin
    // chosen in the options ("action|setSkin") is worn from then on.
    void AnswerText(GameTestServer& game, const ReceivedGamePacket& packet);
    // An update packet from the client; true when it was an avatar's (a state, a door use or a clothing item
    // used). The line to log goes to note.
    bool HandleUpdate(GameTestServer& game, const ReceivedGamePacket& packet, std::string& note);

    bool HasAvatar() const { return m_spawned; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    const LocalWardrobe& GetWardrobe() const { return m_wardrobe; }

private:
    bool m_spawned = false;
    float m_x = kLocalSpawnX;
    float m_y = kLocalSpawnY;
    LocalWardrobe m_wardrobe;
};
