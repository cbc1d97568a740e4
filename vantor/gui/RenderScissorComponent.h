#pragma once

// Clips everything drawn for its parent entity's subtree to the parent's rectangle with the GL scissor test.
// It takes part in the filter protocol of the render traversal: "FilterOnRender" switches the clip on before
// the entity and its children are drawn, "PostOnRender" gives the previous scissor state back after them.
//
// Parent variables: "pos2d" and "size2d" (the clip box, relative to the position the traversal passes, before
// the entity's own alignment), "alignment" and "ScissorMode" (registered; neither changes the box).
// A clip inside a clip replaces the outer box for its subtree (the boxes are not intersected).

#include <cstdint>

#include "vantor/core/MathTypes.h"
#include "vantor/gui/FilterProtocolComponent.h"

class VariantList;

class RenderScissorComponent : public FilterProtocolComponent
{
public:
    RenderScissorComponent();
    ~RenderScissorComponent() override = default;

    void OnAttach(Entity* parent) override;

private:
    void OnFilterRender(VariantList* list);
    void OnPostRender(VariantList* list);

    Vector2* m_pos2d = nullptr;
    Vector2* m_size2d = nullptr;
    bool m_savedEnabled = false;
    int32_t m_savedBox[4] = {0, 0, 0, 0};
};
