#pragma once

#include <cstdint>
#include <string>

class GameTestServer;

// The server side of the HUD's texts: a chat line ("action|input\n|text|...") goes to the console under the
// player's name and, while the player's avatar is in a world (avatarNetId not negative), into a talk bubble
// over it; "action|drop" and "action|info" for an item get a console answer. False for any other text.
bool AnswerHudText(GameTestServer& game, const std::string& text, const std::string& playerName, int32_t avatarNetId);
