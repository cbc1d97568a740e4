#pragma once

// Toggles its entity's "visible" every "blinkSpeedMS" milliseconds (300) on the preferred clock, which it
// reads at each update (after a pause of the game timer the last toggle may come from the other clock).
// The first update after attaching toggles at once; each phase ends at most one frame late.
//
// Parent variables: "visible" (Uint32 1), "blinkSpeedMS" (Uint32 300).

#include <cstdint>

#include "vantor/core/EntityComponent.h"

class Variant;
class VariantList;

class BlinkComponent : public EntityComponent
{
public:
    BlinkComponent();
    void OnAttach(Entity* parent) override;

private:
    void OnUpdate(VariantList* list);

    Variant* m_visible = nullptr;
    Variant* m_blinkSpeed = nullptr;
    uint32_t m_lastToggleMs = 0;
};
