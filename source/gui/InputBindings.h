#pragma once

// The game's keys: the entity "InputMenu" with the one arcade input component, gamepad 0 attached to it, the
// key-binding table and the chat keys (A, D, W), which are withdrawn while a text field owns the keyboard.
// The resulting game keys reach HandleArcadeInput: Ctrl+F toggles the frame-rate overlay, everything else
// goes to the local avatar's controller.

#include <cstdint>

class ArcadeInputComponent;
class VariantList;

namespace GameKey
{
// Output of Ctrl+F.
constexpr uint32_t FpsToggle = 510000;
}  // namespace GameKey

// Builds "InputMenu" as the root's last child; called once by the first frame.
void CreateInputBindings();
// The component on "InputMenu"; null before CreateInputBindings and after the component is gone.
ArcadeInputComponent* ArcadeInputInstance();
// Adds "chatkey_A", "chatkey_D" and "chatkey_W" when the component exists (replacing any already there).
void AddChatKeyBindings();
// [0] Uint32 key code, [1] Uint32 1 pressed / 0 released.
void HandleArcadeInput(VariantList* list);
// [0] Uint32 1 when a text field now owns the native keyboard.
void OnNativeKeyboardChanged(VariantList* list);

// Hands a game key to the local avatar's controller; false (the key is dropped) when there is no local avatar.
bool SendKeyToLocalAvatar(uint32_t keyCode, bool down);
