#pragma once

// UnderlineRenderComponent ("UnderlineRender"): a one-pixel line one pixel below the parent's rectangle, in
// the parent's modulated colour; text buttons use it. Parent variables: "pos2d", "size2d", "scale2d" and
// "alignment" (not applied), "color", "colorMod", "alpha" (any positive alpha draws), "rotation". It does not
// look at "visible".

#include "vantor/core/EntityComponent.h"

class Variant;
class VariantList;

class UnderlineRenderComponent : public EntityComponent
{
public:
    UnderlineRenderComponent();
    ~UnderlineRenderComponent() override;
    void OnAttach(Entity* parent) override;

private:
    void OnRender(VariantList* list);

    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_rotation = nullptr;
};
