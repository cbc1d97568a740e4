#pragma once

// Makes an on-screen control press an arcade key while a finger is over it: the parent's "OnOverStart" emits
// (keycode, 1) on the app's onArcadeInput unless "disabled" is 1, "OnOverEnd" emits (keycode, 0) whatever
// "disabled" says. A control deleted while its key is held emits the release as it goes, so a punch or a
// jump is never left held.
//
// Own variables: "disabled" (Uint32 0), "keycode" (Uint32 0).

#include "vantor/core/EntityComponent.h"

class Variant;
class VariantList;

class EmitVirtualKeyComponentAdvanced : public EntityComponent
{
public:
    EmitVirtualKeyComponentAdvanced();
    ~EmitVirtualKeyComponentAdvanced() override;
    void OnAttach(Entity* parent) override;

private:
    void OnOverStart(VariantList* list);
    void OnOverEnd(VariantList* list);
    void Emit(uint32_t state);

    Variant* m_disabled = nullptr;
    Variant* m_keycode = nullptr;
    bool m_pressed = false;
};
