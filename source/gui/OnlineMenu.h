#pragma once

// The logon screen: a player name, or the name and password of an account, then "Connect". Its fields go
// into the save variables "name", "krellid_checkbox", "krellid_name" and "krellid_password".

#include <string>

class Entity;
class VariantList;

Entity* CreateOnlineMenu(Entity* parent);
// Places the fields, the help text and the two buttons inside the menu picture's frame.
void LayOutOnlineMenu(Entity* menu);
void OnLogonMenuButton(VariantList* list);
// Enables exactly one way to log on: the name field, or (box ticked) the two account fields.
void UpdateAccountFields(Entity* menu);
// Writes the four save variables from the fields below menu (the "OnlineMenu" being closed).
void StoreLogonFields(Entity* menu);
// Two random name words run together.
std::string MakeRandomPlayerName();
