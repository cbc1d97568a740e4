/*
 * Slides the tool bar "ItemsParent" and the console handle "ConsoleGrab" with 500 ms smooth-step
 * moves and keeps their rest positions in the shared HudLayout. SlideHudOut records those
 * positions only on the first slide out, so a second slide out before SlideHudIn does not record
 * off-screen spots. SlideHudIn returns each entity only when a position was recorded for it.
 */
#include "source/gui/HudSlides.h"

#include <string>

#include "source/gui/ConsoleWindow.h"
#include "source/gui/HudLayout.h"
#include "source/gui/TouchControls.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const uint32_t kSlideMs = 500;

Entity* Find(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

void SlideTo(Entity* entity, const Vector2& target)
{
    MoveEntityTo(entity, target, kSlideMs, Variant::Interpolation::SmoothStep, 0);
}

// Where the entity rests: the end of a move still running, else where it is.
Vector2 RestPosition(Entity* entity)
{
    // A running move shows as an "ic_pos2d" component whose "target" is a Vector2. Reading that
    // target records where the entity was heading rather than a point mid-slide.
    EntityComponent* move = entity->FindComponentByName("ic_pos2d");
    if (move)
    {
        Variant* target = move->GetVar("target");
        if (target->GetKind() == Variant::Kind::Vector2)
            return target->GetVector2();
    }
    return GetEntityPosition(entity);
}
}  // namespace

void SlideToolBar(bool show)
{
    const HudLayout& layout = GetHudLayout();
    const float h = GetScreenHeightF();
    if (Entity* grab = Find("ConsoleGrab"))
        SlideTo(grab, Vector2(GetEntityPosition(grab).x, show ? layout.upperBandHeight : layout.consoleHeight));
    if (Entity* items = Find("ItemsParent"))
    {
        // When hidden, the bar sits below the screen by a tenth of the drag handle's height.
        SlideTo(items, Vector2(0, show ? h - layout.barSize.y : h + 0.1f * layout.dragHandleHeight));
        ShowConsoleGrab();
    }
}

void SlideHudOut()
{
    HudLayout& layout = GetHudLayout();
    const bool remember = !layout.slidOut;
    layout.slidOut = true;
    if (Entity* items = Find("ItemsParent"))
    {
        if (remember)
        {
            layout.toolBarRest = RestPosition(items);
            layout.hasToolBarRest = true;
        }
        SlideTo(items, Vector2(GetEntityPosition(items).x, GetScreenHeightF() + 0.1f * layout.dragHandleHeight));
    }
    if (Entity* grab = Find("ConsoleGrab"))
    {
        if (remember)
        {
            layout.grabRest = RestPosition(grab);
            layout.hasGrabRest = true;
        }
        SlideTo(grab, Vector2(GetEntityPosition(grab).x, 0));
    }
    ShowTouchControls(false);
}

void SlideHudIn()
{
    HudLayout& layout = GetHudLayout();
    layout.slidOut = false;
    Entity* items = Find("ItemsParent");
    // An entity with no recorded rest position, or one not found, stays where it is.
    if (items && layout.hasToolBarRest)
        SlideTo(items, layout.toolBarRest);
    Entity* grab = Find("ConsoleGrab");
    if (grab && layout.hasGrabRest)
        SlideTo(grab, layout.grabRest);
    ShowTouchControls(true);
}

void MoveConsoleGrabToLowerBand()
{
    if (Entity* grab = Find("ConsoleGrab"))
        SlideTo(grab, Vector2(GetEntityPosition(grab).x, 0.16f * GetScreenHeightF()));
}
