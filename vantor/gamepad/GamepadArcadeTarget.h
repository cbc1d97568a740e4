#pragma once

#include "vantor/core/Signals.h"

// What a gamepad needs from the arcade input component it drives: its four direction keys, its handler
// of raw key events and its "OnDelete" function. The arcade input component implements this.
class GamepadArcadeTarget
{
public:
    virtual ~GamepadArcadeTarget() {}
    // index 0 left, 1 right, 2 up, 3 down.
    virtual void SetDirectionKey(int index, bool down, bool sendEvent) = 0;
    // Raw key list: [0] key code, [1] 1 pressed / 0 released, [3] modifier bits (None counts as 0).
    virtual void OnRawKeyboard(VariantList* list) = 0;
    // Called when the component goes away; the pad forgets it then.
    virtual FunctionSignal* GetOnDeleteFunction() = 0;
};
