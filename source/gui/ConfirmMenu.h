#pragma once

// The confirm pop-up: a darkened screen, a framed question and up to three buttons. A button's key decides
// what a press does: "url" opens the extra text (a built-in link) through the shell, "cancel" only closes,
// any other key calls the opener's function of that name with (key, opener). One pop-up at a time.

#include <string>

class Entity;
class VariantList;

// Null when a pop-up is open already. An empty key2 gives one button; key3 (no caller passes one) a third.
Entity* CreateConfirmMenu(Entity* opener, const std::string& message, const std::string& extraText,
                          const std::string& key1, const std::string& label1, const std::string& key2,
                          const std::string& label2, bool requireMoveMessages, const std::string& key3 = "",
                          const std::string& label3 = "");
// The panel centred over the darkened screen, its buttons in a row on it with their labels on their faces, and
// the message on the face above them.
void LayOutConfirmMenu(Entity* menu);
void OnConfirmButton(VariantList* list);
