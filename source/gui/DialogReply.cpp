/*
 * Builds and sends the text a dialog returns to the server. MakeDialogReplyText takes the dialog
 * name and hidden data from scrollChild's variables. It then walks the descendants in collected
 * order and adds a line for each text field and each real check box. SendDialogReply passes that
 * text to the network layer with the client's peer. SendDialogReplyNow first closes the dialog and
 * then sends.
 */
#include "source/gui/DialogReply.h"

#include <vector>

#include "source/App.h"
#include "source/gui/GenericDialog.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "vantor/core/Entity.h"
#include "vantor/core/TextUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"

namespace
{
const std::string kFieldPrefix = "input_string|";
const std::string kCheckboxPrefix = "input_checkbox|";

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The check box itself, not its label (which shares the name's start): only the box carries "checked".
bool IsCheckbox(Entity* e)
{
    // A label shares the "input_checkbox|" start, so without this test it would add a second,
    // wrong line.
    return e->FindComponentByName("Button2D") && e->GetVariantDB()->FindVariable("checked");
}
}  // namespace

std::string MakeDialogReplyText(Entity* scrollChild)
{
    if (!scrollChild)
        return std::string();
    std::string text = "action|dialog_return\ndialog_name|";
    text += scrollChild->GetVar("returnName")->GetString();
    text += "\n";
    text += scrollChild->GetVar("embed_data")->GetString();
    std::vector<Entity*> items;
    scrollChild->CollectDescendants(items);
    for (Entity* e : items)
    {
        const std::string& name = e->GetName();
        if (StartsWith(name, kFieldPrefix))
        {
            EntityComponent* field = e->FindComponentByName("InputTextRender");
            // A named field without its text component adds no line.
            if (!field)
                continue;
            text += ExtractField(name, 1, '|') + "|" + field->GetVar("text")->GetString() + "\n";
        }
        else if (StartsWith(name, kCheckboxPrefix) && IsCheckbox(e))
        {
            text += ExtractField(name, 1, '|') + (IsCheckboxChecked(e) ? "|1\n" : "|0\n");
        }
    }
    return text;
}

void SendDialogReply(Entity* scrollChild)
{
    if (!scrollChild)
        return;
    ENetClient* client = ENetClientInstance();
    // Without a client, a null peer is passed.
    SendTextPacket(NetMessageKind::ActionText, MakeDialogReplyText(scrollChild), client ? client->GetPeer() : nullptr);
}

void SendDialogReplyNow(Entity* dialog)
{
    Entity* content = dialog ? dialog->FindEntityByName("scroll_child") : nullptr;
    if (!content)
        return;
    // Closing first disables the buttons and renames the dialog, so a second route cannot close or
    // send again. Deletion is only scheduled, so scroll_child is still readable by the send.
    CloseGenericDialog(content, false);
    SendDialogReply(content);
}
