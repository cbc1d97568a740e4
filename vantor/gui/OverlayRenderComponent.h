#pragma once

// OverlayRenderComponent ("OverlayRender"): draws an image, or one frame of an image cut into a grid, at the
// parent's "pos2d", and keeps the parent's "size2d" at frame size x "scale2d".
//
// Parent variables: "pos2d", "size2d" (written), "scale2d", "rotation" (degrees about "rotationCenter", a
// fraction of the drawn frame), "rotationCenter", "color", "colorMod", "alpha", "visible".
// Own variables: "fileName" (loads through the image cache), "frameX", "frameY", "flipX", "flipY",
// "frameSize2d" (written), "totalFramesX" / "totalFramesY" (written by "SetupAnim").
// Own function "SetupAnim": [0] Uint32 frames across, [1] Uint32 frames down. Cached images are shared, so
// the last grid set up for a file holds for every user of it.

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class SurfaceAnim;
class Variant;
class VariantList;

class OverlayRenderComponent : public EntityComponent
{
public:
    OverlayRenderComponent();
    // Deletes an owned image.
    ~OverlayRenderComponent() override;
    void OnAttach(Entity* parent) override;

    // Hands the component an image; with takeOwnership it deletes the image when it is replaced or the
    // component goes. The image it already holds is kept as is.
    void SetSurface(SurfaceAnim* surface, bool takeOwnership);
    SurfaceAnim* GetSurface() const { return m_surface; }

private:
    void ReplaceSurface(SurfaceAnim* surface, bool owned);
    void OnFileNameChanged(Variant*);
    void OnScaleChanged(Variant*);
    void SetupAnim(VariantList* list);
    void OnRender(VariantList* list);
    bool HasDrawableImage() const;
    void UpdateSizes();

    SurfaceAnim* m_surface = nullptr;
    bool m_owned = false;
    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_scale2d = nullptr;
    Variant* m_rotation = nullptr;
    Variant* m_rotationCenter = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_visible = nullptr;
    Variant* m_fileName = nullptr;
    Variant* m_frameX = nullptr;
    Variant* m_frameY = nullptr;
    Variant* m_flipX = nullptr;
    Variant* m_flipY = nullptr;
    Variant* m_frameSize2d = nullptr;
};
