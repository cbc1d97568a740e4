#pragma once

// The local server's dialogs: what opens one (joining the world "DIALOG" from the world select screen, or the
// chat command "/dialog") and what it makes of the answers of the dialog and the pause and options menus.

#include <cstdint>
#include <functional>
#include <string>

class GameTestServer;

// The shop dialog: a text field, a check box, a button, a player picker, hidden data and OK / Cancel.
extern const char* const kLocalShopDialog;

// Handles the texts about dialogs and in-world menus; false when the text is about something else.
bool AnswerDialogText(GameTestServer& game, uint32_t kind, const std::string& text,
                      const std::function<void(const std::string&)>& log);
