/*
 * Reads a server's dialog description into a DialogDescription, one line at a time.
 * ParseDialogDescription cuts the text to kMaxDialogDescriptionBytes, skips empty lines and passes
 * each line's fields to a single DescriptionReader. The reader's colour prefix and end flag carry
 * over from line to line, so the order of lines matters: set_default_color changes only the items
 * read after it. Unknown commands and lines that are too short are dropped; only some short lines
 * log an error.
 */
#include "source/gui/DialogDescription.h"

#include <string_view>

#include "vantor/core/LineReader.h"
#include "vantor/core/Logging.h"
#include "vantor/core/TextUtils.h"

namespace
{
const char* kDefaultColorPrefix = "`$";

std::string WithLineBreaks(std::string text)
{
    ReplaceAll("<CR>", "\n", text);
    return text;
}

// Example: "0" gives 1, "300" gives 255 and "50" gives 50.
uint32_t ClampedInputLength(const std::string& field)
{
    const int32_t value = ParseIntText(field);
    if (value < static_cast<int32_t>(kMinDialogInputLength))
        return kMinDialogInputLength;
    if (value > static_cast<int32_t>(kMaxDialogInputLength))
        return kMaxDialogInputLength;
    return static_cast<uint32_t>(value);
}

class DescriptionReader
{
public:
    void ReadLine(const std::vector<std::string>& fields);
    DialogDescription m_result;

private:
    // Wraps the text in the current prefix and the closing "``".
    std::string Colored(const std::string& text) const { return m_prefix + text + "``"; }
    // False (with the error line, when there is one) when the line is short.
    static bool HasFields(const std::vector<std::string>& fields, size_t count, const char* error);
    void Add(DialogItem item) { m_result.m_items.push_back(std::move(item)); }

    std::string m_prefix = kDefaultColorPrefix;
    bool m_ended = false;
};

bool DescriptionReader::HasFields(const std::vector<std::string>& fields, size_t count, const char* error)
{
    if (fields.size() >= count)
        return true;
    if (error)
        DebugLog("%s", error);
    return false;
}

void DescriptionReader::ReadLine(const std::vector<std::string>& fields)
{
    const std::string& command = fields[0];
    DebugLog("Got %s", command.c_str());
    DialogItem item;
    if (command == "add_label" || command == "add_label_with_icon")
    {
        const bool icon = command == "add_label_with_icon";
        // add_label needs four fields and its icon form five. For example,
        // "add_label_with_icon|big|Hi|left|2" gives a large label that is not centred and shows
        // item 2.
        if (!HasFields(fields, icon ? 5 : 4, "Error with add_label parms"))
            return;
        item.m_kind = DialogItemKind::Label;
        item.m_big = fields[1] == "big";
        item.m_text = Colored(WithLineBreaks(fields[2]));
        // Any value other than "center" leaves the item uncentred.
        item.m_centered = fields[3] == "center";
        if (icon)
            item.m_itemId = ParseIntText(fields[4]);
        Add(item);
    }
    else if (command == "add_textbox")
    {
        if (!HasFields(fields, 3, "Error with add_textbox parms"))
            return;
        item.m_kind = DialogItemKind::TextBox;
        item.m_text = Colored(WithLineBreaks(fields[1]));
        item.m_centered = fields[2] == "center";
        Add(item);
    }
    else if (command == "add_player_picker")
    {
        if (!HasFields(fields, 3, "Error with add_player_picker parms"))
            return;
        item.m_kind = DialogItemKind::PlayerPicker;
        item.m_name = fields[1];
        // Coloured, but "<CR>" is not turned into a line break here.
        item.m_text = Colored(fields[2]);
        Add(item);
    }
    else if (command == "add_button")
    {
        // A line with fewer than four fields is dropped without a log.
        if (!HasFields(fields, 4, nullptr))
            return;
        item.m_kind = DialogItemKind::Button;
        item.m_name = fields[1];
        item.m_text = Colored(fields[2]);
        Add(item);
    }
    else if (command == "add_checkbox")
    {
        if (!HasFields(fields, 4, nullptr))
            return;
        item.m_kind = DialogItemKind::Checkbox;
        item.m_name = fields[1];
        item.m_text = Colored(fields[2]);
        // Any value other than "0" ticks the box, including an empty field.
        item.m_ticked = fields[3] != "0";
        Add(item);
    }
    else if (command == "add_text_input")
    {
        m_result.m_hasTextInput = true;
        if (!HasFields(fields, 5, "Error with add_text_input parms"))
            return;
        item.m_kind = DialogItemKind::TextInput;
        item.m_name = fields[1];
        // An empty caption stays empty instead of becoming a bare colour prefix.
        item.m_text = fields[2].empty() ? std::string() : Colored(fields[2]);
        item.m_value = fields[3];
        item.m_maxLength = ClampedInputLength(fields[4]);
        Add(item);
    }
    else if (command == "embed_data")
    {
        // Example: "embed_data|a|b" appends "a|b|\n"; with no fields, only "\n" is appended.
        for (size_t i = 1; i < fields.size(); i++)
            m_result.m_embedData += fields[i] + "|";
        m_result.m_embedData += "\n";
    }
    else if (command == "end_dialog")
    {
        if (!HasFields(fields, 4, "Error with end_dialog parms"))
            return;
        // A second set of Cancel and OK would both answer Enter; the first one holds.
        if (m_ended)
        {
            DebugLog("Ignoring a second end_dialog");
            return;
        }
        m_ended = true;
        item.m_kind = DialogItemKind::End;
        item.m_name = fields[1];
        // The Cancel and OK labels are kept without the colour prefix.
        item.m_text = fields[2];
        item.m_value = fields[3];
        m_result.m_returnName = fields[1];
        Add(item);
    }
    else if (command == "add_spacer")
    {
        if (!HasFields(fields, 2, nullptr))
            return;
        item.m_kind = DialogItemKind::Spacer;
        item.m_big = fields[1] == "big";
        Add(item);
    }
    else if (command == "disable_resize")
    {
        m_result.m_allowResize = false;
    }
    else if (command == "set_default_color")
    {
        if (!HasFields(fields, 2, nullptr))
            return;
        // Items already read keep their old prefix.
        m_prefix = fields[1];
    }
}
}  // namespace

DialogDescription ParseDialogDescription(const std::string& description)
{
    size_t size = description.size();
    // A line cut at the limit is read like any other line, so a cut line may fall short of its
    // fields and be dropped.
    if (size > kMaxDialogDescriptionBytes)
    {
        DebugLog("Dialog description of %zu bytes, reading only the first %zu", size, kMaxDialogDescriptionBytes);
        size = kMaxDialogDescriptionBytes;
    }
    LineReader lines(description.data(), size);
    DescriptionReader reader;
    std::string_view line;
    while (lines.Next(line))
    {
        // Empty lines are skipped before splitting.
        if (line.empty())
            continue;
        reader.ReadLine(SplitText(std::string(line), "|"));
    }
    return reader.m_result;
}
