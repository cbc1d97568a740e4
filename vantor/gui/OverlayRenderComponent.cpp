/*
 * Draws one frame of an image at the parent's position and keeps the parent's "size2d" at frame
 * size times "scale2d". The image comes from "fileName" through the resource manager's cache,
 * never owned, or from SetSurface, owned if asked. ReplaceSurface is the one place that swaps the
 * image and frees an owned predecessor. UpdateSizes runs after every image, grid or scale change.
 * OnRender reads the variables afresh each frame and draws through the shared batcher.
 */
#include "vantor/gui/OverlayRenderComponent.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"

OverlayRenderComponent::OverlayRenderComponent() { SetName("OverlayRender"); }

// Only an image handed in with ownership is deleted; images loaded through "fileName" stay with
// the cache.
OverlayRenderComponent::~OverlayRenderComponent()
{
    if (m_owned)
        delete m_surface;
}

void OverlayRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    m_scale2d = parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    m_rotation = parent->GetVarWithDefault("rotation", Variant(0.0f));
    m_rotationCenter = parent->GetVarWithDefault("rotationCenter", Variant(Vector2(0.5f, 0.5f)));
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_visible = parent->GetVarWithDefault("visible", Variant(uint32_t(1)));

    m_fileName = GetVarWithDefault("fileName", Variant(std::string()));
    m_frameX = GetVarWithDefault("frameX", Variant(uint32_t(0)));
    m_frameY = GetVarWithDefault("frameY", Variant(uint32_t(0)));
    m_flipX = GetVarWithDefault("flipX", Variant(uint32_t(0)));
    m_flipY = GetVarWithDefault("flipY", Variant(uint32_t(0)));
    m_frameSize2d = GetVarWithDefault("frameSize2d", Variant(Vector2(0, 0)));

    Connect(*GetFunction("SetupAnim"), 1, this, &OverlayRenderComponent::SetupAnim);
    // Setting "fileName" reloads the image, and a scale change resizes the parent.
    Connect(m_fileName->ChangeSignal(), this, &OverlayRenderComponent::OnFileNameChanged);
    Connect(m_scale2d->ChangeSignal(), this, &OverlayRenderComponent::OnScaleChanged);
    Connect(*parent->GetFunction("OnRender"), 1, this, &OverlayRenderComponent::OnRender);
}

void OverlayRenderComponent::ReplaceSurface(SurfaceAnim* surface, bool owned)
{
    // Handing in the held image again can only add ownership: after SetSurface(img, true) on an
    // image loaded unowned, the component deletes it later, while SetSurface(img, false) on an
    // owned one keeps it owned.
    if (surface == m_surface)
    {
        // Deleting it here would leave the component drawing a freed image.
        m_owned = m_owned || owned;
        return;
    }
    // The old image is freed before the pointer moves, so an owned image is deleted once.
    if (m_owned)
        delete m_surface;
    m_surface = surface;
    m_owned = owned;
}

void OverlayRenderComponent::SetSurface(SurfaceAnim* surface, bool takeOwnership)
{
    ReplaceSurface(surface, takeOwnership);
    UpdateSizes();
}

void OverlayRenderComponent::OnFileNameChanged(Variant*)
{
    const std::string& fileName = m_fileName->GetString();
    SurfaceAnim* image = nullptr;
    // An empty name clears the image, which UpdateSizes then turns into a zero frame size.
    if (!fileName.empty())
        image = BaseAppInstance()->GetResourceManager().GetCachedSurfaceAnim(fileName, false);
    ReplaceSurface(image, false);
    UpdateSizes();
}

void OverlayRenderComponent::OnScaleChanged(Variant*) { UpdateSizes(); }

bool OverlayRenderComponent::HasDrawableImage() const { return m_surface && m_surface->IsDrawable(); }

void OverlayRenderComponent::UpdateSizes()
{
    // m_size2d is set only in OnAttach, so it serves as the attached test; before that, the call
    // does nothing.
    if (!m_size2d)
        return;  // not attached yet
    // Without a drawable image only the frame size is zeroed; the parent's "size2d" keeps its last
    // value.
    if (!HasDrawableImage())
    {
        m_frameSize2d->Assign(Vector2(0, 0));
        return;
    }
    const Vector2 scale = m_scale2d->GetVector2();
    const Vector2 frame(m_surface->GetFrameWidth(), m_surface->GetFrameHeight());
    // Example: a 64 x 32 frame at scale (2, 0.5) gives a "size2d" of (128, 16).
    m_size2d->Assign(Vector2(frame.x * scale.x, frame.y * scale.y));
    m_frameSize2d->Assign(frame);
}

void OverlayRenderComponent::SetupAnim(VariantList* list)
{
    if (!m_surface)
    {
        ReportError("OverlayRenderComponent::SetupAnim: Must load an image first");
        return;
    }
    const uint32_t across = InputUint32(list, 0);
    const uint32_t down = InputUint32(list, 1);
    // The frame size is the image size divided by the counts.
    if (across < 1 || down < 1)
    {
        ReportError("OverlayRenderComponent::SetupAnim: frame counts must be at least 1");
        return;
    }
    // Example: SetupAnim(4, 2) on a 256 x 128 image gives 64 x 64 frames, which UpdateSizes writes
    // to "frameSize2d" and, times the scale, to "size2d".
    GetVar("totalFramesX")->Assign(across);
    GetVar("totalFramesY")->Assign(down);
    m_surface->SetupFrameGrid(static_cast<int32_t>(across), static_cast<int32_t>(down));
    UpdateSizes();
}

void OverlayRenderComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    // Hidden, image-less or nearly transparent draws (alpha at or below 0.01) are skipped before
    // anything else is read.
    if (m_visible->GetUint32() == 0 || !HasDrawableImage() || alpha <= 0.01f)
        return;
    const Vector2 pos = RenderPosition(list) + m_pos2d->GetVector2();
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), alpha);
    // A modulated colour whose low byte, the alpha, is zero would draw nothing.
    if ((color & 0xFF) == 0)
        return;
    const float rotation = m_rotation->GetFloat();
    const Vector2 size = m_size2d->GetVector2();
    // An unturned image lying wholly above or below the view is culled; only the vertical extent
    // is tested, and a turned image is always drawn because it may swing into view.
    if (rotation == 0.0f && (pos.y < -size.y || pos.y > GetOrtho2DHeight()))
        return;

    const Vector2 scale = m_scale2d->GetVector2();
    const Vector2 rc = m_rotationCenter->GetVector2();
    // The rotation centre is in screen units: a 32 x 32 frame at scale 2, position (10, 10) and
    // centre (0.5, 0.5) turns about (42, 42).
    const float centerX = pos.x + m_surface->GetFrameWidth() * scale.x * rc.x;
    const float centerY = pos.y + m_surface->GetFrameHeight() * scale.y * rc.y;
    const int32_t frameX = static_cast<int32_t>(m_frameX->GetUint32());
    const int32_t frameY = static_cast<int32_t>(m_frameY->GetUint32());
    const bool flipX = m_flipX->GetUint32() != 0;
    const bool flipY = m_flipY->GetUint32() != 0;
    // Queued with the text and the other images, exactly as drawn at once; a turned image is drawn at once.
    RenderBatcher* batcher = &GetSharedBatcher();
    // An unscaled, unflipped frame takes the plain DrawFrame path; any scale or flip goes through
    // DrawFrameScaled.
    if (scale.x == 1.0f && scale.y == 1.0f && !flipX && !flipY)
    {
        m_surface->DrawFrame(pos.x, pos.y, frameX, frameY, color, rotation, centerX, centerY, batcher);
        return;
    }
    // A zero scale on either axis leaves nothing to draw.
    if (scale.x == 0.0f || scale.y == 0.0f)
        return;
    m_surface->DrawFrameScaled(pos.x, pos.y, frameX, frameY, scale.x, scale.y, 0, color, rotation, centerX, centerY,
                               flipX, flipY, batcher);
}
