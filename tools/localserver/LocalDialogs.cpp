/*
 * Builds the dialog texts the client shows as '|'-separated command lines, and parses the client's
 * dialog_return replies back into a name and a key/value map. Names and text from players pass
 * through FieldText before they go into a line.
 */
#include "tools/localserver/LocalDialogs.h"

#include <cstdlib>

#include "tests/support/server/TestItems.h"
#include "tools/localserver/LocalText.h"

namespace
{
std::string Heading(TestItem icon, const std::string& title)
{
    return "set_default_color|`o\nadd_label_with_icon|big|`w" + title + "``|left|" +
           std::to_string(static_cast<uint32_t>(icon)) + "\n";
}
}  // namespace

std::string SignDialog(int32_t x, int32_t y, const std::string& text)
{
    // The tile coordinates go in as embed_data, so the reply carries them back next to the edited
    // text.
    return Heading(TestItem::Sign, "Edit Sign") + "add_textbox|What should the sign say?|left\n" + "add_text_input|" +
           kSignTextField + "||" + FieldText(text) + "|" + std::to_string(kSignTextMax) + "\n" + "embed_data|tilex|" +
           std::to_string(x) + "\nembed_data|tiley|" + std::to_string(y) + "\n" + "end_dialog|" + kSignDialogName +
           "|Cancel|OK\n";
}

std::string LockDialog(const std::string& ownerName, bool readerOwnsIt, const std::vector<std::string>& guestNames)
{
    const std::string owner = "`w" + FieldText(ownerName) + "``";
    const std::string whose = readerOwnsIt ? "This lock is yours, " + owner : "This lock belongs to " + owner;
    std::string guests;
    for (size_t i = 0; i < guestNames.size(); i++)
        guests += std::string(i == 0 ? "" : i + 1 == guestNames.size() ? " and " : ", ") + "`w" +
                  FieldText(guestNames[i]) + "``";
    const std::string others = guests.empty() ? "Nobody else may build or break inside its outline."
                                              : "Besides its owner, " + guests +
                                                    (guestNames.size() == 1 ? " may" : " may each") +
                                                    " build and break inside its outline.";
    return Heading(TestItem::Lock, "Lock") + "add_textbox|" + whose + ": it keeps the house around it.|left\n" +
           "add_textbox|" + others + "|left\n" + "end_dialog|lock_info||OK\n";
}

std::string DoorDialog(const std::string& destination)
{
    return Heading(TestItem::Door, "Door") + "add_textbox|This door leads to `w" + FieldText(destination) +
           "``.<CR>Stand in it and punch it, or press the punch button (the fist at the bottom right of the "
           "screen, X on a gamepad), to go through.|left\n" +
           "end_dialog|door_info||OK\n";
}

int32_t DialogReply::Number(const std::string& key, int32_t fallback) const
{
    const auto field = fields.find(key);
    // strtol reads the leading digits, so "5|" gives 5. A field that is present but has no number
    // gives 0, not fallback.
    return field == fields.end() ? fallback : int32_t(std::strtol(field->second.c_str(), nullptr, 10));
}

bool ReadDialogReply(const std::string& text, DialogReply& out)
{
    const std::string head = "action|dialog_return\n";
    if (!StartsWith(text, head))
        return false;
    // out is reset, so a reused reply keeps no fields from before.
    out = DialogReply();
    size_t start = head.size();
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t bar = line.find('|');
        // Lines with no '|' are skipped. With a repeated key, emplace keeps the first value.
        if (bar != std::string::npos)
        {
            const std::string key = line.substr(0, bar);
            if (key == "dialog_name")
                out.name = line.substr(bar + 1);
            else
                out.fields.emplace(key, line.substr(bar + 1));
        }
        // Stepping past the newline also steps past the end when the last line has none, which
        // ends the loop.
        start = end + 1;
    }
    return true;
}
