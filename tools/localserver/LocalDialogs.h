#pragma once

// The local server's dialogs: the shop (opened by the chat command "/dialog" or by entering the world
// "DIALOG"), the sign editor, and what the wrench shows on a lock and a door; and the reader of the client's
// dialog replies.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The shop dialog: a text field, a check box, a button, a player picker, hidden data and OK / Cancel.
inline const char* const kLocalShopDialog = "set_default_color|`o\n"
                                            "add_label|big|Shop|left\n"
                                            "add_spacer|small\n"
                                            "add_textbox|How many?<CR>Max 99.|left\n"
                                            "add_text_input|amount|Amount:||2\n"
                                            "add_checkbox|gift|Gift wrap|0\n"
                                            "add_button|buy|Buy now|noflags\n"
                                            "add_player_picker|target|Give to...\n"
                                            "embed_data|tilex|5\n"
                                            "end_dialog|shop|Cancel|OK\n";
// The name the sign editor's reply carries, and its text field's.
constexpr const char* kSignDialogName = "sign_edit";
constexpr const char* kSignTextField = "sign_text";
// The longest sign text the editor takes.
constexpr int kSignTextMax = 100;

// The sign editor for the sign at (x, y), its field holding the sign's text now.
std::string SignDialog(int32_t x, int32_t y, const std::string& text);
// About the lock: whose it is (yours when the reader owns it) and who else may build in its area, each by name.
std::string LockDialog(const std::string& ownerName, bool readerOwnsIt, const std::vector<std::string>& guestNames);
// About the door: where it leads and how to go through.
std::string DoorDialog(const std::string& destination);

struct DialogReply
{
    std::string name;
    // Each line after the name: the key before its first "|", the rest as the value (embedded data ends in
    // "|": "tilex|5|" gives "5|").
    std::map<std::string, std::string> fields;

    // The leading decimal number of a field; fallback when the field is missing.
    int32_t Number(const std::string& key, int32_t fallback) const;
};

// Reads "action|dialog_return\ndialog_name|...\n..." as the client sends it; false for any other text.
bool ReadDialogReply(const std::string& text, DialogReply& out);
