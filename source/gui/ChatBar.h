#pragma once

// The chat bar under the console window ("ConsoleInputBG" holding the field "ConsoleInputBox") and the
// handlers that open it when the player types and send its line on Enter.

#include <string>

class Entity;
class VariantList;

// The bar, built when it does not exist (the console window must exist; null without it).
Entity* CreateChatInput();
// A line of the console's letters and 16.
float ChatBarHeight();
// Renames the bar "ConsoleInputBGDelete" and deletes it 1 ms later.
void CloseChatInput();
// "CloseKeyboard" of the chat field: entry 0 is the field's component only when Enter closed it.
void SendChatInput(VariantList* list);
// "OnInput" of the MENU button: a typed character (32 to 126) or Enter opens the bar starting with it.
void OnHudCharTyped(VariantList* list);
// The placeholder for the active platform: "(Type to chat)" on ids 0 and 2, else "(Tap to chat)".
std::string ChatPlaceholderText();
