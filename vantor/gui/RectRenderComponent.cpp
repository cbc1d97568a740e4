/*
 * Draws the parent's rectangle either framed by a 3 x 3 border image or as a filled, bevelled or
 * outlined box. OnAttach fetches the variables and loads a border named before attaching.
 * OnBorderFileChanged keeps m_border pointing at the cached image or null. OnRender queues an
 * unturned framed box on the shared batcher. Otherwise it flushes the batcher, so earlier quads
 * stay beneath, and draws at once. A rotation wraps the drawing in PushRotationAbout and
 * PopRotation about the top-left corner.
 */
#include "vantor/gui/RectRenderComponent.h"

#include <algorithm>

#include "vantor/core/BaseApp.h"
#include "vantor/core/ColorMath.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/media/WhiteBlock.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"

namespace
{
const uint32_t kOpaqueBlack = 0x000000FF;
const uint32_t kOpaqueWhite = 0xFFFFFFFF;
// Fraction of the way from the fill colour toward black or white for the bevel edges.
const float kBevelShade = 0.4f;
}  // namespace

RectRenderComponent::RectRenderComponent() { SetName("RectRender"); }

RectRenderComponent::~RectRenderComponent() = default;

void RectRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    // "scale2d" and "alignment" are registered on the parent but never read here.
    parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    m_rotation = parent->GetVarWithDefault("rotation", Variant(0.0f));
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    Connect(*parent->GetFunction("OnRender"), 1, this, &RectRenderComponent::OnRender);

    // The default border colour has a zero alpha byte, so the plain styles draw no outline until
    // given one.
    m_borderColor = GetVarWithDefault("borderColor", Variant(uint32_t(0xFFFFFF00)));
    m_visualStyle = GetVarWithDefault("visualStyle", Variant(uint32_t(Style::Filled)));
    m_borderFile = GetVarWithDefault("bmpBorderFileName", Variant(std::string()));
    Connect(m_borderFile->ChangeSignal(), this, &RectRenderComponent::OnBorderFileChanged);
    // A border image named before attaching loads as one named afterwards does.
    if (!m_borderFile->GetString().empty())
        OnBorderFileChanged(nullptr);
}

void RectRenderComponent::OnBorderFileChanged(Variant*)
{
    const std::string& fileName = m_borderFile->GetString();
    // Cleared first so that an empty name or a failed load leaves no stale border behind.
    m_border = nullptr;
    if (fileName.empty())
        return;
    m_border = BaseAppInstance()->GetResourceManager().GetCachedSurfaceAnim(fileName, false);
    // Cut once; a grid another user of the cached image set up is kept.
    if (m_border && m_border->GetFramesAcross() == 1)
        m_border->SetupFrameGrid(3, 3);
}

void RectRenderComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    if (alpha <= 0.01f)
        return;
    const Vector2 origin = RenderPosition(list) + m_pos2d->GetVector2();
    float x = origin.x;
    float y = origin.y;
    const Vector2 size = m_size2d->GetVector2();
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), alpha);
    if ((color & 0xFF) == 0)
        return;
    const float rotation = m_rotation->GetFloat();
    // An unturned framed box joins the batch, its fill too; the others and the lines are drawn at once, after what
    // was queued before them.
    RenderBatcher* batcher = m_border && rotation == 0.0f ? &GetSharedBatcher() : nullptr;
    // Immediate drawing must come after everything queued earlier, so the batch is drawn now.
    if (!batcher)
        GetSharedBatcher().Flush();
    if (rotation != 0.0f)
    {
        // The transform now carries the offset, so the box starts at 0, 0: rotation 90 at (100,
        // 50) with size (20, 10) draws (0, 0, 20, 10) turned about (100, 50).
        EnterOrtho2D();
        PushRotationAbout(rotation, x, y);
        x = 0;
        y = 0;
    }
    const Rect box(x, y, x + size.x, y + size.y);
    const uint32_t borderColor = m_borderColor->GetUint32();
    if (m_border)
    {
        // An alpha above 1 must not spill into the colour bytes.
        const uint32_t frameAlpha = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) & 0xFF;
        // The frames take their RGB from "borderColor" and their alpha from "alpha", not from
        // "colorMod".
        const uint32_t frameColor = (borderColor & 0xFFFFFF00) | frameAlpha;
        float fillX = 0, fillY = 0, fillWidth = 0, fillHeight = 0;
        FramedBoxFill2D(box, true, fillX, fillY, fillWidth, fillHeight);
        DrawBoxFrames2D(box, frameColor, m_border, batcher);
        // Here a null batcher means the box is turned. A fill the white block cannot queue is
        // drawn at once, after flushing, so the frames queued just before still come first.
        if (!batcher || !BaseAppInstance()->GetWhiteBlock().QueueFill(*batcher, color, fillX, fillY, fillWidth,
                                                                      fillHeight))
        {
            if (batcher)
                batcher->Flush();
            FillRect2D(color, fillX, fillY, fillWidth, fillHeight);
        }
    }
    else
    {
        const Style style = static_cast<Style>(m_visualStyle->GetUint32());
        // Any value other than Outline fills; an unknown style such as 7 draws like Filled.
        if (style != Style::Outline)
            FillRect2DFromRect(box, color);
        // The outline is drawn only when the border colour's alpha byte is non-zero.
        if ((borderColor & 0xFF) > 0)
            DrawRectOutline2DFromRect(box, borderColor, 1);
        if (style == Style::Bevel)
        {
            // Bottom and right edges are shaded toward black, top and left toward white, by
            // kBevelShade.
            const uint32_t dark = InterpolateColor(color, kOpaqueBlack, kBevelShade);
            const uint32_t light = InterpolateColor(color, kOpaqueWhite, kBevelShade);
            DrawLine2D(dark, box.left, box.bottom, box.right, box.bottom, 1);
            DrawLine2D(dark, box.right, box.top, box.right, box.bottom, 1);
            DrawLine2D(light, box.left, box.top, box.left, box.bottom, 1);
            DrawLine2D(light, box.left, box.top, box.right, box.top, 1);
        }
    }
    // Undoes the push made above; only a turned box pushed one.
    if (rotation != 0.0f)
        PopRotation();
}
