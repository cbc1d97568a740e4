#pragma once

// The text a server sends to open a dialog: lines ("\n", every "\r" removed) of fields split at every "|",
// field 0 the command. Read into item records and options without touching any entity, so it can be checked
// (and fuzzed) on its own; the dialog builder turns the records into entities.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vantor/core/Variant.h"

// The longest description read: the remote call's own limit on a text. Anything longer is cut here.
constexpr size_t kMaxDialogDescriptionBytes = VariantList::kMaxTextLength;
// The range an "add_text_input" maximum length is kept in.
constexpr uint32_t kMinDialogInputLength = 1;
constexpr uint32_t kMaxDialogInputLength = 255;

enum class DialogItemKind
{
    Label,
    TextBox,
    PlayerPicker,
    Button,
    Checkbox,
    TextInput,
    End,
    Spacer,
};

struct DialogItem
{
    DialogItemKind m_kind = DialogItemKind::Label;
    // The server's name of a picker, button, check box, text input or the dialog itself (end).
    std::string m_name;
    // The text shown, already in the default colour where the grammar wants it ("<CR>" already a line break
    // for labels and text boxes); a text input's caption (empty: none); an end's Cancel label.
    std::string m_text;
    // A text input's default text; an end's OK label. Both used as they stand.
    std::string m_value;
    // Labels: the large font. Spacers: one line of the large font.
    bool m_big = false;
    // Labels and text boxes: "center".
    bool m_centered = false;
    bool m_ticked = false;
    // Labels with an icon: the item id as read (-1 without an icon); the builder checks it.
    int32_t m_itemId = -1;
    // Text inputs: within kMinDialogInputLength..kMaxDialogInputLength.
    uint32_t m_maxLength = kMinDialogInputLength;
};

struct DialogDescription
{
    std::vector<DialogItem> m_items;
    // "disable_resize" clears it.
    bool m_allowResize = true;
    // A line whose command is "add_text_input" (read or not).
    bool m_hasTextInput = false;
    // The hidden data: each "embed_data" line's fields, each followed by "|", then "\n".
    std::string m_embedData;
    // The first "end_dialog"'s name; empty without one.
    std::string m_returnName;
};

// Logs "Got %s" with field 0 of every non-empty line before its fields are checked, and the grammar's
// "Error with ... parms" lines for short ones.
DialogDescription ParseDialogDescription(const std::string& description);
