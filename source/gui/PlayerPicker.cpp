/*
 * Lets a dialog ask the player to tap another player. OpenPlayerPicker slides the dialog one
 * screen to the right and disables its buttons, then builds the picker "PlayerPick" beside it
 * under the same parent. The picker stores the dialog's variable name in "varName", shows a label
 * and a Cancel button, and takes the back key. The game logic's tapped-object signal is forwarded
 * into the picker's "OnPlayerClicked". A tap answers the dialog ("GenericDialog" under the same
 * parent) with the net id, while Cancel slides the picker out and brings the dialog back.
 */
#include "source/gui/PlayerPicker.h"

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/BackKey.h"
#include "source/gui/DialogReply.h"
#include "source/gui/GenericDialog.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ScreenLayout.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const float kLabelMargin = 20.0f;
const float kCancelMargin = 10.0f;

// The dialog is found by name among the picker's siblings. This is null when the picker has no
// parent or there is no "GenericDialog".
Entity* DialogBeside(Entity* picker)
{
    Entity* parent = picker ? picker->GetParent() : nullptr;
    return parent ? parent->FindEntityByName("GenericDialog") : nullptr;
}

// This is the reverse of the move in OpenPlayerPicker. The buttons come back only after
// kDialogMoveAsideMs, when the dialog has arrived.
void ShowDialogAgain(Entity* dialog)
{
    DebugLog("Submenu canceled, showing generic menu again");
    MoveEntityBy(dialog, -GetScreenWidthF(), 0, kDialogMoveAsideMs, Variant::Interpolation::SmoothStep, 0);
    EnableEntityButtons(dialog, true, kDialogMoveAsideMs, GetPreferredTiming());
}
}  // namespace

// dialog must not be null: its name, position and parent are used without a check.
void OpenPlayerPicker(Entity* dialog, const std::string& name)
{
    DebugLog("You clicked player picker, which will be put in var %s", name.c_str());
    DebugLog("BG name is %s", dialog->GetName().c_str());
    MoveEntityBy(dialog, GetScreenWidthF(), 0, kDialogMoveAsideMs, Variant::Interpolation::SmoothStep, 0);
    DisableEntityButtons(dialog, true);
    CreatePlayerPicker(dialog->GetParent(), name);
}

Entity* CreatePlayerPicker(Entity* parent, const std::string& name)
{
    if (!parent)
        return nullptr;
    // The handlers below act only on an entity of this exact name, so a picker whose name has
    // changed ignores taps and Cancel.
    Entity* picker = parent->AddChild(new Entity(kPlayerPickerName));
    picker->GetVar("varName")->Assign(name);
    Entity* label = AddTextLabel(picker, "label", 0, 0, "Tap a player");
    SetEntityAlignment(label, 5);
    AddMenuBox(label, kPickerLabelColor, kMenuBoxColor, kLabelMargin, false, 1.0f);

    Entity* cancel = AddTextButton(picker, "cancel", 0, 0, "Cancel", false);
    SetEntityAlignment(cancel, 5);
    SetButtonClickTrigger(cancel, static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));
    cancel->GetFunction("OnButtonSelected")->Connect(&OnPlayerPickCancel);
    AddMenuBox(cancel, kPickerCancelColor, kPickerCancelColor, kCancelMargin, true, 1.0f);
    // Escape is its Cancel: the dialog set aside under it must not take the key.
    TakeBackKeyWithButton(picker, cancel);
    LayOutScreen(picker, &LayOutPlayerPicker);

    // The lambda holds the picker pointer; the picker passes itself as the first argument of
    // OnPlayerClicked.
    picker->GetFunction("OnPlayerClicked")->Connect([picker](VariantList* list) { OnPlayerClicked(picker, list); });
    // Through the picker, so the connection goes when the picker does.
    if (GameLogicComponent* logic = GameLogicInstance())
        picker->Connect(logic->onNetObjectTapped,
                        [picker](VariantList* list) { (*picker->GetFunction("OnPlayerClicked"))(list); });
    SlideEntityAcrossScreen(picker, true, kMenuLeaveMs, 0);
    return picker;
}

// Both are centred across, the label at 20% and Cancel at 80% of the screen height, each with its
// own box margin.
void LayOutPlayerPicker(Entity* picker)
{
    const float w = GetScreenWidthF();
    const float h = GetScreenHeightF();
    const float scale = GetDialogFontScale();
    PlaceBoxedText(picker->FindEntityByName("label"), Vector2(0.5f * w, 0.2f * h), 1, scale, kLabelMargin, nullptr);
    PlaceBoxedText(picker->FindEntityByName("cancel"), Vector2(0.5f * w, 0.8f * h), 1, scale, kCancelMargin, nullptr);
}

void OnPlayerClicked(Entity* picker, VariantList* list)
{
    // A second tap while the picker slides away.
    if (!picker || picker->GetName() != kPlayerPickerName || !list)
        return;
    // Entry 0 must be an Int32; anything else is ignored and the picker stays open for another
    // tap.
    if (list->Get(0).GetKind() != Variant::Kind::Int32)
    {
        DebugLog("Tapped object without a net id, ignoring it");
        return;
    }
    Entity* dialog = DialogBeside(picker);
    const std::string name = picker->GetVar("varName")->GetString();
    const int32_t netId = list->Get(0).GetInt32();
    // The picker leaves even when there is no dialog to answer; then the tap only closes it.
    SlideAndDeleteMenu(picker);
    if (!dialog)
        return;
    // The answer is "<varName>|<netId>": varName "target" and net id 42 give "target|42".
    AddEmbedData(dialog, name + "|" + std::to_string(netId));
    SendDialogReplyNow(dialog);
}

// Cancel's parent must be the picker itself; any other button parent is ignored.
void OnPlayerPickCancel(VariantList* list)
{
    Entity* cancel = ClickedEntity(list);
    Entity* picker = cancel ? cancel->GetParent() : nullptr;
    if (!picker || picker->GetName() != kPlayerPickerName)
        return;
    LogMenuClick(list);
    Entity* dialog = DialogBeside(picker);
    SlideAndDeleteMenu(picker);
    if (dialog)
        ShowDialogAgain(dialog);
}
