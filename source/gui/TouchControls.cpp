#include "source/gui/TouchControls.h"

#include <algorithm>
#include <string>

#include "source/gui/HudLayout.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EmitVirtualKeyComponentAdvanced.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const float kShownAlpha = 0.5f;
const uint32_t kFadeMs = 500;

Entity* Find(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

Entity* AddControl(Entity* parent, const std::string& name, const std::string& file, float x, float y,
                   bool arcade, uint32_t alignment, float width, uint32_t key, const Rect& padding)
{
    Entity* control = AddImageEntity(parent, name, file, x, y);
    if (arcade)
        control->AttachComponent(new TouchHandlerArcadeComponent());
    else
        control->AttachComponent(new TouchHandlerComponent());
    SetEntityAlignment(control, alignment);
    ScaleEntityToSize(control, width, 500, true, true);
    AddVirtualKeyButton(control, key);
    SetEntityTouchPadding(control, padding.left, padding.top, padding.right, padding.bottom);
    return control;
}
}  // namespace

EntityComponent* AddVirtualKeyButton(Entity* entity, uint32_t keyCode)
{
    if (!entity)
        return nullptr;
    EntityComponent* emit = entity->AttachComponent(new EmitVirtualKeyComponentAdvanced());
    emit->GetVar("keycode")->Assign(keyCode);
    return emit;
}

Entity* CreateTouchControls(Entity* hudRoot)
{
    if (!hudRoot)
        return nullptr;
    const HudLayout& layout = GetHudLayout();
    const float bx = layout.barX;
    const float r = bx + layout.barSize.x;
    const float k = GetScreenWidthF() - r;
    const float sx = MapFrom1024x768XY(Vector2(30, 30)).x;
    // A narrow screen leaves no room beside the bar: keep the arrows a pixel wide rather than negative.
    const float a = std::max((bx - sx) / 2.0f - sx, 1.0f);
    const float h = layout.dragHandleHeight;
    const float o = 0.4f * k;

    Entity* bg = hudRoot->AddChild(new Entity("TouchControlsBG"));
    AddControl(bg, "TouchLeft", "interface/large/left_arrow.qvtex", sx, -h, true, 0, a, VirtualKey::Left,
               Rect(0, a / 2, 0, a / 2));
    AddControl(bg, "TouchRight", "interface/large/right_arrow.qvtex", bx - sx, -h, true, 3, a,
               VirtualKey::Right, Rect(0, a / 2, 0, a / 2));
    AddControl(bg, "JumpWideButton", "interface/large/jump_wide_icon.qvtex", bx / 2, -h, false, 2, 2 * a,
               VirtualKey::Jump, Rect(a / 3.5f, a / 5, a / 3.5f, 0));
    AddControl(bg, "JumpButton", "interface/large/jump_icon.qvtex", r + k / 4, -h, true, 5, o, VirtualKey::Jump,
               Rect(0, o / 4, 0, o / 2));
    AddControl(bg, "PunchButton", "interface/large/punch_icon.qvtex", r + 3 * k / 4, -h, true, 5, o,
               VirtualKey::Action, Rect(0, o / 4, 0, o / 2));
    hudRoot->SendChildToBack(bg);
    LayoutTouchControls();
    FadeEntityIn(bg, true, kFadeMs, 50, kShownAlpha, GetPreferredTiming());
    return bg;
}

void LayoutTouchControls()
{
    Entity* bg = Find("TouchControlsBG");
    Entity* items = Find("ItemsParent");
    if (!bg || !items)
        return;
    const HudLayout& layout = GetHudLayout();
    const float barOnly = GetScreenHeightF() - layout.barSize.y;
    const float y = std::min(GetEntityPosition(items).y, barOnly) - layout.dragHandleHeight;
    for (const char* name : {"TouchLeft", "TouchRight"})
        if (Entity* control = bg->FindEntityByName(name))
            SetEntityPosition(control, Vector2(GetEntityPosition(control).x, y));
    const float y2 = y - MapYFrom768(15);
    for (const char* name : {"JumpButton", "JumpWideButton", "PunchButton"})
        if (Entity* control = bg->FindEntityByName(name))
            SetEntityPosition(control, Vector2(GetEntityPosition(control).x, y2));
}

void ShowTouchControls(bool show)
{
    Entity* bg = Find("TouchControlsBG");
    if (!bg)
        return;
    if (show)
    {
        FadeEntityTo(bg, true, kShownAlpha, kFadeMs, 1, false);
        EnableEntityButtons(bg, true, 0, GetPreferredTiming());
    }
    else
    {
        FadeEntityTo(bg, true, 0.0f, kFadeMs, 1, false);
        DisableEntityButtons(bg, true);
    }
}
