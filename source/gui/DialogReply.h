#pragma once

// What a dialog sends back when the player confirms it: one action text naming the dialog, its hidden data (with
// the pressed button or the picked player) and every text field and check box, in the order they were built.

#include <string>

class Entity;

// "action|dialog_return\ndialog_name|<name>\n", the hidden data as stored, then "<key>|<text>\n" for each text
// field and "<key>|1\n" / "<key>|0\n" for each check box below scrollChild. Nothing is escaped.
std::string MakeDialogReplyText(Entity* scrollChild);
// Sends the reply to the game server (nothing without a connection). The text is never logged.
void SendDialogReply(Entity* scrollChild);
// Closes the dialog (not cancelled) and sends its reply.
void SendDialogReplyNow(Entity* dialog);
