#pragma once

// The player picker of a dialog: "PlayerPick" asks the player to tap another player in the world while the
// dialog waits one screen to the right. A tap answers the dialog with the player's net id; "cancel" brings the
// dialog back.

#include <cstdint>
#include <string>

class Entity;
class VariantList;

constexpr const char* kPlayerPickerName = "PlayerPick";
constexpr const char* kPlayerPickerPrefix = "player_picker_";
constexpr uint32_t kPickerLabelColor = 0x9F7D27A0;
constexpr uint32_t kPickerCancelColor = 0x0703F0FF;
// How long the dialog takes to move aside and back.
constexpr uint32_t kDialogMoveAsideMs = 400;

// A "player_picker_" button of dialog was clicked: the dialog moves aside, disabled, and the picker comes.
void OpenPlayerPicker(Entity* dialog, const std::string& name);
// "PlayerPick" under parent with "varName" = name, listening to the game logic's tapped-object signal.
Entity* CreatePlayerPicker(Entity* parent, const std::string& name);
// The label near the top and "cancel" near the bottom of the screen, each with its box.
void LayOutPlayerPicker(Entity* picker);
// The picker's "OnPlayerClicked": entry 0 the tapped player's net id.
void OnPlayerClicked(Entity* picker, VariantList* list);
// "OnButtonSelected" of the picker's "cancel".
void OnPlayerPickCancel(VariantList* list);
