#pragma once

#include <string>

class GameTestServer;

// The server side of the HUD's texts: a chat line ("action|input\n|text|...") is echoed to the console, and
// "action|drop" and "action|info" for an item get a console answer. False for any other text.
bool AnswerHudText(GameTestServer& game, const std::string& text);
