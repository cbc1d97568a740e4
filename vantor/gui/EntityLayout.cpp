/*
 * Measures entity trees and rescales entities and fonts for the current screen.
 * GetEntityTreeBounds walks a tree recursively and feeds GetScrollContentSize, whose result
 * UpdateScrollBounds turns into a scroll component's bounds. The scaling helpers change "scale2d",
 * and sometimes "pos2d", in place; they multiply the existing value, except that
 * UpscaleEntityForScreen replaces it on the smallest screens. The font helpers read line heights
 * from the app's fonts and only return or write a font choice.
 */
#include "vantor/gui/EntityLayout.h"

#include <algorithm>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{

// Reads without creating the variable, and also falls back when the variable holds some other
// kind.
Vector2 ReadVector(Entity* entity, const char* name, const Vector2& fallback = Vector2(0, 0))
{
    Variant* v = entity->GetVariantDB()->FindVariable(name);
    return v && v->GetKind() == Variant::Kind::Vector2 ? v->GetVector2() : fallback;
}

Rect Unite(const Rect& a, const Rect& b)
{
    return Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}

float FontLineHeight(uint32_t font, float scale)
{
    BaseApp* app = BaseAppInstance();
    QVFont* f = app->GetFont(static_cast<int32_t>(font));
    return f ? f->GetLineHeight(scale) : 0.0f;
}

}  // namespace

Rect GetEntityTreeBounds(Entity* entity, Vector2* offset, bool ignorePosition)
{
    if (!entity)
        return Rect();
    const Vector2 size = ReadVector(entity, "size2d");
    Vector2 position = ReadVector(entity, "pos2d");
    Variant* alignment = entity->GetVariantDB()->FindVariable("alignment");
    if (alignment && alignment->GetUint32() != 0)
        position -= ComputeAlignmentOffset(size, static_cast<int32_t>(alignment->GetUint32()));

    // With ignorePosition only this top entity is measured from (0, 0); each child is measured
    // with its own position.
    Rect rect(0, 0, size.x, size.y);
    if (!ignorePosition)
        rect = Rect(position.x, position.y, position.x + size.x, position.y + size.y);

    for (Entity* child : entity->GetChildren())
    {
        const Rect childRect = GetEntityTreeBounds(child, offset, false);
        if (rect.Width() != 0 || rect.Height() != 0)
        {
            rect = Unite(rect, childRect);
            continue;
        }
        // Still empty: the first child's rectangle stands for it; the offset keeps what the union would add.
        const Rect united = Unite(rect, childRect);
        rect = childRect;
        if (offset)
            *offset = Vector2(united.Width() - childRect.Width(), united.Height() - childRect.Height());
    }
    return rect;
}

void UpdateScrollBounds(VariantList* list)
{
    Entity* container = list ? list->Get(0).GetEntity() : nullptr;
    Entity* scroll = container ? container->FindEntityByName("scroll") : nullptr;
    if (!scroll)
    {
        ReportError("This is sort of hardcoded to need the entity sent in to have an entity named scroll..");
        return;
    }
    Entity* content = scroll->FindEntityByName("scroll_child");
    if (!content)
    {
        ReportError("huh");
        return;
    }
    const Vector2 area = ReadVector(scroll, "size2d");
    const Vector2 used = GetScrollContentSize(content);
    if (EntityComponent* scrollComponent = scroll->FindComponentByName("Scroll"))
        scrollComponent->GetVar("boundsRect")->Assign(Rect(std::min(0.0f, area.x - used.x), area.y - used.y, 0, 0));
}

Vector2 GetScrollContentSize(Entity* content)
{
    const Rect bounds = GetEntityTreeBounds(content, nullptr, true);
    // Taking the larger of the extent and the far edge counts content offset from the origin:
    // bounds (10, 20, 110, 220) give (110, 220).
    return Vector2(std::max(bounds.Width(), bounds.right), std::max(bounds.Height(), bounds.bottom));
}

bool UpscaleEntityForScreen(Entity* entity, bool adjustPosition, bool adjustScale, bool include1024x768,
                            bool keepAspect)
{
    if (!entity)
        return false;
    const int32_t w = GetScreenWidth(), h = GetScreenHeight();
    auto is = [&](int32_t width, int32_t height) { return w == width && h == height; };
    const bool small = is(400, 320) || is(320, 480);
    // Only these exact resolutions are handled; any other screen returns false without changing
    // anything.
    if (!small && !is(640, 960) && !is(960, 640) && !(include1024x768 && (is(1024, 768) || is(768, 1024))))
        return false;
    if (adjustPosition)
    {
        Variant* pos = entity->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
        pos->Assign(MapFrom480x320XY(pos->GetVector2()));
    }
    if (adjustScale)
    {
        Variant* scale = entity->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
        if (small)
        {
            // On the small screens the scale is replaced rather than multiplied: 320 by 480 gives
            // (0.667, 1.5), or (0.667, 0.667) when keeping aspect.
            Vector2 s(static_cast<float>(w) / 480.0f, static_cast<float>(h) / 320.0f);
            if (keepAspect)
                s = Vector2(std::min(s.x, s.y), std::min(s.x, s.y));
            scale->Assign(s);
        }
        else
        {
            scale->Assign(scale->GetVector2() * 2.0f);
        }
    }
    return true;
}

void RescaleEntityFrom1024x768(Entity* entity, bool keepAspect)
{
    if (!entity)
        return;
    const Vector2 size = ReadVector(entity, "size2d");
    if (size.x == 0 || size.y == 0)
        return;
    // The factor multiplies the existing scale; a 2048 by 1536 screen gives 2.
    Vector2 factor(GetScreenWidthF() / 1024.0f, GetScreenHeightF() / 768.0f);
    if (keepAspect)
        factor = Vector2(std::min(factor.x, factor.y), std::min(factor.x, factor.y));
    Variant* scale = entity->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    scale->Assign(scale->GetVector2() * factor);
}

void ScaleEntityForScreenDensity(Entity* entity, int32_t referencePpi, float amount)
{
    if (!entity)
        return;
    if (referencePpi <= 0)
    {
        DebugLog("ScaleEntityForScreenDensity: reference of %d pixels per inch ignored", referencePpi);
        return;
    }
    const int32_t ppi = EstimateScreenPPI();
    if (ppi == referencePpi)
        return;
    const float f = static_cast<float>(ppi) / static_cast<float>(referencePpi);
    Variant* scale = entity->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    const Vector2 s = scale->GetVector2();
    // The scale moves toward scale times the density ratio by amount: a scale of 1, a ratio of 2
    // and an amount of 0.5 give 1.5.
    scale->Assign(Vector2(s.x + (s.x * f - s.x) * amount, s.y + (s.y * f - s.y) * amount));
}

void ScaleEntityToSize(Entity* entity, float width, float height, bool keepAspect, bool fitInside)
{
    if (!entity)
        return;
    const Vector2 size = ReadVector(entity, "size2d");
    if (size.x == 0 || size.y == 0)
        return;
    if (keepAspect)
    {
        const float aspect = size.x / size.y;
        // Fitting inside compares the aspect with the box's, so a square or tall image given a narrow, very high
        // box (the touch controls' "w x 500") stays inside its width. Covering compares with 1.
        const bool followWidth = fitInside ? aspect * height > width : aspect < 1;
        if (followWidth)
            height = width / aspect;
        else
            width = aspect * height;
    }
    Variant* scale = entity->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    const Vector2 s = scale->GetVector2();
    // The new scale is the target over "size2d", multiplied by the current scale.
    scale->Assign(Vector2(width / size.x * s.x, height / size.y * s.y));
}

void ChooseFontForScreenLines(uint32_t& font, float& scale, float lines)
{
    font = 0;
    scale = 1.0f;
    const float height0 = FontLineHeight(0, 1.0f);
    if (!(lines > 0) || !(height0 > 0))
    {
        DebugLog("ChooseFontForScreenLines: no lines or no line height, font 0 at 1.0");
        return;
    }
    // With a screen 640 high, 20 lines and font 0 at 16 per line, the scale is 2, so font 1 is
    // chosen. At 32 per line, font 1 then gets a scale of 1.
    scale = GetScreenHeightF() / lines / height0;
    if (scale > 1.0f)
    {
        const float height1 = FontLineHeight(1, 1.0f);
        if (!(height1 > 0))
        {
            DebugLog("ChooseFontForScreenLines: font 1 has no line height, keeping font 0");
            return;
        }
        font = 1;
        scale = GetScreenHeightF() / lines / height1;
    }
}

float FitFontScaleToScreenLines(uint32_t font, float scale, float lines)
{
    const float lineHeight = FontLineHeight(font, scale);
    if (!(lines > 0) || !(lineHeight > 0))
    {
        DebugLog("FitFontScaleToScreenLines: no lines or no line height, scale kept");
        return scale;
    }
    const float fit = GetScreenHeightF() / lineHeight;
    // With a screen 480 high and 24 per line, 20 lines fit; asking for 30 lines returns the scale
    // multiplied by 20/30.
    return lines <= fit ? scale : scale * fit / lines;
}
