#include "vantor/gui/RenderScissorComponent.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{

// The box in GL's rotated view; only used when the app turns its view with the device orientation.
Rect RotateClipBox(const Rect& box)
{
    const int32_t orientation = CurrentScreenOrientation();
    float width = static_cast<float>(GetWindowPixelWidth());
    float height = static_cast<float>(GetWindowPixelHeight());
    if (IsOrientationLandscape(orientation))
        std::swap(width, height);
    const float left = std::floor(box.left + 0.5f), top = std::floor(box.top + 0.5f);
    const float right = std::floor(box.right + 0.5f), bottom = std::floor(box.bottom + 0.5f);
    float angle = std::fmod(GetOrientationAngle(orientation), 360.0f);
    if (angle < 0)
        angle += 360.0f;
    auto map = [&](float x, float y) -> Vector2 {
        if (angle == 90.0f)
            return Vector2(y, width - x);
        if (angle == 180.0f)
            return Vector2(width - x, height - y);
        if (angle == 270.0f)
            return Vector2(height - y, x);
        return Vector2(x, y);
    };
    const Vector2 a = map(left, top), b = map(right, bottom);
    const float ax = std::trunc(a.x), ay = std::trunc(a.y), bx = std::trunc(b.x), by = std::trunc(b.y);
    return Rect(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
}

}  // namespace

RenderScissorComponent::RenderScissorComponent() { SetName("RenderScissor"); }

void RenderScissorComponent::OnAttach(Entity* parent)
{
    FilterProtocolComponent::OnAttach(parent);
    Connect(*parent->GetFunction("FilterOnRender"), 1, this, &RenderScissorComponent::OnFilterRender);
    Connect(*parent->GetFunction("PostOnRender"), 1, this, &RenderScissorComponent::OnPostRender);
    m_pos2d = &parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)))->Vector2Ref();
    m_size2d = &parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)))->Vector2Ref();
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    parent->GetVarWithDefault("ScissorMode", Variant(uint32_t(0)));
}

void RenderScissorComponent::OnFilterRender(VariantList* list)
{
    // Quads queued before this panel are drawn without its clip.
    GetSharedBatcher().Flush();

    m_savedEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (m_savedEnabled)
    {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int i = 0; i < 4; i++)
            m_savedBox[i] = box[i];
    }

    // The position the traversal passes is the parent's, before this entity's alignment: the box is never
    // moved by "alignment".
    const Vector2 origin = RenderPosition(list);
    const float boxLeft = origin.x + m_pos2d->x, boxTop = origin.y + m_pos2d->y;
    Rect box = VirtualToWindowRect(Rect(boxLeft, boxTop, boxLeft + m_size2d->x, boxTop + m_size2d->y));

    BaseApp* app = GetLiveBaseApp();
    if (app && app->GetRotateByOrientation())
        box = RotateClipBox(box);

    // GL's test only matters inside the window, so the box is cut to the window first: every value is then a
    // pixel count of the window whatever the panel's position (3e9 from a layout gone wrong, or not a
    // number). A panel sized from the screen minus margins can come out negative on a tiny window: GL would
    // refuse the box and leave a stale one in force, so an empty box clips everything instead.
    const float windowWidth = static_cast<float>(GetWindowPixelWidth());
    const float windowHeight = static_cast<float>(GetWindowPixelHeight());
    const float left = std::clamp(box.left, 0.0f, windowWidth), right = std::clamp(box.right, 0.0f, windowWidth);
    const float top = std::clamp(box.top, 0.0f, windowHeight), bottom = std::clamp(box.bottom, 0.0f, windowHeight);
    const GLint x = TruncateToInt32(left);
    const GLint width = std::max<GLint>(0, TruncateToInt32(right - left));
    const GLint height = std::max<GLint>(0, TruncateToInt32(bottom - top));
    const GLint y = TruncateToInt32(windowHeight - top - static_cast<float>(height));
    glScissor(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
}

void RenderScissorComponent::OnPostRender(VariantList*)
{
    // The clipped content is drawn while the clip still holds.
    GetSharedBatcher().Flush();
    if (m_savedEnabled)
        glScissor(m_savedBox[0], m_savedBox[1], m_savedBox[2], m_savedBox[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}
