#pragma once

// One quick slot of the tool bar ("ToolSelect" on "Tool0" to "Tool3"): draws the slot's item (frame 2 when it
// is the active item) and makes it the active item when tapped.

#include <cstdint>

#include "vantor/core/EntityComponent.h"

class Variant;
class VariantList;

class ToolSelectComponent : public EntityComponent
{
public:
    ToolSelectComponent();
    void OnAttach(Entity* parent) override;
    int32_t GetIndex() const { return m_index; }

private:
    void OnRender(VariantList* list);
    void OnTouchStart(VariantList* list);

    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    int32_t m_index = 0;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
};
