#pragma once

// The dialog the server opens with a description (see DialogDescription.h): the window "GenericDialog" with a
// scrolling column "scroll" / "scroll_child" of labels, text boxes, buttons, check boxes and text fields. It
// slides the HUD out while open. Its buttons send the reply (DialogReply.h) or open the player picker.

#include <cstdint>
#include <string>

class Entity;
class VariantList;
struct DialogDescription;

// Colours of the window, its fields and its buttons (framework byte order: alpha in bits 0-7, then red, green,
// blue).
constexpr uint32_t kDialogButtonColor = 0xCCB887FF;
constexpr uint32_t kDialogCancelColor = 0x04CCFDFF;
constexpr uint32_t kDialogWindowColor = 0x9F7D27D2;
constexpr uint32_t kDialogFieldColor = 0x9F7D27A0;
// The collapsed height the window opens from and closes to.
constexpr float kDialogCollapsedHeight = 21.0f;
constexpr uint32_t kDialogOpenMs = 1000;
constexpr uint32_t kDialogCloseMs = 500;
// The entity variable that marks a world select button the dialog disabled (it was enabled before).
constexpr const char* kDisabledByDialogVar = "disabledByDialog";

// Font 1 fitted to 15.6 screen lines: the scale of the dialog's buttons and of the player picker.
float GetDialogFontScale();
// The window's margin to the screen edges.
float GetDialogMargin();

// Builds the window under parent, slides the HUD out and plays the opening. Returns "GenericDialog".
Entity* CreateGenericDialog(Entity* parent, const std::string& description);
// After a change of the screen size: a new window, built for the new screen from the same description, takes
// the place of dialog (an open one; a closing one is left to go), with the texts typed, the boxes ticked and
// the data gathered so far. Returns the new window.
Entity* RebuildGenericDialog(Entity* dialog);
// Turns the records into items of scroll_child (the cursor starts at (5, 5)); returns whether the window may
// shrink to its content.
bool BuildDialogItems(Entity* scrollChild, const DialogDescription& description, float itemWidth);
// Closes the dialog of scrollChild (null: the one named "GenericDialog"; nothing when there is none): its
// picker goes at once, its buttons are disabled, it is renamed "GenericDialogClosing" and collapses, and is
// deleted after 500 ms. The HUD slides back in; a world select menu behind it gets its buttons back.
void CloseGenericDialog(Entity* scrollChild, bool cancelled);
// "OnButtonSelected" of every dialog button and check box: entry 1 the entity, entry 0 where.
void OnDialogButton(VariantList* list);
// Appends text and "\n" to the hidden data of the dialog's "scroll_child".
void AddEmbedData(Entity* dialog, const std::string& text);

// The world select menu while a dialog is over it: every enabled button is disabled and marked; the restore
// enables only the marked ones, so a Start waiting for a world stays disabled.
void DisableMenuForDialog(Entity* menu);
void RestoreMenuAfterDialog(Entity* menu);
