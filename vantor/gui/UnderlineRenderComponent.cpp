/*
 * Draws a one-pixel line just below the parent's rectangle each time the parent's "OnRender"
 * fires. OnAttach keeps pointers to the parent's variables, creating missing ones with defaults,
 * and connects OnRender. OnRender reads the values fresh on every call, so changes show on the
 * next frame.
 */
#include "vantor/gui/UnderlineRenderComponent.h"

#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/Ortho2D.h"

UnderlineRenderComponent::UnderlineRenderComponent() { SetName("UnderlineRender"); }

UnderlineRenderComponent::~UnderlineRenderComponent() = default;

void UnderlineRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    // "scale2d" and "alignment" are created but never read here.
    parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_rotation = parent->GetVarWithDefault("rotation", Variant(0.0f));
    Connect(*parent->GetFunction("OnRender"), 1, this, &UnderlineRenderComponent::OnRender);
}

void UnderlineRenderComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    // Zero or negative alpha skips drawing.
    if (alpha <= 0.0f)
        return;
    // The render list's offset plus "pos2d" gives the rectangle's top-left corner.
    const Vector2 origin = RenderPosition(list) + m_pos2d->GetVector2();
    float x = origin.x;
    float y = origin.y;
    // The line is drawn at once, after what was queued before it.
    GetSharedBatcher().Flush();
    const float rotation = m_rotation->GetFloat();
    if (rotation != 0.0f)
    {
        // With rotation, the view turns about the corner and the line is drawn relative to it,
        // which is why x and y become 0.
        EnterOrtho2D();
        PushRotationAbout(rotation, x, y);
        x = 0;
        y = 0;
    }
    const Vector2 size = m_size2d->GetVector2();
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), alpha);
    // Example: pos (10, 20) and size (50, 12) give a line from (10, 33) to (60, 33), one pixel
    // wide.
    DrawLine2D(color, x, y + size.y + 1, x + size.x, y + size.y + 1, 1);
    // Pops only the rotation pushed above.
    if (rotation != 0.0f)
        PopRotation();
}
